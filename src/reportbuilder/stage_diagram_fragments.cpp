/*
 * Draws a node's signal stages as report pictures, one per stage or one per stage run of a flow
 * group's sequence, and builds the panes that edit both diagrams' options. Rendering passes from
 * the document through a heading block to a single table cell, which receives either a message or
 * one paragraph of pictures; each CStageRenderer is set up first and then recorded. Tables of
 * member pointers tie options to box style, read one way when a fragment is made and the other way
 * before each box is drawn. The panes share one row-driven class that edits the fragment through
 * pointers into it.
 */
#include "reportbuilder/stage_diagram_fragments.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/network_graphics.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"
#include "model/stages.h"
#include "properties/option_sheets.h"
#include "properties/property_dialogs.h"
#include "reportbuilder/diagram_picture.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reports/report_document.h"
#include "properties/typed_fields.h"
#include "reports/report_definitions.h"

namespace {

constexpr int kCentre = 2;
// The height of a box's heading and caption tabs, and how far the box reaches over them.
constexpr int kTabHeight = 160;

// Shared by both fragments' PrepareFromDocument and by the box set-up, so the text height they use
// has one source: a link text height of 12 gives 24. It is read from the network at each call.
int TwiceLinkTextHeight(const CKelvorNetwork& network) {
  return 2 * network.GetNetworkGraphics().GetLinkTextHeight();
}

// Steps 1 and 2 of both diagrams: a table of one cell in the content cell, and in it the message
// of a node that is missing or not signalled. Null after the message; else the cell.
CReportTableCell* AddBoxCell(CReportTableCell* content, const CKelvorNode* node, std::string& message) {
  // The table is made before the node is looked at, so a message stands in the same kind of cell
  // as the pictures would. The cell is returned in either case; callers decide by whether message
  // is still empty.
  CReportTableCell* cell = content->AddTable()->AddRow()->AddCell(1, 1);
  // The null test has to come first, since the second test calls into the node. When neither
  // applies, message is left as it was, so callers pass an empty string and may take "still empty"
  // to mean a node that exists and is signalled.
  if (!node) message = "Node is not valid";
  else if (!node->IsSignalled()) message = "Node is not signalled";
  return cell;
}

// Which option of a fragment keeps which field of the style its boxes are drawn in: the fragment
// takes them from the view's style when it is made, and makes its boxes' style of them.
using StagesDiagram = CKelvorStageDiagramReportFragment;
using SequenceDiagram = CKelvorStageSequenceDiagramReportFragment;
using BoxStyle = CStageBoxLinkStyle;
// Both members of a pair must be assignable to each other, because TakeStyle copies from right to
// left and GiveStyle from left to right. An option left out of the table neither starts from the
// view's style nor reaches the drawn boxes.
constexpr std::tuple kStageDiagramStyle{
    std::pair{&StagesDiagram::m_runningLinkColour, &BoxStyle::running},
    std::pair{&StagesDiagram::m_availableToRunColour, &BoxStyle::available},
    std::pair{&StagesDiagram::m_cannotRunDueToBonusGreenColour, &BoxStyle::bonusBlocked},
    std::pair{&StagesDiagram::m_cannotRunDueToLinkDelayColour, &BoxStyle::delayBlocked},
    std::pair{&StagesDiagram::m_cannotRunDueToIntergreenColour, &BoxStyle::intergreenBlocked},
    std::pair{&StagesDiagram::m_nonSignalLinkColour, &BoxStyle::nonSignalled},
    std::pair{&StagesDiagram::m_bShowNonSignalLinks, &BoxStyle::showNonSignalled},
};
// Every link that does not run takes the "non running" pair (BoxStyle::SetNotRunning).
constexpr std::tuple kStageSequenceDiagramStyle{
    std::pair{&SequenceDiagram::m_bShowRunningLinks, &BoxStyle::showRunning},
    std::pair{&SequenceDiagram::m_runningLinkColour, &BoxStyle::running},
    std::pair{&SequenceDiagram::m_bShowNonRunningLinks, &BoxStyle::showAvailable},
    std::pair{&SequenceDiagram::m_nonRunningLinkColour, &BoxStyle::available},
    std::pair{&SequenceDiagram::m_bShowNonSignalLinks, &BoxStyle::showNonSignalled},
    std::pair{&SequenceDiagram::m_nonSignalLinkColour, &BoxStyle::nonSignalled},
};

// Expands to one assignment per pair of the table; the first pair of kStageDiagramStyle becomes
// fragment.m_runningLinkColour = style.running. The values are copied, so the fragment's options
// can afterwards be changed without touching the view's style.
template <class Fragment, class Fields>
void TakeStyle(Fragment& fragment, const BoxStyle& style, const Fields& fields) {
  std::apply([&](const auto&... field) { ((fragment.*field.first = style.*field.second), ...); }, fields);
}

// The reverse of TakeStyle. It writes only the style fields named in the table; the rest keep what
// the caller or the style's own defaults gave them, which is what lets SetUpStageBox switch on
// further flags before the call.
template <class Fragment, class Fields>
void GiveStyle(const Fragment& fragment, BoxStyle& style, const Fields& fields) {
  std::apply([&](const auto&... field) { ((style.*field.second = fragment.*field.first), ...); }, fields);
}

// A centred message paragraph in place of the boxes.
void AddMessage(CReportTableCell* cell, const std::string& message) {
  cell->AddParagraph(message)->m_properties.GetParagraphProperties()->SetAlignment(kCentre);
}

// The box drawn as a picture of the box width, its height following the picture's proportions.
void AddStageBoxPicture(CReportParagraph& paragraph, const char* description, CStageRenderer& box, int boxWidth) {
  // The drawing happens here, so the box must have its style, tabs and caption before this
  // function is called; later changes to it would not show in the recorded bytes.
  const std::vector<std::uint8_t> picture = RecordDiagramPicture(description, box);
  CReportDataEnhancedMetafile* item = paragraph.AddEnhancedMetafile(picture);
  // Only the width is set; a height given here as well could distort the drawing.
  item->m_properties.GetEnhancedMetafileProperties()->SetWidth(StageBoxPictureWidth(boxWidth));
}

}  // namespace

