/*
 * Draws a flow group's network layout as a recorded picture in a report, and offers the controls
 * that choose what it shows. Render writes the heading and passes the run results to
 * RenderDiagram, which sets up a layout renderer from the fragment's own settings, records the
 * drawing and adds it to the paragraph at the chosen scale. The options view copies the fragment's
 * values into its controls in UpdateControls, and its handlers carry the user's changes back to
 * the fragment.
 */
#include "reportbuilder/network_diagram_fragment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <exception>

#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/link_text_key_graphics.h"
#include "model/network_graphics.h"
#include "model/preferences.h"
#include "model/transyt_results.h"
#include "platform/device_context.h"
#include "printing/print_pages.h"
#include "properties/option_sheets.h"
#include "reportbuilder/diagram_picture.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/options_flow_layout.h"
#include "reports/report_document.h"
#include "properties/typed_fields.h"
#include "viewcore/field_text.h"
#include "viewcore/network_layout_renderer.h"

// Starts from the preferences as they are now and keeps its own copies, so a later change of
// preference leaves existing fragments as they are. The preferences are numbers, and a value other
// than 0 counts as on.
CKelvorNetworkDiagramReportFragment::CKelvorNetworkDiagramReportFragment(CReportFragments* owner, int id,
                                                                         int position)
    : CReportFragment(owner, id, position) {
  const CPreferences& p = Preferences();
  m_bShowLinkConnectors = p.ShowLinkConnectors != 0;
  m_bShowStopLines = p.ShowStopLines != 0;
  m_bShowLinkBandwidths = p.ShowLinkBandwidths != 0;
  m_bShowLinkConnectorBandwidths = p.ShowLinkConnectorBandwidths != 0;
  m_bShowLinkMMQ = p.ShowLinkMMQ != 0;
  m_bShowLinkArrows = p.ShowLinkArrows != 0;
  // The program object or its current format may be absent; m_linkTextFormat then keeps its
  // default. What is stored is a copy, so the fragment does not follow later edits of the format.
  if (const CMultiViewApp* app = CMultiViewApp::Instance())
    if (const CLinkTextDisplayFormat* current = app->GetLinkTextFormat()) m_linkTextFormat = *current;
}

// Replaces the defaults for the two settings that come from the document and not from the
// preferences. With another source, or none, the present values stay.
void CKelvorNetworkDiagramReportFragment::PrepareFromDocument(CReportSourceDocument* document) {
  CKelvorDoc* doc = KelvorDocOfSource(document);
  if (!doc) return;
  m_nLinkTextHeight = doc->GetNetwork().GetNetworkGraphics().GetLinkTextHeight();
  m_bShowLinkTextKey = doc->GetDocData().GetShowLinkTextKey();
}

void CKelvorNetworkDiagramReportFragment::Render(CReportSourceDocument* document, CReportBodiesOwner* section,
                                                 CReportDefinition*) {
  CKelvorDoc* doc = KelvorDocOfSource(document);
  // Checked at each rendering because the flow group may have gone since it was chosen; the
  // sentence then stands in place of heading and diagram.
  if (!doc || !doc->GetNetwork().GetFlowGroups().FindFlowGroupById(m_nFlowGroupId)) {
    section->AddParagraph("Flow Group not specified for Network Diagram");
    return;
  }
  // Made before the heading: it knows whether errors stop TRANSYT, and runs it once otherwise.
  const CResultsOnDemand results(*doc, m_nFlowGroupId);
  std::vector<std::string> lines = MakeHeadingLines(*this, doc);
  // The warning becomes the last heading line, above a diagram that then shows stored results.
  if (results.CannotRun()) lines.push_back(kTransytCannotRunText);
  CReportParagraph* diagram = AddHeadingBlock(section, lines)->AddParagraph();
  diagram->m_properties.GetParagraphProperties()->SetAlignment(2);
  RenderDiagram(*doc, diagram, results);
}

// For callers with no results at hand: makes its own, which may run TRANSYT, while Render passes
// on the ones it already has and so avoids a second run.
void CKelvorNetworkDiagramReportFragment::RenderDiagram(CKelvorDoc& document, CReportParagraph* paragraph) {
  const CResultsOnDemand results(document, m_nFlowGroupId);
  RenderDiagram(document, paragraph, results);
}

