/*
 * Carries a typed value from an edit field to its owner and reports refusals, and keeps a sheet's
 * tabs, stacked pages and active page in step. A field that loses the focus calls Commit, which
 * hands its id to the owner's ApplyControlValue; a refusal raises m_bErrorPending and queues
 * OnControlError, and focus changes commit nothing until that has run. Tab changes, by mouse,
 * shortcut or code, meet in OnTabChanged, which asks the old page's OnKillActive before Activate
 * builds and loads the new one. Position i in m_pages must stay tab i, so pages are added and
 * removed through the sheet.
 */
#include "properties/property_kit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "document/multi_view_app.h"
#include "document/view_with_undo.h"
#include "properties/typed_fields.h"
#include "viewcore/field_text.h"

QMdiSubWindow* GetPropertyFrame(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* frame = qobject_cast<QMdiSubWindow*>(const_cast<QWidget*>(w))) return frame;
  return nullptr;
}

// Queued on the owner window, which is the owner itself (a page or a form view): an owner that
// goes before the call runs takes the call with it, and no message is shown.
void CDmvDialog::PostControlError(int controlId) {
  // With no owner window there is nothing to queue on, so the refusal is handled at once, inside
  // the event that caused it.
  if (!m_pOwnerWindow) {
    OnControlError(controlId);
    return;
  }
  QMetaObject::invokeMethod(m_pOwnerWindow, [this, controlId] { OnControlError(controlId); }, Qt::QueuedConnection);
}

// ---- the commit protocol ----

int CDmvEditProtocol::GetControlId() const { return Widget()->objectName().toInt(); }

void CDmvEditProtocol::SetText(const QString& text) { SetText(text.toStdString()); }

void CDmvEditProtocol::SetText(const std::string& utf8) {
  // A text the field already holds stays as it is, caret and all.
  if (GetTextUtf8() != utf8 || IsModified()) {
    if (TextRuleOf(Widget())) SetFieldText(Widget(), utf8);
    else SetShownText(QString::fromStdString(utf8));
  }
  // The new text becomes the one Esc restores. Clearing the modified flag emits no textChanged, so
  // the colour has to be refreshed by hand afterwards.
  m_committed = utf8;
  ClearModified();
  RefreshColour();
}

QString CDmvEditProtocol::GetText() const { return QString::fromStdString(GetTextUtf8()); }

std::string CDmvEditProtocol::GetTextUtf8() const {
  return TextRuleOf(Widget()) ? FieldText(Widget()) : ShownText().toStdString();
}

// Offers the text whether or not it was modified. Acceptance records the text but leaves the
// modified flag alone; the flag and the red go when the owner reloads the field through SetText.
bool CDmvEditProtocol::Commit() {
  if (!m_pOwner) return true;
  // What a refusal of this commit selects is decided afresh.
  if (auto* page = dynamic_cast<CDmvPropertyPage*>(m_pOwner)) page->m_bSelectRefusedText = false;
  const int id = GetControlId();
  if (m_pOwner->ApplyControlValue(id)) {
    // Read again after the offer, because the owner may have reloaded the field with a reformatted
    // text while accepting it.
    m_committed = GetTextUtf8();
    RefreshColour();
    return true;
  }
  // Raised before the post: without an owner window PostControlError runs OnControlError directly,
  // and a flag raised after that would never be cleared, blocking later commits.
  m_pOwner->m_bErrorPending = true;
  m_pOwner->PostControlError(id);
  RefreshColour();
  return false;
}

void CDmvEditProtocol::RefreshColour() {
  QWidget* w = Widget();
  QPalette palette = w->palette();
  const QColor colour = IsModified() ? QColor(255, 0, 0) : QColor(0, 0, 0);
  // Runs on every text change, so an unchanged colour returns before the palette is set again.
  if (palette.color(QPalette::Text) == colour) return;
  palette.setColor(QPalette::Text, colour);
  w->setPalette(palette);
}

