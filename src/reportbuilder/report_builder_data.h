#pragma once
// What the report builder and its options views share: the fragment kinds registered with the
// builder (number, name, the options view that shows them), the kind chosen in the list of
// available fragments, and the current report and fragment, held as positions so that they
// survive undo and redo (which replace the definitions) and are brought back into range at the
// builder's next refresh.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "reports/report_definitions.h"

class CReportFragmentOptionsView;

// One kind the builder offers.
struct ReportFragmentKind {
  using OptionsViewMaker = std::function<CReportFragmentOptionsView*()>;
  int kind = 0;
  // The options view the builder made for the kind; -1 until it exists.
  int optionsViewId = -1;
  std::string name;
  OptionsViewMaker makeOptionsView;
};

class CReportBuilderData {
public:
  CReportBuilderData() = default;
  virtual ~CReportBuilderData() = default;
  CReportBuilderData(const CReportBuilderData&) = delete;
  CReportBuilderData& operator=(const CReportBuilderData&) = delete;

  // Adds the kind (its options view not yet made) after those registered before; a kind
  // registered again keeps its first registration. Returns the number of registered kinds.
  int RegisterKind(int kind, const std::string& name, ReportFragmentKind::OptionsViewMaker makeOptionsView);
  // The registered kind, null for one never registered.
  ReportFragmentKind* FindKind(int kind) const;
  // The registered kinds in registration order.
  std::vector<ReportFragmentKind*> GetKinds() const;
  // The first registered kind number, 0 when none.
  int GetFirstKind() const { return m_order.empty() ? 0 : m_order.front(); }

  // The report at the current report position, null when there is none.
  CReportDefinition* GetCurrentReport() const;
  // Its fragments, null without a current report.
  CReportFragments* GetCurrentFragments() const;
  // The current report's fragment at the current fragment position, or null.
  CReportFragment* GetCurrentFragment() const;
  // Whether the current report holds a fragment of the kind (false without a current report).
  bool HasFragmentOfKind(int kind) const;

  int m_nSelectedKind = 0;
  int m_nCurrentFragmentPosition = 0;  // 0: none
  int m_nCurrentReportPosition = 0;    // 0: none
  CReportDefinitions* m_pDefinitions = nullptr;  // the document's; not owned

  // An object that lives exactly as long as the data: the options views, which may outlive the
  // builder view that holds the data while a window is torn down (a field losing the focus
  // then), reach the data only while it stands (a QPointer to this).
  QObject* Lifetime() const { return m_lifetime.get(); }

private:
  std::unique_ptr<QObject> m_lifetime = std::make_unique<QObject>();
  std::map<int, std::unique_ptr<ReportFragmentKind>> m_kinds;
  std::vector<int> m_order;
};
