#include "monkey_run.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <execinfo.h>
#include <map>
#include <memory>
#include <pthread.h>
#include <random>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "app/kelvor_app.h"
#include "app/main_frame.h"
#include "app/qt_file_dialog.h"
#include "app/qt_user_prompts.h"
#include "cards/file_data_errors.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "document/command_router.h"
#include "document/document_commands.h"
#include "document/kelvor_doc.h"
#include "document/multi_view.h"
#include "document/multi_view_frames.h"
#include "layout/network_layout_view.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_text_key_graphics.h"
#include "model/links.h"
#include "model/model_invariants.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "monkey_steps.h"
#include "platform/settings_store.h"
#include "printing/print_pages.h"
#include "timing/stage_sequence_view.h"
#include "timing/stage_view.h"
#include "viewcore/command_table.h"

namespace monkey {
namespace {

using Clock = std::chrono::steady_clock;

// ---- What a person types ----

const QStringList& Texts() {
  static const QStringList texts = {QStringLiteral("12"),
                                    QStringLiteral("0"),
                                    QStringLiteral("-5"),
                                    QStringLiteral("3.5"),
                                    QStringLiteral("abc"),
                                    QStringLiteral("12x"),
                                    QStringLiteral("5,5"),
                                    QString(),
                                    QStringLiteral("99999999"),
                                    QStringLiteral("1e9"),
                                    QStringLiteral(" 7 "),
                                    QStringLiteral("120"),
                                    QStringLiteral("Ünïcødé 漢字 ✓"),
                                    QString(1000, QLatin1Char('9')),
                                    QString(1000, QLatin1Char('x'))};
  return texts;
}

// ---- The program's shell: nothing is handed to other programs during a run ----

class CQuietShell : public CShellOpener {
public:
  bool OpenWithRegisteredProgram(const std::string& path) override { return QFileInfo::exists(QString::fromStdString(path)); }
};

// ---- The watchdog: the event loop must turn ----

std::atomic<std::int64_t> g_heartbeat{0};  // ms since the clock's epoch, set by a timer
std::atomic<bool> g_watchPaused{true};
std::atomic<int> g_currentStep{-1};
pthread_t g_mainThread;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

void PrintMainStack(int) {
  void* frames[64];
  const int n = backtrace(frames, 64);
  static const char header[] = "@stack of the window's thread:\n";
  ssize_t ignored = write(STDOUT_FILENO, header, sizeof header - 1);
  (void)ignored;
  backtrace_symbols_fd(frames, n, STDOUT_FILENO);
}

// Each input the run sends counts as the event loop's turn: the run sends a step's keys and
// clicks one after another without waiting, where a person's hand leaves the loop time between
// them. What is watched is that no one input, and no turn of the loop, takes longer than the limit.
class CInputPet : public QObject {
protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
        g_heartbeat = NowMs();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

void Watch(double limitSeconds) {
  const auto limit = static_cast<std::int64_t>(limitSeconds * 1000);
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (g_watchPaused.load()) continue;
    const std::int64_t still = NowMs() - g_heartbeat.load();
    if (still > limit) {
      std::printf("@fail %d stall: the window did not answer for %.1f s\n", g_currentStep.load(), still / 1000.0);
      std::fflush(stdout);
      pthread_kill(g_mainThread, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      std::fflush(stdout);
      std::_Exit(4);
    }
  }
}

// Typed as the keyboard sends it; a character outside ASCII comes as a key event carrying it (an
// input method's way), since the test library makes key codes for ASCII only.
void TypeText(QWidget* target, const QString& text) {
  QPointer<QWidget> guard(target);
  for (const QChar ch : text) {
    if (!guard) return;
    if (ch.unicode() < 128) {
      QTest::keyClick(guard, ch.toLatin1());
    } else {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(guard, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      if (guard) QApplication::sendEvent(guard, &release);
    }
  }
}

// Where a view's mouse events go: the viewport of a scroll area.
QWidget* MouseTarget(QWidget* view) {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(view)) return area->viewport();
  return view;
}

QString Plain(QString text) {
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  if (tab >= 0) text.truncate(tab);
  text.remove(QLatin1Char('&'));
  return text;
}

template <class T>
QList<T*> VisibleChildren(QWidget* in) {
  QList<T*> shown;
  if (!in) return shown;
  for (T* w : in->findChildren<T*>())
    if (w->isVisible() && w->width() > 2 && w->height() > 2) shown.push_back(w);
  return shown;
}

QPoint Within(QWidget* w, std::uint32_t fx, std::uint32_t fy) {
  const int x = static_cast<int>((w->width() - 1) * static_cast<qint64>(fx) / 1023);
  const int y = static_cast<int>((w->height() - 1) * static_cast<qint64>(fy) / 1023);
  return {std::max(0, x), std::max(0, y)};
}

bool Blocked() { return QApplication::activeModalWidget() != nullptr; }

// A wheel turn as the mouse sends it; only to a window no dialog blocks.
void Wheel(QWidget* target, QPoint at, int delta, Qt::KeyboardModifiers keys) {
  if (Blocked() && !QApplication::activeModalWidget()->isAncestorOf(target)) return;
  QWheelEvent wheel(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

// The right button as the window system gives it: the press, then the context menu event Qt
// makes of it (unless the press opened a menu already), then the release.
void RightClick(QWidget* target, QPoint at, Qt::KeyboardModifiers keys = {}) {
  QPointer<QWidget> guard(target);
  QTest::mousePress(target, Qt::RightButton, keys, at);
  if (guard && !QApplication::activePopupWidget() &&
      (!Blocked() || QApplication::activeModalWidget()->isAncestorOf(target))) {
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, target->mapToGlobal(at), keys);
    QApplication::sendEvent(target, &menu);
  }
  if (guard) QTest::mouseRelease(target, Qt::RightButton, keys, at);
}

// A drag with a button held, in steps as a hand moves.
void Drag(QWidget* target, QPoint from, QPoint to, Qt::MouseButton button, Qt::KeyboardModifiers keys) {
  QPointer<QWidget> guard(target);
  QTest::mouseMove(target, from);
  QTest::mousePress(target, button, keys, from);
  for (int step = 1; step <= 5 && guard; ++step) {
    const QPoint at = from + (to - from) * step / 5;
    if (Blocked() && !QApplication::activeModalWidget()->isAncestorOf(target)) break;
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::NoButton, button, keys);
    QApplication::sendEvent(target, &move);
  }
  if (guard) QTest::mouseRelease(target, button, keys, to);
}

// ---- The person who answers dialogs, message boxes and menus ----

class CAnswerer : public QObject {
public:
  CAnswerer(QString scratch, QStringList networks) : scratch_(std::move(scratch)), networks_(std::move(networks)) {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start();
  }
  void Reseed(std::uint64_t seed) {
    rng_.seed(seed);
    states_.clear();
  }
  // The menu a step is driving itself; the answerer leaves it alone.
  void SetDrivenMenu(QMenu* menu) { driven_ = menu; }
  // Windows of the main window that a click may be tried on while a dialog blocks them.
  std::function<QWidget*()> blockedTarget;
  // Text of the last thing answered, for the step's line.
  QStringList answered;
  // A dialog that would not close: the run fails with it.
  QString stuck;

private:
  struct CDialogState {
    int ticks = 0;
    int fiddles = 0;        // controls to be played with before the answer
    int finishes = 0;       // answers tried
    int cancelAfter = -1;   // a progress window: cancelled after this many ticks (-1: waited for)
    bool triedBlocked = false;
  };

  std::uint32_t Pick(std::uint32_t n) { return n == 0 ? 0 : static_cast<std::uint32_t>(rng_() % n); }
  bool Chance(int percent) { return static_cast<int>(rng_() % 100) < percent; }

  void Tick() {
    QWidget* popup = QApplication::activePopupWidget();
    if (popup) {
      if (acting_.count(popup)) return;
      if (auto* menu = qobject_cast<QMenu*>(popup); menu && driven_ && (menu == driven_ || IsSubmenuOf(menu, driven_)))
        return;
      Act(popup, [this, popup] { AnswerPopup(popup); });
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || acting_.count(modal)) return;
    Act(modal, [this, modal] { AnswerModal(modal); });
  }

  static bool IsSubmenuOf(QMenu* menu, QMenu* root) {
    for (QAction* a : root->actions())
      if (a->menu() && (a->menu() == menu || IsSubmenuOf(menu, a->menu()))) return true;
    return false;
  }

  // Runs the answer from a timer of its own, so that a dialog it opens in turn runs a loop in
  // which this answerer's timer still fires.
  void Act(QWidget* on, std::function<void()> act) {
    acting_.insert(on);
    QPointer<QWidget> guard(on);
    QTimer::singleShot(0, this, [this, guard, on, act] {
      if (guard && guard->isVisible()) act();
      acting_.erase(on);
    });
  }

  void Key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers keys = {}) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && to->isAncestorOf(focus) ? focus : to;
    QTest::keyClick(target, key, keys);
  }

  void AnswerPopup(QWidget* popup) {
    auto* menu = qobject_cast<QMenu*>(popup);
    if (!menu || Chance(20)) {
      answered << QStringLiteral("Esc on a popup");
      QTest::keyClick(popup, Qt::Key_Escape);
      return;
    }
    QList<QAction*> items;
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->isVisible()) items.push_back(a);
    if (items.isEmpty()) {
      menu->close();
      return;
    }
    // What an errand came for, when the menu offers it, most times.
    QList<QAction*> wanted;
    for (QAction* a : items)
      if (a->isEnabled() && !a->menu() && preferred.count(a->data().toInt())) wanted.push_back(a);
    QAction* item = !wanted.isEmpty() && Chance(75) ? wanted[static_cast<qsizetype>(Pick(static_cast<std::uint32_t>(wanted.size())))]
                                                    : items[static_cast<qsizetype>(Pick(static_cast<std::uint32_t>(items.size())))];
    answered << QStringLiteral("popup item \"%1\"").arg(Plain(item->text()));
    NoteCommand(item);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    // A disabled item leaves the menu open: the person gives up on it.
    if (menu->isVisible() && !item->menu() && !item->isEnabled()) menu->close();
  }

public:
  // Commands chosen from context menus, by id.
  std::set<int> popupCommands;
  // The commands a step's errand looks for in the context menus it opens.
  std::set<int> preferred;

private:
  void NoteCommand(QAction* item) {
    bool ok = false;
    const int id = item->data().toInt(&ok);
    if (ok && item->isEnabled() && FindCommand(id)) popupCommands.insert(id);
  }

