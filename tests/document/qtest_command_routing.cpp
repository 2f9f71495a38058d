// Command routing: the order in which a command reaches views, the document, the frames and the
// application; commands of views in other windows; unhandled commands disabled in menus and
// toolbars; the update step's state and text reaching the shared action.
#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "document/command_router.h"
#include "document/multi_view.h"
#include "document/multi_view_app.h"
#include "document/multi_view_frames.h"
#include "document_test_support.h"
#include "viewcore/command_table.h"

namespace {

std::vector<std::string> g_asked;  // every target asked, in order
std::vector<std::string> g_ran;    // every command run: target name
std::vector<int> g_askedIds;       // the command of every update step asked

// A command target that records every update step it is asked for and handles what it is told to.
template <class Base>
class Recording : public Base {
public:
  template <class... Args>
  explicit Recording(std::string name, Args&&... args) : Base(std::forward<Args>(args)...), name_(std::move(name)) {}
  bool OnUpdateCommand(int id, CCommandUpdate& update) override {
    g_asked.push_back(name_);
    g_askedIds.push_back(id);
    return Base::OnUpdateCommand(id, update);
  }
  void Handle(int id, CCommandTarget::UpdateFunction update = {}) {
    this->AddCommand(id, [this] { g_ran.push_back(name_); }, std::move(update));
  }

private:
  std::string name_;
};

class View : public QWidget, public CGenericResizeableView {};
using RecordingView = Recording<View>;
using RecordingFrame = Recording<CMultiViewChildFrame>;

class RecordingDocument : public Recording<CMultiViewDocument> {
public:
  using Recording::Recording;
};

class RecordingApp : public Recording<CMultiViewApp> {
public:
  RecordingApp()
      : Recording("app", std::make_unique<FakePrompts>(), std::make_unique<FakeShell>()) {}
};

class RecordingMain : public Recording<CMultiViewMainFrame> {
public:
  RecordingMain() : Recording("main") {}
};

constexpr int kNobody = 39001, kOnlyInOtherWindow = 39002, kEverywhere = 39003, kTextual = 39004, kDisabled = 39005;

// Two windows of one document: window 1 holds views a (active) and b in a splitter, window 2
// holds view c. The document's view order is c, a, b.
struct Windows {
  RecordingApp app;
  RecordingMain main;
  RecordingDocument doc{"doc"};
  RecordingView* a = new RecordingView("a");
  RecordingView* b = new RecordingView("b");
  RecordingView* c = new RecordingView("c");
  RecordingFrame* frame1 = new RecordingFrame("frame1", &doc);
  RecordingFrame* frame2 = new RecordingFrame("frame2", &doc);

  Windows() {
    main.resize(800, 600);
    auto* splitter = new QSplitter;
    splitter->addWidget(a);
    splitter->addWidget(b);
    frame1->setWidget(splitter);
    frame1->SetActiveView(a);
    frame2->setWidget(c);
    main.MdiArea()->addSubWindow(frame1);
    main.MdiArea()->addSubWindow(frame2);
    doc.AddView(c);
    doc.AddView(a);
    doc.AddView(b);
    main.show();
    frame1->show();
    frame2->show();
    Activate(frame1);
    g_asked.clear();
    g_ran.clear();
  }
  void Activate(QMdiSubWindow* frame) {
    main.MdiArea()->setActiveSubWindow(frame);
    QCOMPARE(main.MdiArea()->currentSubWindow(), frame);
  }
  CCommandRouter& Router() { return main.Commands(); }
};

}  // namespace

class TestCommandRouting : public QObject {
  Q_OBJECT
private slots:
  void chainOrderOfTheActiveWindow() {
    Windows w;
    CCommandUpdate update(kNobody);
    QVERIFY(w.Router().FindHandler(kNobody, update) == nullptr);
    // Active view and its document, the window's other view, the frame, the application, the
    // other window's view, the main window; the application is asked once.
    const std::vector<std::string> expected{"a", "doc", "b", "frame1", "app", "c", "main"};
    QCOMPARE(g_asked, expected);

    g_asked.clear();
    w.Activate(w.frame2);
    w.Router().FindHandler(kNobody, update);
    const std::vector<std::string> other{"c", "doc", "frame2", "app", "a", "b", "main"};
    QCOMPARE(g_asked, other);

    // Without an active child window only the main window and the application are left (and the
    // application's document, which it has none of here).
    g_asked.clear();
    w.main.MdiArea()->removeSubWindow(w.frame1);
    w.main.MdiArea()->removeSubWindow(w.frame2);
    w.Router().FindHandler(kNobody, update);
    const std::vector<std::string> bare{"main", "app"};
    QCOMPARE(g_asked, bare);
    delete w.frame1;
    delete w.frame2;
  }