void CKelvorNetworkDiagramReportFragment::RenderDiagram(CKelvorDoc& document, CReportParagraph* paragraph,
                                                        const CResultsOnDemand& results) {
  // Without a run the stored result is shown as it is: out of date, empty, or none.
  const CTransytResult* result = results.CannotRun()
                                     ? document.GetNetwork().GetTransytResults().FindResult(m_nFlowGroupId)
                                     : results.GetResult();
  CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
  SetUpRenderer(renderer, document, result);
  const std::optional<CRect> zone = GetClipZone(document);
  // The drawing is recorded and not painted on the screen. The zone is set as a clip before
  // rendering, since a clip does nothing to what is already drawn; without a zone the whole layout
  // is recorded.
  const std::vector<std::uint8_t> picture =
      RecordDiagramPicture(kNetworkDiagramMetafileDescription, [&](CDeviceContext& dc) {
        if (zone) dc.IntersectClipRect(*zone);
        renderer.Render(&dc, nullptr);
      });
  AddDiagramPicture(*paragraph, picture, m_nScale);
}

// Fills the display state from the document, then sets the renderer's switches from the fragment.
// The order matters: the two shared helpers work on the renderer first and the fragment's own
// choices follow, so that these have the last word.
void CKelvorNetworkDiagramReportFragment::SetUpRenderer(CNetworkLayoutRenderer& r, CKelvorDoc& document,
                                                        const CTransytResult* result) const {
  CKelvorDocData& data = document.GetDocData();
  CNetworkLayoutDisplayState state;
  state.network = &document.GetNetwork();
  state.labels = &data.GetLabels();
  state.printPages = &data.GetPrintPages();
  state.linkTextKey = &data.GetLinkTextKey();
  state.displayFormat = &m_linkTextFormat;
  state.viewMode = LayoutModeNormal;
  state.resultSetNumber = GetResultSetNumber(&document);
  state.showLinkTextKey = m_bShowLinkTextKey;
  // As for paper: no selection marks, grid or print zones, every text drawn.
  PrepareRenderer(r, state, true);
  // And as for a copy: no background or hover either.
  SetClipboardCopySettings(r);
  r.m_bAnimate = false;
  r.m_bDrawQueueBands = false;
  r.m_flowGroup = m_nFlowGroupId;
  r.m_pResults = result;
  // One height, in tenths of a millimetre, serves the link, connector and stop line texts alike.
  r.m_linkTextHeight = r.m_connectorTextHeight = r.m_stopLineTextHeight = m_nLinkTextHeight;
  r.m_bDrawConnectors = m_bShowLinkConnectors;
  r.m_bDrawStopLines = m_bShowStopLines;
  r.m_bDrawArrows = m_bShowLinkArrows;
  r.m_bDrawLinkBands = m_bShowLinkBandwidths;
  r.m_bDrawConnectorBands = m_bShowLinkConnectorBandwidths;
  r.m_bDrawMMQBands = m_bShowLinkMMQ;
  r.m_bDrawLinkTextKey = m_bShowLinkTextKey;
  r.m_bDrawLinks = r.m_bDrawNodes = r.m_bDrawLabels = true;
}

// No value means no clipping. -1 stands for the entire network, and a print zone that has gone
// since it was chosen gives the same, so the report shows the full layout. Normalizing puts the
// rectangle's corners in order before it is used as a clip.
std::optional<CRect> CKelvorNetworkDiagramReportFragment::GetClipZone(CKelvorDoc& document) const {
  if (m_nDisplay == -1) return std::nullopt;
  const CPrintPage* page = document.GetDocData().GetPrintPages().GetPage(m_nDisplay);
  if (!page) return std::nullopt;
  return page->GetZone().GetRect().Normalized();
}

// ---- options view ----