  void AnswerModal(QWidget* modal) {
    CDialogState& state = states_[modal];
    ++state.ticks;
    // Now and then the person clicks the window behind the dialog first.
    if (!state.triedBlocked && blockedTarget) {
      state.triedBlocked = true;
      if (Chance(10))
        if (QWidget* behind = blockedTarget()) {
          QTest::mouseClick(MouseTarget(behind), Qt::LeftButton, {}, Within(MouseTarget(behind), Pick(1024), Pick(1024)));
          return;
        }
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) return AnswerMessage(box, state);
    if (auto* chooser = qobject_cast<QFileDialog*>(modal)) return AnswerFileChooser(chooser, state);
    if (QByteArray(modal->metaObject()->className()) == "CTransytRunProgressWindow")
      return AnswerProgress(qobject_cast<QDialog*>(modal), state);
    AnswerDialog(modal, state);
  }

  void AnswerMessage(QMessageBox* box, CDialogState& state) {
    if (state.ticks > 200) return Stuck(box);
    const QList<QAbstractButton*> buttons = box->buttons();
    if (buttons.isEmpty() || Chance(10)) {
      answered << QStringLiteral("message closed");
      box->close();
      return;
    }
    QAbstractButton* button = buttons[static_cast<qsizetype>(Pick(static_cast<std::uint32_t>(buttons.size())))];
    answered << QStringLiteral("message \"%1\": %2").arg(box->text().left(60), Plain(button->text()));
    QTest::mouseClick(button, Qt::LeftButton);
  }

  void AnswerProgress(QDialog* progress, CDialogState& state) {
    if (state.ticks == 1) state.cancelAfter = Chance(50) ? static_cast<int>(Pick(40)) : -1;
    // A run that goes on for minutes is cancelled all the same.
    if ((state.cancelAfter >= 0 && state.ticks >= state.cancelAfter) || state.ticks > 6000) {
      if (state.finishes++ == 0) answered << QStringLiteral("TRANSYT run cancelled");
      for (QPushButton* b : VisibleChildren<QPushButton>(progress))
        if (Plain(b->text()) == QStringLiteral("Cancel")) {
          QTest::mouseClick(b, Qt::LeftButton);
          return;
        }
      QTest::keyClick(progress, Qt::Key_Escape);
    }
    if (state.ticks > 12000) Stuck(progress);
  }

  void AnswerFileChooser(QFileDialog* chooser, CDialogState& state) {
    if (state.ticks > 400) return Stuck(chooser);
    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (state.finishes >= 3 || !name || Chance(12)) {
      answered << QStringLiteral("file chooser cancelled");
      QTest::keyClick(chooser, Qt::Key_Escape);
      if (chooser->isVisible() && state.finishes > 6) chooser->close();
      ++state.finishes;
      return;
    }
    ++state.finishes;
    QString path;
    if (chooser->acceptMode() == QFileDialog::AcceptOpen) {
      const int choice = static_cast<int>(Pick(10));
      if (choice < 8 && !networks_.isEmpty())
        path = networks_[static_cast<qsizetype>(Pick(static_cast<std::uint32_t>(networks_.size())))];
      else if (choice == 8)
        path = scratch_ + QStringLiteral("/saved-%1.kvr").arg(Pick(3));
      else
        path = scratch_ + QStringLiteral("/no such file.kvr");
    } else {
      const int choice = static_cast<int>(Pick(10));
      if (choice < 7)
        path = scratch_ + QStringLiteral("/saved-%1").arg(Pick(3));
      else if (choice == 7)
        path = scratch_ + QStringLiteral("/saved-%1.kvr").arg(Pick(3));
      else if (choice == 8)
        path = scratch_ + QStringLiteral("/no such folder/x.kvr");
      else
        path = scratch_ + QStringLiteral("/Ünïcødé %1").arg(Pick(2));
    }
    answered << QStringLiteral("file chooser: %1").arg(QFileInfo(path).fileName());
    chooser->setDirectory(QFileInfo(path).absolutePath());
    if (QWidget* completions = QApplication::activePopupWidget()) completions->close();
    name->setFocus();
    name->selectAll();
    TypeText(name, QFileInfo(path).fileName());
    if (QWidget* completions = QApplication::activePopupWidget()) completions->close();
    QTest::keyClick(name, Qt::Key_Return);
  }

  // A dialog of the program: a few of its controls played with, then OK, Cancel, its window
  // closed or another of its buttons.
  void AnswerDialog(QWidget* modal, CDialogState& state) {
    if (state.ticks == 1) state.fiddles = static_cast<int>(Pick(6));
    if (state.finishes > 25) return Stuck(modal);
    if (state.fiddles > 0) {
      --state.fiddles;
      Fiddle(modal);
      return;
    }
    ++state.finishes;
    // After a few answers that did not close it, only Cancel and the window's close button.
    const int choice = state.finishes > 4 ? 5 + static_cast<int>(Pick(5)) : static_cast<int>(Pick(10));
    if (choice < 4) {
      answered << QStringLiteral("%1: OK").arg(modal->windowTitle());
      QPushButton* ok = nullptr;
      for (QPushButton* b : VisibleChildren<QPushButton>(modal))
        if (Plain(b->text()) == QStringLiteral("OK") || b->isDefault()) ok = b;
      if (ok && Chance(70))
        QTest::mouseClick(ok, Qt::LeftButton);
      else
        Key(modal, Qt::Key_Return);
    } else if (choice == 4) {
      const QList<QPushButton*> buttons = VisibleChildren<QPushButton>(modal);
      if (buttons.isEmpty()) return;
      QPushButton* b = buttons[static_cast<qsizetype>(Pick(static_cast<std::uint32_t>(buttons.size())))];
      answered << QStringLiteral("%1: button %2").arg(modal->windowTitle(), Plain(b->text()));
      QTest::mouseClick(b, Qt::LeftButton);
    } else if (choice < 8) {
      answered << QStringLiteral("%1: Esc").arg(modal->windowTitle());
      Key(modal, Qt::Key_Escape);
    } else {
      answered << QStringLiteral("%1: window closed").arg(modal->windowTitle());
      modal->close();
    }
  }

  void Fiddle(QWidget* in) {
    QList<QWidget*> controls;
    for (QWidget* w : VisibleChildren<QWidget>(in)) {
      if (!w->isEnabled()) continue;
      if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
          qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QTabBar*>(w) ||
          qobject_cast<QAbstractItemView*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
          qobject_cast<QSlider*>(w))
        controls.push_back(w);
    }
    if (controls.isEmpty()) return;
    QWidget* w = controls[static_cast<qsizetype>(Pick(static_cast<std::uint32_t>(controls.size())))];
    const QString text = Texts()[static_cast<qsizetype>(Pick(static_cast<std::uint32_t>(Texts().size())))];
    if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      if (tabs->count() > 0)
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(static_cast<int>(Pick(tabs->count()))).center());
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      QWidget* port = view->viewport();
      const QPoint at = Within(port, Pick(1024), Pick(1024));
      if (Chance(30))
        QTest::mouseDClick(port, Qt::LeftButton, {}, at);
      else
        QTest::mouseClick(port, Qt::LeftButton, {}, at);
      if (Chance(30)) TypeText(port, text.left(20));
    } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
               qobject_cast<QTextEdit*>(w)) {
      QTest::mouseClick(w, Qt::LeftButton, {}, Within(w, Pick(1024), 512));
      if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
      TypeText(QApplication::focusWidget() ? QApplication::focusWidget() : w, text);
      if (Chance(50)) Key(in, Chance(50) ? Qt::Key_Tab : Qt::Key_Return);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      if (Chance(50))
        QTest::mouseClick(combo, Qt::LeftButton);  // its list opens; answered as a popup
      else
        QTest::keyClick(combo, Chance(50) ? Qt::Key_Down : Qt::Key_Up);
    } else {
      QTest::mouseClick(w, Qt::LeftButton, {}, Within(w, 512, 512));
    }
  }

  void Stuck(QWidget* w) {
    if (stuck.isEmpty())
      stuck = QStringLiteral("%1 \"%2\" would not close").arg(QString::fromLatin1(w->metaObject()->className()),
                                                                w->windowTitle());
    w->hide();
  }

  QTimer timer_;
  std::mt19937_64 rng_;
  std::map<QWidget*, CDialogState> states_;
  std::set<QWidget*> acting_;
  QPointer<QMenu> driven_;
  QString scratch_;
  QStringList networks_;
};

// ---- The run ----

class CMonkey {
public:
  explicit CMonkey(const CRunOptions& options) : o_(options) {}

  int Run();

private:
  CKelvorApp* App() const { return app_.get(); }
  CMainFrame& Main() const { return *app_->MainFrame(); }
  CKelvorDoc* Doc() const { return app_ ? dynamic_cast<CKelvorDoc*>(app_->GetDocument()) : nullptr; }

  void Start();
  void Stop();
  bool Settle(int step);
  void Fail(int step, const QString& check, const QString& what);
  void PrintSummary(int done);
  void Checks(int step, int done, bool last);
  void NoteViews();
  void Do(const CStep& step);
  std::string Snapshot();

