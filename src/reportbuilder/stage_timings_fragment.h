#pragma once
// "Stage Timings Diagram" (kind 7): the stage timings diagram of one signalled node in the
// fragment's flow group, drawn as the stage timings view draws it (always with the intergreen and
// delay connectors, never with the time cursor or the animation line) on the default area of the
// node's signal-controlled links, scaled on the page by the fragment's diagram scale. Its own
// option is the interval between the labelled ticks of the time axis. And its options view
// (form 206).
#include "reportbuilder/diagram_fragment_options.h"
#include "reportbuilder/report_fragment_components.h"

class QComboBox;

inline constexpr const char* kNodeNotValidText = "Node is not valid";
inline constexpr const char* kNodeNotSignalledText = "Node is not signalled";

class CKelvorStageTimingsDiagramReportFragment : public CReportFragment,
                                                 public CKelvorFlowGroupReportFragmentComponent,
                                                 public CKelvorNodeReportFragmentComponent,
                                                 public CKelvorDiagramScaleReportFragmentComponent {
public:
  using CReportFragment::CReportFragment;
  int GetKind() const override { return kFragmentStageTimingsDiagram; }
  // The heading block (name, flow group, node), then RenderTimings into its content cell;
  // without the flow group only the "not specified" paragraph.
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) override;
  // A table of one cell in the content cell holding the picture, or a centred kNodeNotValidText
  // or kNodeNotSignalledText.
  void RenderTimings(CKelvorDoc* document, CReportTableCell* content) const;

  int m_nTimeScaleInterval = 5;  // seconds between labelled ticks
};

class CKelvorStageTimingsDiagramReportFragmentOptionsView
    : public CDiagramFragmentOptionsView,
      public CKelvorNodeReportFragmentOptionsViewComponent,
      public CKelvorDiagramScaleReportFragmentOptionsViewComponent {
  Q_OBJECT
public:
  static constexpr int kFormId = 206;
  enum : int {
    IdName = 1404, IdShowName = 1405, IdFlowGroup = 1406, IdShowDescription = 1407, IdNode = 1408,
    IdShowNodeNumber = 1409, IdScale = 1410, IdInterval = 1411, IdPortrait = 1473, IdLandscape = 1474
  };
  explicit CKelvorStageTimingsDiagramReportFragmentOptionsView(QWidget* parent = nullptr);
  bool ShowsKind(int kind) const override { return kind == kFragmentStageTimingsDiagram; }
  void UpdateControls() override;

private:
  CKelvorStageTimingsDiagramReportFragment* Fragment() const;
  void OnIntervalFocusLost();

  QComboBox* m_pNode = nullptr;
  QAbstractButton* m_pShowNodeNumber = nullptr;
  CFocusLossEdit* m_pInterval = nullptr;
  QComboBox* m_pScale = nullptr;
};
