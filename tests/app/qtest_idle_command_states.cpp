// The program while nobody touches it: the toolbars' states and the auto-save's tick run only
// after something happened, never on a timer of their own, and the toolbars still show the right
// states when something changes without any input (a TRANSYT run that ends, a recovery copy that
// fails).
#include <QAction>
#include <cerrno>
#include <chrono>
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_frame.h"
#include "app/status_panes.h"
#include "document/auto_save_manager.h"
#include "document/command_router.h"
#include "model/preferences.h"
#include "model/transyt_results.h"
#include "transyt/transyt_runner.h"
#include "../transyt/runnable_network.h"
#include "undo_test_support.h"
#include "viewcore/command_table.h"

class TestIdleCommandStates : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }
  void cleanup() { RemoveTransytInstanceFolders(); }

  // With a document that has nothing to save, one tick of the auto-save stops it and the toolbars'
  // update is not asked for again: nothing wakes the program. A change asks for both again.
  void idleProgramRunsNoTimerOfItsOwn() {
    UndoApp a;
    QVERIFY(a.app->NewDocument());
    CKelvorDoc* doc = a.Doc();
    CCommandRouter& router = a.app->MainFrame()->Commands();
    QVERIFY(!doc->IsModified());
    a.app->OnIdle();
    QVERIFY(!a.app->IsIdleTickRunning());
    QTRY_VERIFY(!router.IsUpdatePending());

    // An edit: the toolbars follow it, and the tick runs until its copy is written.
    a.SetCycleTime("Edit Cycle Time", 90);
    QVERIFY(router.IsUpdatePending());
    QVERIFY(a.app->IsIdleTickRunning());
    QTRY_VERIFY(!router.IsUpdatePending());
    QVERIFY(a.app->MainFrame()->Commands().FindAction(kelvor::cmd::EditUndo)->isEnabled());

    // Saved: nothing left to save, and the next tick stops.
    doc->SetModifiedFlag(false);
    a.app->OnIdle();
    QVERIFY(!a.app->IsIdleTickRunning());
  }

  // A TRANSYT run ends and Select Result Set becomes available: its toolbar button shows it
  // without a key or a click.
  void toolbarFollowsARunThatEndsWithoutInput() {
    UndoApp a;
    QTemporaryDir temp;
    UseStandInTransyt(temp.path().toStdString());
    QVERIFY(a.app->NewDocument());
    CKelvorDoc* doc = a.Doc();
    runnable_network::Build(doc->GetNetwork(), doc->GetNetwork().GetCurrentFlowGroupId());
    doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    CCommandRouter& router = a.app->MainFrame()->Commands();
    QAction* resultSet = router.FindAction(kelvor::cmd::SelectResultSet);
    QVERIFY(resultSet);
    QTRY_VERIFY(!router.IsUpdatePending());
    QVERIFY(!resultSet->isEnabled());

    // The run, as its end reaches the program: no input event on the way.
    QVERIFY2(doc->RunTransytQuietly(), "the stand-in TRANSYT runs on the fixture");
    doc->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintTransytResults);
    QVERIFY(HasTransytResults(doc->GetCurrentTransytResult()));
    QTRY_VERIFY(resultSet->isEnabled());
  }

  // Another program puts something on the clipboard: the update is asked for (Paste's state may
  // follow the clipboard).
  void clipboardChangeAsksForAnUpdate() {
    UndoApp a;
    QVERIFY(a.app->NewDocument());
    CCommandRouter& router = a.app->MainFrame()->Commands();
    QTRY_VERIFY(!router.IsUpdatePending());
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    QTRY_VERIFY(router.IsUpdatePending());
  }

  // A recovery copy that cannot be written: the status bar says so at once, with no input, and
  // the tick keeps running so that it is tried again; once a copy is written the notice goes, and
  // the tick after it, with nothing left to save, stops.
  void failingRecoveryCopyIsShownAndTriedAgain() {
    UndoApp a;
    QVERIFY(a.app->NewDocument());
    bool fail = true;
    int writes = 0;
    a.app->SetRecoveryWriter([&](const std::string&, const std::string&) {
      ++writes;
      if (!fail) return true;
      errno = ENOSPC;
      return false;
    });
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    a.app->SetClock([&now] { return now; });
    CKelvorStatusBar* bar = a.app->MainFrame()->KelvorStatusBar();
    QVERIFY(bar);
    const auto notice = [bar] { return bar->PaneText(CKelvorStatusBar::kMessagePane); };
    const auto copyDue = [&] {
      now += CAutoSaveManager::kSaveInterval + std::chrono::seconds(1);
      a.app->OnIdle();
      a.app->FinishRecoveryCopy();
    };
    a.SetCycleTime("Edit Cycle Time", 90);
    QVERIFY(a.app->IsIdleTickRunning());
    copyDue();
    QCOMPARE(writes, 1);
    QVERIFY2(notice().startsWith(QStringLiteral("Recovery copies cannot be written: ")), qPrintable(notice()));
    QCOMPARE(a.Prompts().messages.size(), size_t(1));
    QVERIFY(a.app->IsIdleTickRunning());
    a.app->OnIdle();
    QVERIFY(a.app->IsIdleTickRunning());

    fail = false;
    copyDue();
    QCOMPARE(writes, 2);
    QCOMPARE(notice(), QStringLiteral("Ready"));
    a.app->OnIdle();
    QVERIFY(!a.app->IsIdleTickRunning());
    QCOMPARE(writes, 2);
  }
};

QTEST_MAIN(TestIdleCommandStates)
#include "qtest_idle_command_states.moc"