// Depends on the node and not on the stage, so all boxes of one node are laid out from the same
// area.
CRect ComputeStageBoxArea(const CKelvorNode* node) { return StageBoxArea(node, true); }

// The last step of setting up a box for either diagram. The stage number goes on the heading tab,
// or an empty text if the renderer has no stage; the caption tab is for the sequence diagram, as
// the stages diagram passes an empty caption.
void SetUpReportStageBox(CStageRenderer& box, const CKelvorNetwork& network, const CStageBoxLinkStyle& links,
                         const std::string& caption) {
  SetUpStageBox(box, links, TwiceLinkTextHeight(network), false);
  SetStageBoxTabs(box, false, box.stage ? std::to_string(box.stage->GetNumber()) : std::string(), kTabHeight, caption,
                  kTabHeight);
  // Judged by the text and not by its value: a caption of "0" is not empty and is still shown.
  box.showCaption = !caption.empty();
}

// The fraction is cut off, not rounded: 55 mm gives 3118.5 and so 3118.
int StageBoxPictureWidth(int boxWidthMillimetres) { return int(boxWidthMillimetres * 56.7); }

// ---- stages diagram ----

CKelvorStageDiagramReportFragment::CKelvorStageDiagramReportFragment(CReportFragments* owner, int id, int position)
    : CReportFragment(owner, id, position) {
  // A new fragment starts with the stage view's present colours and its choice about non-signalled
  // links, and from then on keeps its own.
  TakeStyle(*this, StageViewLinkStyle(), kStageDiagramStyle);
}

