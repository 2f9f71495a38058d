/*
 * Runs a three-pane editor over the phases of one node: the table and the bar change them, and the
 * other two panes show what belongs to the same node. On an update a pane takes the table's key,
 * looks node and network up again and hands them to its own provider before the base grid works
 * with it. The bar's commands change the model between the opening and the closing of an undo
 * checkpoint, then broadcast through OnGridDataChanged, which brings the panes, the buttons and
 * the count box back in step with the model.
 */
#include "timing/phase_conversion_tool.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "document/user_prompts.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/phases.h"
#include "model/signal_node_control.h"
#include "platform/pen_ext.h"
#include "properties/phase_dialogs.h"
#include "properties/property_dialogs.h"
#include "properties/typed_fields.h"
#include "viewcore/node_stage_view_logic.h"
#include "viewkit/widget_ancestors.h"

namespace {

// The two right-hand panes also give this height to their providers as top offset, so that their
// grids start below the band.
constexpr int kBannerHeight = 60;
constexpr int kBannerFontHeight = 40;
// The title is not shrunk below this height, so a very narrow pane can still cut it.
constexpr int kBannerMinFontHeight = 12;
constexpr COLORREF kBannerColour = RGB(200, 200, 200);

// Null while the view has no such frame among its ancestors, so callers test the result.
CPhaseIntergreenConversionChildFrame* ToolFrameOf(const QWidget* view) {
  return FindAncestor<CPhaseIntergreenConversionChildFrame>(view);
}

// Also handed to the providers as their way to tell a refusal; without application prompts the
// text is dropped.
void ShowMessage(const std::string& text) {
  if (CUserPrompts* prompts = CMultiViewApp::AppPrompts()) prompts->ShowMessage(text);
}

// Every pane's provider takes the node and network alike.
template <class Provider>
void SetModelOf(Provider& provider, CKelvorNode* node, CKelvorNetwork* network) {
  provider.SetNode(node);
  provider.SetNetwork(network);
  provider.SetMessageBox(&ShowMessage);
}

}  // namespace

// ---- CPhaseToolGridView ----

CPhaseToolGridView::CPhaseToolGridView(QWidget* parent) : CGridView(parent) {}

CKelvorDoc* CPhaseToolGridView::GetKelvorDoc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

CKelvorNode* CPhaseToolGridView::GetToolNode() const { return FindNodeOfView(GetKelvorDoc(), m_nKey); }

// Has to run before anything reads the provider, whose node and network are only as fresh as the
// last call. Without a document the network is null.
void CPhaseToolGridView::TakeModelFromDocument() {
  // The panes of one tool show one node: the right-hand ones take the table's key, which is
  // the one a window opened for a node gets.
  if (CPhaseIntergreenConversionChildFrame* frame = ToolFrameOf(this)) m_nKey = frame->GetView()->m_nKey;
  CKelvorDoc* doc = GetKelvorDoc();
  SetProviderModel(GetToolNode(), doc != nullptr ? &doc->GetNetwork() : nullptr);
}

// The provider gets its model and is marked initialised before the base class runs, so the grid's
// first update finds it ready.
void CPhaseToolGridView::OnInitialUpdate() {
  TakeModelFromDocument();
  GridProvider().m_bInitialised = true;
  CGridView::OnInitialUpdate();
}

// The hint is compared whole, not tested as a bit: 64 alone is skipped, while 65, which carries a
// data change as well, goes through.
void CPhaseToolGridView::OnUpdate(QWidget* sender, unsigned hint) {
  if (hint == HintGeometry) return;
  TakeModelFromDocument();
  CGridView::OnUpdate(sender, hint);
}

// HasGridData both decides and fills in the message, which is used only when it returns false.
void CPhaseToolGridView::OnDraw(CDeviceContext& dc) {
  if (*BannerText() != '\0') DrawBanner(dc);
  std::string message;
  if (GridProvider().HasGridData(message)) CGridView::OnDraw(dc);
  else if (DrawsNoDataMessage()) DrawNoDataMessage(dc, message);
}

// The null sender leaves no view out, so the pane that made the edit is refreshed by the same
// broadcast.
void CPhaseToolGridView::OnGridDataChanged() {
  if (CKelvorDoc* doc = GetKelvorDoc()) doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
}