  void firstHandlerWinsAndOtherWindowsAreReached() {
    Windows w;
    w.c->Handle(kOnlyInOtherWindow);
    QVERIFY(w.Router().Run(kOnlyInOtherWindow));
    QCOMPARE(g_ran, std::vector<std::string>{"c"});

    // Handled by the view of each window, the frame and the application: the active window's
    // view runs it, whichever window is active.
    w.a->Handle(kEverywhere);
    w.c->Handle(kEverywhere);
    w.frame1->Handle(kEverywhere);
    w.app.Handle(kEverywhere);
    g_ran.clear();
    QVERIFY(w.Router().Run(kEverywhere));
    w.Activate(w.frame2);
    QVERIFY(w.Router().Run(kEverywhere));
    QCOMPARE(g_ran, (std::vector<std::string>{"a", "c"}));

    // A handler that disables its command stops the search: the command does not run, and does
    // not fall through to a later target that would enable it.
    w.c->Handle(kDisabled, [](CCommandUpdate& u) { u.Enable(false); });
    w.a->Handle(kDisabled);
    g_ran.clear();
    QVERIFY(!w.Router().Run(kDisabled));
    QVERIFY(!w.Router().Run(kNobody));
    QVERIFY(g_ran.empty());
  }

  void unhandledCommandIsDisabledInMenuAndToolbar() {
    Windows w;
    QMenu menu;
    QToolBar bar;
    w.main.addToolBar(&bar);
    QAction* action = w.Router().Action(kNobody);
    QCOMPARE(w.Router().Action(kNobody), action);  // one action per command id
    menu.addAction(action);
    bar.addAction(action);
    w.Router().WatchMenu(&menu);
    w.Router().WatchToolBar(&bar);
    auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(action));
    QVERIFY(button);
    emit menu.aboutToShow();
    QVERIFY(!action->isEnabled());
    QVERIFY(!button->isEnabled());
    // A click on the disabled button or the action's trigger runs nothing.
    action->trigger();
    QVERIFY(g_ran.empty());

    // Once the other window's view handles it, the idle update enables the button.
    w.c->Handle(kNobody);
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 30000);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(g_ran, std::vector<std::string>{"c"});
  }

  void updateStepSetsTextAndCheckOfTheMenuItem() {
    Windows w;
    bool undoable = true;
    w.b->Handle(kTextual, [&undoable](CCommandUpdate& u) {
      u.Enable(undoable);
      u.SetText(undoable ? QStringLiteral("&Undo Move Node") : QStringLiteral("&Undo"));
      u.SetCheck(undoable);
    });
    QMenu edit;
    QAction* action = w.Router().Action(kTextual);
    w.Router().SetBaseText(kTextual, QStringLiteral("&Undo"));
    edit.addAction(action);
    w.Router().WatchMenu(&edit);
    emit edit.aboutToShow();
    QCOMPARE(edit.actions().front()->text(), QStringLiteral("&Undo Move Node"));
    QVERIFY(action->isEnabled());
    QVERIFY(action->isCheckable() && action->isChecked());
    undoable = false;
    emit edit.aboutToShow();
    QCOMPARE(action->text(), QStringLiteral("&Undo"));
    QVERIFY(!action->isEnabled());
    QVERIFY(!action->isChecked());

    // A handler that sets no text leaves the text the action was made with; closing the view
    // that handled the command disables it again.
    w.b->Handle(kTextual);
    w.Router().Update(kTextual);
    QCOMPARE(action->text(), QStringLiteral("&Undo"));
    QVERIFY(action->isEnabled());
    delete w.b;
    w.Router().Update(kTextual);
    QVERIFY(!action->isEnabled());
  }

  // A key on its way to the shortcuts brings up to date only the command whose shortcut it may
  // be: typed text asks no command at all, Ctrl+Z asks Undo alone, and still finds it in the
  // state of the moment, whether or not a menu showed it since.
  void aKeyAsksOnlyTheCommandOfItsShortcut() {
    Windows w;
    auto* typed = new QLineEdit(w.b);
    typed->show();
    bool undoable = false;
    w.a->Handle(kelvor::cmd::EditUndo, [&undoable](CCommandUpdate& u) { u.Enable(undoable); });
    w.a->setFocusPolicy(Qt::StrongFocus);
    w.main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.main));
    typed->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), typed);
    g_asked.clear();
    g_askedIds.clear();
    QTest::keyClicks(typed, QStringLiteral("Nosy 12"));
    QTest::keyClick(typed, Qt::Key_Z);
    QTest::keyClick(typed, 'P', Qt::ShiftModifier);
    QCOMPARE(typed->text(), QStringLiteral("Nosy 12zP"));
    QCOMPARE(g_askedIds.size(), std::size_t(0));

    w.a->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w.a);
    QTest::keyClick(w.a, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(g_ran.empty());  // Undo was disabled
    for (const int id : g_askedIds) QCOMPARE(id, kelvor::cmd::EditUndo);
    // Its update alone, once: the first target handles it.
    QCOMPARE(g_askedIds.size(), std::size_t(1));
    undoable = true;
    g_askedIds.clear();
    QTest::keyClick(w.a, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(g_ran, std::vector<std::string>{"a"});
    for (const int id : g_askedIds) QCOMPARE(id, kelvor::cmd::EditUndo);
  }
};

QTEST_MAIN(TestCommandRouting)
#include "qtest_command_routing.moc"
