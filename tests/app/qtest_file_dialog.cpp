// The desktop file dialog, driven offscreen: the embed-results check box of a save dialog,
// and a change of file type that fixes the name box and the check box.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/qt_file_dialog.h"
#include "app_test_support.h"
#include "model/preferences.h"

// Drives the real desktop file dialog by running code while its modal call is blocking. Each test
// fills a CKelvorFileDialog, arranges a timer callback, then calls DoModal; the callback finds the
// active window, works its widgets and closes it, and the test afterwards checks the return value
// and what was written back to the CKelvorFileDialog. The last test first runs the application
// against a fake view that records the folder each dialog was given, then shows the same folder in
// the real dialog. The callback must be set up before DoModal, which returns only when the dialog
// has ended.
class TestFileDialog : public QObject {
  Q_OBJECT
private slots:
  void saveDialogOffersTheEmbedBoxAndFollowsTheType() {
    QTemporaryDir dir;
    CKelvorFileDialog dialog(false, nullptr, nullptr);
    dialog.m_title = "Save As";
    dialog.AddEntry({"Kelvor 2.2.x.x Files (*.kvr)", "*.kvr", 3, "kvr", true});
    dialog.AddEntry({"TRANSYT 12 Files (*.dat)", "*.dat", 1, "dat", false});
    // Filter indexes count from 1 while the combo box counts from 0: 1 here is the *.kvr entry,
    // and choosing combo row 1 below comes back as m_nFilterIndex 2.
    dialog.m_nFilterIndex = 1;
    dialog.m_bEmbedResults = true;
    dialog.m_fileName = (dir.path() + "/plan.kvr").toStdString();

    // Each flag starts at the opposite of what is expected. A QVERIFY that fails inside the lambda
    // leaves only the lambda, so a value that was never read still fails the checks after DoModal.
    bool checkedAtStart = false, enabledAfterChange = true, checkedAfterChange = true;
    QString nameAfterChange;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(box);
      auto* embed = box->findChild<QCheckBox*>();
      QVERIFY(embed);
      QCOMPARE(embed->text(), QStringLiteral("Embed TRANSYT results (for use in Kelvor Reader)"));
      checkedAtStart = embed->isChecked() && embed->isEnabled();
      auto* types = box->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      QVERIFY(types);
      // Setting the index from code does not emit activated or textActivated, which Qt keeps for a
      // user's choice, so both are emitted by hand after it.
      types->setCurrentIndex(1);
      emit types->activated(1);  // what a choice in the list sends
      emit types->textActivated(types->itemText(1));
      auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      nameAfterChange = name->text();
      enabledAfterChange = embed->isEnabled();
      checkedAfterChange = embed->isChecked();
      // QFileDialog declares accept() protected, so it is invoked by name through the meta-object;
      // the direct connection runs it before the lambda returns.
      QMetaObject::invokeMethod(box, "accept", Qt::DirectConnection);
    });
    CQtFileDialogView view;
    QVERIFY(view.DoModal(dialog));
    QVERIFY(checkedAtStart);
    QCOMPARE(nameAfterChange, QStringLiteral("plan.dat"));
    QVERIFY(!enabledAfterChange && !checkedAfterChange);
    QCOMPARE(dialog.m_nFilterIndex, 2);
    QVERIFY(!dialog.m_bEmbedResults);
    QCOMPARE(QString::fromStdString(dialog.m_fileName), dir.path() + "/plan.dat");
  }

  // Choosing an existing file to save over asks first, and says when that file is read-only;
  // No goes back to the dialog, Yes takes the file.
  void replacingAReadOnlyFileSaysItIsReadOnly() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/plan.kvr";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    CKelvorFileDialog dialog(false, nullptr, nullptr);
    dialog.m_title = "Save As";
    dialog.AddEntry({"Kelvor 2.2.x.x Files (*.kvr)", "*.kvr", 3, "kvr", true});
    dialog.m_nFilterIndex = 1;
    dialog.m_fileName = path.toStdString();

    QStringList questions;
    int dialogsShown = 0;
    QTimer driver;
    driver.setInterval(20);
    // A repeating timer, because the run passes through several windows: file dialog, question,
    // file dialog again, question. The test dialogsShown == questions.size() lets the name be
    // typed once per showing: 0 == 0 types it, 1 against 0 waits for the question, 1 == 1 types it
    // again after No.
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // Recorded before the button is picked, since the new size decides the answer: 1 presses
        // No, 2 presses Yes.
        questions << box->text();
        // No the first time, Yes the second.
        QTest::mouseClick(box->button(questions.size() == 1 ? QMessageBox::No : QMessageBox::Yes), Qt::LeftButton);
      } else if (auto* files = qobject_cast<QFileDialog*>(modal); files && files->isVisible() &&
                 dialogsShown == questions.size()) {
        ++dialogsShown;
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("plan.kvr"));
        QTest::keyClick(name, Qt::Key_Return);
      }
    });
    driver.start();
    CQtFileDialogView view;
    QVERIFY(view.DoModal(dialog));
    driver.stop();
    QCOMPARE(dialogsShown, 2);
    QCOMPARE(questions.size(), 2);
    // ReplaceQuestion gives a different text for the same path once the permissions change, so the
    // expected text must be fetched while the file is still read-only.
    QCOMPARE(questions[0], QString::fromStdString(CQtFileDialogView::ReplaceQuestion(path.toStdString())));
    QVERIFY2(questions[0].contains(QStringLiteral("read-only")), qPrintable(questions[0]));
    QCOMPARE(QString::fromStdString(dialog.m_fileName), path);
    // A file that may be written is asked about without it.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(CQtFileDialogView::ReplaceQuestion(path.toStdString()), path.toStdString() + " already exists.\nDo you want to replace it?");
  }

  void openDialogHasNoEmbedBoxAndCancelIsFalse() {
    CKelvorFileDialog dialog(true, nullptr, nullptr);
    dialog.AddEntry({"Kelvor 2 Files (*.kvr)", "*.kvr", 1, "kvr", false});
    bool hasBox = true;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(box);
      // Searched by type alone, so a check box of any name or text in the dialog would fail the
      // test.
      hasBox = box->findChild<QCheckBox*>() != nullptr;
      box->reject();
    });
    CQtFileDialogView view;
    QVERIFY(!view.DoModal(dialog));
    QVERIFY(!hasBox);
  }

  // Open and Import start in the folder of the file last chosen, also after a restart; a
  // proposed name with a folder of its own shows that folder.
  void dialogsStartWhereTheUserLastWas() {
    QTemporaryDir plans, decks;
    // The subfolder has to exist on disk, as the real dialog at the end is expected to open in it.
    QVERIFY(QDir().mkpath(decks.path() + "/2026"));
    // Folders are compared as plain strings ending in a slash; absolutePath() gives none, which is
    // why one is appended to it further down.
    const std::string plansFolder = (plans.path() + "/").toStdString();
    const std::string decksFolder = (decks.path() + "/2026/").toStdString();
    std::string kept;
    {
      // The block ends the first application completely, so only the string in kept reaches the
      // second one. The services are declared before the application and therefore outlive it.
      auto t = MakeTestServices();
      FakeFileDialogView* dialogs = nullptr;
      auto app = StartAppWithDialogs(t, dialogs);
      dialogs->steps.push_back({true, {}, plansFolder + "net.kvr", {}});
      app->OnOpen();
      // The recorded folder is the one the dialog started in, so each choice shows up one dialog
      // later: empty first, then the folder of net.kvr, then that of town.dat.
      QCOMPARE(dialogs->Last().folder, std::string());
      dialogs->steps.push_back({true, {2}, decksFolder + "town.dat", {}});
      app->OnImportTransytFile();
      QCOMPARE(dialogs->Last().folder, plansFolder);
      dialogs->steps.push_back({false, {}, {}, {}});
      app->OnOpen();
      QCOMPARE(dialogs->Last().folder, decksFolder);
      app->ExitInstance(0);
      kept = t.user->ReadString(CKelvorAppBase::kLastFolderSection, CKelvorAppBase::kLastFolderKey);
      QCOMPARE(kept, decksFolder);
    }
    auto t = MakeTestServices();
    // Written into fresh services before the application starts, which is how a restart with a
    // remembered folder is imitated.
    t.user->Write(CKelvorAppBase::kLastFolderSection, CKelvorAppBase::kLastFolderKey, kept);
    FakeFileDialogView* dialogs = nullptr;
    auto app = StartAppWithDialogs(t, dialogs);
    app->OnImportTransytFile();
    QCOMPARE(dialogs->Last().folder, decksFolder);

    // The desktop dialog opens in the folder.
    CKelvorFileDialog dialog(true, nullptr, nullptr);
    dialog.AddEntry({"Kelvor 2 Files (*.kvr)", "*.kvr", 1, "kvr", false});
    // No file name is set, so the folder alone decides where the dialog opens.
    dialog.m_folder = decksFolder;
    QString shown;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(box);
      shown = box->directory().absolutePath() + "/";
      box->reject();
    });
    CQtFileDialogView view;
    QVERIFY(!view.DoModal(dialog));
    QCOMPARE(shown.toStdString(), decksFolder);
  }
};

QTEST_MAIN(TestFileDialog)
#include "qtest_file_dialog.moc"
