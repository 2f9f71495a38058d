#include "document/command_router.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "document/command_target.h"
#include "document/multi_view.h"
#include "document/multi_view_app.h"
#include "document/multi_view_frames.h"
#include "viewcore/command_table.h"

namespace {
CCommandRouter* g_router = nullptr;

// Toolbar buttons follow the state of their commands this soon after something happened that
// may change it (several events in a row are one update); nothing is looked at while nothing
// happens, so an idle program never wakes for them.
constexpr int kToolBarUpdateMs = 40;

// Events after which a command's state may differ: the user's input, focus and activation, and
// windows and bars coming or going.
bool MayChangeCommandStates(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::Drop:
    case QEvent::ApplicationStateChange:
      return true;
    default:
      return false;
  }
}

void AddTarget(std::vector<CCommandTarget*>& chain, CCommandTarget* target) {
  if (target && std::find(chain.begin(), chain.end(), target) == chain.end()) chain.push_back(target);
}

CCommandTarget* TargetOf(QWidget* view) { return dynamic_cast<CCommandTarget*>(view); }
}  // namespace

CCommandRouter::CCommandRouter(CMultiViewMainFrame& mainFrame)
    : QObject(&mainFrame), main_(mainFrame), idleTimer_(new QTimer(this)) {
  idleTimer_->setInterval(kToolBarUpdateMs);
  idleTimer_->setSingleShot(true);
  connect(idleTimer_, &QTimer::timeout, this, [this] { UpdateToolBars(); });
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    connect(clipboard, &QClipboard::dataChanged, this, [this] { RequestUpdate(); });
  if (!g_router) g_router = this;
  qApp->installEventFilter(this);
  for (const CCommandInfo& command : CommandTable())
    if (command.keys) Action(command.id);
}

namespace {

// Whether a key may be an action's shortcut: the same key with the same Ctrl, Alt and Meta (Shift
// and the keypad are left out, since the shortcuts may match a key with or without them).
bool MayBeShortcutOf(const QAction& action, const QKeyEvent& key) {
  constexpr Qt::KeyboardModifiers kCompared = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  for (const QKeySequence& sequence : action.shortcuts())
    if (!sequence.isEmpty() && sequence[0].key() == key.key() &&
        (sequence[0].keyboardModifiers() & kCompared) == (key.modifiers() & kCompared))
      return true;
  return false;
}

}  // namespace

void CCommandRouter::RequestUpdate() {
  if (!toolBars_.empty() || !buttons_.empty())
    if (!idleTimer_->isActive()) idleTimer_->start();
}

void CCommandRouter::StatesMayHaveChanged() {
  if (g_router) g_router->RequestUpdate();
}

bool CCommandRouter::IsUpdatePending() const { return idleTimer_->isActive(); }

bool CCommandRouter::eventFilter(QObject* watched, QEvent* event) {
  if (MayChangeCommandStates(event->type())) RequestUpdate();
  // A key on its way to the shortcuts (offered to the focus first): the action it may fire is
  // made to answer for the present state, since Qt runs only enabled ones. Only that one: each
  // update walks the command chain, and most keys typed are nobody's shortcut.
  if (event->type() == QEvent::ShortcutOverride && watched == QApplication::focusObject()) {
    const auto& key = *static_cast<QKeyEvent*>(event);
    for (const auto& [id, action] : keyed_)
      if (MayBeShortcutOf(*action, key)) Apply(action, id);
  }
  return QObject::eventFilter(watched, event);
}

CCommandRouter::~CCommandRouter() {
  if (g_router == this) g_router = nullptr;
}

CCommandRouter* CCommandRouter::Current() { return g_router; }

