#pragma once
// "Time Distance Diagram" (kind 8): the time-distance diagram of one route in the fragment's own
// flow group, drawn as the time-distance view draws it at the route's natural size (its two
// closest stop lines 10 mm apart) and scaled on the page by the fragment's diagram scale. The
// route, the number of cycles and the direction are the fragment's own, independent of the
// view's. And its options view (form 207).
#include "reportbuilder/diagram_fragment_options.h"
#include "reportbuilder/report_fragment_components.h"

class QComboBox;
class QRadioButton;
class CReportParagraph;

inline constexpr const char* kNoRouteText = "No route to display";

class CKelvorTDDiagramReportFragment : public CReportFragment,
                                       public CKelvorFlowGroupReportFragmentComponent,
                                       public CKelvorDiagramScaleReportFragmentComponent {
public:
  using CReportFragment::CReportFragment;
  int GetKind() const override { return kFragmentTimeDistanceDiagram; }
  // The heading block, then the diagram in a centred paragraph of its content cell; without the
  // flow group only the "not specified" paragraph.
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) override;
  // The picture of the route into the paragraph, or kNoRouteText when the route is gone or not
  // connected. The route's elements answer for the fragment's flow group while it draws; the
  // document (its current flow group included) is left as it is.
  void RenderDiagram(CKelvorDoc* document, CReportParagraph* paragraph) const;

  int m_nRoute = -1;          // route id, -1 none
  int m_nNumberOfCycles = 3;  // network cycles across the diagram
  int m_nDisplayDirection = 0;  // 0 the most upstream link at the top, 1 at the bottom
};

class CKelvorTDDiagramReportFragmentOptionsView : public CDiagramFragmentOptionsView,
                                                  public CKelvorDiagramScaleReportFragmentOptionsViewComponent {
  Q_OBJECT
public:
  static constexpr int kFormId = 207;
  enum : int {
    IdName = 1412, IdShowName = 1413, IdFlowGroup = 1414, IdShowDescription = 1415, IdScale = 1416,
    IdCycles = 1417, IdTopToBottom = 1418, IdBottomToTop = 1419, IdRoute = 1420, IdPortrait = 1475,
    IdLandscape = 1476
  };
  explicit CKelvorTDDiagramReportFragmentOptionsView(QWidget* parent = nullptr);
  bool ShowsKind(int kind) const override { return kind == kFragmentTimeDistanceDiagram; }
  void UpdateControls() override;
  // The connected routes in position order as "name: link - link", their ids as item data, the
  // fragment's route selected (none when it is gone or not connected).
  void FillRouteCombo();

private:
  CKelvorTDDiagramReportFragment* Fragment() const;
  void OnRouteSelected();
  void OnCyclesFocusLost();
  void OnDirection(int direction);

  QComboBox* m_pRoute = nullptr;
  CFocusLossEdit* m_pCycles = nullptr;
  QRadioButton* m_pTopToBottom = nullptr;
  QRadioButton* m_pBottomToTop = nullptr;
  QComboBox* m_pScale = nullptr;
};