  // The routes a person uses.
  QString ChooseMenu(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  QString ChooseById(int id);
  QStringList MenuPathOf(int id);
  QString ChooseByPath(const QStringList& path, bool lastBySuffix = false);
  QString PressKeys(int key, Qt::KeyboardModifiers mods);
  QWidget* FocusTarget();
  std::vector<QWidget*> VisibleViews() const;
  QMdiSubWindow* ChildAt(std::uint32_t pick) const;
  QString MouseOnView(const CStep& s);
  QString BarButton(const CStep& s);
  QString Keys(const CStep& s);
  QString Type(const CStep& s);
  QString Widget(const CStep& s);
  QString Window(const CStep& s);
  QString UndoRedo(const CStep& s);
  QString File(const CStep& s);
  // Errands: what a person sets out to do, in a few planned moves, where random steps seldom go.
  QString Errand(const CStep& s);
  QString StageErrand(const CStep& s, bool sequence);
  QString DiagramErrand(const CStep& s);
  QString FlowGroupErrand(const CStep& s);
  QString ResultsErrand(const CStep& s);
  QString MenuErrand(const CStep& s);
  // The view of that type in the active window, shown by its menu command when it is not.
  QWidget* ShowView(int command, int viewType, QStringList& did);
  QWidget* ActiveView() const;
  bool HasSignalledNode() const;
  // A right click at the point, the context menu's answer preferring those commands; or the
  // left button there and then one of them from the menu bar.
  QString PointAndChoose(QWidget* target, QPoint at, const std::vector<int>& commands, std::uint32_t pick);

  CRunOptions o_;
  std::unique_ptr<CKelvorApp> app_;
  std::unique_ptr<CAnswerer> answerer_;
  QString scratch_;
  QStringList networks_;
  std::set<int> commands_;
  std::set<int> views_;
  std::map<QString, int> warnings_;
  int restarts_ = 0;
  int done_ = 0;  // steps run so far
  // The Undo check: the network as the last open (or New) left it, and whether the undo list
  // has dropped checkpoints since.
  std::string baseline_;
  std::string baselineRaw_;  // baseline_ as the snapshot had it, before Canonical
  const void* baselineDoc_ = nullptr;
  std::string baselinePath_;
  bool baselineValid_ = false;
  bool overflowed_ = false;
  bool reopened_ = false;
  QMetaObject::Connection commandWatch_;
};

QtMessageHandler g_previousHandler = nullptr;
std::map<QString, int>* g_warnings = nullptr;

void CountWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_warnings && type != QtDebugMsg && type != QtInfoMsg) ++(*g_warnings)[message.left(160)];
  if (type == QtFatalMsg && g_previousHandler) g_previousHandler(type, context, message);
}

void CMonkey::Start() {
  CKelvorAppBase::Services services;
  auto user = std::make_unique<kelvor::CMemorySettingsStore>();
  // A notice location of the run's own, so that Help offers Check For Program Updates; the next
  // scheduled check lies far ahead, so that no start asks about it.
  user->Write(kUpdateNotifierSection, "UpdateNotificationURL", (scratch_ + QStringLiteral("/notice.txt")).toStdString());
  user->Write(kUpdateNotifierSection, "NextNotificationTime", "010199000000");
  services.userSettings = std::move(user);
  services.machineSettings = std::make_unique<kelvor::CMemorySettingsStore>();
  services.environment.tempFolder = (scratch_ + QStringLiteral("/cache/")).toStdString();
  services.environment.transytProgramFolder = std::string(KELVOR_BINARY_DIR) + "/transyt/";
  services.prompts = std::make_unique<CQtUserPrompts>();
  services.shell = std::make_unique<CQuietShell>();
  services.fileDialogs = std::make_unique<CQtFileDialogView>();
  services.executableFolder = std::string(KELVOR_BINARY_DIR) + "/src/app";
  Preferences() = CPreferences();
  app_ = std::make_unique<CKelvorApp>(std::move(services));
  app_->InitInstance({});
  CPreferences& prefs = Preferences();
  prefs.TranV11Dir = prefs.TranV12Dir = std::string(KELVOR_BINARY_DIR) + "/transyt/";
  prefs.TranV11ExeName = prefs.TranV12ExeName = "transyt.exe";
  prefs.TranV11TempDir = prefs.TranV12TempDir = (scratch_ + QStringLiteral("/transyt/")).toStdString();
  prefs.TranVersion = 1;
  app_->Printer().setOutputFileName(scratch_ + QStringLiteral("/printed.pdf"));
  Main().resize(1280, 900);
  Main().show();
  static_cast<void>(QTest::qWaitForWindowExposed(&Main()));
  Main().activateWindow();
  if (CCommandRouter* router = CCommandRouter::Current())
    commandWatch_ = QObject::connect(router, &CCommandRouter::CommandStarting, [this](int id) {
      commands_.insert(id);
      // A new network, or one opened: the Undo check starts again from what it gives.
      namespace cmd = kelvor::cmd;
      if (id == cmd::FileNew || id == cmd::FileOpen || id == cmd::ImportTransytFile ||
          (id >= cmd::FileMruFirst && id <= cmd::FileMruLast))
        reopened_ = true;
    });
  baselineValid_ = false;
  reopened_ = true;
}

void CMonkey::Stop() {
  if (!app_) return;
  QObject::disconnect(commandWatch_);
  if (CKelvorDoc* doc = Doc()) doc->SetModifiedFlag(false);
  app_->ExitInstance(0);
  app_.reset();
  QApplication::processEvents();
}

void CMonkey::Fail(int step, const QString& check, const QString& what) {
  std::printf("@fail %d %s: %s\n", step, qPrintable(check), qPrintable(what));
  PrintSummary(done_);
  std::fflush(stdout);
  std::_Exit(3);
}

// Lets the event loop run until no dialog or menu is left open (the answerer answers them).
bool CMonkey::Settle(int step) {
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  for (int round = 0; round < 3; ++round) {
    QApplication::processEvents();
    // The run drives the program from outside any event loop, where windows deleted later would
    // stay until some dialog's loop: they go now, as the program's own loop lets them go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    while (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      if (!answerer_->stuck.isEmpty()) Fail(step, QStringLiteral("dialog"), answerer_->stuck);
      if (Clock::now() > deadline) {
        QWidget* open = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activePopupWidget();
        Fail(step, QStringLiteral("dialog"),
             QStringLiteral("%1 \"%2\" still open after 120 s").arg(QString::fromLatin1(open->metaObject()->className()), open->windowTitle()));
      }
    }
  }
  if (!answerer_->stuck.isEmpty()) Fail(step, QStringLiteral("dialog"), answerer_->stuck);
  return true;
}

std::string CMonkey::Snapshot() {
  return WriteKelvorSnapshot(Doc()->GetDocData().GetContent(), CKelvorAppBase::GetProgramVersion());
}

// A stage's running links are written in the order the links were made, which a file read
// back makes anew: the links of each STAGE card are compared as a set.
std::string StageLinksInOrder(const std::string& snapshot) {
  std::string out;
  out.reserve(snapshot.size());
  for (std::size_t from = 0; from < snapshot.size();) {
    std::size_t end = snapshot.find('\n', from);
    end = end == std::string::npos ? snapshot.size() : end + 1;
    std::string line = snapshot.substr(from, end - from);
    if (line.compare(0, 5, "STAGE") == 0 && line.size() > 25) {
      std::string tail = line.substr(25);
      while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
      std::vector<std::string> numbers;
      for (std::size_t at = 0; at < tail.size(); at += 5) numbers.push_back(tail.substr(at, 5));
      std::sort(numbers.begin(), numbers.end(), [](const std::string& x, const std::string& y) {
        return std::atoi(x.c_str()) < std::atoi(y.c_str());
      });
      line = line.substr(0, 25);
      for (const std::string& n : numbers) line += n;
      line += '\n';
    }
    out += line;
    from = end;
  }
  return out;
}

// The card lines, each with its line end.
std::vector<std::string> CardLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(from, end - from));
    from = end;
  }
  return lines;
}

// The card lines in sorted order.
std::string SortedLines(const std::string& text) {
  std::vector<std::string> lines = CardLines(text);
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& line : lines) out += line;
  return out;
}

// The snapshot without its selection card (Undo and Redo keep the selection as it is) and the
// integrity card, whose total counts the selection in.
std::string WithoutSelection(const std::string& snapshot);
// What two snapshots of one network share whatever order their items were made in: the cards
// sorted, a stage's links sorted, without the selection.
std::string Canonical(const std::string& snapshot);

std::string WithoutSelection(const std::string& snapshot) {
  std::string kept;
  kept.reserve(snapshot.size());
  for (std::size_t from = 0; from < snapshot.size();) {
    std::size_t end = snapshot.find('\n', from);
    end = end == std::string::npos ? snapshot.size() : end + 1;
    if (snapshot.compare(from, 5, "SELEC") != 0 && snapshot.compare(from, 5, "FITGR") != 0) kept.append(snapshot, from, end - from);
    from = end;
  }
  return kept;
}

std::string Canonical(const std::string& snapshot) { return SortedLines(StageLinksInOrder(WithoutSelection(snapshot))); }

// Each link's VECT line by link number.
std::map<int, std::string> LinkLines(const std::string& snapshot) {
  std::map<int, std::string> lines;
  int link = -1;
  for (std::size_t from = 0; from < snapshot.size();) {
    std::size_t end = snapshot.find('\n', from);
    end = end == std::string::npos ? snapshot.size() : end + 1;
    if (snapshot.compare(from, 5, "LINK ") == 0 && end - from >= 10)
      link = std::atoi(snapshot.substr(from + 5, 5).c_str());
    else if (snapshot.compare(from, 5, "VECT ") == 0 && link >= 0)
      lines[link] = snapshot.substr(from, end - from), link = -1;
    from = end;
  }
  return lines;
}

// A link whose position is not set (automatic layout leaves a link it cannot place so, on its old
// line) has no line a file keeps: the reader places it where it places a new link. Such a link is
// compared as read when the reader left it there.
std::string UnplacedLinksAsRead(const std::string& held, const std::string& read) {
  const std::map<int, std::string> readLines = LinkLines(read);
  std::string out;
  out.reserve(held.size());
  int link = -1;
  for (std::size_t from = 0; from < held.size();) {
    std::size_t end = held.find('\n', from);
    end = end == std::string::npos ? held.size() : end + 1;
    std::string line = held.substr(from, end - from);
    if (line.compare(0, 5, "LINK ") == 0 && line.size() >= 10) {
      link = std::atoi(line.substr(5, 5).c_str());
    } else if (line.compare(0, 5, "VECT ") == 0 && line.size() > 10 && std::atoi(line.substr(5, 5).c_str()) == 0) {
      const auto it = readLines.find(link);
      if (it != readLines.end()) {
        const std::string& r = it->second;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        const std::size_t at = r.find("LONG");
        if (at != std::string::npos && std::sscanf(r.c_str() + at + 4, "%d %d %d %d", &x1, &y1, &x2, &y2) == 4 &&
            x1 == 500 && y1 == 500 && x2 == 600 && y2 == 600)
          line = r;
      }
      link = -1;
    }
    out += line;
    from = end;
  }
  return out;
}