void CDmvEditProtocol::OnFocusOut(QFocusEvent* event) {
  if (!m_pOwner || m_pOwner->m_bErrorPending || !m_pOwner->GetDocument()) return;
  if (event->reason() == Qt::PopupFocusReason) return;  // a menu or a list opened over the field
  QWidget* next = QApplication::focusWidget();
  QWidget* self = Widget();
  // Another program or a top-level window took the focus: the field keeps its value for later.
  if (!next && event->reason() == Qt::ActiveWindowFocusReason) return;
  // The focus is still on the field, or on the combo that stands in for its edit part as focus
  // proxy, so nothing has been left.
  if (next && (next == self || next == self->focusProxy())) return;
  // A child window that loses its activation takes the focus away before the next window
  // gives it to one of its fields: that too is leaving for another window.
  if (next && GetPropertyFrame(self) == GetPropertyFrame(next)) {
    // Two widgets outside any MDI sub-window both give a null frame, which compares equal, so they
    // too count as one window and commit here.
    Commit();
    return;
  }
  // The user went to another window of the program: the value is offered, a refusal is kept
  // for later without a word.
  OfferQuietly();
}

void CDmvEditProtocol::OfferQuietly() {
  if (!m_pOwner || !m_pOwner->GetDocument()) return;
  // Neither the pending flag nor a message follows a refusal here, so the same text can be offered
  // again later.
  if (m_pOwner->ApplyControlValue(GetControlId())) m_committed = GetTextUtf8();
  RefreshColour();
}

bool CDmvEditProtocol::OnKey(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) return false;
  // With "50" committed and "70" typed, the field shows "50" again, black and unmodified. The
  // argument is m_committed itself, which SetText finally assigns to itself; std::string allows
  // that.
  SetText(m_committed);
  SelectAllText();
  event->accept();
  return true;
}

// ---- the fields ----

CDmvEditCtrl::CDmvEditCtrl(CDmvDialog* owner, QWidget* parent) : QLineEdit(parent), CDmvEditProtocol(owner) {
  connect(this, &QLineEdit::textChanged, this, [this] { RefreshColour(); });
  // For a combo's edit part this runs before m_pCombo is set. A virtual call during construction
  // stops at this class, so IsModified reads the line edit's own flag and not the combo's.
  RefreshColour();
}

// A loaded text is read from its start unless the user is in the field.
void CDmvEditCtrl::SetShownText(const QString& text) {
  setText(text);
  if (!hasFocus()) setCursorPosition(0);
}

void CDmvEditCtrl::focusOutEvent(QFocusEvent* event) {
  OnFocusOut(event);
  QLineEdit::focusOutEvent(event);
}

void CDmvEditCtrl::keyPressEvent(QKeyEvent* event) {
  if (OnKey(event)) return;
  // Enter gives the typed value as leaving the field would, and the field keeps the focus.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad's Enter carries KeypadModifier, so that one modifier is masked out. An unmodified
  // text is not offered again, and the tests before Commit keep a second Enter from repeating a
  // refusal whose message is still to come.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && IsModified() && GetOwner() &&
      !GetOwner()->m_bErrorPending && GetOwner()->GetDocument() && Commit())
    selectAll();
  QLineEdit::keyPressEvent(event);
}

CDmvMultiLineEditCtrl::CDmvMultiLineEditCtrl(CDmvDialog* owner, QWidget* parent)
    : CFreeTextPlainEdit(parent), CDmvEditProtocol(owner) {
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { RefreshColour(); });
  RefreshColour();
}

bool CDmvMultiLineEditCtrl::IsModified() const { return document()->isModified(); }
void CDmvMultiLineEditCtrl::ClearModified() { document()->setModified(false); }

void CDmvMultiLineEditCtrl::focusOutEvent(QFocusEvent* event) {
  OnFocusOut(event);
  QPlainTextEdit::focusOutEvent(event);
}

void CDmvMultiLineEditCtrl::keyPressEvent(QKeyEvent* event) {
  if (!OnKey(event)) QPlainTextEdit::keyPressEvent(event);
}

CDmvPropertyComboEditCtrl::CDmvPropertyComboEditCtrl(CDmvDialog* owner, CDmvPropertyComboCtrl* combo)
    : CDmvEditCtrl(owner, combo), m_pCombo(combo) {}

// The id is the combo's object name, so FindControl gives the combo and FindKitEdit leads from
// there to this edit part.
int CDmvPropertyComboEditCtrl::GetControlId() const { return m_pCombo->objectName().toInt(); }
bool CDmvPropertyComboEditCtrl::IsModified() const { return m_pCombo->IsChanged(); }
// Two flags are cleared: the line edit's own, and the combo's, which is the one IsModified
// reports.
void CDmvPropertyComboEditCtrl::ClearModified() {
  setModified(false);
  m_pCombo->SetChanged(false);
}