CKelvorNetworkDiagramReportFragmentOptionsView::CKelvorNetworkDiagramReportFragmentOptionsView(QWidget* parent)
    : CReportFragmentOptionsView(kFormId, parent) {
  BuildCommonControls({IdName, IdShowName, IdPortrait, IdLandscape});
  // The object name holds the control's id as text, by which the control can be found. The lambda
  // returns a plain QWidget, hence the casts back to the type just created.
  const auto named = [](QWidget* w, int id) {
    w->setObjectName(QString::number(id));
    return w;
  };
  auto* options = new QGroupBox(QStringLiteral("Network Diagram Reporting Options"), this);
  auto* column = new QVBoxLayout(options);

  auto* groupBox = new QGroupBox(QStringLiteral("Flow Group"), options);
  auto* groupForm = new QFormLayout(groupBox);
  m_pFlowGroup = static_cast<QComboBox*>(named(new QComboBox(groupBox), IdFlowGroup));
  groupForm->addRow(QStringLiteral("Flow Group"), m_pFlowGroup);
  m_pShowDescription =
      static_cast<QAbstractButton*>(named(new QCheckBox(QStringLiteral("Show Flow Group Description"), groupBox),
                                          IdShowDescription));
  groupForm->addRow(m_pShowDescription);
  column->addWidget(groupBox);

  auto* setBox = new QGroupBox(QStringLiteral("TRANSYT Result Set"), options);
  auto* setForm = new QFormLayout(setBox);
  m_pResultSet = static_cast<QComboBox*>(named(new QComboBox(setBox), IdResultSet));
  setForm->addRow(QStringLiteral("Result Set"), m_pResultSet);
  m_pShowResultSetName = static_cast<QAbstractButton*>(
      named(new QCheckBox(QStringLiteral("Show Result Set Name"), setBox), IdShowResultSetName));
  setForm->addRow(m_pShowResultSetName);
  column->addWidget(setBox);

  using F = CKelvorNetworkDiagramReportFragment;
  // Ties a check box to the fragment member it switches, through a pointer to member, and to the
  // texts for on and off. The loop below makes the box, its connection and its m_flags entry from
  // a row, so a further flag needs just one more row.
  struct FlagControl {
    int id;
    const char* text;
    bool F::*member;
    const char* shown;
    const char* hidden;
  };
  static const FlagControl kFlags[] = {
      {IdShowLinkConnectors, "Show Link Connectors", &F::m_bShowLinkConnectors, "Report: Show Link Connectors",
       "Report: Don't Show Link Connectors"},
      {IdShowStopLines, "Show Stop Lines", &F::m_bShowStopLines, "Report: Show Stop Lines",
       "Report: Don't Show Stop Lines"},
      {IdShowLinkArrows, "Show Link Arrows", &F::m_bShowLinkArrows, "Report: Show Link Arrows",
       "Report: Don't Show Link Arrows"},
      {IdShowLinkBandwidths, "Show Link Bandwidths", &F::m_bShowLinkBandwidths, "Report: Show Link Bandwidths",
       "Report: Don't Show Link Bandwidths"},
      {IdShowLinkConnectorBandwidths, "Show Link Connector Bandwidths", &F::m_bShowLinkConnectorBandwidths,
       "Report: Show Link Connector Bandwidths", "Report: Don't Show Link Connector Bandwidths"},
      {IdShowLinkMMQ, "Show Link Mean Max Queue", &F::m_bShowLinkMMQ, "Report: Show Link Mean Max Queue",
       "Report: Don't Show Link Mean Max Queue"},
      {IdShowLinkTextKey, "Show Link Text Key", &F::m_bShowLinkTextKey, "Report: Show Link Text Key",
       "Report: Don't Show Link Text Key"},
  };
  // Two columns of check boxes where the pane is wide enough, so that the form stays short;
  // one under the other in a narrow pane.
  auto* flags = new COptionsFlowLayout(2);
  for (const FlagControl& flag : kFlags) {
    auto* box = new QCheckBox(QString::fromLatin1(flag.text), options);
    box->setObjectName(QString::number(flag.id));
    flags->addWidget(box);
    m_flags.push_back({box, flag.member});
    connect(box, &QAbstractButton::clicked, this,
            [this, box, flag] { OnFlagClicked(box, flag.member, flag.shown, flag.hidden); });
  }
  m_pKeyNotPlaced = new QLabel(QStringLiteral("( Key position has not yet been set)"), options);
  m_pKeyNotPlaced->setObjectName(QString::number(IdKeyNotPlaced));
  flags->addWidget(m_pKeyNotPlaced);
  column->addLayout(flags);

  auto* form = new QFormLayout;
  m_pLinkTextFormat = static_cast<QComboBox*>(named(new QComboBox(options), IdLinkTextFormat));
  form->addRow(QStringLiteral("Link Text Format"), m_pLinkTextFormat);
  m_pDisplay = static_cast<QComboBox*>(named(new QComboBox(options), IdDisplay));
  form->addRow(QStringLiteral("Display"), m_pDisplay);
  m_pScale = static_cast<QComboBox*>(named(new QComboBox(options), IdScale));
  form->addRow(QStringLiteral("Scale"), m_pScale);
  m_pLinkTextHeight = static_cast<QLineEdit*>(named(new QLineEdit(options), IdLinkTextHeight));
  form->addRow(QStringLiteral("Link Text Height"), m_pLinkTextHeight);
  DeclareNumberField(m_pLinkTextHeight, kelvor::CNumberRule::Scaled(1, 1, 20));
  column->addLayout(form);
  OptionsLayout()->addWidget(options);
  // Filled before the connections below are made: adding the first item to an empty combo box
  // moves its index from -1 to 0, and that signal would otherwise reach OnScaleSelected as if the
  // user had chosen.
  FillScaleCombo(m_pScale);

  connect(m_pFlowGroup, &QComboBox::currentIndexChanged, this,
          [this] { OnFlowGroupSelected(m_pFlowGroup, Fragment(), *this); });
  connect(m_pShowDescription, &QAbstractButton::clicked, this,
          [this] { OnShowDescriptionClicked(m_pShowDescription, Fragment(), *this); });
  connect(m_pResultSet, &QComboBox::currentIndexChanged, this,
          [this] { OnResultSetSelected(m_pResultSet, Fragment(), *this); });
  connect(m_pShowResultSetName, &QAbstractButton::clicked, this,
          [this] { OnShowResultSetNameClicked(m_pShowResultSetName, Fragment(), *this); });
  connect(m_pScale, &QComboBox::currentIndexChanged, this, [this] { OnScaleSelected(m_pScale, Fragment(), *this); });
  connect(m_pDisplay, &QComboBox::currentIndexChanged, this, [this] { OnDisplaySelected(); });
  connect(m_pLinkTextFormat, &QComboBox::currentIndexChanged, this, [this] { OnLinkTextFormatSelected(); });
  // Both routes end in the same handler, so a height meets the same rule whichever of them brings
  // it.
  OnFocusLeft(m_pLinkTextHeight, [this] { OnLinkTextHeightLeft(); });
  WatchNumberOption(m_pLinkTextHeight, [this] { OnLinkTextHeightLeft(); });
}