// A report fragment whose flow group was never chosen (written as -1) takes the network's current
// flow group when its options are shown, as the list shows it, without an undo step and without
// marking the document modified: showing is not an edit, and an Undo gives the -1 back only for
// the options view to take the current flow group again (and a Redo gives back a state taken
// before it was shown). Such a card is compared as the earlier state held it when nothing else
// on its line changed.
std::string FlowGroupsTakenOnShowAsHeld(const std::string& held, const std::string& now) {
  static const char* const kFlowGroupFirst[] = {"RFNET", "RFSSQ", "RFTRC", "RFPRT", "RFSTM",
                                                "RFTDD", "RFTGP", "RFNRS", "RFLRS", "RFSRS"};
  const std::vector<std::string> was = CardLines(held);
  std::vector<std::string> is = CardLines(now);
  if (was.size() != is.size()) return now;
  std::string out;
  out.reserve(now.size());
  for (std::size_t i = 0; i < is.size(); ++i) {
    const std::string& a = was[i];
    std::string& b = is[i];
    const bool flowGroupFirst = std::any_of(std::begin(kFlowGroupFirst), std::end(kFlowGroupFirst),
                                            [&](const char* tag) { return a.compare(0, 5, tag) == 0; });
    if (flowGroupFirst && a != b && a.size() >= 10 && b.size() >= 10 && a.compare(0, 5, b, 0, 5) == 0 &&
        std::atoi(a.substr(5, 5).c_str()) == -1 && a.compare(10, std::string::npos, b, 10, std::string::npos) == 0)
      b = a;
    out += b;
  }
  return out;
}

QString FirstDifference(const std::string& expected, const std::string& actual) {
  std::size_t line = 1, start = 0, i = 0;
  for (; i < expected.size() && i < actual.size() && expected[i] == actual[i]; ++i)
    if (expected[i] == '\n') ++line, start = i + 1;
  auto lineAt = [](const std::string& s, std::size_t from) {
    const std::size_t end = s.find('\n', from);
    return QString::fromLatin1(s.substr(from, std::min<std::size_t>(end == std::string::npos ? s.size() - from : end - from, 100)))
        .trimmed();
  };
  return QStringLiteral("line %1: expected \"%2\", found \"%3\"").arg(line).arg(lineAt(expected, start), lineAt(actual, start));
}

void CMonkey::Checks(int step, int done, bool last) {
  CKelvorDoc* doc = Doc();
  if (!doc) return;
  g_watchPaused = true;
  const std::vector<std::string> breaches = CheckModelInvariants(doc->GetNetwork());
  if (!breaches.empty()) Fail(step, QStringLiteral("invariants"), QString::fromStdString(breaches.front()));

  // The Undo list's start: the network the last open or New gave.
  if (reopened_ || doc != baselineDoc_ || doc->GetPathName() != baselinePath_) {
    reopened_ = false;
    baselineDoc_ = doc;
    baselinePath_ = doc->GetPathName();
    baselineValid_ = doc->CountUndoSteps() == 0 && !doc->HasPendingCheckpoint();
    overflowed_ = false;
    if (baselineValid_) {
      baselineRaw_ = Snapshot();
      baseline_ = Canonical(baselineRaw_);
    }
  }
  if (doc->CountUndoSteps() >= CKelvorDoc::kMaxUndoCheckpoints - 1) overflowed_ = true;

  if (last || (o_.roundTripEvery > 0 && done % o_.roundTripEvery == 0)) {
    const std::string path = (scratch_ + QStringLiteral("/round-trip.kvr")).toStdString();
    const std::string path2 = (scratch_ + QStringLiteral("/round-trip-2.kvr")).toStdString();
    const std::string version = CKelvorAppBase::GetProgramVersion();
    auto open = [&](const std::string& file, CKelvorDocContent& into) {
      CFileDataErrors problems;
      OpenKelvorFile(file, into, &problems);
      if (problems.GetCount() > 0)
        Fail(step, QStringLiteral("round trip"),
             QStringLiteral("opened with %1 problem(s), first: %2").arg(problems.GetCount()).arg(QString::fromStdString(problems.GetAt(0)->Message)));
    };
    try {
      // The document's own writer, as the recovery copy writes it; then read, written and read
      // again: the second file must read as the first did (a file's order is that of the
      // items as read, which may differ from the order they were made in), and the first must
      // hold every card the document held.
      if (!doc->WriteRecoveryCopy(path)) Fail(step, QStringLiteral("round trip"), QStringLiteral("the document could not be written"));
      CKelvorDocContent reread;
      open(path, reread);
      const std::string again = WriteKelvorSnapshot(reread, version);
      SaveKelvorFile(path2, reread, version);
      CKelvorDocContent third;
      open(path2, third);
      const std::string thrice = WriteKelvorSnapshot(third, version);
      if (again != thrice)
        Fail(step, QStringLiteral("round trip"), QStringLiteral("a file read back and saved again reads otherwise, ") + FirstDifference(again, thrice));
      const std::string held = Canonical(UnplacedLinksAsRead(Snapshot(), again));
      const std::string read = Canonical(again);
      if (held != read) Fail(step, QStringLiteral("round trip"), QStringLiteral("the network read back differs (cards sorted), ") + FirstDifference(held, read));
      // The selection as it shows: a number that names nothing selects nothing, and is not kept.
      CKelvorDocData& data = doc->GetDocData();
      const int node = data.GetSelectedNode() ? data.GetSelectedNodeNumber() : -1;
      const int link = data.GetSelectedLink() ? data.GetSelectedLinkNumber() : -1;
      if (reread.Selection.nodeNumber != node || reread.Selection.linkNumber != link)
        Fail(step, QStringLiteral("round trip"), QStringLiteral("the selection read back is node %1 link %2, not node %3 link %4")
                                                     .arg(reread.Selection.nodeNumber).arg(reread.Selection.linkNumber).arg(node).arg(link));
    } catch (const std::exception& e) {
      Fail(step, QStringLiteral("round trip"), QString::fromStdString(e.what()));
    }
  }

  if ((last || (o_.undoEvery > 0 && done % o_.undoEvery == 0)) && baselineValid_ && !overflowed_ && doc->CanUndo() &&
      !doc->HasPendingCheckpoint()) {
    // What is being typed somewhere is finished first, as a person's click elsewhere finishes it.
    if (QWidget* focus = QApplication::focusWidget()) {
      focus->clearFocus();
      Settle(step);
      if (Doc() != doc) return;
    }
    // The check asks whether the undo list gives back what it saved. With "run TRANSYT again
    // after Undo or Redo" on, a restore of a state taken with results is followed by a run that
    // writes its optimised timings into the network, optimised afresh from the restored ones (an
    // offset of 53 may come back as 55): an edit of its own, which no comparison with the saved
    // state can expect to match. The check's own steps are taken with the setting off; the
    // monkey's Ctrl+Z and Ctrl+Y still take theirs with it as the person left it.
    struct CNoRunAfterUndo {
      unsigned char kept = Preferences().RunTransytAfterUndo;
      CNoRunAfterUndo() { Preferences().RunTransytAfterUndo = 0; }
      ~CNoRunAfterUndo() { Preferences().RunTransytAfterUndo = kept; }
      CNoRunAfterUndo(const CNoRunAfterUndo&) = delete;
      CNoRunAfterUndo& operator=(const CNoRunAfterUndo&) = delete;
    } noRunAfterUndo;
    const std::string beforeSnapshot = Snapshot();
    int undone = 0;
    while (doc->CanUndo() && undone < 2 * CKelvorDoc::kMaxUndoCheckpoints) {
      doc->OnEditUndo();
      Settle(step);
      ++undone;
      if (Doc() != doc) return;
    }
    const std::string atOpen = Canonical(FlowGroupsTakenOnShowAsHeld(baselineRaw_, Snapshot()));
    if (atOpen != baseline_) {
      if (qEnvironmentVariableIsSet("MONKEY_DUMP")) {
        // Both sides whole, for a replay looked into by hand.
        const QString dump = qEnvironmentVariable("MONKEY_DUMP");
        QFile expected(dump + QStringLiteral(".expected")), found(dump + QStringLiteral(".found"));
        if (expected.open(QIODevice::WriteOnly) && found.open(QIODevice::WriteOnly)) {
          expected.write(baseline_.data(), qint64(baseline_.size()));
          found.write(atOpen.data(), qint64(atOpen.size()));
        }
      }
      Fail(step, QStringLiteral("undo"), QStringLiteral("%1 Undo steps did not give the opened network back, ").arg(undone) +
                                             FirstDifference(baseline_, atOpen));
    }
    // As many Redo steps as Undo steps: a Redo list the person had left stays as it was.
    for (int redone = 0; redone < undone && doc->CanRedo(); ++redone) {
      doc->OnEditRedo();
      Settle(step);
      if (Doc() != doc) return;
    }
    // Undo and Redo go through the document's own file format: a link without a set position
    // comes back unplaced there too.
    const std::string afterSnapshot = Snapshot();
    const std::string before = Canonical(UnplacedLinksAsRead(beforeSnapshot, afterSnapshot));
    const std::string after = Canonical(FlowGroupsTakenOnShowAsHeld(beforeSnapshot, afterSnapshot));
    if (after != before) Fail(step, QStringLiteral("redo"), QStringLiteral("Redo after Undo gave another network, ") + FirstDifference(before, after));
  }
  g_heartbeat = NowMs();
  g_watchPaused = false;
}

std::vector<QWidget*> CMonkey::VisibleViews() const {
  std::vector<QWidget*> shown;
  if (CKelvorDoc* doc = Doc())
    for (QWidget* v : doc->GetViews())
      if (v->isVisible() && v->width() > 4 && v->height() > 4) shown.push_back(v);
  return shown;
}

void CMonkey::NoteViews() {
  for (QWidget* v : VisibleViews())
    if (auto* view = dynamic_cast<CGenericResizeableView*>(v)) views_.insert(view->GetViewType());
}

QWidget* CMonkey::FocusTarget() {
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return &Main();
}

