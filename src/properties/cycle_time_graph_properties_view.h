#pragma once
// The cycle-time optimisation window (view type 14): the graph's properties pane on the left of a
// splitter, the graph on its right. The pane reports the window's view type too; it reloads on
// every change but one that concerns the graph's display alone (hint 8192).
#include <QPointer>

#include "document/document_commands.h"
#include "document/multi_view_frames.h"
#include "properties/cycle_time_graph_pages.h"
#include "properties/kelvor_properties_view.h"

class QSplitter;

class CCycleTimeGraphPropertySheet : public CKelvorPropertySheet {
  Q_OBJECT
public:
  explicit CCycleTimeGraphPropertySheet(CKelvorPropertiesView* pane);
  // Both pages whenever the sheet has a document.
  void UpdatePageSet() override;

  CCycleTimeGraphPropertyPageInputParameters& GetInputParametersPage() { return m_input; }
  CCycleTimeGraphPropertyPageDisplayData& GetDisplayDataPage() { return m_display; }

private:
  CCycleTimeGraphPropertyPageInputParameters m_input;
  CCycleTimeGraphPropertyPageDisplayData m_display;
};

class CCycleTimeGraphPropertiesView : public CKelvorPropertiesView {
  Q_OBJECT
public:
  static constexpr int kViewType = ViewTypeCycleTimeOpt;
  explicit CCycleTimeGraphPropertiesView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }
  unsigned GetRefreshHints() const override { return ~unsigned(HintCycleTimeGraph); }
  // Every hint without the graph's display bit reloads the sheet, hint 0 too.
  void OnUpdate(QWidget* sender, unsigned hint) override;
  void RefreshSheet() override;
  CCycleTimeGraphPropertySheet* GetCycleTimeSheet() const;
  // After a build of graph data: the Display Settings page in front.
  void ShowDisplaySettingsPage();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FitSheetLater();
};

// "CycleTime Optimisation View": the pane and, once given, the graph side by side in a splitter.
class CCycleTimeGraphChildFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  // graph may be null: the pane alone fills the window until the graph view joins it.
  CCycleTimeGraphChildFrame(CMultiViewDocument* document, CCycleTimeGraphPropertiesView* pane, QWidget* graph = nullptr);
  CCycleTimeGraphPropertiesView* GetPane() const { return m_pPane; }
  QSplitter* GetSplitter() const { return m_pSplitter; }

private:
  CCycleTimeGraphPropertiesView* m_pPane;
  QPointer<QWidget> m_pGraph;
  QSplitter* m_pSplitter;
};