void CPhaseToolGridView::DrawBanner(CDeviceContext& dc) {
  // The band scrolls with the grid but always spans the client area's width.
  const int left = -dc.GetViewportOrg().x;
  // The viewport origin runs against the scrolling: scrolled 50 pixels to the right it is -50, so
  // the band starts at 50 and covers just the visible width. Its top stays at 0, so it moves away
  // when scrolling down.
  const CRect band{left, 0, left + viewport()->width(), kBannerHeight};
  dc.FillSolidRect(band, kBannerColour);
  const std::string text = BannerText();
  const CFont oldFont = dc.SelectObject(CBearingFont(90.0, kBannerFontHeight, false));
  // A pane narrower than the title gets it smaller rather than cut at both ends.
  CSize extent = dc.GetTextExtent(text);
  // Leaves 4 pixels free on each side of the title.
  const int room = band.Width() - 8;
  if (extent.cx > room && extent.cx > 0) {
    // Multiplied before dividing to keep the integer precision. A title 600 wide in a room of 300
    // gets 40 * 300 / 600 = 20; in a room of 120 the result 8 is raised to 12.
    const int height = std::max(kBannerMinFontHeight, kBannerFontHeight * room / extent.cx);
    // The font returned here is the first banner font and is not kept; oldFont still holds the one
    // to put back at the end. The extent is measured again because the centring below needs the
    // new height.
    dc.SelectObject(CBearingFont(90.0, height, false));
    extent = dc.GetTextExtent(text);
  }
  const COLORREF oldBack = dc.SetBkColor(kBannerColour);
  const unsigned oldAlign = dc.SetTextAlign(TA_CENTER | TA_TOP);
  const COLORREF oldText = dc.SetTextColor(RGB(0, 0, 0));
  dc.TextOut((band.left + band.right) / 2, (kBannerHeight - extent.cy) / 2, text);
  dc.SetTextColor(oldText);
  dc.SetTextAlign(oldAlign);
  dc.SetBkColor(oldBack);
  dc.SelectObject(oldFont);
}

// ---- CPhaseIntergreenConversionView ----

CPhaseIntergreenConversionChildFrame* CPhaseIntergreenConversionView::Frame() const { return ToolFrameOf(this); }

// Reads through the provider, so the phases are those of the node set by the last
// TakeModelFromDocument.
CPhases* CPhaseIntergreenConversionView::Phases() const {
  CPhaseIntergreenConversionData* data = m_provider.Data();
  return data != nullptr ? &data->GetPhases() : nullptr;
}

void CPhaseIntergreenConversionView::SetProviderModel(CKelvorNode* node, CKelvorNetwork* network) {
  SetModelOf(m_provider, node, network);
}

// The key goes to the other panes first, then the base class loads the model; the title and the
// bar come last because they read the phases from the provider.
void CPhaseIntergreenConversionView::OnInitialUpdate() {
  if (CPhaseIntergreenConversionChildFrame* frame = Frame()) frame->ShareKey(m_nKey);
  CPhaseToolGridView::OnInitialUpdate();
  UpdateTitle();
}

// The model is taken here although the base class takes it again: UpdateTitle fills the bar from
// the provider and would otherwise show the phases from before the change.
void CPhaseIntergreenConversionView::OnUpdate(QWidget* sender, unsigned hint) {
  if (hint == HintGeometry) return;
  TakeModelFromDocument();
  UpdateTitle();
  CPhaseToolGridView::OnUpdate(sender, hint);
}

// Refreshes the bar as well, so one call keeps caption and bar on the same node.
void CPhaseIntergreenConversionView::UpdateTitle() {
  CPhaseIntergreenConversionChildFrame* frame = Frame();
  if (frame == nullptr) return;
  frame->SetCaption(QString::fromStdString(NodeViewTitle(kViewName, m_nKey, GetToolNode())));
  UpdateDialogBar();
}

void CPhaseIntergreenConversionView::UpdateDialogBar() {
  CPhaseIntergreenConversionChildFrame* frame = Frame();
  CKelvorDoc* doc = GetKelvorDoc();
  if (frame == nullptr || doc == nullptr) return;
  CPhaseIntergreenConversionDialogBar* bar = frame->GetDialogBar();
  const CPhases* phases = Phases();
  bar->PhaseCountEdit()->setEnabled(phases != nullptr);
  // The count is shown as the name of the last phase. setText clears the modified flag and does
  // not emit textEdited, so filling the box here is never taken for an entry by the user.
  bar->PhaseCountEdit()->setText(phases != nullptr ? QString::fromStdString(FormatPhaseName(phases->GetCount()))
                                                   : QString());
  bar->InsertButton()->setEnabled(phases != nullptr);
  // Insert stays enabled with no phases, so that the first one can be made; Delete needs at least
  // one.
  bar->DeleteButton()->setEnabled(phases != nullptr && phases->GetCount() > 0);
  FillNodeListOfView(*bar, *doc, m_nKey);
}