// An item of the menu bar by a click on its menu's title, then on the item through its
// submenus: the item's place picked by the numbers, enabled or not.
QString CMonkey::ChooseMenu(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  QMenuBar* bar = Main().menuBar();
  QList<QAction*> menus;
  for (QAction* m : bar->actions())
    if (m->menu() && m->isVisible()) menus.push_back(m);
  if (menus.isEmpty()) return QStringLiteral("no menus");
  QAction* title = menus[static_cast<qsizetype>(a % static_cast<std::uint32_t>(menus.size()))];
  QMenu* menu = title->menu();
  answerer_->SetDrivenMenu(menu);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
  QString path = Plain(title->text());
  std::uint32_t pick = b;
  for (int depth = 0; depth < 3 && menu && menu->isVisible(); ++depth) {
    QList<QAction*> items;
    for (QAction* item : menu->actions())
      if (!item->isSeparator() && item->isVisible()) items.push_back(item);
    if (items.isEmpty()) break;
    QAction* item = items[static_cast<qsizetype>(pick % static_cast<std::uint32_t>(items.size()))];
    path += QStringLiteral(" > ") + Plain(item->text()) + (item->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    QMenu* sub = item->menu();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    if (!sub) break;
    static_cast<void>(QTest::qWaitFor([sub] { return sub->isVisible(); }, 1000));
    menu = sub;
    pick = c;
  }
  answerer_->SetDrivenMenu(nullptr);
  while (QWidget* popup = QApplication::activePopupWidget())
    if (qobject_cast<QMenu*>(popup)) popup->close(); else break;
  return QStringLiteral("menu ") + path;
}

// The menu titles and item texts (without their '&' marks) that lead to a command's item in the
// menu bar; empty when no menu shows it.
QStringList CMonkey::MenuPathOf(int id) {
  QMenuBar* bar = Main().menuBar();
  std::function<bool(QMenu*, QStringList&)> find = [&](QMenu* menu, QStringList& path) -> bool {
    for (QAction* item : menu->actions()) {
      if (item->isSeparator() || !item->isVisible()) continue;
      if (item->menu()) {
        path << Plain(item->text());
        if (find(item->menu(), path)) return true;
        path.removeLast();
      } else if (item->data().toInt() == id) {
        path << Plain(item->text());
        return true;
      }
    }
    return false;
  };
  for (QAction* title : bar->actions()) {
    if (!title->menu() || !title->isVisible()) continue;
    QStringList path{Plain(title->text())};
    if (find(title->menu(), path)) return path;
  }
  return {};
}

// The menu item of a command, wherever the menus hold it; nothing when none shows it.
QString CMonkey::ChooseById(int id) {
  const QStringList path = MenuPathOf(id);
  if (path.isEmpty()) return QStringLiteral("no menu item of command %1").arg(id);
  return ChooseByPath(path);
}

// Opened as a hand opens it: a click on the menu's title, then on each submenu, then on the item.
// The last text may be the end of the item's text (the Window menu numbers its windows).
QString CMonkey::ChooseByPath(const QStringList& path, bool lastBySuffix) {
  QMenuBar* bar = Main().menuBar();
  QAction* title = nullptr;
  for (QAction* m : bar->actions())
    if (m->menu() && m->isVisible() && Plain(m->text()) == path.value(0)) title = m;
  if (!title) return QStringLiteral("no menu \"%1\"").arg(path.value(0));
  answerer_->SetDrivenMenu(title->menu());
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
  QMenu* menu = title->menu();
  QStringList went{path[0]};
  for (qsizetype i = 1; i < path.size() && menu && menu->isVisible(); ++i) {
    QAction* item = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      const QString text = Plain(a->text());
      if (text == path[i] || (lastBySuffix && i + 1 == path.size() && text.endsWith(QLatin1Char(' ') + path[i]))) item = a;
    }
    if (!item) break;
    went << Plain(item->text()) + (item->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    QMenu* sub = item->menu();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    if (!sub) break;
    static_cast<void>(QTest::qWaitFor([sub] { return sub->isVisible(); }, 1000));
    menu = sub;
  }
  answerer_->SetDrivenMenu(nullptr);
  while (QWidget* popup = QApplication::activePopupWidget())
    if (qobject_cast<QMenu*>(popup)) popup->close(); else break;
  return QStringLiteral("menu ") + went.join(QStringLiteral(" > "));
}

QString CMonkey::PressKeys(int key, Qt::KeyboardModifiers mods) {
  QWidget* target = FocusTarget();
  QTest::keyClick(target, Qt::Key(key), mods);
  return QStringLiteral("keys %1 to %2").arg(QKeySequence(QKeyCombination(mods, Qt::Key(key))).toString(),
                                             QString::fromLatin1(target->metaObject()->className()));
}

QMdiSubWindow* CMonkey::ChildAt(std::uint32_t pick) const {
  QList<QMdiSubWindow*> children;
  for (QMdiSubWindow* child : Main().MdiArea()->subWindowList())
    if (child->isVisible()) children.push_back(child);
  if (children.isEmpty()) return nullptr;
  return children[static_cast<qsizetype>(pick % static_cast<std::uint32_t>(children.size()))];
}

QString CMonkey::MouseOnView(const CStep& s) {
  const std::vector<QWidget*> views = VisibleViews();
  if (views.empty()) return QStringLiteral("mouse: no view");
  // A kind of view first, so that the small panes come as often as the diagram.
  std::map<int, std::vector<QWidget*>> byKind;
  for (QWidget* v : views)
    if (auto* view = dynamic_cast<CGenericResizeableView*>(v)) byKind[view->GetViewType()].push_back(v);
  if (byKind.empty()) return QStringLiteral("mouse: no view");
  auto kind = byKind.begin();
  std::advance(kind, static_cast<std::ptrdiff_t>(s.a % byKind.size()));
  QWidget* view = kind->second[(s.a / byKind.size()) % kind->second.size()];
  QWidget* target = MouseTarget(view);
  const QPoint at = Within(target, s.b, s.d);
  const QPoint to = Within(target, (s.b * 7 + s.c) % 1024, (s.d * 5 + s.c) % 1024);
  const QString where = QStringLiteral("%1 at %2,%3").arg(QString::fromLatin1(view->metaObject()->className())).arg(at.x()).arg(at.y());
  switch (s.c % 12) {
    case 0: case 1: case 2:
      QTest::mouseClick(target, Qt::LeftButton, {}, at);
      return QStringLiteral("click on ") + where;
    case 3:
      QTest::mouseDClick(target, Qt::LeftButton, {}, at);
      return QStringLiteral("double click on ") + where;
    case 4: case 5:
      RightClick(target, at);
      return QStringLiteral("right click on ") + where;
    case 6: case 7:
      Drag(target, at, to, Qt::LeftButton, {});
      return QStringLiteral("drag on %1 to %2,%3").arg(where).arg(to.x()).arg(to.y());
    case 8:
      Drag(target, at, to, Qt::LeftButton, Qt::ControlModifier);
      return QStringLiteral("Ctrl drag on %1 to %2,%3").arg(where).arg(to.x()).arg(to.y());
    case 9:
      Wheel(target, at, (s.d % 2 ? 120 : -120) * (1 + static_cast<int>(s.a % 3)), {});
      return QStringLiteral("wheel on ") + where;
    case 10:
      Wheel(target, at, s.d % 2 ? 120 : -120, Qt::ControlModifier);
      return QStringLiteral("Ctrl wheel on ") + where;
    default:
      QTest::mouseClick(target, Qt::LeftButton, s.d % 2 ? Qt::ShiftModifier : Qt::ControlModifier, at);
      return QStringLiteral("Shift/Ctrl click on ") + where;
  }
}

QString CMonkey::BarButton(const CStep& s) {
  QList<QAbstractButton*> buttons;
  for (QToolBar* bar : Main().ToolBars())
    if (bar->isVisible())
      for (QToolButton* b : VisibleChildren<QToolButton>(bar)) buttons.push_back(b);
  if (CCommandRouter* router = CCommandRouter::Current())
    for (const auto& [button, id] : router->AttachedButtons())
      if (button && button->isVisible()) buttons.push_back(button);
  if (buttons.isEmpty()) return QStringLiteral("no bar buttons");
  QAbstractButton* b = buttons[static_cast<qsizetype>(s.a % static_cast<std::uint32_t>(buttons.size()))];
  const QString name = b->toolTip().isEmpty() ? Plain(b->text()) : b->toolTip();
  QTest::mouseClick(b, Qt::LeftButton);
  return QStringLiteral("bar button \"%1\"%2").arg(name, b->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
}

QString CMonkey::Keys(const CStep& s) {
  static const int keys[] = {Qt::Key_Return, Qt::Key_Enter,    Qt::Key_Tab,    Qt::Key_Backtab,  Qt::Key_Escape,
                             Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Delete,
                             Qt::Key_Backspace, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,   Qt::Key_End,
                             Qt::Key_Space,  Qt::Key_F2,       Qt::Key_Insert, Qt::Key_A,        Qt::Key_1};
  static const Qt::KeyboardModifiers mods[] = {{}, {}, Qt::ControlModifier, Qt::ShiftModifier,
                                               Qt::ControlModifier | Qt::ShiftModifier, Qt::AltModifier};
  const int key = keys[s.a % std::size(keys)];
  if (s.c % 4 == 0) {
    // Ctrl held down while a few other keys fire.
    QWidget* target = FocusTarget();
    QPointer<QWidget> guard(target);
    QTest::keyPress(target, Qt::Key_Control, Qt::ControlModifier);
    const int count = 1 + static_cast<int>(s.d % 3);
    for (int i = 0; i < count && guard; ++i) QTest::keyClick(guard, Qt::Key(keys[(s.a + 3 * i) % std::size(keys)]), Qt::ControlModifier);
    if (guard) QTest::keyRelease(guard, Qt::Key_Control, {});
    return QStringLiteral("Ctrl held, %1 keys to %2").arg(count).arg(QString::fromLatin1(target->metaObject()->className()));
  }
  return PressKeys(key, mods[s.b % std::size(mods)]);
}

// The boxes and grids of the active window (or the whole main window without one).
QString CMonkey::Type(const CStep& s) {
  QWidget* in = Main().MdiArea()->activeSubWindow();
  if (!in) in = &Main();
  QList<QWidget*> boxes;
  for (QWidget* w : VisibleChildren<QWidget>(in))
    if (w->isEnabled() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
                           qobject_cast<QAbstractItemView*>(w)))
      boxes.push_back(w);
  const QString text = Texts()[static_cast<qsizetype>(s.a % static_cast<std::uint32_t>(Texts().size()))];
  QString into = QStringLiteral("the focus");
  if (!boxes.isEmpty()) {
    QWidget* box = boxes[static_cast<qsizetype>(s.b % static_cast<std::uint32_t>(boxes.size()))];
    into = QString::fromLatin1(box->metaObject()->className()) + QStringLiteral(" ") + box->objectName();
    if (auto* view = qobject_cast<QAbstractItemView*>(box))
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Within(view->viewport(), s.d, s.c));
    else
      QTest::mouseClick(box, Qt::LeftButton, {}, Within(box, s.d, 512));
    if (auto* edit = qobject_cast<QLineEdit*>(box); edit && QApplication::focusWidget() == edit) edit->selectAll();
  }
  TypeText(FocusTarget(), text);
  static const Qt::Key ends[] = {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape, Qt::Key_unknown};
  const Qt::Key end = ends[s.c % 4];
  if (end != Qt::Key_unknown) QTest::keyClick(FocusTarget(), end);
  return QStringLiteral("typed \"%1\" into %2, then %3").arg(text.left(20)).arg(into).arg(QKeySequence(end).toString());
}

