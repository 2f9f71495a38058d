// Run TRANSYT from the menu with a TRANSYT that never ends by itself: the window keeps answering,
// a progress window shows the time that has passed, and its Cancel ends the run at once, with the
// previous results, timings and print text kept as a failed run keeps them.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "menu_test_support.h"
#include "document/kelvor_doc.h"
#include "document/transyt_run_progress.h"
#include "model/preferences.h"
#include "model/transyt_results.h"
#include "platform/file_system.h"
#include "standin_test_support.h"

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

}  // namespace

class TestTransytRunCancel : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void cancelFromTheProgressWindowEndsTheRunAndKeepsThePreviousResults() {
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
    t.prompts->messages.clear();

    Preferences().TranV11Dir = HangingTransytFolder(temp);
    doc->RefreshValidation();

    // The person at the window: waits for the progress window, reads it, presses Cancel.
    QElapsedTimer sinceCancel;
    QString elapsedShown;
    bool seen = false;
    QTimer person;
    person.setInterval(20);
    connect(&person, &QTimer::timeout, this, [&] {
      auto* window = qobject_cast<CTransytRunProgressWindow*>(QApplication::activeModalWidget());
      if (!window || !window->isVisible() || seen) return;
      seen = true;
      elapsedShown = window->findChild<QLabel*>(QStringLiteral("Elapsed"))->text();
      window->grab().save(ArtefactFolder() + QStringLiteral("/transyt_run_progress.png"));
      auto* cancel = window->findChild<QPushButton*>(QStringLiteral("Cancel"));
      sinceCancel.start();
      QTest::mouseClick(cancel, Qt::LeftButton);
    });
    person.start();
    QElapsedTimer runTime;
    runTime.start();
    QVERIFY(menu_test::Choose(*app->MainFrame(), {QStringLiteral("Network"), QStringLiteral("Run TRANSYT")}));
    const qint64 afterCancel = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    person.stop();

    QVERIFY(seen);
    QVERIFY2(elapsedShown.startsWith(QStringLiteral("Elapsed time: 0:0")), qPrintable(elapsedShown));
    QVERIFY2(afterCancel >= 0 && afterCancel < 1000, qPrintable(QString::number(afterCancel)));
    QVERIFY(runTime.elapsed() < 60000);  // far from the ten minutes TRANSYT would take

    // Kept as a failed run keeps them, and nothing to read about it.
    QCOMPARE(t.prompts->messages, std::vector<std::string>{});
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