// Leaves m_nTextHeight alone when the source is not a Kelvor document.
void CKelvorStageDiagramReportFragment::PrepareFromDocument(CReportSourceDocument* document) {
  if (CKelvorDoc* doc = KelvorDocOfSource(document)) m_nTextHeight = TwiceLinkTextHeight(doc->GetNetwork());
}

void CKelvorStageDiagramReportFragment::Render(CReportSourceDocument* document, CReportBodiesOwner* section,
                                               CReportDefinition*) {
  // Without a Kelvor document the section is left untouched: not even the heading block is added.
  CKelvorDoc* doc = KelvorDocOfSource(document);
  if (!doc) return;
  RenderStages(*doc, AddHeadingBlock(section, MakeHeadingLines(*this, doc)));
}

void CKelvorStageDiagramReportFragment::RenderStages(CKelvorDoc& document, CReportTableCell* content) {
  const CKelvorNode* node = FindChosenNode(&document);
  std::string message;
  CReportTableCell* cell = AddBoxCell(content, node, message);
  // The empty message is tested first because only then is the node known to exist and be
  // signalled, which the call to GetSignalNodeControl relies on.
  if (message.empty() && node->GetSignalNodeControl()->GetStages().GetCount() == 0)
    message = "There are no stages defined at this node";
  // Ends the method after the message, so the code below can use the node and at least one stage.
  if (!message.empty()) return AddMessage(cell, message);
  // One paragraph takes all the pictures, in order of stage number, instead of a paragraph for
  // each.
  CReportParagraph* paragraph = cell->AddParagraph();
  const CStages& stages = node->GetSignalNodeControl()->GetStages();
  // Stages are numbered from 1, so the loop includes GetCount itself: three stages are fetched as
  // 1, 2 and 3.
  for (int number = 1; number <= stages.GetCount(); ++number)
    RenderStageBox(document, stages.GetStage(number), paragraph);
}

void CKelvorStageDiagramReportFragment::SetUpStageBox(CStageRenderer& box, CKelvorDoc& document) const {
  CStageBoxLinkStyle links;
  // These flags have no option in this fragment and no entry in kStageDiagramStyle, so they are
  // switched on here and GiveStyle leaves them on. Non-signalled links are the one kind whose
  // display the user chooses, and that flag does come from the table.
  links.showRunning = links.showAvailable = links.showDelayBlocked = links.showBonusBlocked =
      links.showIntergreenBlocked = true;
  GiveStyle(*this, links, kStageDiagramStyle);
  SetUpReportStageBox(box, document.GetNetwork(), links, std::string());
}

void CKelvorStageDiagramReportFragment::RenderStageBox(CKelvorDoc& document, CStage* stage,
                                                       CReportParagraph* paragraph) {
  // The order matters: the renderer is made for the stage and its node's area, then given its
  // style and tabs, and only then recorded.
  CStageRenderer box(stage, ComputeStageBoxArea(stage->GetNode()), CPoint{0, 0});
  SetUpStageBox(box, document);
  AddStageBoxPicture(*paragraph, kStageMetafileDescription, box, m_nStageBoxWidth);
}

// ---- stage sequence diagram ----

CKelvorStageSequenceDiagramReportFragment::CKelvorStageSequenceDiagramReportFragment(CReportFragments* owner, int id,
                                                                                     int position)
    : CReportFragment(owner, id, position) {
  // Starts from the sequence view's own style, which is separate from the one the stages diagram
  // copies.
  TakeStyle(*this, StageSequenceLinkStyle(), kStageSequenceDiagramStyle);
}

void CKelvorStageSequenceDiagramReportFragment::PrepareFromDocument(CReportSourceDocument* document) {
  if (CKelvorDoc* doc = KelvorDocOfSource(document)) m_nTextHeight = TwiceLinkTextHeight(doc->GetNetwork());
}