CKelvorNetworkDiagramReportFragment* CKelvorNetworkDiagramReportFragmentOptionsView::Fragment() const {
  return dynamic_cast<CKelvorNetworkDiagramReportFragment*>(GetViewFragment());
}

CKelvorDoc* CKelvorNetworkDiagramReportFragmentOptionsView::Doc() const {
  return dynamic_cast<CKelvorDoc*>(GetDocument());
}

// Brings the controls into line with the fragment on show; with a fragment of another kind, or
// none, this form's own controls keep their contents. Each list is filled before an entry is
// selected in it.
void CKelvorNetworkDiagramReportFragmentOptionsView::UpdateControls() {
  CReportFragmentOptionsView::UpdateControls();
  CKelvorNetworkDiagramReportFragment* fragment = Fragment();
  CKelvorDoc* doc = Doc();
  if (!fragment || !doc) return;
  FillFlowGroupCombo(m_pFlowGroup, fragment, doc);
  SetCheck(m_pShowDescription, &fragment->m_bShowDescription);
  SetCheck(m_pShowResultSetName, &fragment->m_bShowResultSetName);
  FillResultSetCombo(m_pResultSet, fragment);
  for (const Flag& flag : m_flags) SetCheck(flag.box, &(fragment->*flag.member));
  m_pKeyNotPlaced->setVisible(doc->GetDocData().GetLinkTextKey().GetRect().Normalized().IsEmpty());
  FillLinkTextFormatCombo();
  {
    // Every equal format is selected in turn: the last of them stays selected.
    const QSignalBlocker quiet(m_pLinkTextFormat);
    // Starts from no selection. The fragment holds a copy of a format and not its id, so the entry
    // is found by comparing contents, and a copy that matches none leaves the list without a
    // choice.
    m_pLinkTextFormat->setCurrentIndex(-1);
    if (const CLinkTextDisplayFormats* formats = CMultiViewApp::Instance()->GetLinkTextFormats())
      for (int i = 0; i < m_pLinkTextFormat->count(); ++i) {
        const CLinkTextDisplayFormat* format = formats->FindFormat(m_pLinkTextFormat->itemData(i).toInt());
        if (format && *format == fragment->m_linkTextFormat) m_pLinkTextFormat->setCurrentIndex(i);
      }
  }
  SelectScale(m_pScale, fragment);
  FillDisplayCombo();
  // The reverse of OnLinkTextHeightLeft: a stored 15 is shown as 1.5.
  m_pLinkTextHeight->setText(QString::fromStdString(kelvor::FormatScaledInt(fragment->m_nLinkTextHeight, 1)));
}