QAction* CCommandRouter::Action(int id) {
  if (QAction* existing = FindAction(id)) return existing;
  auto* action = new QAction(&main_);
  QString text;
  if (const CCommandInfo* command = FindCommand(id)) {
    text = QString::fromUtf8(command->text);
    action->setText(text);
    if (command->keys) {
      action->setShortcut(QKeySequence(QString::fromUtf8(command->keys), QKeySequence::PortableText));
      keyed_.emplace_back(id, action);
    }
    if (command->tip) action->setToolTip(QString::fromUtf8(command->tip));
    if (command->status) action->setStatusTip(QString::fromUtf8(command->status));
  }
  action->setData(id);
  // Shortcuts work wherever the main window has the focus, child windows included.
  main_.addAction(action);
  connect(action, &QAction::triggered, this, [this, id] { Run(id); });
  actions_[id] = action;
  baseTexts_[id] = text;
  Apply(action, id);
  return action;
}

QAction* CCommandRouter::FindAction(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void CCommandRouter::SetBaseText(int id, const QString& text) {
  baseTexts_[id] = text;
  if (QAction* action = FindAction(id)) Apply(action, id);
}

QAction* CCommandRouter::AddPopupItem(QMenu& menu, int id) {
  const CCommandInfo* command = FindCommand(id);
  QAction* item = menu.addAction(command ? QString::fromUtf8(command->PopupText()) : QString());
  item->setData(id);
  return item;
}

QAction* CCommandRouter::AddPopupItem(QMenu& menu, int id, const QObject* receiver, std::function<void()> run) {
  QAction* item = AddPopupItem(menu, id);
  connect(item, &QAction::triggered, receiver, std::move(run));
  return item;
}

std::vector<CCommandTarget*> CCommandRouter::Chain() const {
  std::vector<CCommandTarget*> chain;
  CMultiViewApp* app = CMultiViewApp::Instance();
  QMdiArea* area = main_.MdiArea();
  // The current child stays current while a dialog or a menu has the focus.
  auto* frame = qobject_cast<CMultiViewChildFrame*>(area ? area->currentSubWindow() : nullptr);
  if (frame) {
    QWidget* active = frame->GetActiveView();
    CMultiViewDocument* doc = frame->GetDocument();
    AddTarget(chain, TargetOf(active));
    AddTarget(chain, doc);
    const std::vector<QWidget*> views = doc ? doc->GetViews() : std::vector<QWidget*>();
    for (QWidget* v : views)
      if (v != active && GetMDIChildOfView(v) == frame) AddTarget(chain, TargetOf(v));
    AddTarget(chain, frame);
    AddTarget(chain, app);
    for (QWidget* v : views)
      if (v != active && GetMDIChildOfView(v) != frame) AddTarget(chain, TargetOf(v));
  }
  AddTarget(chain, &main_);
  AddTarget(chain, app);
  // The open document's own commands (Save, Export) work while none of its windows is active.
  if (app) AddTarget(chain, app->GetDocument());
  return chain;
}

CCommandTarget* CCommandRouter::FindHandler(int id, CCommandUpdate& update) const {
  for (CCommandTarget* target : Chain())
    if (target->OnUpdateCommand(id, update)) return target;
  return nullptr;
}

bool CCommandRouter::Run(int id) {
  emit CommandStarting(id);
  CCommandUpdate update(id);
  CCommandTarget* target = FindHandler(id, update);
  if (QAction* action = FindAction(id)) Apply(action, id);
  if (!target || !update.IsEnabled()) return false;
  target->OnCommand(id);
  // The command may have closed the main window and this router with it.
  if (g_router == this) {
    if (QAction* action = FindAction(id)) Apply(action, id);
    RequestUpdate();
  }
  return true;
}

namespace {

// The character a menu text marks with '&' (its access key), or a null one; "&&" is an ampersand.
QChar AccessKeyOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i)
    if (text[i] == QLatin1Char('&')) {
      if (text[i + 1] != QLatin1Char('&')) return text[i + 1];
      ++i;
    }
  return {};
}