void CKelvorStageSequenceDiagramReportFragment::Render(CReportSourceDocument* document, CReportBodiesOwner* section,
                                                       CReportDefinition*) {
  CKelvorDoc* doc = KelvorDocOfSource(document);
  // A missing document also gives a null group, so the single test below covers both cases and doc
  // may be dereferenced after it.
  CFlowGroup* group = doc ? doc->GetNetwork().GetFlowGroups().FindFlowGroupById(m_nFlowGroupId) : nullptr;
  if (!group) {
    // Goes straight into the section, before any heading block is made; the messages about the
    // node or its sequence stand in the content cell below the heading.
    section->AddParagraph("Flow Group not specified for Stage Sequence Diagram");
    return;
  }
  RenderSequence(*doc, group, AddHeadingBlock(section, MakeHeadingLines(*this, doc)));
}

void CKelvorStageSequenceDiagramReportFragment::RenderSequence(CKelvorDoc& document, CFlowGroup* flowGroup,
                                                               CReportTableCell* content) {
  const CKelvorNode* node = FindChosenNode(&document);
  std::string message;
  CReportTableCell* cell = AddBoxCell(content, node, message);
  // The sequence is looked up only for a node that passed AddBoxCell's checks; otherwise the
  // pointer stays null and the message already set is kept by the test that follows.
  const CStageSequence* sequence =
      message.empty() ? node->GetSignalNodeControl()->GetSequence(flowGroup->GetId()) : nullptr;
  // A flow group with no sequence at this node and one whose sequence has no runs get the same
  // message, and the loop below can count on at least one run.
  if (message.empty() && (!sequence || sequence->GetCount() == 0)) message = "Stage sequence is empty";
  if (!message.empty()) return AddMessage(cell, message);
  CReportParagraph* paragraph = cell->AddParagraph();
  // Positions count from 1 to GetCount inclusive, and the boxes follow the order of the sequence,
  // so a stage that runs twice is drawn twice.
  for (int position = 1; position <= sequence->GetCount(); ++position)
    RenderRunBox(document, sequence->GetStageRun(position), flowGroup, paragraph);
}

void CKelvorStageSequenceDiagramReportFragment::SetUpRunBox(CStageRenderer& box, CKelvorDoc& document,
                                                            CStageRun* run) const {
  CStageBoxLinkStyle links;
  GiveStyle(*this, links, kStageSequenceDiagramStyle);
  // The table fills only the "available" pair of fields. This call passes the same flag and colour
  // on for links held back by intergreen, link delay or bonus green, so the reason a link does not
  // run makes no difference in this diagram.
  links.SetNotRunning(m_bShowNonRunningLinks, m_nonRunningLinkColour);
  // The caption is the run's minimum length as plain digits: 7 becomes "7". Since even 0 becomes
  // "0", the caption tab is shown on every run box.
  SetUpReportStageBox(box, document.GetNetwork(), links, std::to_string(run->GetMinimumLength()));
}

void CKelvorStageSequenceDiagramReportFragment::RenderRunBox(CKelvorDoc& document, CStageRun* run, CFlowGroup*,
                                                             CReportParagraph* paragraph) {
  CStage* stage = run->GetStage();
  // A run without a stage is passed over with no picture or message, and the runs after it are
  // still drawn.
  if (!stage) return;
  CStageRenderer box(stage, ComputeStageBoxArea(stage->GetNode()), CPoint{0, 0});
  SetUpRunBox(box, document, run);
  AddStageBoxPicture(*paragraph, kStageRunMetafileDescription, box, m_nStageBoxWidth);
}

// ---- options views ----

