// Run TRANSYT from the menu with a TRANSYT that never ends by itself: the window keeps answering,
// a progress window shows the time that has passed, and its Cancel ends the run at once, with the
// previous results, timings and print text kept as a failed run keeps them. Run TRANSYT For All
// Flow Groups waits behind the same window.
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

namespace {

// A TRANSYT program folder whose TRANSYT waits ten minutes and writes nothing.
std::string HangingTransytFolder(const QTemporaryDir& temp) {
  const std::string folder = temp.path().toStdString() + "/hanging/";
  kelvor::MakeFolders(folder);
  kelvor::WriteFileAtomically(folder + "transyt.exe", "#!/bin/sh\nexec sleep 600\n");
  chmod((folder + "transyt.exe").c_str(), 0755);
  kelvor::CopyFile(std::string(KELVOR_BINARY_DIR) + "/transyt/TRREF.TRS", folder + "TRREF.TRS");
  return folder;
}

// The person at the window: waits for the progress window, reads it, keeps a picture of it and
// presses Cancel; then judges that the run ended within a second of the press.
class CancellingPerson {
public:
  explicit CancellingPerson(QString picture) : m_picture(std::move(picture)) {
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
    m_timer.start();
  }
  bool CancelledAtOnce() {
    const qint64 afterCancel = m_sinceCancel.isValid() ? m_sinceCancel.elapsed() : -1;
    m_timer.stop();
    if (!m_seen) qWarning("No progress window was seen");
    if (!m_elapsedShown.startsWith(QStringLiteral("Elapsed time: 0:0"))) qWarning() << "Shown:" << m_elapsedShown;
    if (afterCancel < 0 || afterCancel >= 1000) qWarning() << "Ended" << afterCancel << "ms after Cancel";
    return m_seen && m_elapsedShown.startsWith(QStringLiteral("Elapsed time: 0:0")) && afterCancel >= 0 &&
           afterCancel < 1000;
  }

private:
  void Look() {
    auto* window = qobject_cast<CTransytRunProgressWindow*>(QApplication::activeModalWidget());
    if (!window || !window->isVisible() || m_seen) return;
    m_seen = true;
    m_elapsedShown = window->findChild<QLabel*>(QStringLiteral("Elapsed"))->text();
    window->grab().save(ArtefactFolder() + QStringLiteral("/") + m_picture);
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("Cancel"));
    m_sinceCancel.start();
    QTest::mouseClick(cancel, Qt::LeftButton);
  }

  QString m_picture;
  QTimer m_timer;
  QElapsedTimer m_sinceCancel;
  QString m_elapsedShown;
  bool m_seen = false;
};

}  // namespace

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

    CancellingPerson person(picture);
    QElapsedTimer runTime;
    runTime.start();
    if (runAll)
      QTest::mouseClick(bar->RunAllButton(), Qt::LeftButton);
    else
      QVERIFY(menu_test::Choose(*app->MainFrame(), {QStringLiteral("Network"), QStringLiteral("Run TRANSYT")}));
    QVERIFY(person.CancelledAtOnce());
    QVERIFY(runTime.elapsed() < 60000);  // far from the ten minutes TRANSYT would take

    // Kept as a failed run keeps them; Run TRANSYT says nothing about it, the run for all flow
    // groups gives its summary as after a failure.
    if (runAll) {
      QCOMPARE(t.prompts->messages.size(), std::size_t(1));
      QVERIFY(t.prompts->messages[0].find("failed to run for 1 Flow Group") != std::string::npos);
    } else {
      QCOMPARE(t.prompts->messages, std::vector<std::string>{});
    }
    QCOMPARE(result->GetRunStatus(), int(CTransytResult::RunFailed));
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