// Each entry carries the value that m_nDisplay stores. With print zones at positions 1 and 2 the
// data are -1, 1 and 2, so an m_nDisplay of 2 selects the third entry. If the stored zone has
// gone, findData gives -1 and nothing is selected.
void CKelvorNetworkDiagramReportFragmentOptionsView::FillDisplayCombo() {
  CKelvorNetworkDiagramReportFragment* fragment = Fragment();
  CKelvorDoc* doc = Doc();
  if (!fragment || !doc) return;
  // Clearing and refilling moves the current index; unblocked, OnDisplaySelected would take that
  // for a choice, overwrite m_nDisplay and add an undo step.
  const QSignalBlocker quiet(m_pDisplay);
  m_pDisplay->clear();
  m_pDisplay->addItem(QStringLiteral("Entire Network"), -1);
  CPrintPages::CPrintPageIter it(doc->GetDocData().GetPrintPages());
  for (CPrintPage* page = it.First(); page; page = it.Next())
    m_pDisplay->addItem(QStringLiteral("Print Zone %1").arg(page->GetPosition()), page->GetPosition());
  m_pDisplay->setCurrentIndex(m_pDisplay->findData(fragment->m_nDisplay));
}

// Leaves the list empty when the program has no formats. The blocker ends with this method, so
// UpdateControls sets its own for the selection that follows.
void CKelvorNetworkDiagramReportFragmentOptionsView::FillLinkTextFormatCombo() {
  const QSignalBlocker quiet(m_pLinkTextFormat);
  m_pLinkTextFormat->clear();
  const CLinkTextDisplayFormats* formats = CMultiViewApp::Instance()->GetLinkTextFormats();
  if (!formats) return;
  CLinkTextDisplayFormats::CFormatIter it(*formats);
  for (CLinkTextDisplayFormat* format = it.First(); format; format = it.Next())
    m_pLinkTextFormat->addItem(QString::fromStdString(format->GetName()), format->GetId());
}

// The fragment is asked for at the click and the member reached through the pointer, so one
// handler serves every row of kFlags.
void CKelvorNetworkDiagramReportFragmentOptionsView::OnFlagClicked(QAbstractButton* box,
                                                                   bool CKelvorNetworkDiagramReportFragment::*flag,
                                                                   const char* shown, const char* hidden) {
  if (CKelvorNetworkDiagramReportFragment* fragment = Fragment())
    OptionFlagClicked(box, fragment->*flag, shown, hidden, *this);
}

void CKelvorNetworkDiagramReportFragmentOptionsView::OnDisplaySelected() {
  CKelvorNetworkDiagramReportFragment* fragment = Fragment();
  // With no entry selected there is no data, and toInt would give 0 and not the -1 of the entire
  // network.
  if (!fragment || m_pDisplay->currentIndex() < 0) return;
  // Taken before the assignment, so that undo goes back to the old zone.
  AddUndoCheckpoint("Report: Set Print Zone");
  fragment->m_nDisplay = m_pDisplay->currentData().toInt();
  MarkDocumentModified();
}

void CKelvorNetworkDiagramReportFragmentOptionsView::OnLinkTextFormatSelected() {
  CKelvorNetworkDiagramReportFragment* fragment = Fragment();
  const CLinkTextDisplayFormats* formats = CMultiViewApp::Instance()->GetLinkTextFormats();
  if (!fragment || !formats || m_pLinkTextFormat->currentIndex() < 0) return;
  const CLinkTextDisplayFormat* chosen = formats->FindFormat(m_pLinkTextFormat->currentData().toInt());
  // Leaves before the checkpoint, so a format no longer in the list adds no empty undo step.
  if (!chosen) return;
  AddUndoCheckpoint("Report: Set Link Text Display Format");
  fragment->m_linkTextFormat = *chosen;
  MarkDocumentModified();
}

void CKelvorNetworkDiagramReportFragmentOptionsView::OnLinkTextHeightLeft() {
  CKelvorNetworkDiagramReportFragment* fragment = Fragment();
  if (!fragment) return;
  // Millimetres to tenths, worked out on the typed digits ("1.5" is 15), within the link text
  // height of a diagram.
  const auto rule = [](int tenths) {
    try {
      CNetworkGraphics::ValidateLinkTextHeight(tenths);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  TakeNumberOption(m_pLinkTextHeight, fragment->m_nLinkTextHeight, rule, "Report: Set Link Text Height");
}