namespace {

// Each instance is a plain function with the same signature, which lets a ColourRow name a member
// of either fragment class. The pointer leads into the fragment itself, so writing through it
// changes the option; a fragment of another class gives null.
template <class Fragment, COLORREF Fragment::*Member>
COLORREF* ColourOf(CReportFragment& fragment) {
  auto* f = dynamic_cast<Fragment*>(&fragment);
  return f ? &(f->*Member) : nullptr;
}

// The counterpart of ColourOf for the show flags, with the same null result for a fragment of
// another class.
template <class Fragment, bool Fragment::*Member>
bool* FlagOf(CReportFragment& fragment) {
  auto* f = dynamic_cast<Fragment*>(&fragment);
  return f ? &(f->*Member) : nullptr;
}

// The object name is the id in decimal, so 1652 becomes "1652". The result is a plain QWidget
// pointer, which callers cast back to the type they have just created in the same expression.
QWidget* Named(QWidget* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

}  // namespace

// Builds the controls once, from the ids and rows; their values come later, from UpdateControls.
// The rows argument has been moved from by the time the body runs, so the body must read m_rows.
CKelvorStageBoxFragmentOptionsView::CKelvorStageBoxFragmentOptionsView(int kind, const Ids& ids,
                                                                       std::vector<ColourRow> rows, QWidget* parent)
    : CReportFragmentOptionsView(ids.form, parent), m_nKind(kind), m_ids(ids), m_rows(std::move(rows)) {
  BuildCommonControls(ids.common);
  auto* options = new QGroupBox(QString::fromLatin1(ids.group), this);
  auto* column = new QVBoxLayout(options);
  // An id of 0 means the diagram has no flow group: neither the combo box nor its description box
  // is built, and UpdateControls tests m_pFlowGroup before it touches them.
  if (ids.flowGroup) {
    auto* box = new QGroupBox(QStringLiteral("Flow Group"), options);
    auto* form = new QFormLayout(box);
    m_pFlowGroup = static_cast<QComboBox*>(Named(new QComboBox(box), ids.flowGroup));
    form->addRow(QStringLiteral("Flow Group"), m_pFlowGroup);
    m_pShowDescription = static_cast<QAbstractButton*>(
        Named(new QCheckBox(QStringLiteral("Show Flow Group Description"), box), ids.showDescription));
    form->addRow(m_pShowDescription);
    column->addWidget(box);
    // The handlers look up the fragment when the signal arrives, not when the view is built, so
    // they act on whichever fragment the view then holds. The cast gives null if that fragment has
    // no flow group part.
    connect(m_pFlowGroup, &QComboBox::currentIndexChanged, this, [this] {
      OnFlowGroupSelected(m_pFlowGroup, dynamic_cast<CKelvorFlowGroupReportFragmentComponent*>(GetViewFragment()),
                          *this);
    });
    connect(m_pShowDescription, &QAbstractButton::clicked, this, [this] {
      OnShowDescriptionClicked(m_pShowDescription,
                               dynamic_cast<CKelvorFlowGroupReportFragmentComponent*>(GetViewFragment()), *this);
    });
  }
  auto* nodeBox = new QGroupBox(QStringLiteral("Node"), options);
  auto* nodeForm = new QFormLayout(nodeBox);
  m_pNode = static_cast<QComboBox*>(Named(new QComboBox(nodeBox), ids.node));
  nodeForm->addRow(QStringLiteral("Node"), m_pNode);
  m_pShowNodeNumber =
      static_cast<QAbstractButton*>(Named(new QCheckBox(QStringLiteral("Show Node Number"), nodeBox), ids.showNodeNumber));
  nodeForm->addRow(m_pShowNodeNumber);
  column->addWidget(nodeBox);
  // currentIndexChanged is emitted for changes made by code as well as by the user, unlike the
  // clicked signal of the check boxes.
  connect(m_pNode, &QComboBox::currentIndexChanged, this, [this] {
    OnNodeSelected(m_pNode, dynamic_cast<CKelvorNodeReportFragmentComponent*>(GetViewFragment()), *this);
  });
  connect(m_pShowNodeNumber, &QAbstractButton::clicked, this, [this] {
    OnShowNodeNumberClicked(m_pShowNodeNumber, dynamic_cast<CKelvorNodeReportFragmentComponent*>(GetViewFragment()),
                            *this);
  });

  auto* widthForm = new QFormLayout;
  m_pBoxWidth = static_cast<QLineEdit*>(Named(new QLineEdit(options), ids.boxWidth));
  m_pBoxWidth->setMaximumWidth(80);
  widthForm->addRow(QStringLiteral("Stage Box Width (mm)"), m_pBoxWidth);
  // Declares whole millimetres from 1 up to the widest picture a report takes, so 0 and negative
  // widths are outside the field's range.
  DeclareNumberField(m_pBoxWidth, kelvor::CNumberRule::Whole(1, kWidestReportPictureMm));
  column->addLayout(widthForm);
  // This hook and the next both end in OnBoxWidthLeft, so a new width is checked and stored by one
  // route.
  OnFocusLeft(m_pBoxWidth, [this] { OnBoxWidthLeft(); });
  WatchNumberOption(m_pBoxWidth, [this] { OnBoxWidthLeft(); });

  auto* colours = new QGridLayout;
  // The grid row, m_rows and m_rowControls share the index i. The lambdas capture it by value and
  // use it later to find their row, so the two vectors must keep the same order and length.
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const ColourRow& row = m_rows[i];
    RowControls controls;
    const int r = int(i);
    // showId and the row's show function belong together: UpdateControls and OnShowClicked use the
    // check box whenever show is set, and it is created only when showId is not 0.
    if (row.showId) {
      controls.show = static_cast<QAbstractButton*>(Named(new QCheckBox(QString::fromLatin1(row.caption), options), row.showId));
      colours->addWidget(controls.show, r, 0);
      connect(controls.show, &QAbstractButton::clicked, this, [this, i] { OnShowClicked(i); });
    } else {
      // Long captions go onto a second line in a narrow pane rather than being cut off.
      auto* caption = new QLabel(QString::fromLatin1(row.caption), options);
      caption->setWordWrap(true);
      colours->addWidget(caption, r, 0);
    }
    controls.swatch = new CColourSwatch(row.swatchId, options);
    colours->addWidget(controls.swatch, r, 1);
    controls.change = static_cast<QAbstractButton*>(Named(new QPushButton(QStringLiteral("Change..."), options), row.changeId));
    colours->addWidget(controls.change, r, 2);
    connect(controls.change, &QAbstractButton::clicked, this, [this, i] { OnChangeColour(i); });
    m_rowControls.push_back(controls);
  }
  // Spare width goes to the captions, while the swatches and buttons keep their size.
  colours->setColumnStretch(0, 1);
  column->addLayout(colours);
  OptionsLayout()->addWidget(options);
}

