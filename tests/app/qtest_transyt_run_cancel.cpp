// Run TRANSYT from the menu with a TRANSYT that never ends by itself: the window keeps answering,
// a progress window shows the time that has passed, and its Cancel ends the run at once. The
// cancelled run changes nothing: the previous results, their state, timings and print text stay,
// and it leaves no undo step. Run TRANSYT For All Flow Groups waits behind the same window.
#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <utility>
#include <sys/stat.h>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "menu_test_support.h"
#include "document/kelvor_doc.h"
#include "document/transyt_run_progress.h"
#include "model/flow_groups.h"
#include "model/preferences.h"
#include "model/transyt_results.h"
#include "platform/file_system.h"
#include "run_timings_test_support.h"
#include "standin_test_support.h"
#include "timing/flow_groups_view.h"
#include "transyt_cancel_support.h"

class TestTransytRunCancel : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  // Run TRANSYT from the Network menu, and Run TRANSYT For All Flow Groups from the flow groups
  // window's button (which then runs no further flow group), each with its picture.
  void cancelFromTheProgressWindowEndsTheRunAndKeepsThePreviousResults_data() {
    QTest::addColumn<bool>("runAll");
    QTest::addColumn<QString>("picture");
    QTest::newRow("Run TRANSYT") << false << QStringLiteral("transyt_run_progress.png");
    QTest::newRow("Run TRANSYT For All Flow Groups") << true << QStringLiteral("transyt_run_all_progress.png");
  }

  void cancelFromTheProgressWindowEndsTheRunAndKeepsThePreviousResults() {
    QFETCH(bool, runAll);
    QFETCH(QString, picture);
    TestServices t = MakeTestServices();
    FakeFileDialogView* dialogs = nullptr;
    std::unique_ptr<CKelvorApp> app = StartAppWithDialogs(t, dialogs);
    QVERIFY(QTest::qWaitForWindowExposed(app->MainFrame()));
    QTemporaryDir temp;
    UseStandInTransyt(temp);
    CKelvorDoc* doc = ImportRunnableGoldenDeck(*app);
    QVERIFY(doc);

    // A run that ends well: its results are the ones to keep.
    QVERIFY(menu_test::Choose(*app->MainFrame(), {QStringLiteral("Network"), QStringLiteral("Run TRANSYT")}));
    const CTransytResult* result = doc->GetCurrentTransytResult();
    QVERIFY(result && result->HasResults());
    const int sets = result->GetResultSetCount();
    const std::string printText = result->GetPrtText();
    const std::vector<int> offsets = Offsets(doc);
    const int statusBefore = result->GetRunStatus();
    // Saved: a cancelled run must not mark it changed again.
    doc->SetModifiedFlag(false);
    const int stepsBefore = doc->CountUndoSteps();

    Preferences().TranV11Dir = HangingTransytFolder(temp);
    doc->RefreshValidation();
    CFlowGroupsDialogBar* bar = nullptr;
    if (runAll) {
      QVERIFY(menu_test::Choose(*app->MainFrame(),
                                {QStringLiteral("View"), QStringLiteral("Show Traffic Flow Groups View")}));
      bar = app->MainFrame()->findChild<CFlowGroupsDialogBar*>();
      QVERIFY(bar && bar->isVisible());
    }
    t.prompts->messages.clear();

    CancellingPerson person(ArtefactFolder() + QStringLiteral("/") + picture);
    QElapsedTimer runTime;
    runTime.start();
    if (runAll)
      QTest::mouseClick(bar->RunAllButton(), Qt::LeftButton);
    else
      QVERIFY(menu_test::Choose(*app->MainFrame(), {QStringLiteral("Network"), QStringLiteral("Run TRANSYT")}));
    QVERIFY(person.CancelledAtOnce());
    QVERIFY(runTime.elapsed() < 60000);  // far from the ten minutes TRANSYT would take

    // A cancelled run changes nothing and says nothing: no undo step, no mark of a change, the
    // results and their state as they were. Run TRANSYT For All Flow Groups stops there.
    QCOMPARE(t.prompts->messages, std::vector<std::string>{});
    QCOMPARE(result->GetRunStatus(), statusBefore);
    QCOMPARE(doc->CountUndoSteps(), stepsBefore);
    QVERIFY(!doc->HasPendingCheckpoint());
    QVERIFY(!doc->IsModified());
    QVERIFY(result->HasResults());
    QCOMPARE(result->GetResultSetCount(), sets);
    QCOMPARE(result->GetPrtText(), printText);
    QCOMPARE(Offsets(doc), offsets);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The main window is the active one again, to go on typing where the run was started.
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(app->MainFrame()));
  }
};

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  TestTransytRunCancel test;
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_transyt_run_cancel.moc"