// A text a command's handler words for the moment ("Undo Move Node", "Copy Stage View To
// Clipboard") keeps the access key of the command's own text: the mark goes before the first word
// that begins with it, else before its first appearance; a text with a mark of its own keeps it.
QString WithAccessKey(const QString& text, QChar key) {
  if (key.isNull() || !AccessKeyOf(text).isNull()) return text;
  qsizetype at = -1;
  for (qsizetype i = 0; i < text.size() && at < 0; ++i)
    if (text[i].toUpper() == key.toUpper() && (i == 0 || !text[i - 1].isLetterOrNumber())) at = i;
  if (at < 0) at = text.indexOf(key, 0, Qt::CaseInsensitive);
  if (at < 0 || text.contains(QLatin1Char('&'))) return text;
  return text.left(at) + QLatin1Char('&') + text.mid(at);
}

}  // namespace

void CCommandRouter::Apply(QAction* action, int id) {
  CCommandUpdate update(id);
  const CCommandTarget* target = FindHandler(id, update);
  action->setEnabled(target && update.IsEnabled());
  if (update.HasCheck()) action->setCheckable(true);
  if (action->isCheckable()) action->setChecked(target && update.IsChecked());
  const QString text =
      update.HasText() ? WithAccessKey(update.GetText(), AccessKeyOf(baseTexts_[id])) : baseTexts_[id];
  if (action->text() != text) action->setText(text);
}

void CCommandRouter::Update(int id) {
  if (QAction* action = FindAction(id)) Apply(action, id);
}

void CCommandRouter::UpdateActions(const QList<QAction*>& actions) {
  for (QAction* action : actions) {
    bool ok = false;
    const int id = action->data().toInt(&ok);
    if (ok && FindAction(id) == action) Apply(action, id);
  }
}

void CCommandRouter::UpdateAll() {
  for (const auto& [id, action] : actions_) Apply(action, id);
}

void CCommandRouter::WatchMenu(QMenu* menu) {
  if (!menu) return;
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    UpdateActions(menu->actions());
    // Submenus added later are watched too.
    for (QAction* a : menu->actions())
      if (QMenu* sub = a->menu(); sub && !sub->property("kelvorWatched").toBool()) WatchMenu(sub);
  });
  menu->setProperty("kelvorWatched", true);
  for (QAction* a : menu->actions())
    if (QMenu* sub = a->menu(); sub && !sub->property("kelvorWatched").toBool()) WatchMenu(sub);
}

void CCommandRouter::WatchToolBar(QToolBar* toolBar) {
  if (!toolBar) return;
  toolBars_.emplace_back(toolBar);
  UpdateActions(toolBar->actions());
  RequestUpdate();
}

void CCommandRouter::AttachButton(QAbstractButton* button, int id) {
  if (!button) return;
  buttons_.emplace_back(button, id);
  connect(button, &QAbstractButton::clicked, this, [this, id] { Run(id); });
  // Its window is still being made: the next update gives the button its state.
  RequestUpdate();
}

void CCommandRouter::ConnectButton(QAbstractButton* button, int id, const std::function<void()>& run) {
  if (CCommandRouter* router = Current())
    router->AttachButton(button, id);
  else
    connect(button, &QAbstractButton::clicked, button, [run] { run(); });
}

std::vector<std::pair<QAbstractButton*, int>> CCommandRouter::AttachedButtons() const {
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  for (const auto& [button, id] : buttons_)
    if (button) buttons.emplace_back(button.data(), id);
  return buttons;
}

void CCommandRouter::UpdateButton(QAbstractButton* button, int id) const {
  CCommandUpdate update(id);
  const CCommandTarget* target = FindHandler(id, update);
  button->setEnabled(target && update.IsEnabled());
}

void CCommandRouter::UpdateToolBars() {
  std::erase_if(toolBars_, [](const QPointer<QToolBar>& bar) { return !bar; });
  for (const auto& bar : toolBars_)
    if (bar->isVisible()) UpdateActions(bar->actions());
  std::erase_if(buttons_, [](const auto& entry) { return !entry.first; });
  for (const auto& [button, id] : buttons_)
    if (button->isVisible()) UpdateButton(button, id);
}