// Finds the width by the fragment's actual class, as the two classes each hold their own
// m_nStageBoxWidth. The result is null for another class and also when the view has no fragment,
// since a dynamic_cast of null is null.
int* CKelvorStageBoxFragmentOptionsView::BoxWidth() const {
  CReportFragment* fragment = GetViewFragment();
  if (auto* stages = dynamic_cast<CKelvorStageDiagramReportFragment*>(fragment)) return &stages->m_nStageBoxWidth;
  if (auto* sequence = dynamic_cast<CKelvorStageSequenceDiagramReportFragment*>(fragment))
    return &sequence->m_nStageBoxWidth;
  return nullptr;
}

// Copies the fragment's options into the controls, never the other way. The handlers call it after
// a change, so that controls depending on one another, such as a show box and its Change button,
// agree again.
void CKelvorStageBoxFragmentOptionsView::UpdateControls() {
  CReportFragmentOptionsView::UpdateControls();
  CReportFragment* fragment = GetViewFragment();
  auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument());
  if (!fragment || !doc) return;
  if (m_pFlowGroup) {
    auto* group = dynamic_cast<CKelvorFlowGroupReportFragmentComponent*>(fragment);
    FillFlowGroupCombo(m_pFlowGroup, group, doc);
    if (group) CKelvorResultSetReportFragmentOptionsViewComponent::SetCheck(m_pShowDescription, &group->m_bShowDescription);
  }
  auto* node = dynamic_cast<CKelvorNodeReportFragmentComponent*>(fragment);
  FillNodeCombo(m_pNode, node, doc);
  if (node) CKelvorResultSetReportFragmentOptionsViewComponent::SetCheck(m_pShowNodeNumber, &node->m_bShowNodeNumber);
  if (const int* width = BoxWidth()) m_pBoxWidth->setText(QString::number(*width));
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const RowControls& controls = m_rowControls[i];
    if (const COLORREF* colour = m_rows[i].colour(*fragment)) controls.swatch->SetColour(*colour);
    if (m_rows[i].show)
      if (const bool* shown = m_rows[i].show(*fragment)) {
        // setChecked does not emit clicked, so refreshing the box does not run OnShowClicked and
        // leaves no undo step.
        controls.show->setChecked(*shown);
        // A colour can be changed only while its links are shown; the swatch goes on showing the
        // stored colour.
        controls.change->setEnabled(*shown);
      }
  }
}