CDmvPropertyComboCtrl::CDmvPropertyComboCtrl(CDmvDialog* owner, QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  m_pEdit = new CDmvPropertyComboEditCtrl(owner, this);
  setLineEdit(m_pEdit);
  // textEdited and activated come from the user alone, so texts loaded by code do not mark the
  // combo changed. A choice from the list only sets the flag here; the value is offered when the
  // focus leaves.
  connect(m_pEdit, &QLineEdit::textEdited, this, [this] { SetChanged(true); });
  connect(this, &QComboBox::activated, this, [this] { SetChanged(true); });
}

void CDmvPropertyComboCtrl::SetChanged(bool changed) {
  if (m_bChanged == changed) return;
  m_bChanged = changed;
  m_pEdit->RefreshColour();
}

void CDmvPropertyComboCtrl::SetText(const QString& text) {
  {
    const QSignalBlocker blocker(this);
    // Moving the index rewrites the edit text, to nothing when no entry matches and the index is
    // -1, so the wanted text is set after it. The blocker keeps listeners from taking a load for a
    // choice.
    setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
  }
  m_pEdit->SetText(text);
  SetChanged(false);
}

// With an entry "Top" whose data is 2, the value 2 shows "Top"; a value 7 that no entry carries
// shows "7".
void CDmvPropertyComboCtrl::SetValue(int value) {
  const int index = findData(value);
  SetText(index >= 0 ? itemText(index) : QString::number(value));
}

int CDmvPropertyComboCtrl::GetValue() {
  std::vector<std::pair<std::string, int>> entries;
  for (int i = 0; i < count(); ++i) entries.emplace_back(itemText(i).toStdString(), itemData(i).toInt());
  const QString text = m_pEdit->text();
  const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Typed text can name an entry that is not the current one. It is selected with signals blocked,
  // so reading the value does not look like a new choice.
  if (index >= 0 && index != currentIndex()) {
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
  }
  return kelvor::ComboTextValue(text.toStdString(), entries);
}

CDmvEditProtocol* FindKitEdit(QWidget* widget) {
  // The protocol is not a QObject, so this cross-cast needs dynamic_cast. A null widget falls
  // through both casts and gives null.
  if (auto* edit = dynamic_cast<CDmvEditProtocol*>(widget)) return edit;
  if (auto* combo = qobject_cast<CDmvPropertyComboCtrl*>(widget)) return combo->GetEdit();
  return nullptr;
}

void OfferFocusedField(QWidget* window) {
  QWidget* focus = QApplication::focusWidget();
  if (!window || !focus || !window->isAncestorOf(focus)) return;
  CDmvEditProtocol* edit = FindKitEdit(focus);
  if (!edit || !edit->IsModified() || !edit->GetOwner() || edit->GetOwner()->m_bErrorPending) return;
  edit->OfferQuietly();
}

// ---- pages ----

CDmvPropertyPage::CDmvPropertyPage(int templateId, const QString& caption)
    : m_nTemplateId(templateId), m_caption(caption) {
  m_pOwnerWindow = this;
  setObjectName(QString::number(templateId));
}

CMultiViewDocument* CDmvPropertyPage::GetDocument() const { return m_pSheet ? m_pSheet->GetDocument() : nullptr; }

void CDmvPropertyPage::OnInitDialog() {
  // m_bBuilt outlives a removal from the sheet while ShowPage resets m_bInitialised, so a page
  // shown again is reloaded without its controls being made twice.
  if (!m_bBuilt) {
    m_bBuilt = true;
    BuildControls();
  }
  m_bInitialised = true;
  UpdateControls();
}

bool CDmvPropertyPage::OnKillActive() {
  if (m_bErrorPending) return false;
  QWidget* focus = QApplication::focusWidget();
  if (focus && isAncestorOf(focus))
    if (CDmvEditProtocol* edit = FindKitEdit(focus)) return edit->Commit();
  return true;
}