// Callers must have checked that Phases() is not null, as it is dereferenced here without a test.
// They broadcast afterwards whether the change was kept or cancelled.
template <class Change>
void CPhaseIntergreenConversionView::ChangePhases(const char* label, Change change) {
  BeginUndoCheckpoint(label);
  try {
    change(*Phases());
    CommitUndoCheckpoint();
  } catch (const std::exception& e) {
    // Beyond ZZ the model refuses before it changes anything.
    CancelUndoCheckpoint();
    ShowMessage(e.what());
  }
}

// With no phases there is no position to ask for, so the first phase is inserted as number 1
// without a dialog. A cancelled dialog returns before any checkpoint is opened.
void CPhaseIntergreenConversionView::OnInsertPhase() {
  CPhases* phases = Phases();
  if (phases == nullptr) return;
  int number = 1;
  if (phases->GetCount() > 0) {
    CDlgPhaseInsert dialog(*phases, this);
    if (RunModal(dialog) != QDialog::Accepted) return;
    number = dialog.GetPhaseNumber();
  }
  ChangePhases(kInsertPhaseLabel, [number](CPhases& p) { p.InsertPhase(number); });
  OnGridDataChanged();
}

// Tests the count itself instead of relying on the button, whose state dates from the last update.
void CPhaseIntergreenConversionView::OnDeletePhase() {
  CPhases* phases = Phases();
  if (phases == nullptr || phases->GetCount() == 0) return;
  CDlgPhaseDelete dialog(*phases, this);
  if (RunModal(dialog) != QDialog::Accepted) return;
  const int number = dialog.GetPhaseNumber();
  ChangePhases(kDeletePhaseLabel, [number](CPhases& p) { p.DeletePhase(number); });
  OnGridDataChanged();
}

// A refused text returns without a broadcast, because the update would overwrite what was typed
// before the user could correct it.
void CPhaseIntergreenConversionView::OnPhaseCountEntered(QLineEdit* edit) {
  CPhases* phases = Phases();
  if (phases == nullptr) return;
  const std::string text = edit->text().toStdString();
  // Anything but a phase's name is refused with the box's name and range; the count stays.
  if (const std::string refusal = PhaseCountError(text); !refusal.empty()) {
    RefuseField(edit, refusal);
    return;
  }
  // Cleared before the question below can appear: a message box takes the focus, editingFinished
  // is emitted again, and the frame's handler ignores it only when the box is unmodified.
  edit->setModified(false);
  const CPhaseCountPlan plan = PlanPhaseCount(text, phases->GetCount());
  if (plan.action == CPhaseCountPlan::EAction::Add) {
    // The whole growth is left to a single InsertPhase call with the target number, so it is one
    // undo step.
    ChangePhases(kAddPhasesLabel, [&plan](CPhases& p) { p.InsertPhase(plan.target); });
  } else if (plan.action == CPhaseCountPlan::EAction::Delete) {
    CUserPrompts* prompts = CMultiViewApp::AppPrompts();
    // Without prompts nobody can agree, so nothing is deleted.
    if (prompts != nullptr && prompts->AskYesNoDefaultNoWithIcon(plan.question, CUserPrompts::Icon::Warning))
      ChangePhases(kDeletePhasesLabel, [&plan](CPhases& p) {
        // Deletes from the last phase downwards, so the numbers of those still to go do not shift.
        // With 5 phases and target 3 it deletes 5, then 4. The loop lies inside one checkpoint, so
        // one undo brings them all back.
        for (int n = p.GetCount(); n > plan.target; --n) p.DeletePhase(n);
      });
  }
  // Also puts the true last phase back into the box.
  OnGridDataChanged();
}

// A box with a refusal pending is left as it is. Otherwise the flag is cleared, so that leaving
// the box afterwards does not enter the restored name.
void CPhaseIntergreenConversionView::OnPhaseCountCancelled(QLineEdit* edit) {
  if (IsRefusalPending(edit)) return;
  const CPhases* phases = Phases();
  edit->setText(phases != nullptr ? QString::fromStdString(FormatPhaseName(phases->GetCount())) : QString());
  edit->setModified(false);
  edit->selectAll();
}

// ---- CPhaseIntergreenView ----

CPhaseIntergreenView::CPhaseIntergreenView(QWidget* parent) : CPhaseToolGridView(parent) {
  m_provider.SetTopOffset(kBannerHeight);
}