void CKelvorStageBoxFragmentOptionsView::OnChangeColour(std::size_t row) {
  CReportFragment* fragment = GetViewFragment();
  // Points at the option inside the fragment, so the assignment further down changes the fragment
  // directly.
  COLORREF* colour = fragment ? m_rows[row].colour(*fragment) : nullptr;
  if (!colour) return;
  const std::optional<COLORREF> chosen = GetColourChooser().ChooseColour(this, *colour);
  // A cancelled choice, or the colour it already has, changes nothing.
  if (!chosen || *chosen == *colour) return;
  // The checkpoint has to be taken while the fragment still holds the old colour; after the
  // assignment, undo would have nothing to go back to.
  AddUndoCheckpoint(m_rows[row].changeLabel);
  *colour = *chosen;
  MarkDocumentModified();
  UpdateControls();
}

void CKelvorStageBoxFragmentOptionsView::OnShowClicked(std::size_t row) {
  CReportFragment* fragment = GetViewFragment();
  bool* shown = fragment && m_rows[row].show ? m_rows[row].show(*fragment) : nullptr;
  if (!shown) return;
  // Both labels are passed because the undo text depends on which way the flag goes, for example
  // "Report: Show Running Links" or "Report: Don't Show Running Links".
  OptionFlagClicked(m_rowControls[row].show, *shown, m_rows[row].shownLabel, m_rows[row].hiddenLabel, *this);
  // Brings the row's Change button into line with the flag.
  UpdateControls();
}

void CKelvorStageBoxFragmentOptionsView::OnBoxWidthLeft() {
  int* width = BoxWidth();
  auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument());
  if (!width || !doc) return;
  // The stored width is passed together with the check that words the error for a bad number. The
  // controls are refreshed only if the call reports true.
  if (TakeNumberOption(
          m_pBoxWidth, *width, [](int mm) { return ReportPictureWidthError("Stage box width", mm); },
          m_ids.boxWidthLabel))
    UpdateControls();
}

