// The windows' lifetimes, for the sanitizers above all (the test command's short sanitizer run
// builds and runs this program): every window kind of the View menu opened on one network and
// closed by its caption's close button in many orders (each kind once closed first of all and once
// last), and the program closed with every window open, with an edit pending (the save question
// answered No, and Cancel first), and with a refused value held in its field. A window or a
// connection that outlives what it calls shows here as a use after free.
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "menu_test_support.h"
#include "model/nodes.h"
#include "properties/node_properties_view.h"
#include "properties/node_property_pages.h"
#include "standin_test_support.h"
#include "window_test_support.h"

namespace {

// Every "Show ... View" item of the View menu: the window kinds a person opens.
const QStringList kViewItems = {QStringLiteral("Show Network Layout View"),
                                QStringLiteral("Show Stage Timings View"),
                                QStringLiteral("Show Stage Sequence View"),
                                QStringLiteral("Show Stage View"),
                                QStringLiteral("Show Link Intergreens View"),
                                QStringLiteral("Show Phase Intergreen Converter Tool"),
                                QStringLiteral("Show TRANSYT Card View"),
                                QStringLiteral("Show Traffic Flow Groups View"),
                                QStringLiteral("Show Cycletime Optimisation View"),
                                QStringLiteral("Show Time-Distance Diagram View"),
                                QStringLiteral("Show Route Definition View"),
                                QStringLiteral("Show TRANSYT Graphs View"),
                                QStringLiteral("Show Error View"),
                                QStringLiteral("Show PRT Viewer"),
                                QStringLiteral("Report Builder..."),
                                QStringLiteral("Show Undo History View"),
                                QStringLiteral("Show Print Page Properties")};

struct CRunningProgram {
  TestServices t = MakeTestServices();
  FakeFileDialogView* dialogs = nullptr;
  std::unique_ptr<CKelvorApp> app = StartAppWithDialogs(t, dialogs);
  CKelvorDoc* doc = nullptr;

  // The golden network with a signalled node selected, so that the node windows have a node.
  bool Open() {
    if (!QTest::qWaitForWindowExposed(app->MainFrame())) return false;
    doc = ImportGoldenDeck(*app);
    if (!doc) return false;
    for (const auto& [number, node] : doc->GetNetwork().GetNodes()->ByNumber())
      if (static_cast<CKelvorNode*>(node)->IsSignalled()) {
        doc->SelectNode(static_cast<CKelvorNode*>(node));
        break;
      }
    return true;
  }
  QMdiArea* Area() const { return app->MainFrame()->MdiArea(); }
  // Opens every window kind from the View menu; the kinds the menu does not offer are named.
  QStringList OpenEveryWindow() {
    QStringList missing;
    for (const QString& item : kViewItems)
      if (!menu_test::Choose(*app->MainFrame(), {QStringLiteral("View"), item})) missing << item;
    QApplication::processEvents();
    return missing;
  }
  QList<QMdiSubWindow*> Windows() const {
    QList<QMdiSubWindow*> open;
    for (QMdiSubWindow* w : Area()->subWindowList(QMdiArea::CreationOrder))
      if (w->isVisible()) open << w;
    return open;
  }
  // A press on the window's close button, as the mouse does it.
  static void CloseByCaption(QMdiSubWindow* window) {
    if (window->isMinimized() || window->isMaximized()) window->showNormal();
    window_test::ClickCaption(window, window_test::CaptionButton(window, QStyle::SC_TitleBarCloseButton).center());
    QApplication::processEvents();
  }
};

}  // namespace

