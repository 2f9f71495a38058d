#pragma once
// The stage pictures of a signalled node in a report: "Stages Diagram" (kind 17), one box per
// stage with its links coloured by what they do in that stage, and "Stage Sequence Diagram"
// (kind 1), one box per stage run of the node's sequence in one flow group with the running links
// in one colour and every other signalled link in another. Each box is a picture of the chosen
// width, drawn by the stage view's box renderer; the boxes of a fragment stand in one paragraph
// and flow across the page. And their options views (forms 243 and 202).
#include <vector>

#include "platform/geometry_types.h"
#include "reportbuilder/report_fragment_components.h"
#include "reportbuilder/report_fragment_options_components.h"
#include "reportbuilder/report_fragment_options_view.h"
#include "viewcore/stage_renderer.h"

class QComboBox;
class QLineEdit;
class CColourSwatch;
class CFlowGroup;
class CKelvorDoc;
class CKelvorNetwork;
class CKelvorNode;
class CReportParagraph;
class CStage;
class CStageRun;

inline constexpr const char* kStageMetafileDescription = "Stage Metafile";
inline constexpr const char* kStageRunMetafileDescription = "Stage Run Metafile";

// The area of one stage picture: the node's circle and every link at the node, whatever its
// control, inflated by 100.
CRect ComputeStageBoxArea(const CKelvorNode* node);

// A report stage box for its stage: node circle and link pens of the program settings, link
// texts twice the network's link text height, links in the style, a black frame, the stage
// number as heading and, when the caption is not empty, the caption; tabs 160 high.
void SetUpReportStageBox(CStageRenderer& box, const CKelvorNetwork& network, const CStageBoxLinkStyle& links,
                         const std::string& caption);

// The width a stage box picture is given in the report: the box width in millimetres as twips.
int StageBoxPictureWidth(int boxWidthMillimetres);

class CKelvorStageDiagramReportFragment : public CReportFragment, public CKelvorNodeReportFragmentComponent {
public:
  CKelvorStageDiagramReportFragment(CReportFragments* owner, int id, int position);
  int GetKind() const override { return kFragmentStagesDiagram; }
  // The text height kept with the options: twice the network's link text height.
  void PrepareFromDocument(CReportSourceDocument* document) override;
  // The heading block (name, node), then the stages into the content cell.
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) override;
  // One cell in a table of its own: a centred message when the node is missing, not signalled
  // or without stages, else one paragraph of a box per stage in number order.
  void RenderStages(CKelvorDoc& document, CReportTableCell* content);
  void RenderStageBox(CKelvorDoc& document, CStage* stage, CReportParagraph* paragraph);
  // The renderer of the stage's box as the report draws it.
  void SetUpStageBox(CStageRenderer& box, CKelvorDoc& document) const;

  int m_nTextHeight = 0;  // 0.1 mm; kept with the options, not used for drawing
  int m_nStageBoxWidth = 30;  // mm
  COLORREF m_runningLinkColour = 0;
  COLORREF m_availableToRunColour = 0;
  COLORREF m_cannotRunDueToBonusGreenColour = 0;
  COLORREF m_cannotRunDueToLinkDelayColour = 0;
  COLORREF m_cannotRunDueToIntergreenColour = 0;
  COLORREF m_nonSignalLinkColour = 0;
  bool m_bShowNonSignalLinks = false;
};

class CKelvorStageSequenceDiagramReportFragment : public CReportFragment,
                                                  public CKelvorFlowGroupReportFragmentComponent,
                                                  public CKelvorNodeReportFragmentComponent {
public:
  CKelvorStageSequenceDiagramReportFragment(CReportFragments* owner, int id, int position);
  int GetKind() const override { return kFragmentStageSequenceDiagram; }
  void PrepareFromDocument(CReportSourceDocument* document) override;
  // "Flow Group not specified for Stage Sequence Diagram" without the flow group; else the
  // heading block (name, flow group, node), then the sequence into the content cell.
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) override;
  // As the stages diagram, with "Stage sequence is empty" for a sequence without runs and one
  // box per run in running order.
  void RenderSequence(CKelvorDoc& document, CFlowGroup* flowGroup, CReportTableCell* content);
  void RenderRunBox(CKelvorDoc& document, CStageRun* run, CFlowGroup* flowGroup, CReportParagraph* paragraph);
  // The renderer of the run's box: captioned with the run's minimum length.
  void SetUpRunBox(CStageRenderer& box, CKelvorDoc& document, CStageRun* run) const;

  int m_nTextHeight = 0;
  int m_nStageBoxWidth = 30;
  bool m_bShowRunningLinks = false;
  COLORREF m_runningLinkColour = 0;
  bool m_bShowNonRunningLinks = false;
  COLORREF m_nonRunningLinkColour = 0;
  bool m_bShowNonSignalLinks = false;
  COLORREF m_nonSignalLinkColour = 0;
};