void CPhaseIntergreenView::SetProviderModel(CKelvorNode* node, CKelvorNetwork* network) {
  SetModelOf(m_provider, node, network);
}

// ---- CPhaseIntergreenConversionPreviewLinkIntergreenView ----

void CPhaseIntergreenConversionPreviewLinkIntergreenView::SetProviderModel(CKelvorNode* node,
                                                                           CKelvorNetwork* network) {
  SetModelOf(m_provider, node, network);
}

CPhaseIntergreenConversionPreviewLinkIntergreenView::CPhaseIntergreenConversionPreviewLinkIntergreenView(
    QWidget* parent)
    : CPhaseToolGridView(parent) {
  m_provider.SetTopOffset(kBannerHeight);
}

// The base class goes first, so that CanApply judges the fresh node and network.
void CPhaseIntergreenConversionPreviewLinkIntergreenView::OnUpdate(QWidget* sender, unsigned hint) {
  CPhaseToolGridView::OnUpdate(sender, hint);
  UpdateApplyButton();
}

// The button belongs to the surrounding frame and is null until SetApplyButton has been called.
void CPhaseIntergreenConversionPreviewLinkIntergreenView::UpdateApplyButton() {
  if (m_apply != nullptr) m_apply->setEnabled(m_provider.CanApply());
}

// Model and CanApply are taken afresh, since the button's state is only as recent as the last
// update. When the provider fails, the checkpoint is cancelled and no broadcast is sent.
void CPhaseIntergreenConversionPreviewLinkIntergreenView::OnApply() {
  TakeModelFromDocument();
  if (!m_provider.CanApply()) return;
  BeginUndoCheckpoint(CPhaseIntergreenConversionPreviewLinkIntergreenGridDataProvider::kApplyUndoLabel);
  if (!m_provider.ApplyConvertedIntergreens()) {
    CancelUndoCheckpoint();
    ShowMessage(CPhaseIntergreenConversionPreviewLinkIntergreenGridDataProvider::kCannotApplyMessage);
    return;
  }
  CommitUndoCheckpoint();
  OnGridDataChanged();
}