class TestWindowLifetime : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  // Rotation r closes the windows in creation order starting from the r-th: each kind is closed
  // once while every other window is open and once as the last one. Nothing was edited, so no
  // window asks anything; the next round opens the network again.
  void everyWindowKindClosedFirstAndLast() {
    CRunningProgram p;
    QVERIFY(p.Open());
    QCOMPARE(p.OpenEveryWindow(), QStringList());
    const int kinds = int(p.Windows().size());
    QVERIFY2(kinds >= 15, qPrintable(QString::number(kinds)));
    for (int r = 0; r < kinds; ++r) {
      if (r > 0) {
        QVERIFY(p.Open());
        QCOMPARE(p.OpenEveryWindow(), QStringList());
      }
      const QList<QMdiSubWindow*> windows = p.Windows();
      QCOMPARE(int(windows.size()), kinds);
      const std::size_t asked = p.t.prompts->questions.size();
      QList<QPointer<QMdiSubWindow>> order;
      for (int i = 0; i < kinds; ++i) order << windows[(r + i) % kinds];
      for (const QPointer<QMdiSubWindow>& w : order)
        if (w && w->isVisible()) CRunningProgram::CloseByCaption(w);
      QTRY_VERIFY(p.Windows().isEmpty());
      QCOMPARE(p.t.prompts->questions.size(), asked);
    }
  }

  // The program closed from its File menu with every window open and an edit not saved: Cancel
  // keeps it running with every window; No closes it; then the program object goes.
  void programClosedWithAnEditPending() {
    CRunningProgram p;
    QVERIFY(p.Open());
    QCOMPARE(p.OpenEveryWindow(), QStringList());
    const int open = int(p.Windows().size());
    p.doc->GetNetwork().SetTimePeriod(p.doc->GetNetwork().GetTimePeriod() + 60, true);
    p.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QVERIFY(p.doc->IsModified());
    const std::size_t asked = p.t.prompts->questions.size();
    p.t.prompts->yesNoCancel.push_back(CUserPrompts::Answer::Cancel);
    QVERIFY(menu_test::Choose(*p.app->MainFrame(), {QStringLiteral("File"), QStringLiteral("Exit")}));
    QCOMPARE(p.t.prompts->questions.size(), asked + 1);
    QVERIFY(p.app->MainFrame()->isVisible());
    QCOMPARE(int(p.Windows().size()), open);
    p.t.prompts->yesNoCancel.push_back(CUserPrompts::Answer::No);
    QVERIFY(menu_test::Choose(*p.app->MainFrame(), {QStringLiteral("File"), QStringLiteral("Exit")}));
    QCOMPARE(p.t.prompts->questions.size(), asked + 2);
    QTRY_VERIFY(!p.app->MainFrame()->isVisible());
    p.app.reset();
  }

  // The program object goes while every window is still open (as at the end of a run that the
  // session ends): the windows close after the main window's own parts.
  void programGoesWithEveryWindowOpen() {
    CRunningProgram p;
    QVERIFY(p.Open());
    QCOMPARE(p.OpenEveryWindow(), QStringList());
    p.doc->GetNetwork().SetTimePeriod(p.doc->GetNetwork().GetTimePeriod() + 60, true);
    p.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    p.app.reset();
  }

  // A refused node number held in its field (red, selected, with the focus) when the program is
  // closed and goes: the field's focus-out on the way must not reach parts already gone.
  void programClosedWithARefusalShowing() {
    CRunningProgram p;
    QVERIFY(p.Open());
    QCOMPARE(p.OpenEveryWindow(), QStringList());
    QVERIFY(menu_test::Choose(*p.app->MainFrame(), {QStringLiteral("View"), QStringLiteral("Show Network Layout View")}));
    auto* pane = p.app->MainFrame()->findChild<CNodePropertiesView*>();
    QVERIFY(pane && pane->isVisible());
    auto* number = qobject_cast<QLineEdit*>(
        pane->GetNodeSheet()->GetGeneralPage().FindControl(CNodePropertyPageGeneral::IdNodeNumber));
    QVERIFY(number);
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("abc"));
    QTest::keyClick(number, Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(p.t.prompts->messages.size(), std::size_t(1));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(number));
    p.t.prompts->yesNoCancel.push_back(CUserPrompts::Answer::No);
    p.app->MainFrame()->close();
    QApplication::processEvents();
    p.app.reset();
  }
};

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  TestWindowLifetime test;
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_window_lifetime.moc"