// The two zeros among the ids stand for the flow group combo and its description box, so this pane
// has neither: the stages diagram depends on the node alone.
CKelvorStageDiagramReportFragmentOptionsView::CKelvorStageDiagramReportFragmentOptionsView(QWidget* parent)
    : CKelvorStageBoxFragmentOptionsView(
          kFragmentStagesDiagram,
          {kFormId, "Stage Diagram Reporting Options", {1648, 1651, 1649, 1650}, 0, 0, 1652, 1653, IdBoxWidth,
           "Report: Edit Stage  Stage Box Width"},
          [] {
            using F = CKelvorStageDiagramReportFragment;
            // The order here is the order of the rows on the pane. The first five have 0 as show
            // id, a null flag function and null show labels, so they get a plain caption and a
            // Change button that stays enabled; only the last can be hidden.
            return std::vector<ColourRow>{
                {"Running Link", 0, IdRunningSwatch, IdRunningChange, &ColourOf<F, &F::m_runningLinkColour>, nullptr,
                 "Report: Set Link Running Colour", nullptr, nullptr},
                {"Link Available To Run", 0, IdAvailableSwatch, IdAvailableChange,
                 &ColourOf<F, &F::m_availableToRunColour>, nullptr, "Report: Set Link Available To Run Colour", nullptr,
                 nullptr},
                {"Link Cannot Run Due To Intergreen", 0, IdIntergreenSwatch, IdIntergreenChange,
                 &ColourOf<F, &F::m_cannotRunDueToIntergreenColour>, nullptr,
                 "Report: Set Link Cannot Run due to Link Integreen Colour", nullptr, nullptr},
                {"Link Cannot Run Due To Link Delay", 0, IdLinkDelaySwatch, IdLinkDelayChange,
                 &ColourOf<F, &F::m_cannotRunDueToLinkDelayColour>, nullptr,
                 "Report: Set Link Cannot Run due to Link Delay Colour", nullptr, nullptr},
                {"Link Cannot Run Due To Bonus Green", 0, IdBonusGreenSwatch, IdBonusGreenChange,
                 &ColourOf<F, &F::m_cannotRunDueToBonusGreenColour>, nullptr,
                 "Report: Set Link Cannot Run due to Bonus Green Colour", nullptr, nullptr},
                {"Non-signal Links", IdShowNonSignalLinks, IdNonSignalSwatch, IdNonSignalChange,
                 &ColourOf<F, &F::m_nonSignalLinkColour>, &FlagOf<F, &F::m_bShowNonSignalLinks>,
                 "Report: Set Non-Signalled Link Colour", "Report: Show Non-Signal Links",
                 "Report: Don't Show Non-Signal Links"},
            };
          }(),
          parent) {}

// Supplies the ids of the flow group controls, since a node has a separate sequence for each flow
// group.
CKelvorStageSequenceDiagramReportFragmentOptionsView::CKelvorStageSequenceDiagramReportFragmentOptionsView(
    QWidget* parent)
    : CKelvorStageBoxFragmentOptionsView(
          kFragmentStageSequenceDiagram,
          {kFormId, "Stage Sequence Diagram Reporting Options", {1368, 1371, 1471, 1472}, IdFlowGroup,
           IdShowDescription, IdNode, IdShowNodeNumber, IdBoxWidth, "Report: Edit Stage Sequence Stage Box Width"},
          [] {
            using F = CKelvorStageSequenceDiagramReportFragment;
            // Every row has a check box, so each kind of link can be hidden, and its Change button
            // is disabled while it is.
            return std::vector<ColourRow>{
                {"Show Running Links", IdShowRunning, IdRunningSwatch, IdRunningChange,
                 &ColourOf<F, &F::m_runningLinkColour>, &FlagOf<F, &F::m_bShowRunningLinks>,
                 "Report: Set Running Link Colour", "Report: Show Running Links", "Report: Don't Show Running Links"},
                {"Show Non-running Links", IdShowNonRunning, IdNonRunningSwatch, IdNonRunningChange,
                 &ColourOf<F, &F::m_nonRunningLinkColour>, &FlagOf<F, &F::m_bShowNonRunningLinks>,
                 "Report: Set Non-Running Link Colour", "Report: Show Non-Running Links",
                 "Report: Don't Show Non-Running Links"},
                {"Show Non-signal Links", IdShowNonSignal, IdNonSignalSwatch, IdNonSignalChange,
                 &ColourOf<F, &F::m_nonSignalLinkColour>, &FlagOf<F, &F::m_bShowNonSignalLinks>,
                 "Report: Set Non-Signal Link Colour", "Report: Show Non-Signal Links",
                 "Report: Don't Show Non-Signal Links"},
            };
          }(),
          parent) {}