void CDmvPropertyPage::OnControlError(int controlId) {
  // A text that was no number of the field's kind is refused with the field's name and range.
  const std::string message = m_pendingError.empty() && m_bSelectRefusedText
                                  ? UnreadableFieldRefusal(FindControl(controlId))
                                  : m_pendingError;
  // Both refusal fields are taken and cleared before the message, whose event loop could otherwise
  // meet them stale.
  m_pendingError.clear();
  const bool select = m_bSelectRefusedText;
  m_bSelectRefusedText = false;
  // The message runs an event loop of its own, in which the page may go (its window closed just
  // before, the pane's object deleted): nothing of it is touched after that.
  const QPointer<CDmvPropertyPage> alive(this);
  if (CMultiViewApp* app = CMultiViewApp::Instance()) app->Prompts().ShowMessage(message);
  if (!alive) return;
  if (QWidget* control = FindControl(controlId)) {
    control->setFocus(Qt::OtherFocusReason);
    if (auto* combo = qobject_cast<QComboBox*>(control)) control = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
      if (select) {
        line->selectAll();
      } else {
        line->deselect();
        line->end(false);
      }
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
      QTextCursor cursor = text->textCursor();
      cursor.clearSelection();
      text->setTextCursor(cursor);
      text->ensureCursorVisible();
    }
  }
  // Cleared last: setFocus above takes the focus from another field, and with the flag still
  // raised that field does not commit in turn.
  m_bErrorPending = false;
}

QWidget* CDmvPropertyPage::FindControl(int controlId) const {
  return findChild<QWidget*>(QString::number(controlId));
}

CDmvEditProtocol* CDmvPropertyPage::FindEditCtrl(int controlId) const { return FindKitEdit(FindControl(controlId)); }

void CDmvPropertyPage::AddUndoCheckpoint(const std::string& label) const {
  // A page outside a sheet has no undo to reach, so this and the three calls below do nothing.
  if (m_pSheet) m_pSheet->AddUndoCheckpoint(label);
}
void CDmvPropertyPage::BeginUndoCheckpoint(const std::string& label) const {
  if (m_pSheet) m_pSheet->BeginUndoCheckpoint(label);
}
void CDmvPropertyPage::CommitUndoCheckpoint() const {
  if (m_pSheet) m_pSheet->CommitUndoCheckpoint();
}
void CDmvPropertyPage::CancelUndoCheckpoint() const {
  if (m_pSheet) m_pSheet->CancelUndoCheckpoint();
}

// ---- the sheet ----

CDmvPropertySheet::CDmvPropertySheet(QWidget* parentPane)
    : QWidget(parentPane), m_pParentPane(parentPane), m_pTabs(new QTabBar(this)), m_pStack(new QStackedWidget(this)) {
  setWindowTitle(QStringLiteral("Property Sheet"));
  m_pTabs->setExpanding(false);
  m_pTabs->setDrawBase(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  layout->addWidget(m_pTabs);
  layout->addWidget(m_pStack, 1);
  // Connected before any page is added, so the first tab's currentChanged activates its page.
  connect(m_pTabs, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });
  // The keyboard's page change, as the tab bar's click: the page being left may refuse.
  const auto addShortcut = [this](QKeySequence keys, int step) {
    // The shortcut acts only while the focus is inside this sheet, so sheets in several panes do
    // not compete for the keys.
    auto* shortcut = new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, step] { StepPage(step); });
  };
  addShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
  // Qt reports Shift+Tab as Key_Backtab, hence that key here.
  addShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
  addShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
  addShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
}

// The tab comes last: adding the first one emits currentChanged at once, and OnTabChanged then
// looks the page up in m_pages and may build it, which needs m_pSheet.
void CDmvPropertySheet::AddPage(CDmvPropertyPage* page) {
  m_pages.push_back(page);
  page->m_pSheet = this;
  m_pStack->addWidget(page);
  m_pTabs->addTab(page->GetCaption());  // the first tab becomes current here
}

void CDmvPropertySheet::RemovePage(CDmvPropertyPage* page) {
  const int index = GetPageIndex(page);
  // Erased before the tab goes, because removeTab can emit currentChanged at once. OnTabChanged
  // then finds the shortened list matching the new indexes and does not ask the removed page to
  // commit.
  m_pages.erase(std::remove(m_pages.begin(), m_pages.end(), page), m_pages.end());
  m_pStack->removeWidget(page);
  if (index >= 0) m_pTabs->removeTab(index);
  if (m_pActive == page) Activate(GetActiveIndex() >= 0 ? m_pages[std::size_t(GetActiveIndex())] : nullptr);
}

int CDmvPropertySheet::ShowPage(CDmvPropertyPage* page, bool show) {
  const int index = GetPageIndex(page);
  if (show == (index >= 0)) return index;
  // Reset before AddPage, which may activate the page immediately; it then goes through
  // OnInitDialog and loads current values.
  page->m_bInitialised = false;
  if (show) AddPage(page);
  else RemovePage(page);
  return index;
}

