// The main window as the program starts it, and a screenshot of it kept as a test
// artefact: under Xvfb when xvfb-run is installed (the test runs itself again there,
// with the desktop start-up), else grabbed offscreen.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "menu_test_support.h"
#include "model/flow_groups.h"
#include "model/preferences.h"

namespace {

const QString kTitle = QStringLiteral("Kelvor 2.13");
// With the blank document's first window, the network layout window, active.
const QString kStartTitle = kTitle + QStringLiteral(" - New Kelvor 2 File 1");

QStringList MenuTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->isVisible()) texts << a->text();
  return texts;
}

QMenu* TopMenu(QMainWindow& w, const QString& title) {
  for (QAction* a : w.menuBar()->actions())
    if (a->text() == title) return a->menu();
  return nullptr;
}

// Picture is not one flat colour (the window was really drawn).
bool HasContent(const QImage& image) {
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); y += 7)
    for (int x = 0; x < image.width(); x += 7)
      if (image.pixel(x, y) != first) return true;
  return false;
}

}  // namespace

class TestMainFrame : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void startsAsTitledMdiWindowWithMenus() {
    auto t = MakeTestServices();
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    CMainFrame* frame = app.MainFrame();
    QVERIFY(frame);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QCOMPARE(frame->windowTitle(), kStartTitle);
    QVERIFY(qobject_cast<QMdiArea*>(frame->centralWidget()));