// The options views of both: the common controls, the flow group (form 202) and node groups,
// the box width (taken when the edit loses the focus) and one row per colour: an optional
// "show" box, a swatch and "Change...", which opens the colour chooser.
class CKelvorStageBoxFragmentOptionsView : public CReportFragmentOptionsView,
                                           public CKelvorFlowGroupReportFragmentOptionsViewComponent,
                                           public CKelvorNodeReportFragmentOptionsViewComponent {
  Q_OBJECT
public:
  // One colour of the fragment with its optional show flag, the checkpoint labels, the ids.
  struct ColourRow {
    const char* caption;
    int showId, swatchId, changeId;  // showId 0: no show box
    COLORREF* (*colour)(CReportFragment&);
    bool* (*show)(CReportFragment&);  // null without a show box
    const char* changeLabel;
    const char* shownLabel;
    const char* hiddenLabel;
  };
  struct Ids {
    int form;
    const char* group;
    CommonControlIds common;
    int flowGroup = 0, showDescription = 0;  // 0: no flow group
    int node, showNodeNumber, boxWidth;
    const char* boxWidthLabel;
  };
  CKelvorStageBoxFragmentOptionsView(int kind, const Ids& ids, std::vector<ColourRow> rows, QWidget* parent = nullptr);
  bool ShowsKind(int kind) const override { return kind == m_nKind; }
  void UpdateControls() override;

  QLineEdit* BoxWidthEdit() const { return m_pBoxWidth; }

private:
  int* BoxWidth() const;
  void OnChangeColour(std::size_t row);
  void OnShowClicked(std::size_t row);
  void OnBoxWidthLeft();

  int m_nKind;
  Ids m_ids;
  std::vector<ColourRow> m_rows;
  QComboBox* m_pFlowGroup = nullptr;
  QAbstractButton* m_pShowDescription = nullptr;
  QComboBox* m_pNode = nullptr;
  QAbstractButton* m_pShowNodeNumber = nullptr;
  QLineEdit* m_pBoxWidth = nullptr;
  struct RowControls {
    QAbstractButton* show = nullptr;
    CColourSwatch* swatch = nullptr;
    QAbstractButton* change = nullptr;
  };
  std::vector<RowControls> m_rowControls;
};

// Form 243.
class CKelvorStageDiagramReportFragmentOptionsView : public CKelvorStageBoxFragmentOptionsView {
  Q_OBJECT
public:
  static constexpr int kFormId = 243;
  enum {
    IdBoxWidth = 1654,
    IdShowNonSignalLinks = 1655,
    IdNonSignalSwatch = 1656,
    IdNonSignalChange = 1657,
    IdRunningSwatch = 1658,
    IdAvailableSwatch = 1659,
    IdIntergreenSwatch = 1660,
    IdLinkDelaySwatch = 1661,
    IdBonusGreenSwatch = 1662,
    IdRunningChange = 1663,
    IdAvailableChange = 1664,
    IdIntergreenChange = 1665,
    IdLinkDelayChange = 1666,
    IdBonusGreenChange = 1667,
  };
  explicit CKelvorStageDiagramReportFragmentOptionsView(QWidget* parent = nullptr);
};

// Form 202.
class CKelvorStageSequenceDiagramReportFragmentOptionsView : public CKelvorStageBoxFragmentOptionsView {
  Q_OBJECT
public:
  static constexpr int kFormId = 202;
  enum {
    IdFlowGroup = 1374,
    IdShowDescription = 1377,
    IdNode = 1365,
    IdShowNodeNumber = 1380,
    IdBoxWidth = 1382,
    IdRunningChange = 1383,
    IdNonRunningChange = 1384,
    IdRunningSwatch = 1385,
    IdNonRunningSwatch = 1386,
    IdShowRunning = 1387,
    IdShowNonRunning = 1388,
    IdNonSignalChange = 1389,
    IdNonSignalSwatch = 1391,
    IdShowNonSignal = 1393,
  };
  explicit CKelvorStageSequenceDiagramReportFragmentOptionsView(QWidget* parent = nullptr);
};