int CDmvPropertySheet::GetPageIndex(const CDmvPropertyPage* page) const {
  const auto it = std::find(m_pages.begin(), m_pages.end(), page);
  return it == m_pages.end() ? -1 : int(it - m_pages.begin());
}

void CDmvPropertySheet::SetDocument(CMultiViewDocument* doc) { m_pDocument = doc; }
// The QPointer turns null when the document is destroyed, and pages and fields then stop offering
// values.
CMultiViewDocument* CDmvPropertySheet::GetDocument() const { return m_pDocument.data(); }

void CDmvPropertySheet::RefreshPages() {
  UpdatePageSet();
  // Loops over a copy, so a reload that changes the page set does not upset the iteration.
  for (CDmvPropertyPage* page : std::vector<CDmvPropertyPage*>(m_pages))
    if (page->m_bInitialised) page->UpdateControls();
  // The current tab's page shown, made first when it is new.
  const int index = GetActiveIndex();
  CDmvPropertyPage* current = index >= 0 ? m_pages[std::size_t(index)] : nullptr;
  if (current && (current != m_pActive || !current->m_bInitialised)) Activate(current);
}

int CDmvPropertySheet::GetActiveIndex() const { return m_pTabs->currentIndex(); }

bool CDmvPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= int(m_pages.size())) return false;
  m_pTabs->setCurrentIndex(index);
  // OnTabChanged runs inside setCurrentIndex and puts the old tab back on a refusal, so comparing
  // the index afterwards tells whether the change held.
  return GetActiveIndex() == index;
}

void CDmvPropertySheet::StepPage(int step) {
  const int count = int(m_pages.size());
  if (count < 2) return;
  // Adding count keeps the sum from going negative: with 3 pages, stepping -1 from 0 gives (0 - 1
  // + 3) % 3 = 2, and stepping +1 from 2 gives 0.
  SetActivePage((GetActiveIndex() + step + count) % count);
}

void CDmvPropertySheet::OnTabChanged(int index) {
  CDmvPropertyPage* next = index >= 0 && index < int(m_pages.size()) ? m_pages[std::size_t(index)] : nullptr;
  // Compares pages, not indexes: with tab 2 current, removing tab 0 moves the current index to 1,
  // yet the page is the same and must not be asked to commit.
  if (next == m_pActive) return;
  // A page that has left the sheet is not asked.
  if (m_pActive && GetPageIndex(m_pActive) >= 0 && !m_pActive->OnKillActive()) {
    const QSignalBlocker blocker(m_pTabs);
    // The tab bar has already moved when this runs, so the old tab is set back, with signals
    // blocked to keep this handler from running again.
    m_pTabs->setCurrentIndex(GetPageIndex(m_pActive));
    return;
  }
  Activate(next);
}

void CDmvPropertySheet::Activate(CDmvPropertyPage* page) {
  m_pActive = page;
  if (!page) return;
  if (!page->m_bInitialised) page->OnInitDialog();
  // Only the shown page counts for the sheet's size, so the pane scrolls to fit it.
  for (CDmvPropertyPage* p : m_pages)
    p->setSizePolicy(p == page ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                     p == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  m_pStack->setCurrentWidget(page);
  page->OnSetActive();
  m_pStack->updateGeometry();
}

void CDmvPropertySheet::keyPressEvent(QKeyEvent* event) {
  // Kit fields take a plain Esc themselves in OnKey; one that gets this far is swallowed before it
  // reaches the pane's window.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Null when the pane has no undo part; the checkpoint calls below then do nothing, while the edit
// itself still goes ahead.
CViewWithUndo* CDmvPropertySheet::Undo() const { return dynamic_cast<CViewWithUndo*>(m_pParentPane); }

void CDmvPropertySheet::AddUndoCheckpoint(const std::string& label) const {
  if (CViewWithUndo* undo = Undo()) undo->AddUndoCheckpoint(label);
}
void CDmvPropertySheet::BeginUndoCheckpoint(const std::string& label) const {
  if (CViewWithUndo* undo = Undo()) undo->BeginUndoCheckpoint(label);
}
void CDmvPropertySheet::CommitUndoCheckpoint() const {
  if (CViewWithUndo* undo = Undo()) undo->CommitUndoCheckpoint();
}
void CDmvPropertySheet::CancelUndoCheckpoint() const {
  if (CViewWithUndo* undo = Undo()) undo->CancelUndoCheckpoint();
}