QString CMonkey::Widget(const CStep& s) {
  QWidget* in = Main().MdiArea()->activeSubWindow();
  if (!in || s.d % 5 == 0) in = &Main();
  QList<QWidget*> controls;
  for (QWidget* w : VisibleChildren<QWidget>(in))
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QTabBar*>(w) ||
        qobject_cast<QAbstractItemView*>(w) || qobject_cast<QSlider*>(w) || qobject_cast<QScrollBar*>(w))
      controls.push_back(w);
  if (controls.isEmpty()) return QStringLiteral("no controls");
  QWidget* w = controls[static_cast<qsizetype>(s.a % static_cast<std::uint32_t>(controls.size()))];
  const QString name = QString::fromLatin1(w->metaObject()->className());
  if (auto* tabs = qobject_cast<QTabBar*>(w)) {
    if (tabs->count() == 0) return QStringLiteral("empty tabs");
    const int i = static_cast<int>(s.b % static_cast<std::uint32_t>(tabs->count()));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
    return QStringLiteral("tab \"%1\"").arg(Plain(tabs->tabText(i)));
  }
  if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
    const QPoint at = Within(view->viewport(), s.b, s.c);
    if (s.d % 3 == 0)
      QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    else if (s.d % 3 == 1)
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    else
      RightClick(view->viewport(), at);
    return QStringLiteral("%1 in %2 at %3,%4").arg(s.d % 3 == 0 ? QStringLiteral("double click") : QStringLiteral("click"), name).arg(at.x()).arg(at.y());
  }
  QTest::mouseClick(w, Qt::LeftButton, {}, Within(w, s.b, s.c));
  const auto* button = qobject_cast<QAbstractButton*>(w);
  return QStringLiteral("click on %1 \"%2\"").arg(name, button ? Plain(button->text()) : QString());
}