// Bar, button and view get their parent, and with it their owner, from the layouts they are added
// to.
CPhaseIntergreenConversionPreviewLinkIntergreenViewChildFrame::
    CPhaseIntergreenConversionPreviewLinkIntergreenViewChildFrame(
        CPhaseIntergreenConversionPreviewLinkIntergreenView* view, QWidget* parent)
    : QWidget(parent), m_apply(new QPushButton(QString::fromLatin1(kApplyText))) {
  setWindowTitle(QStringLiteral("Phase Intergreen Conversion Preview View"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QWidget;
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(6, 4, 6, 4);
  barLayout->addWidget(m_apply);
  barLayout->addStretch(1);
  layout->addWidget(bar);
  layout->addWidget(view, 1);
  // Stays disabled until the preview's first update has worked out whether there is anything to
  // apply.
  m_apply->setEnabled(false);
  view->SetApplyButton(m_apply);
  connect(m_apply, &QPushButton::clicked, view, [view] { view->OnApply(); });
}

// ---- CPhaseIntergreenConversionDialogBar ----

CPhaseIntergreenConversionDialogBar::CPhaseIntergreenConversionDialogBar(QWidget* parent)
    : QWidget(parent), CSelectableNodeDialogBarComponent(kComboId), m_combo(new QComboBox),
      m_insert(new QPushButton(QStringLiteral("Insert Phase..."))),
      m_delete(new QPushButton(QStringLiteral("Delete Phase..."))), m_count(new QLineEdit) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->addWidget(new QLabel(QStringLiteral("Show:")));
  m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  layout->addWidget(m_combo);
  layout->addSpacing(12);
  layout->addWidget(m_insert);
  layout->addWidget(m_delete);
  layout->addSpacing(12);
  auto* countLabel = new QLabel(QStringLiteral("Show phases up to:"));
  countLabel->setBuddy(m_count);
  layout->addWidget(countLabel);
  // A phase's name, not a number: read by OnPhaseCountEntered. No length limit, so that a third
  // letter typed is seen and refused rather than dropped, leaving another name.
  DeclareTextField(m_count);
  m_count->setFixedWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")));
  // Enabled by UpdateDialogBar once the node shown has phases to count.
  m_count->setEnabled(false);
  layout->addWidget(m_count);
  layout->addStretch(1);
}

// ---- CPhaseIntergreenConversionChildFrame ----

namespace {
// Escape in a box: the handler takes the typed text back; the key goes no further.
class CEscapeKeyFilter : public QObject {
public:
  // The parent owns the filter, so a handler that holds the parent's pointer does not outlive it.
  CEscapeKeyFilter(QObject* parent, std::function<void()> handler) : QObject(parent), m_handler(std::move(handler)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // Qt sends ShortcutOverride before the key press to ask whether the widget wants the key.
    // Accepting it keeps Escape from going to a shortcut; the handler runs only on the KeyPress
    // that follows, hence once per press.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    if (event->type() == QEvent::KeyPress) m_handler();
    event->accept();
    return true;
  }

private:
  std::function<void()> m_handler;
};
}  // namespace

// Bar and splitter are created in the call to the base class and fetched back from it, so the
// types in the two casts must match what is passed there.
CPhaseIntergreenConversionChildFrame::CPhaseIntergreenConversionChildFrame(CMultiViewDocument* document,
                                                                           CPhaseIntergreenConversionView* view)
    : CGridViewChildFrame(document, view, new CPhaseIntergreenConversionDialogBar, new QSplitter(Qt::Horizontal)),
      m_view(view), m_bar(static_cast<CPhaseIntergreenConversionDialogBar*>(GetBar())),
      m_outer(static_cast<QSplitter*>(GetContent())), m_inner(new QSplitter(Qt::Vertical)),
      m_phaseView(new CPhaseIntergreenView), m_previewView(new CPhaseIntergreenConversionPreviewLinkIntergreenView) {
  // Together with the minimum size of 10 by 10 set below, this keeps a pane from being dragged
  // away altogether.
  m_outer->setChildrenCollapsible(false);
  m_inner->setChildrenCollapsible(false);
  m_outer->addWidget(view);
  m_outer->addWidget(m_inner);
  m_inner->addWidget(m_phaseView);
  m_inner->addWidget(new CPhaseIntergreenConversionPreviewLinkIntergreenViewChildFrame(m_previewView));
  for (QWidget* pane : {static_cast<QWidget*>(view), static_cast<QWidget*>(m_inner), m_inner->widget(0),
                        m_inner->widget(1)})
    pane->setMinimumSize(10, 10);
  m_outer->setSizes({141, 141});
  m_inner->setSizes({150, 150});

  m_bar->AttachCombo(m_bar->ComboBox(), this, [this](int data) { OnNodePicked(data); });
  connect(m_bar->InsertButton(), &QPushButton::clicked, view, [view] { view->OnInsertPhase(); });
  connect(m_bar->DeleteButton(), &QPushButton::clicked, view, [view] { view->OnDeletePhase(); });
  QLineEdit* count = m_bar->PhaseCountEdit();
  // textEdited comes from typing only, so the setText inside does not call this handler again. It
  // does move the cursor to the end and clear the modified flag, so both are put back: b typed
  // before C gives BC with the cursor after B, not after C.
  connect(count, &QLineEdit::textEdited, count, [count](const QString& text) {
    // The box takes upper case, as the table's cells do.
    const int position = count->cursorPosition();
    count->setText(text.toUpper());
    count->setModified(true);  // typed all the same
    count->setCursorPosition(position);
  });
  // editingFinished comes on Return and on loss of focus. The modified test makes a mere visit to
  // the box do nothing, and the pending test avoids refusing the same text twice.
  connect(count, &QLineEdit::editingFinished, view, [view, count] {
    if (count->isModified() && !IsRefusalPending(count)) view->OnPhaseCountEntered(count);
  });
  count->installEventFilter(new CEscapeKeyFilter(count, [view, count] { view->OnPhaseCountCancelled(count); }));

  SetCaption(QString::fromLatin1(CPhaseIntergreenConversionView::kViewName));
  SetSmallestTrackingSize(QSize(300, 100));
  resize(600, 500);
}

// Only stores the key; the caller has to see to an update before the panes show the new node.
void CPhaseIntergreenConversionChildFrame::ShareKey(int key) {
  for (CGenericResizeableView* pane : std::initializer_list<CGenericResizeableView*>{m_view, m_phaseView, m_previewView})
    pane->m_nKey = key;
}

// The keys are set before the update is sent, because each pane looks its node up by key while
// handling it. Picking the current key again costs no refresh.
void CPhaseIntergreenConversionChildFrame::OnNodePicked(int key) {
  if (key == m_view->m_nKey) return;
  ShareKey(key);
  if (CMultiViewDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr, HintDisplay);
}