    QMenu* file = TopMenu(*frame, "&File");
    QVERIFY(file);
    const QStringList fileItems = MenuTexts(file);
    for (const char* item : {"&New", "&Open...", "Import &TRANSYT File...", "&Save",
                             "Save &As...", "Save wit&h TRANSYT Results...", "&Export TRANSYT File...",
                             "P&rint Setup...", "E&xit"})
      QVERIFY2(fileItems.contains(QString::fromUtf8(item)), item);
    // The shortcut shown beside an item is its action's own (no text repeats it by hand).
    for (QAction* action : file->actions())
      if (action->text() == "&New") QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    QVERIFY(TopMenu(*frame, "&View"));
    QVERIFY(TopMenu(*frame, "&Window"));
    QMenu* help = TopMenu(*frame, "&Help");
    QVERIFY(help);
    QCOMPARE(MenuTexts(help), (QStringList{"&User Guide...", "&About Kelvor..."}));
    // A blank document is made at start-up by default; the status bar shows its state.
    QCOMPARE(frame->PaneText(CMainFrame::kPaneTransytStatus), QStringLiteral("No TRANSYT results"));
    QVERIFY(app.GetDocument());
    QCOMPARE(QString::fromStdString(app.GetDocument()->GetTitle()), QStringLiteral("New Kelvor 2 File 1"));
  }

  void menuCommandsFollowTheDocument() {
    auto t = MakeTestServices();
    t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    CMainFrame* frame = app.MainFrame();
    QMenu* file = TopMenu(*frame, "&File");
    auto item = [file](const QString& text) -> QAction* {
      for (QAction* a : file->actions())
        if (a->text() == text) return a;
      return nullptr;
    };
    // Without a document only the application's commands are there to run.
    emit file->aboutToShow();
    QVERIFY(item("&New")->isEnabled());
    QVERIFY(item("&Open...")->isEnabled());
    for (const char* text : {"&Save", "Save &As...", "Save wit&h TRANSYT Results...", "&Export TRANSYT File..."})
      QVERIFY2(!item(QString::fromUtf8(text))->isEnabled(), text);
    item("&New")->trigger();
    QVERIFY(app.GetDocument());
    emit file->aboutToShow();
    QVERIFY(item("&Save")->isEnabled());
    QVERIFY(item("Save &As...")->isEnabled());

    // Recent files appear as numbered items of their own commands.
    app.AddToRecentFileList("/work/a&b.kvr");
    emit file->aboutToShow();
    QAction* recent = item(QStringLiteral("&1 /work/a&&b.kvr"));
    QVERIFY(recent);
    QVERIFY(recent->isEnabled());

    // The status bar item carries a check that follows the status bar.
    QMenu* view = TopMenu(*frame, "&View");
    QAction* statusBar = view->actions().front();
    emit view->aboutToShow();
    QVERIFY(statusBar->isChecked());
    statusBar->trigger();
    QVERIFY(frame->statusBar()->isHidden());
    QVERIFY(!statusBar->isChecked());
  }

  // The Window menu lists the open windows by their titles, the current one ticked; choosing one
  // brings it forward. "Report Builder..." is there too.
  void windowMenuListsTheOpenWindows() {
    auto t = MakeTestServices();
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    CMainFrame* frame = app.MainFrame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QVERIFY(menu_test::Choose(*frame, {"View", "Show Traffic Flow Groups View"}));
    QVERIFY(menu_test::Choose(*frame, {"View", "Show Error View"}));
    const QList<QMdiSubWindow*> windows = frame->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    QCOMPARE(windows.size(), 3);
    QCOMPARE(frame->MdiArea()->currentSubWindow(), windows[2]);

    QMenu* window = menu_test::OpenMenu(*frame, "Window");
    QVERIFY(window);
    QStringList listed;
    QList<bool> ticked;
    for (QAction* a : window->actions()) {
      if (!a->isSeparator() && a->text().startsWith(QLatin1Char('&')) && a->text().at(1).isDigit()) {
        listed << a->text();
        ticked << a->isChecked();
      }
    }
    QVERIFY(menu_test::FindItem(window->actions(), "Report Builder..."));
    QCOMPARE(listed, (QStringList{"&1 " + windows[0]->windowTitle(), "&2 " + windows[1]->windowTitle(),
                                  "&3 " + windows[2]->windowTitle()}));
    QCOMPARE(ticked, (QList<bool>{false, false, true}));
    menu_test::CloseMenus();

    // The first window (the network layout window) chosen from the list comes forward.
    QVERIFY(menu_test::Choose(*frame, {"Window", "1 " + windows[0]->windowTitle()}));
    QCOMPARE(frame->MdiArea()->currentSubWindow(), windows[0]);
    window = menu_test::OpenMenu(*frame, "Window");
    QVERIFY(menu_test::FindItem(window->actions(), "1 " + windows[0]->windowTitle())->isChecked());
    menu_test::CloseMenus();
    // The report builder from the Window menu.
    QVERIFY(menu_test::Choose(*frame, {"Window", "Report Builder..."}));
    QCOMPARE(frame->MdiArea()->subWindowList().size(), 4);
  }

  void noDocumentWhenBlankFileOnStartUpIsOff() {
    auto t = MakeTestServices();
    t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    QVERIFY(!app.GetDocument());
    QVERIFY(app.MainFrame()->MdiArea()->subWindowList().isEmpty());
  }

  void statusPaneTextsChangeOnlyForKnownPanes() {
    auto t = MakeTestServices();
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    app.MainFrame()->SetPaneText(CMainFrame::kPaneErrorStatus, "Network OK");
    app.MainFrame()->SetPaneText(12345, "ignored");
    QCOMPARE(app.MainFrame()->PaneText(CMainFrame::kPaneErrorStatus), QStringLiteral("Network OK"));
    QCOMPARE(app.MainFrame()->PaneText(12345), QString());
  }

  void exitSavesTheSettings() {
    auto t = MakeTestServices();
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    Preferences().DefCycleTime = 90;
    app.AddToRecentFileList("/work/net.kvr");
    QCOMPARE(app.ExitInstance(0), 0);
    QCOMPARE(t.user->ReadString("Network", "DefCycleTime"), std::string("90"));
    QCOMPARE(t.user->ReadString("Recent File List", "File1"), std::string("/work/net.kvr"));
    QCOMPARE(t.machine->ReadString("Kelvor/Transyt", "TranV12Dir"), std::string("/opt/transyt/"));
  }

  void screenshotOfTheMainWindow() {
    const QString png = QDir(ArtefactFolder()).filePath(QStringLiteral("main_window.png"));
    QFile::remove(png);
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (!xvfbRun.isEmpty()) {
      // The program's own start-up on a private home, on a real X server.
      QTemporaryDir home;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("QT_QPA_PLATFORM", "xcb");
      env.insert("XDG_CONFIG_HOME", home.filePath("config"));
      env.insert("XDG_CACHE_HOME", home.filePath("cache"));
      // The X11 platform's D-Bus library keeps a buffer to the end; not ours to report.
      env.insert("LSAN_OPTIONS", "detect_leaks=0");
      QProcess child;
      child.setProcessEnvironment(env);
      child.setProcessChannelMode(QProcess::MergedChannels);
      child.start(xvfbRun, {"-a", "-s", "-screen 0 1280x1024x24", QCoreApplication::applicationFilePath(),
                            "--grab-screen", png});
      QVERIFY(child.waitForFinished(120000));
      QVERIFY2(child.exitCode() == 0, child.readAll().constData());
      // The start-up made the private cache folder for TRANSYT runs.
      QFileInfo cache(home.filePath("cache/Dravemoor/Kelvor 2/Transyt"));
      QVERIFY(cache.isDir());
      QCOMPARE(int(cache.permissions() & (QFile::ReadGroup | QFile::ReadOther)), 0);
      // Exit wrote the settings to the user's config folder, the TRANSYT folders to the
      // machine-wide file beside it; the default TRANSYT folder is the stand-in's.
      QSettings user(home.filePath("config/Dravemoor/Kelvor 2.ini"), QSettings::IniFormat);
      QCOMPARE(user.value("MainWindow/BlankFileOnStartUp").toString(), QStringLiteral("1"));
      QSettings machine(home.filePath("config/Dravemoor/AppData.ini"), QSettings::IniFormat);
      QCOMPARE(machine.value("Kelvor/Transyt/TranV12Dir").toString(),
               QStringLiteral(KELVOR_BINARY_DIR "/transyt/"));
      QCOMPARE(machine.value("Kelvor/Transyt/TranV12ExeName").toString(), QStringLiteral("transyt.exe"));
    } else {
      auto t = MakeTestServices();
      CKelvorApp app(std::move(t.services));
      QVERIFY(app.InitInstance({}));
      QVERIFY(QTest::qWaitForWindowExposed(app.MainFrame()));
      QVERIFY(app.MainFrame()->grab().save(png));
    }
    QImage image(png);
    QVERIFY2(!image.isNull(), qPrintable(png));
    QVERIFY(image.width() >= 640 && image.height() >= 480);
    QVERIFY(HasContent(image));
  }
};

// Run under Xvfb: start the program as the desktop does, then photograph the screen.
static int GrabScreen(int argc, char** argv, const QString& png) {
  QApplication qapp(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Dravemoor"));
  QApplication::setApplicationName(QStringLiteral("Kelvor 2"));
  CKelvorApp app(CKelvorAppBase::DesktopServices());
  if (!app.InitInstance({})) return 2;
  if (!QTest::qWaitForWindowExposed(app.MainFrame())) return 3;
  if (app.MainFrame()->windowTitle() != kStartTitle) return 4;
  QApplication::processEvents();
  const QImage shot = QApplication::primaryScreen()->grabWindow(0).toImage();
  if (!shot.save(png)) return 5;
  app.MainFrame()->close();
  return app.ExitInstance(0);
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--grab-screen") == 0) {
    int one = 1;
    return GrabScreen(one, argv, QString::fromLocal8Bit(argv[2]));
  }
  QApplication qapp(argc, argv);
  TestMainFrame test;
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_main_frame.moc"
