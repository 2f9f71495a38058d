#pragma once
// "Network Diagram" (kind 0): the network layout drawing of one flow group with the TRANSYT
// results of its result set, as a picture of the whole network or of one print page's zone. The
// fragment keeps its own copy of the layout display choices, taken from the program settings
// when it is made, so that later changes to the settings leave the report as it was defined.
// And its options view (form 199).
#include <optional>
#include <vector>

#include "model/link_text_formats.h"
#include "platform/geometry_types.h"
#include "reportbuilder/report_fragment_components.h"
#include "reportbuilder/report_fragment_options_components.h"
#include "reportbuilder/report_fragment_options_view.h"

class QComboBox;
class QLabel;
class QLineEdit;
class CKelvorDoc;
class CNetworkLayoutRenderer;
class CReportParagraph;
class CTransytResult;

inline constexpr const char* kNetworkDiagramMetafileDescription = "Network Diagram Metafile";

class CKelvorNetworkDiagramReportFragment : public CReportFragment,
                                            public CKelvorFlowGroupReportFragmentComponent,
                                            public CKelvorResultSetReportFragmentComponent,
                                            public CKelvorDiagramScaleReportFragmentComponent {
public:
  // The display flags from the program's "Layout" settings, the link text format a copy of the
  // program's current one (a blank format when the program has none).
  CKelvorNetworkDiagramReportFragment(CReportFragments* owner, int id, int position);
  int GetKind() const override { return kFragmentNetworkDiagram; }
  // The link text height of the network, and the document's "show link text key" choice.
  void PrepareFromDocument(CReportSourceDocument* document) override;
  // "Flow Group not specified for Network Diagram" without the flow group; else the heading
  // block (name, flow group, result set name, and the line saying TRANSYT could not run when the
  // stored results are not usable and errors stop TRANSYT), then the diagram in a centred
  // paragraph of the content cell.
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) override;
  // The diagram picture, with the results of RenderDiagram's choice (run on demand when the
  // stored ones are not usable and TRANSYT can run).
  void RenderDiagram(CKelvorDoc& document, CReportParagraph* paragraph);

  // The renderer over the document set up for the report: as the layout view in its normal mode,
  // with the fragment's flow group, result, result set, format, text height and seven flags, and
  // no background, grid, print zones, selection marks, hover or animation.
  void SetUpRenderer(CNetworkLayoutRenderer& renderer, CKelvorDoc& document, const CTransytResult* result) const;
  // The zone of the print page at the display position (network coordinates), or nothing for
  // the whole network: display -1, or no page at that position any more.
  std::optional<CRect> GetClipZone(CKelvorDoc& document) const;

  // -1: the entire network; otherwise the position of the print page whose zone is shown.
  int m_nDisplay = -1;
  bool m_bShowLinkConnectors = false;
  bool m_bShowStopLines = false;
  CLinkTextDisplayFormat m_linkTextFormat;
  int m_nLinkTextHeight = 0;  // 0.1 mm
  bool m_bShowLinkBandwidths = false;
  bool m_bShowLinkConnectorBandwidths = false;
  bool m_bShowLinkMMQ = false;
  bool m_bShowLinkArrows = false;
  bool m_bShowLinkTextKey = true;

private:
  void RenderDiagram(CKelvorDoc& document, CReportParagraph* paragraph, const CResultsOnDemand& results);
};

// Form 199.
class CKelvorNetworkDiagramReportFragmentOptionsView : public CReportFragmentOptionsView,
                                                       public CKelvorFlowGroupReportFragmentOptionsViewComponent,
                                                       public CKelvorResultSetReportFragmentOptionsViewComponent,
                                                       public CKelvorDiagramScaleReportFragmentOptionsViewComponent {
  Q_OBJECT
public:
  static constexpr int kFormId = 199;
  enum {
    IdName = 1345,
    IdPortrait = 1460,
    IdLandscape = 1462,
    IdShowName = 1347,
    IdFlowGroup = 1349,
    IdShowDescription = 1351,
    IdResultSet = 1511,
    IdShowResultSetName = 1512,
    IdShowLinkConnectors = 1357,
    IdShowStopLines = 1359,
    IdShowLinkArrows = 1375,
    IdShowLinkBandwidths = 1366,
    IdShowLinkConnectorBandwidths = 1369,
    IdShowLinkMMQ = 1372,
    IdShowLinkTextKey = 1378,
    IdKeyNotPlaced = 1514,
    IdLinkTextFormat = 1361,
    IdDisplay = 1353,
    IdScale = 1355,
    IdLinkTextHeight = 1363,
  };
  explicit CKelvorNetworkDiagramReportFragmentOptionsView(QWidget* parent = nullptr);
  bool ShowsKind(int kind) const override { return kind == kFragmentNetworkDiagram; }
  void UpdateControls() override;

  // "Entire Network" (-1), then "Print Zone %d" for each print page in position order.
  void FillDisplayCombo();
  // The program's link text formats in id order, named, with their ids.
  void FillLinkTextFormatCombo();

private:
  CKelvorNetworkDiagramReportFragment* Fragment() const;
  CKelvorDoc* Doc() const;
  void OnFlagClicked(QAbstractButton* box, bool CKelvorNetworkDiagramReportFragment::*flag, const char* shown,
                     const char* hidden);
  void OnDisplaySelected();
  void OnLinkTextFormatSelected();
  void OnLinkTextHeightLeft();

  QComboBox* m_pFlowGroup = nullptr;
  QAbstractButton* m_pShowDescription = nullptr;
  QComboBox* m_pResultSet = nullptr;
  QAbstractButton* m_pShowResultSetName = nullptr;
  struct Flag {
    QAbstractButton* box;
    bool CKelvorNetworkDiagramReportFragment::*member;
  };
  std::vector<Flag> m_flags;
  QLabel* m_pKeyNotPlaced = nullptr;
  QComboBox* m_pLinkTextFormat = nullptr;
  QComboBox* m_pDisplay = nullptr;
  QComboBox* m_pScale = nullptr;
  QLineEdit* m_pLinkTextHeight = nullptr;
};
