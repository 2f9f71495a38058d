#pragma once
// The options views of the TRANSYT results tables (link results, node results, results
// summary): name, show name, orientation, flow group and its description box, result set and
// its name box, and one check box per column or row flag of the fragment, made from the kind's
// table of flag boxes (results_table_fragments.h). Each click on a flag's box is one undo step
// labelled "Report: Show <word>" or "Report: Don't Show <word>"; the flag takes effect when the
// report is next generated.
#include <span>
#include <vector>

#include "reportbuilder/report_fragment_options_components.h"
#include "reportbuilder/report_fragment_options_view.h"
#include "reportbuilder/results_table_fragments.h"

class QComboBox;

class CKelvorResultsTableFragmentOptionsView : public CReportFragmentOptionsView,
                                               public CKelvorFlowGroupReportFragmentOptionsViewComponent,
                                               public CKelvorResultSetReportFragmentOptionsViewComponent {
  Q_OBJECT
public:
  struct Ids {
    int form;
    CommonControlIds common;
    int flowGroup, showDescription, resultSet, showResultSetName;
  };
  // The boxes stand in group boxes titled by their entries' groups, in the table's order.
  CKelvorResultsTableFragmentOptionsView(int kind, const Ids& ids, std::span<const ResultsFlagBox> boxes,
                                         QWidget* parent = nullptr);
  bool ShowsKind(int kind) const override { return kind == m_nKind; }
  // The common controls, the two lists with their boxes, then every flag box from its flag.
  void UpdateControls() override;

  QComboBox* FlowGroupList() const { return m_pFlowGroup; }
  QComboBox* ResultSetList() const { return m_pResultSet; }
  // The check box of a flag's entry, by its id; null for an id the form does not have.
  QAbstractButton* FlagBox(int id) const;

private:
  struct Box {
    const ResultsFlagBox* entry;
    QAbstractButton* button;
  };
  CKelvorFlowGroupReportFragmentComponent* FlowGroupComponent() const;
  CKelvorResultSetReportFragmentComponent* ResultSetComponent() const;
  // The box's state as the flag, in the undo step of its entry's label; the document modified.
  void OnFlagClicked(const Box& box);

  int m_nKind;
  QComboBox* m_pFlowGroup = nullptr;
  QAbstractButton* m_pShowDescription = nullptr;
  QComboBox* m_pResultSet = nullptr;
  QAbstractButton* m_pShowResultSetName = nullptr;
  std::vector<Box> m_boxes;
};

class CKelvorLinkResultsReportFragmentOptionsView : public CKelvorResultsTableFragmentOptionsView {
  Q_OBJECT
public:
  static constexpr int kFormId = 213;
  explicit CKelvorLinkResultsReportFragmentOptionsView(QWidget* parent = nullptr);
};

class CKelvorNodeResultsReportFragmentOptionsView : public CKelvorResultsTableFragmentOptionsView {
  Q_OBJECT
public:
  static constexpr int kFormId = 212;
  explicit CKelvorNodeResultsReportFragmentOptionsView(QWidget* parent = nullptr);
};

class CKelvorSummaryResultsReportFragmentOptionsView : public CKelvorResultsTableFragmentOptionsView {
  Q_OBJECT
public:
  static constexpr int kFormId = 214;
  explicit CKelvorSummaryResultsReportFragmentOptionsView(QWidget* parent = nullptr);
  // As the base, then the routes box: enabled with the flag under TRANSYT 12; otherwise
  // disabled and shown clear, the flag left as it is (route rows still show whatever route
  // totals a result holds).
  void UpdateControls() override;
};