QString CMonkey::Window(const CStep& s) {
  QMdiSubWindow* child = ChildAt(s.b);
  auto caption = [&](QStyle::SubControl part, bool twice) -> QString {
    if (!child) return QStringLiteral("no window");
    auto* frame = qobject_cast<CMultiViewChildFrame*>(child);
    if (!frame) return QStringLiteral("not a framework window");
    const QRect r = frame->CaptionPartRect(part);
    if (!r.isValid() || r.isEmpty()) return QStringLiteral("caption part not shown");
    QPoint at = part == QStyle::SC_TitleBarLabel ? QPoint(r.left() + 10, r.center().y()) : r.center();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(child->mapToGlobal(at)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(child, &move);
    if (twice)
      QTest::mouseDClick(child, Qt::LeftButton, {}, at);
    else
      QTest::mouseClick(child, Qt::LeftButton, {}, at);
    return QStringLiteral("\"%1\"").arg(child->windowTitle());
  };
  switch (s.a % 10) {
    case 0: return QStringLiteral("caption clicked ") + caption(QStyle::SC_TitleBarLabel, false);
    case 1: return QStringLiteral("maximised ") + caption(QStyle::SC_TitleBarMaxButton, false);
    case 2: return QStringLiteral("minimised ") + caption(QStyle::SC_TitleBarMinButton, false);
    case 3: return QStringLiteral("closed ") + caption(QStyle::SC_TitleBarCloseButton, false);
    case 4: return QStringLiteral("caption double-clicked ") + caption(QStyle::SC_TitleBarLabel, true);
    case 5: return ChooseById(kelvor::cmd::WindowTile);
    case 6: return ChooseById(kelvor::cmd::WindowCascade);
    case 7: return QStringLiteral("restored ") + caption(QStyle::SC_TitleBarNormalButton, false);
    case 8: {
      const QSize size(800 + static_cast<int>(s.c % 800), 600 + static_cast<int>(s.d % 500));
      if (Main().isMaximized()) Main().showNormal();
      Main().resize(size);
      return QStringLiteral("main window resized to %1 x %2").arg(size.width()).arg(size.height());
    }
    default:
      if (Main().isMaximized())
        Main().showNormal();
      else
        Main().showMaximized();
      return QStringLiteral("main window maximised or restored");
  }
}

QString CMonkey::UndoRedo(const CStep& s) {
  const int count = 1 + static_cast<int>(s.a % 8);
  for (int i = 0; i < count; ++i) {
    const bool undo = s.b % 3 == 0 || (s.b % 3 == 2 && ((s.c >> (i % 10)) & 1));
    QTest::keyClick(FocusTarget(), undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
    Settle(g_currentStep);
  }
  return QStringLiteral("%1 x Ctrl+Z/Ctrl+Y (%2)").arg(count).arg(s.b % 3);
}

QString CMonkey::File(const CStep& s) {
  namespace cmd = kelvor::cmd;
  switch (s.a % 9) {
    case 0: return PressKeys(Qt::Key_N, Qt::ControlModifier);
    case 1: case 2: return PressKeys(Qt::Key_O, Qt::ControlModifier);
    case 3: return PressKeys(Qt::Key_S, Qt::ControlModifier);
    case 4: return ChooseById(cmd::FileSaveAs);
    case 5: return ChooseById(cmd::FileMruFirst + static_cast<int>(s.b % 4));
    case 6: return ChooseById(cmd::ImportTransytFile);
    case 7: return ChooseById(cmd::SaveWithTransytResults);
    default: return ChooseById(cmd::ExportTransytFile);
  }
}

// ---- Errands ----

QWidget* CMonkey::ActiveView() const {
  auto* frame = qobject_cast<CMultiViewChildFrame*>(Main().MdiArea()->activeSubWindow());
  return frame ? frame->GetActiveView() : nullptr;
}

QWidget* CMonkey::ShowView(int command, int viewType, QStringList& did) {
  auto typeOf = [](QWidget* v) {
    auto* view = dynamic_cast<CGenericResizeableView*>(v);
    return view ? view->GetViewType() : -1;
  };
  if (typeOf(ActiveView()) != viewType) {
    did << ChooseById(command);
    Settle(g_currentStep);
  }
  QWidget* view = ActiveView();
  return typeOf(view) == viewType && view->isVisible() ? view : nullptr;
}

bool CMonkey::HasSignalledNode() const {
  CKelvorDoc* doc = Doc();
  if (!doc) return false;
  CKelvorNodes::CNodeIter it(*doc->GetNetwork().GetNodes());
  for (CKelvorNode* node = it.First(); node; node = it.Next())
    if (node->IsSignalled()) return true;
  return false;
}

QString CMonkey::PointAndChoose(QWidget* target, QPoint at, const std::vector<int>& commands, std::uint32_t pick) {
  if (commands.empty()) return QStringLiteral("nothing to choose");
  const int chosen = commands[(pick / 2) % commands.size()];
  // A command that no menu of the bar holds is found in the context menu only.
  if (pick % 2 == 0 || MenuPathOf(chosen).isEmpty()) {
    answerer_->preferred.insert(commands.begin(), commands.end());
    RightClick(target, at);
    Settle(g_currentStep);
    return QStringLiteral("right click at %1,%2").arg(at.x()).arg(at.y());
  }
  QTest::mouseClick(target, Qt::LeftButton, {}, at);
  Settle(g_currentStep);
  return QStringLiteral("click at %1,%2, then ").arg(at.x()).arg(at.y()) + ChooseById(chosen);
}

// A stage of a signalled node: its stage (or stage sequence) window opened, the node chosen in
// the window's "Show:" box, a stage clicked, then a command of the Stage (Stage Sequence) menu or
// of the stage's context menu.
QString CMonkey::StageErrand(const CStep& s, bool sequence) {
  namespace cmd = kelvor::cmd;
  QStringList did{sequence ? QStringLiteral("errand: a stage of the sequence") : QStringLiteral("errand: a stage")};
  if (!HasSignalledNode()) {
    // A network with signalled nodes is opened first, as a person looks for one.
    did << ChooseById(cmd::FileOpen);
    Settle(g_currentStep);
    if (!HasSignalledNode()) return did.join(QStringLiteral(", ")) + QStringLiteral(", no signalled node");
  }
  QWidget* view = sequence ? ShowView(cmd::ShowStageSequenceView, ViewTypeStageSequence, did)
                           : ShowView(cmd::ShowStageView, ViewTypeStage, did);
  if (!view) return did.join(QStringLiteral(", ")) + QStringLiteral(", no window");
  // The node picked in the window's own box, by the keyboard.
  if (QMdiSubWindow* frame = Main().MdiArea()->activeSubWindow())
    for (QComboBox* combo : VisibleChildren<QComboBox>(frame))
      if (combo->isEnabled() && combo->count() > 1) {
        const int downs = static_cast<int>(s.c % static_cast<std::uint32_t>(combo->count()));
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < downs; ++i) QTest::keyClick(combo, Qt::Key_Down);
        Settle(g_currentStep);
        did << QStringLiteral("\"Show:\" entry %1").arg(combo->currentIndex());
        break;
      }
  view = ActiveView();
  auto selected = [this, sequence] {
    QWidget* v = ActiveView();
    if (sequence) {
      auto* seq = dynamic_cast<CStageSequenceView*>(v);
      return seq && seq->GetSelectedRun();
    }
    auto* stages = dynamic_cast<CStageView*>(v);
    return stages && stages->GetSelectedStage();
  };
  if (!view) return did.join(QStringLiteral(", "));
  QWidget* target = MouseTarget(view);
  // Clicks where the boxes are, till one is selected (an empty sequence has none).
  std::uint32_t x = s.b, y = s.d;
  QPoint at;
  for (int tries = 0; tries < 6 && !selected(); ++tries) {
    at = Within(target, x % 1024, y % 1024 / 2);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    Settle(g_currentStep);
    x = x * 7 + 131;
    y = y * 5 + 97;
  }
  if (!selected()) at = Within(target, s.b, s.d);
  const std::vector<int> commands =
      sequence ? std::vector<int>{cmd::AddStageToSequenceEnd, cmd::InsertSequenceStageBefore, cmd::InsertSequenceStageAfter,
                                  cmd::RemoveSequenceStage, cmd::ClearStageSequence}
               : std::vector<int>{cmd::AddStage, cmd::InsertStageBefore, cmd::InsertStageAfter, cmd::DeleteStage,
                                  cmd::EditStageProperties};
  target = MouseTarget(ActiveView() ? ActiveView() : view);
  did << PointAndChoose(target, at, commands, s.c / 7);
  return did.join(QStringLiteral(", "));
}

// An item of the diagram aimed at where it is drawn: a node, a link, a link connector, a label,
// a print page or the link text key; right-clicked, or selected and its command chosen from the
// menu bar.
QString CMonkey::DiagramErrand(const CStep& s) {
  namespace cmd = kelvor::cmd;
  QStringList did{QStringLiteral("errand: on the diagram")};
  QWidget* shown = ShowView(cmd::ShowNetworkLayoutView, ViewTypeNetworkLayout, did);
  auto* layout = dynamic_cast<CNetworkLayoutView*>(shown);
  CKelvorDoc* doc = Doc();
  if (!layout || !doc) return did.join(QStringLiteral(", ")) + QStringLiteral(", no diagram");
  if (s.d % 3 == 0) {
    did << ChooseById(cmd::ZoomToFit);
    Settle(g_currentStep);
  }
  // Editing is done in Normal Mode (connectors in their own mode too), print pages in Print
  // Layout Mode: the person switches first.
  const int kind = static_cast<int>(s.b % 7);
  const bool connectorKind = kind == 3;
  if (kind != 5 && layout->GetMode() != 0 && !(connectorKind && layout->GetMode() == 1)) {
    did << ChooseById(connectorKind && s.c % 2 ? cmd::LinkConnectorMode : cmd::NormalMode);
    Settle(g_currentStep);
    layout = dynamic_cast<CNetworkLayoutView*>(ActiveView());
    if (!layout || Doc() != doc) return did.join(QStringLiteral(", "));
  }
  CKelvorNetwork& net = doc->GetNetwork();
  CKelvorDocData& data = doc->GetDocData();
  std::optional<CDblPoint> aim;
  std::vector<int> commands;
  auto midpoint = [](const CDiagramLine& l) { return CDblPoint{(l.startX + l.endX) / 2, (l.startY + l.endY) / 2}; };
  switch (kind) {
    case 0: {  // a node
      std::vector<CKelvorNode*> nodes;
      CKelvorNodes::CNodeIter it(*net.GetNodes());
      for (CKelvorNode* n = it.First(); n; n = it.Next()) nodes.push_back(n);
      if (!nodes.empty()) aim = nodes[s.c % nodes.size()]->GetGraphics().GetCentre();
      commands = {cmd::DeleteNode, cmd::AddMajorLink, cmd::AddSignalledNode, cmd::AddNonSignalledNode};
      did << QStringLiteral("a node");
      break;
    }
    case 1:
    case 2: {  // a link
      std::vector<CKelvorLink*> links;
      CKelvorLinks::CLinkIter it(*net.GetLinks());
      for (CKelvorLink* l = it.First(); l; l = it.Next()) links.push_back(l);
      if (!links.empty()) aim = midpoint(links[s.c % links.size()]->GetGraphics().GetLine());
      commands = {cmd::DeleteLink, cmd::AddMinorLink, cmd::AddUpstreamLinkConnector, cmd::AddDownstreamLinkConnector,
                  cmd::AddLinkConnector};
      did << QStringLiteral("a link");
      break;
    }
    case 3: {  // a link connector, shown first
      if (!layout->IsShowLinkConnectors()) did << ChooseById(cmd::ShowLinkConnectors);
      Settle(g_currentStep);
      if ((layout = dynamic_cast<CNetworkLayoutView*>(ActiveView())) == nullptr || Doc() != doc) break;
      std::vector<CKelvorLinkConnector*> connectors;
      CKelvorLinkConnectors::CLinkConnectorIter it(*net.GetLinkConnectors());
      for (CKelvorLinkConnector* c = it.First(); c; c = it.Next()) connectors.push_back(c);
      if (!connectors.empty()) aim = midpoint(connectors[s.c % connectors.size()]->GetGraphics().GetLine());
      commands = {cmd::DeleteLinkConnector};
      did << QStringLiteral("a link connector");
      break;
    }
    case 4: {  // a label, or a place for one
      CLabels& labels = data.GetLabels();
      if (labels.GetCount() > 0) {
        CLabels::CLabelIter it(labels);
        std::vector<CLabel*> all;
        for (CLabel* l = it.First(); l; l = it.Next()) all.push_back(l);
        aim = midpoint(all[s.c % all.size()]->GetBaseLine());
        commands = {cmd::DeleteLabel, cmd::AddLabel};
      } else {
        commands = {cmd::AddLabel};
      }
      did << QStringLiteral("a label");
      break;
    }
    case 5: {  // a print page, in the print layout
      if (layout->GetMode() != 4) did << ChooseById(cmd::PrintLayoutMode);
      Settle(g_currentStep);
      if ((layout = dynamic_cast<CNetworkLayoutView*>(ActiveView())) == nullptr || Doc() != doc) break;
      CPrintPages& pages = data.GetPrintPages();
      if (pages.GetCount() > 0) {
        const CRect r = pages.GetPage(static_cast<int>(s.c % static_cast<std::uint32_t>(pages.GetCount())) + 1)->GetZone().GetRect();
        aim = CDblPoint{double(r.left + r.right) / 2, double(r.top + r.bottom) / 2};
      }
      commands = {cmd::CreatePrintPage, cmd::DeletePrintPage};
      did << QStringLiteral("a print page");
      break;
    }
    default: {  // the link text key, on the diagram or in its window
      if (s.c % 2 == 0) {
        if (!data.GetShowLinkTextKey()) did << ChooseById(cmd::ShowLinkTextKeyOnDiagram);
        Settle(g_currentStep);
        if ((layout = dynamic_cast<CNetworkLayoutView*>(ActiveView())) == nullptr || Doc() != doc) break;
        const CRect r = data.GetLinkTextKey().GetRect();
        aim = CDblPoint{double(r.left + r.right) / 2, double(r.top + r.bottom) / 2};
        commands = {cmd::HideThisKey};
        did << QStringLiteral("the key");
      } else {
        did << ChooseById(cmd::ShowLinkTextKeyInWindow);
        Settle(g_currentStep);
        for (QWidget* v : VisibleViews())
          if (auto* view = dynamic_cast<CGenericResizeableView*>(v); view && view->GetViewType() == ViewTypeLinkTextKey) {
            answerer_->preferred.insert(cmd::HideLinkTextKeyPane);
            RightClick(MouseTarget(v), Within(MouseTarget(v), s.d, s.c));
            Settle(g_currentStep);
            did << QStringLiteral("right click on the key's window");
            break;
          }
        return did.join(QStringLiteral(", "));
      }
      break;
    }
  }
  if (!layout || Doc() != doc) return did.join(QStringLiteral(", "));
  QWidget* target = MouseTarget(layout);
  QPoint at = Within(target, s.c, s.d);
  if (aim) {
    const CPoint c = layout->DiagramToClient({int(std::lround(aim->x)), int(std::lround(aim->y))});
    if (target->rect().contains(c.x, c.y)) at = {c.x, c.y};
  }
  did << PointAndChoose(target, at, commands, s.d / 3);
  // A placement begun (a label, a print page, a node) is put down where the hand goes next.
  if (layout && dynamic_cast<CNetworkLayoutView*>(ActiveView()) == layout && layout->GetPlacement() != CNetworkLayoutView::PlaceNone) {
    const QPoint down = Within(target, (s.c * 3) % 1024, (s.d * 7) % 1024);
    QTest::mouseMove(target, down);
    QTest::mouseClick(target, Qt::LeftButton, {}, down);
    did << QStringLiteral("put down at %1,%2").arg(down.x()).arg(down.y());
  }
  return did.join(QStringLiteral(", "));
}

// A flow group: its row clicked in the flow groups window, then a command of Network > Traffic
// Flow Groups or of the row's context menu.
QString CMonkey::FlowGroupErrand(const CStep& s) {
  namespace cmd = kelvor::cmd;
  QStringList did{QStringLiteral("errand: a flow group")};
  QWidget* view = ShowView(cmd::ShowFlowGroupsView, ViewTypeFlowGroups, did);
  auto* table = qobject_cast<QAbstractItemView*>(view);
  if (!table || !table->model()) return did.join(QStringLiteral(", ")) + QStringLiteral(", no list");
  const int rows = table->model()->rowCount();
  QPoint at = Within(table->viewport(), s.b, s.c);
  if (rows > 0) {
    const QRect r = table->visualRect(table->model()->index(static_cast<int>(s.b % static_cast<std::uint32_t>(rows)), 0));
    if (r.isValid() && table->viewport()->rect().contains(r.center())) at = r.center();
  }
  did << PointAndChoose(table->viewport(), at,
                        {cmd::CopyFlowGroupWithFlows, cmd::CopyFlowGroupTimingsOnly, cmd::EditFlowGroup, cmd::AddFlowGroup,
                         cmd::InsertFlowGroupAfter, cmd::InsertFlowGroupBefore, cmd::DeleteFlowGroup},
                        s.d);
  return did.join(QStringLiteral(", "));
}

// TRANSYT's results: a run, then a result set chosen, the PRT file saved, or an error's cause shown.
QString CMonkey::ResultsErrand(const CStep& s) {
  namespace cmd = kelvor::cmd;
  QStringList did{QStringLiteral("errand: results")};
  if (s.b % 3 == 0) {
    did << ChooseById(cmd::RunTransyt);
    Settle(g_currentStep);
  }
  switch (s.c % 3) {
    case 0: did << ChooseById(cmd::SelectResultSet); break;
    case 1: {
      QWidget* prt = ShowView(cmd::ShowPrtViewer, ViewTypePrtViewer, did);
      if (!prt) break;
      if (CCommandRouter* router = CCommandRouter::Current())
        for (const auto& [button, id] : router->AttachedButtons())
          if (button && button->isVisible() && id == cmd::SavePrtFile) {
            QTest::mouseClick(button, Qt::LeftButton);
            did << QStringLiteral("bar button Save Prt To File%1").arg(button->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
            break;
          }
      break;
    }
    default: {
      QWidget* errors = ShowView(cmd::ShowErrorView, ViewTypeErrors, did);
      auto* table = qobject_cast<QAbstractItemView*>(errors);
      if (!table || !table->model()) break;
      const int rows = table->model()->rowCount();
      QPoint at = Within(table->viewport(), s.d, s.b);
      if (rows > 0) {
        const QRect r = table->visualRect(table->model()->index(static_cast<int>(s.d % static_cast<std::uint32_t>(rows)), 0));
        if (r.isValid() && table->viewport()->rect().contains(r.center())) at = r.center();
      }
      did << PointAndChoose(table->viewport(), at, {cmd::ShowCause}, 0);
      break;
    }
  }
  return did.join(QStringLiteral(", "));
}

// A deep menu item a person goes looking for, the diagram's window active for those it needs.
QString CMonkey::MenuErrand(const CStep& s) {
  namespace cmd = kelvor::cmd;
  static const int wanted[] = {cmd::FilePrintPreview, cmd::ManageLinkTextFormats, cmd::CheckForProgramUpdates,
                               cmd::DraftPrintEntireNetwork, cmd::FileDiagramDxfExport, cmd::FileCopyDiagram};
  const int id = wanted[s.b % std::size(wanted)];
  QStringList did{QStringLiteral("errand: a menu item")};
  if (s.c % 4 != 0) ShowView(cmd::ShowNetworkLayoutView, ViewTypeNetworkLayout, did);
  did << ChooseById(id);
  return did.join(QStringLiteral(", "));
}

QString CMonkey::Errand(const CStep& s) {
  switch (s.a % 7) {
    case 0: return StageErrand(s, false);
    case 1: return StageErrand(s, true);
    case 2:
    case 3: return DiagramErrand(s);
    case 4: return FlowGroupErrand(s);
    case 5: return ResultsErrand(s);
    default: return MenuErrand(s);
  }
}

void CMonkey::Do(const CStep& s) {
  namespace cmd = kelvor::cmd;
  if (!Main().isActiveWindow()) Main().activateWindow();
  QString did;
  switch (s.kind) {
    case EStepKind::Menu: did = ChooseMenu(s.a, s.b, s.c); break;
    case EStepKind::Shortcut: {
      std::vector<const CCommandInfo*> keyed;
      for (const CCommandInfo& c : CommandTable())
        if (c.keys) keyed.push_back(&c);
      const CCommandInfo* c = keyed[s.a % keyed.size()];
      const QKeyCombination keys = QKeySequence(QString::fromUtf8(c->keys), QKeySequence::PortableText)[0];
      did = PressKeys(keys.key(), keys.keyboardModifiers());
      break;
    }
    case EStepKind::BarButton: did = BarButton(s); break;
    case EStepKind::ViewMouse: did = MouseOnView(s); break;
    case EStepKind::Keys: did = Keys(s); break;
    case EStepKind::Type: did = Type(s); break;
    case EStepKind::Widget: did = Widget(s); break;
    case EStepKind::Window: did = Window(s); break;
    case EStepKind::UndoRedo: did = UndoRedo(s); break;
    case EStepKind::File: did = File(s); break;
    case EStepKind::Transyt: {
      if (s.a % 2 == 0) {
        did = ChooseById(cmd::RunTransyt);
      } else {
        did = QStringLiteral("no Run TRANSYT button");
        for (QToolBar* bar : Main().ToolBars())
          for (QToolButton* b : VisibleChildren<QToolButton>(bar))
            if (b->defaultAction() && b->defaultAction()->data().toInt() == cmd::RunTransyt && did.startsWith(QLatin1String("no"))) {
              QTest::mouseClick(b, Qt::LeftButton);
              did = QStringLiteral("bar button Run TRANSYT");
            }
      }
      break;
    }
    case EStepKind::Report: did = ChooseById(cmd::ShowReportBuilder); break;
    case EStepKind::Errand: did = Errand(s); break;
    case EStepKind::Count: break;
  }
  Settle(s.index);
  answerer_->preferred.clear();
  // Whatever the step left held is let go, as a hand does.
  if (QWidget* grabbed = QWidget::mouseGrabber()) grabbed->releaseMouse();
  {
    QString answers = answerer_->answered.join(QStringLiteral("; "));
    std::printf("@did %d %s%s%s\n", s.index, qPrintable(did), answers.isEmpty() ? "" : " | ", qPrintable(answers.left(400)));
    std::fflush(stdout);
  }
  answerer_->answered.clear();
}

void CMonkey::PrintSummary(int done) {
  // The summary: how far the run reached.
  int userCommands = 0, userReached = 0, reached = 0;
  QStringList missed;
  for (const CCommandInfo& c : CommandTable()) {
    const bool hit = commands_.count(c.id) || answerer_->popupCommands.count(c.id);
    reached += hit;
    if (c.text) {
      ++userCommands;
      userReached += hit;
      if (!hit) missed << QString::fromLatin1(c.name);
    }
  }
  QStringList seenViews, missedViews;
  for (int type = ViewTypeNetworkLayout; type <= ViewTypeUndoHistory; ++type)
    (views_.count(type) ? seenViews : missedViews) << QString::number(type);
  std::printf("@summary steps %d restarts %d\n", done, restarts_);
  std::printf("@summary commands %d of %d (with a menu text %d of %d)\n", reached, static_cast<int>(CommandTable().size()),
              userReached, userCommands);
  std::printf("@summary commands-reached %s\n", qPrintable([&] {
                QStringList ids;
                for (const CCommandInfo& c : CommandTable())
                  if (commands_.count(c.id) || answerer_->popupCommands.count(c.id)) ids << QString::number(c.id);
                return ids.join(QLatin1Char(','));
              }()));
  std::printf("@summary commands-missed %s\n", qPrintable(missed.join(QLatin1Char(' '))));
  std::printf("@summary views %d of %d; missed %s\n", static_cast<int>(seenViews.size()),
              ViewTypeUndoHistory - ViewTypeNetworkLayout + 1, qPrintable(missedViews.join(QLatin1Char(' '))));
  std::printf("@summary views-reached %s\n", qPrintable(seenViews.join(QLatin1Char(','))));
  for (const auto& [text, count] : warnings_) std::printf("@warning %dx %s\n", count, qPrintable(text.simplified()));
  std::fflush(stdout);
}

int CMonkey::Run() {
  scratch_ = QString::fromStdString(o_.scratch);
  QDir().mkpath(scratch_ + QStringLiteral("/networks"));
  QDir().mkpath(scratch_ + QStringLiteral("/cache"));
  QDir().mkpath(scratch_ + QStringLiteral("/transyt"));
  ::chmod((scratch_ + QStringLiteral("/cache")).toLocal8Bit().constData(), 0700);
  {
    QFile notice(scratch_ + QStringLiteral("/notice.txt"));
    static_cast<void>(notice.open(QIODevice::WriteOnly | QIODevice::Truncate));
  }
  // Relative names typed anywhere land in the run's folder.
  if (!QDir::setCurrent(scratch_)) return 2;
  // The test networks, copied so that a Save over one changes only the copy.
  const QStringList sources = {QStringLiteral(KELVOR_TEST_DATA "/cards/rich_2_13.kvr"),
                               QStringLiteral(KELVOR_TEST_DATA "/cards/older_cards_crlf.kvr"),
                               QStringLiteral(KELVOR_TEST_DATA "/cards/schema_2_5.kvr"),
                               QStringLiteral(KELVOR_TEST_DATA "/cards/schema_2_9.kvr"),
                               QStringLiteral(KELVOR_SOURCE_DIR "/docs/user-guide/example/small-town.kvr"),
                               QStringLiteral(KELVOR_TEST_DATA "/transyt/golden/small_network_t11.dat")};
  for (const QString& source : sources) {
    const QString copy = scratch_ + QStringLiteral("/networks/") + QFileInfo(source).fileName();
    QFile::remove(copy);
    if (QFile::copy(source, copy)) {
      QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
      networks_ << copy;
    }
  }
  g_warnings = &warnings_;
  g_previousHandler = qInstallMessageHandler(CountWarnings);
  answerer_ = std::make_unique<CAnswerer>(scratch_, networks_);
  answerer_->blockedTarget = [this]() -> QWidget* {
    const std::vector<QWidget*> views = VisibleViews();
    return views.empty() ? nullptr : views.front();
  };
  g_mainThread = pthread_self();
  std::signal(SIGUSR1, PrintMainStack);
  CInputPet pet;
  qApp->installEventFilter(&pet);
  QTimer heartbeat;
  heartbeat.setInterval(50);
  QObject::connect(&heartbeat, &QTimer::timeout, [] { g_heartbeat = NowMs(); });
  heartbeat.start();
  g_heartbeat = NowMs();
  std::thread(Watch, o_.stallLimitSeconds).detach();

  Start();
  std::vector<int> order = o_.replay;
  if (order.empty())
    for (int i = 0; i < o_.steps; ++i) order.push_back(o_.firstStep + i);
  const auto end = Clock::now() + std::chrono::milliseconds(static_cast<std::int64_t>(o_.minutes * 60000));
  int done = 0;
  for (int index : order) {
    if (o_.minutes > 0 && Clock::now() > end) break;
    const CStep step = MakeStep(o_.seed, index);
    g_currentStep = index;
    std::printf("@step %s\n", Describe(step).c_str());
    std::fflush(stdout);
    answerer_->Reseed(step.answerSeed);
    g_heartbeat = NowMs();
    g_watchPaused = false;
    Do(step);
    done_ = ++done;
    if (index == o_.plantStep && o_.plant == "crash") std::abort();
    if (index == o_.plantStep && o_.plant == "stall")
      std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<std::int64_t>(3000 * o_.stallLimitSeconds)));
    // The person closed the program: it is started again.
    if (!app_->MainFrame() || !Main().isVisible()) {
      g_watchPaused = true;
      std::printf("@did %d the program was closed and is started again\n", index);
      Stop();
      Start();
      ++restarts_;
    }
    NoteViews();
    // Every check after the last step, so that a replay of a part of a run checks where it ends.
    Checks(index, done, done == static_cast<int>(order.size()));
    std::fflush(stdout);
  }
  g_watchPaused = true;
  PrintSummary(done);
  std::fflush(stdout);
  Stop();
  qApp->removeEventFilter(&pet);
  qInstallMessageHandler(g_previousHandler);
  g_warnings = nullptr;
  return 0;
}

}  // namespace

int RunMonkey(const CRunOptions& options) {
  CMonkey monkey(options);
  return monkey.Run();
}

}  // namespace monkey
