// The main window and its child windows as a user meets them on a small (1024 x 768) and a
// larger (1600 x 1000) screen: maximise and restore by the caption's button and by a double
// click, Tile with 3, 9 and 12 windows (qtest_window_arrangement goes further), the first
// start's size and its return at the next start, the titles, and the status panes. The program runs on an offscreen screen of 1024 x 768;
// pictures go to build/test-artefacts (tile_*.png, status_bar_1024.png, layout_maximised_1024.png).
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <map>
#include <memory>

#include "app/dialog_title_width.h"
#include "app/main_frame.h"
#include "app/roomy_dialogs.h"
#include "app/status_panes.h"
#include "app_test_support.h"
#include "model/flow_groups.h"
#include "viewcore/command_table.h"
#include "document/command_router.h"
#include "document/multi_view_frames.h"
#include "layout/network_layout_dialog_bar.h"
#include "layout/network_layout_frame.h"
#include "model/preferences.h"
#include "properties/card_value_dlg.h"
#include "window_test_support.h"
#include "../layout/bar_test_support.h"

namespace {

namespace cmd = kelvor::cmd;
using window_test::CaptionButton;
using window_test::CaptionPoint;
using window_test::ClickCaption;
using window_test::DoubleClickCaption;
using window_test::SetFrameSize;

// The windows a user opens from the View menu, after the network layout window every document
// opens with.
const int kWindowCommands[] = {
    cmd::ShowStageTimingsView,     cmd::ShowLinkIntergreensView, cmd::ShowStageSequenceView, cmd::ShowStageView,
    cmd::ShowFlowGroupsView,       cmd::ShowErrorView,           cmd::ShowTransytCardView,   cmd::ShowPrtViewer,
    cmd::ShowTimeDistanceView,     cmd::ShowNetworkParametersView, cmd::ShowUndoHistoryView, cmd::ShowTransytGraphsView,
    cmd::ShowRouteDefinitionView,
};

struct App {
  TestServices t = MakeTestServices();
  std::unique_ptr<CKelvorApp> app;
  explicit App(const std::string& placement = {}) {
    if (!placement.empty()) t.user->Write(CMainFrame::kPlacementSection, CMainFrame::kPlacementKey, placement);
    app = std::make_unique<CKelvorApp>(std::move(t.services));
    if (!app->InitInstance({})) qFatal("no start");
    if (!QTest::qWaitForWindowExposed(Frame())) qFatal("not shown");
    QApplication::processEvents();
  }
  CMainFrame* Frame() const { return app->MainFrame(); }
  QMdiArea* Area() const { return Frame()->MdiArea(); }
  CNetworkLayoutMainFrame* Layout() const {
    QWidget* view = app->GetDocument() ? app->GetDocument()->FindView(CNetworkLayoutMainFrame::kViewType, -1) : nullptr;
    return view ? qobject_cast<CNetworkLayoutMainFrame*>(GetMDIChildOfView(view)) : nullptr;
  }
  // Closes the main window as the user does, then ends the run; the placement it kept.
  std::string CloseAndExit() {
    Frame()->close();
    app->ExitInstance(0);
    return t.user->ReadString(CMainFrame::kPlacementSection, CMainFrame::kPlacementKey);
  }
};

QAction* MenuItem(QMainWindow& window, const QString& menuTitle, const QString& text) {
  for (QAction* top : window.menuBar()->actions())
    if (top->menu() && top->text() == menuTitle) {
      emit top->menu()->aboutToShow();
      for (QAction* item : top->menu()->actions())
        if (item->text() == text) return item;
    }
  return nullptr;
}

int CaptionHeight(QMdiSubWindow* child) { return CaptionButton(child, QStyle::SC_TitleBarLabel).bottom() + 1; }

// Opens windows from the View menu until the document has count of them.
void OpenWindows(App& a, int count) {
  for (int command : kWindowCommands) {
    if (static_cast<int>(a.Area()->subWindowList().size()) >= count) break;
    a.Frame()->Commands().Run(command);
    QApplication::processEvents();
  }
  QCOMPARE(static_cast<int>(a.Area()->subWindowList().size()), count);
}

// The windows above a child in the stacking order cover a point of its caption: at least one
// point of the caption's text must be free, inside the area.
bool CaptionReachable(QMdiArea* area, QMdiSubWindow* child) {
  const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
  const int index = static_cast<int>(stack.indexOf(child));
  const QRect label = CaptionButton(child, QStyle::SC_TitleBarLabel).translated(child->pos());
  const QRect visible = area->viewport()->rect();
  for (int x = label.left(); x <= label.right(); ++x) {
    const QPoint p(x, label.center().y());
    if (!visible.contains(p)) continue;
    bool covered = false;
    for (int i = index + 1; i < stack.size() && !covered; ++i) covered = stack[i]->geometry().contains(p);
    if (!covered) return true;
  }
  return false;
}

QString Artefact(const QString& name) { return QDir(ArtefactFolder()).filePath(name); }

}  // namespace

class TestWindowManagement : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void firstStartFitsTheScreensAvailableArea() {
    App a;
    CMainFrame* frame = a.Frame();
    const QRect available = frame->screen()->availableGeometry();
    QCOMPARE(available.size(), QSize(1024, 768));
    QVERIFY(!frame->isMaximized());
    // Title bar and borders included, the window lies within the area and nearly fills it.
    QVERIFY2(available.contains(frame->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                        .arg(frame->frameGeometry().x())
                                                                        .arg(frame->frameGeometry().y())
                                                                        .arg(frame->frameGeometry().width())
                                                                        .arg(frame->frameGeometry().height())));
    QVERIFY(frame->frameGeometry().width() >= available.width() - 16);
    QVERIFY(frame->frameGeometry().height() >= available.height() - 48);
    // So the status bar is on the screen.
    const QRect bar(frame->statusBar()->mapToGlobal(QPoint(0, 0)), frame->statusBar()->size());
    QVERIFY(frame->statusBar()->isVisible());
    QVERIFY(available.contains(bar));

    // Once the desktop's frame is known, the frame takes the whole area.
    QCOMPARE(frame->frameGeometry(), available);
    QCOMPARE(CMainFrame::FirstStartGeometry(QRect(0, 0, 1024, 768)), QRect(4, 32, 1016, 732));
  }

  void sizePlaceAndMaximisedStateSurviveARestart() {
    std::string placement;
    {
      App a;
      a.Frame()->setGeometry(QRect(60, 70, 820, 610));
      QApplication::processEvents();
      placement = a.CloseAndExit();
      QVERIFY(!placement.empty());
    }
    {
      App a(placement);
      QVERIFY(!a.Frame()->isMaximized());
      QCOMPARE(a.Frame()->geometry(), QRect(60, 70, 820, 610));
      // Maximised at the end of this run...
      a.Frame()->showMaximized();
      QApplication::processEvents();
      placement = a.CloseAndExit();
    }
    {
      // ...maximised at the start of the next, and restored to the size and place it had.
      App a(placement);
      QVERIFY(a.Frame()->isMaximized());
      QCOMPARE(a.Frame()->frameGeometry(), a.Frame()->screen()->availableGeometry());
      a.Frame()->showNormal();
      QApplication::processEvents();
      QCOMPARE(a.Frame()->geometry(), QRect(60, 70, 820, 610));
    }
    {
      // The StartMaximised setting maximises whatever the last run left.
      Preferences().StartMaximised = 1;
      TestServices t = MakeTestServices();
      t.user->Write("MainWindow", "StartMaximised", "1");
      t.user->Write(CMainFrame::kPlacementSection, CMainFrame::kPlacementKey, placement);
      CKelvorApp app(std::move(t.services));
      QVERIFY(app.InitInstance({}));
      QVERIFY(app.MainFrame()->isMaximized());
    }
  }

  void titlesShowTheVersionWithDotsAndTheDocument() {
    const struct {
      const char* resource;
      const char* shown;
    } versions[] = {{"2, 13, 0, 0", "2.13"}, {"2, 13, 1, 0", "2.13.1"}, {"2, 0, 0, 0", "2.0"}, {"3, 1, 0, 7", "3.1.0.7"}};
    for (const auto& v : versions) QCOMPARE(QString::fromStdString(CKelvorAppBase::DisplayVersion(v.resource)), v.shown);

    App a;
    QCOMPARE(a.Frame()->windowTitle(), QStringLiteral("Kelvor 2.13 - New Kelvor 2 File 1"));
    // A maximised child keeps the document's title in the main window's caption.
    a.Layout()->showMaximized();
    QApplication::processEvents();
    QCOMPARE(a.Frame()->windowTitle(), QStringLiteral("Kelvor 2.13 - New Kelvor 2 File 1"));
    a.Layout()->showNormal();

    // The About box says the same.
    QString about;
    QTimer::singleShot(0, [&about] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        about = box->text();
        box->accept();
      }
    });
    QAction* item = MenuItem(*a.Frame(), QStringLiteral("&Help"), QStringLiteral("&About Kelvor..."));
    QVERIFY(item);
    item->trigger();
    QVERIFY2(about.startsWith(QStringLiteral("Kelvor 2.13\n")), qPrintable(about));

    // Without a document, the program alone.
    a.app->CloseAllDocuments();
    QApplication::processEvents();
    QCOMPARE(a.Frame()->windowTitle(), QStringLiteral("Kelvor 2.13"));
  }

  void dialogsAreWideEnoughForTheirTitles() {
    App a;
    CCardValueDlg dialog(12, a.Frame());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.width() >= CDialogTitleWidth::TitleWidth(dialog));
    QFont bold = dialog.font();
    bold.setBold(true);
    QVERIFY(dialog.width() > QFontMetrics(bold).horizontalAdvance(QStringLiteral("Edit Card Value")) + 60);
    dialog.reject();
  }

  void childWindowsMaximiseAndRestore_data() {
    QTest::addColumn<QSize>("mainWindow");
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1600x1000") << QSize(1600, 1000);
  }
  void childWindowsMaximiseAndRestore() {
    QFETCH(QSize, mainWindow);
    App a;
    SetFrameSize(a.Frame(), mainWindow);
    QCOMPARE(a.Frame()->frameGeometry().size(), mainWindow);
    CNetworkLayoutMainFrame* child = a.Layout();
    QVERIFY(child);
    QVERIFY(child->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(child->windowFlags() & Qt::WindowMinimizeButtonHint);
    const QRect normal = child->geometry();
    // The pushpin sits left of the caption's buttons.
    QVERIFY(child->PinButtonRect().right() < CaptionButton(child, QStyle::SC_TitleBarMinButton).left());

    // The caption's maximise button.
    ClickCaption(child, CaptionButton(child, QStyle::SC_TitleBarMaxButton).center());
    QVERIFY2(child->isMaximized(), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(child->x()).arg(child->y()).arg(child->width()).arg(CaptionButton(child, QStyle::SC_TitleBarMaxButton).center().x())));
    QCOMPARE(child->geometry(), a.Area()->viewport()->rect());
    // Maximised, the child keeps its caption with the pushpin; its restore button restores it.
    QVERIFY(!child->PinButtonRect().isEmpty());
    const QRect restore = CaptionButton(child, QStyle::SC_TitleBarNormalButton);
    QVERIFY(restore.isValid() && !restore.isEmpty());
    ClickCaption(child, restore.center());
    QVERIFY(!child->isMaximized());
    QCOMPARE(child->geometry(), normal);

    // A double click on the caption maximises, another restores.
    DoubleClickCaption(child, CaptionPoint(child));
    QVERIFY(child->isMaximized());
    DoubleClickCaption(child, CaptionPoint(child));
    QVERIFY(!child->isMaximized());
    QCOMPARE(child->geometry(), normal);
    // A double click on the pushpin pins and unpins, and leaves the window as it is.
    DoubleClickCaption(child, child->PinButtonRect().center());
    QVERIFY(!child->isMaximized());
    QVERIFY(!child->IsPinned());
    // The window the document file keeps is the normal one, also while maximised.
    child->showMaximized();
    QCOMPARE(child->NormalGeometry(), normal);
  }

  // A window made under a pointer that has not moved since (a document opened again) takes a
  // click on its maximise button at once: the press alone, with no move before it, maximises.
  void aClickWithoutAMoveHitsTheCaptionButton() {
    App a;
    CNetworkLayoutMainFrame* child = a.Layout();
    QVERIFY(!child->isMaximized());
    const QPoint at = CaptionButton(child, QStyle::SC_TitleBarMaxButton).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent click(type, QPointF(at), QPointF(child->mapToGlobal(at)), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(child, &click);
    }
    QApplication::processEvents();
    QVERIFY(child->isMaximized());
  }

  void layoutWindowMaximisedShowsItsBarWhole() {
    App a;
    a.Frame()->showMaximized();
    QApplication::processEvents();
    QCOMPARE(a.Frame()->frameGeometry().size(), QSize(1024, 768));
    CNetworkLayoutMainFrame* child = a.Layout();
    DoubleClickCaption(child, CaptionPoint(child));
    QVERIFY(child->isMaximized());
    // The properties column takes at most a third; the bar's controls are whole in the rest.
    QSplitter* columns = child->GetMainSplitter();
    QVERIFY(columns->sizes().at(0) <= columns->width() / 3);
    bar_test::ExpectWhole(child->GetDialogBar());
    QVERIFY(a.Frame()->grab().save(Artefact(QStringLiteral("layout_maximised_1024.png"))));
  }

  void firstLayoutWindowShowsItsBarWhole() {
    // At the first start on the small screen, the window every document opens with is wide
    // enough for its bar beside the properties column, inside the area.
    App a;
    CNetworkLayoutMainFrame* child = a.Layout();
    QVERIFY(!child->isMaximized());
    QVERIFY(a.Area()->viewport()->rect().contains(child->geometry()));
    QCOMPARE(child->height(), 500);
    QVERIFY(child->width() >= 700);
    QSplitter* columns = child->GetMainSplitter();
    QVERIFY(columns->sizes().at(0) <= columns->width() / 3);
    QVERIFY(columns->sizes().at(0) >= CNetworkLayoutMainFrame::kLeftColumnWidth);
    bar_test::ExpectWhole(child->GetDialogBar());
  }

  void tileKeepsEveryCaptionReachable_data() {
    QTest::addColumn<QSize>("mainWindow");
    QTest::addColumn<int>("windows");
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)})
      for (int count : {3, 9, 12})
        QTest::newRow(qPrintable(QStringLiteral("%1x%2_%3").arg(size.width()).arg(size.height()).arg(count)))
            << size << count;
  }
  void tileKeepsEveryCaptionReachable() {
    QFETCH(QSize, mainWindow);
    QFETCH(int, windows);
    App a;
    // Maximised on the small screen; a window of the larger screen's size.
    if (mainWindow == QSize(1024, 768)) {
      a.Frame()->showMaximized();
      QApplication::processEvents();
    } else {
      SetFrameSize(a.Frame(), mainWindow);
    }
    QCOMPARE(a.Frame()->frameGeometry().size(), mainWindow);
    OpenWindows(a, windows);
    // Window > Tile, from the menu.
    QAction* tile = MenuItem(*a.Frame(), QStringLiteral("&Window"), QStringLiteral("&Tile"));
    QVERIFY(tile);
    tile->trigger();
    QApplication::processEvents();

    const QRect area = a.Area()->viewport()->rect();
    std::map<QMdiSubWindow*, QRect> tiled;
    for (QMdiSubWindow* child : a.Area()->subWindowList()) {
      const QRect r = child->geometry();
      const QString name = child->windowTitle();
      QVERIFY2(area.contains(QRect(r.topLeft(), QSize(std::min(r.width(), area.width()), CaptionHeight(child)))),
               qPrintable(name));
      QVERIFY2(CaptionReachable(a.Area(), child), qPrintable(name));
      tiled[child] = r;
    }
    QVERIFY(a.Frame()->grab().save(Artefact(QStringLiteral("tile_%1x%2_%3.png")
                                                .arg(mainWindow.width())
                                                .arg(mainWindow.height())
                                                .arg(windows))));

    // Clicking into each window, the layout window's diagram first, activates it and changes
    // the arrangement in nothing: every window keeps its place, and no caption is covered.
    const auto arrangementKept = [&a, &tiled] {
      for (const auto& [window, rect] : tiled) {
        QCOMPARE(window->geometry(), rect);
        QVERIFY2(CaptionReachable(a.Area(), window), qPrintable(window->windowTitle()));
      }
    };
    QWidget* diagram = a.Layout()->GetView();
    QTest::mouseClick(diagram, Qt::LeftButton, {}, QPoint(diagram->width() / 2, diagram->height() - 5));
    QApplication::processEvents();
    QCOMPARE(a.Area()->activeSubWindow(), static_cast<QMdiSubWindow*>(a.Layout()));
    arrangementKept();
    for (QMdiSubWindow* child : a.Area()->subWindowList()) {
      ClickCaption(child, CaptionPoint(child));
      QCOMPARE(a.Area()->activeSubWindow(), child);
      arrangementKept();
    }
  }

  // The desktop's file chooser and the print preview open at three quarters of the main window,
  // inside the screen; the file list's name column is not cut.
  void fileChooserAndPrintPreviewOpenLargeEnough() {
    App a;
    a.Frame()->showMaximized();
    QApplication::processEvents();
    const QRect available = a.Frame()->screen()->availableGeometry();
    QCOMPARE(CRoomyDialogs::RoomySize(QSize(1024, 768), available), QSize(800, 576));
    QCOMPARE(CRoomyDialogs::RoomySize(QSize(), QRect(0, 0, 700, 500)), QSize(700, 500));
    QFileDialog files(a.Frame(), QStringLiteral("Open"), QDir::tempPath());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setViewMode(QFileDialog::Detail);
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    QApplication::processEvents();
    QVERIFY(files.width() >= 800 && files.height() >= 560);
    QVERIFY(available.contains(files.frameGeometry()) || available.contains(files.geometry()));
    auto* list = files.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(list);
    QTRY_VERIFY(list->header()->sectionSize(0) >= list->viewport()->width() / 3);
    QVERIFY(files.grab().save(Artefact(QStringLiteral("file_dialog_1024.png"))));
    files.reject();
    QPrintPreviewDialog preview(a.Frame());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QVERIFY(preview.width() >= 800 && preview.height() >= 560);
    preview.reject();
  }

  void statusPanesShowTheirValuesWholeAt1024() {
    App a;
    a.Frame()->showMaximized();
    QApplication::processEvents();
    QCOMPARE(a.Frame()->frameGeometry().width(), 1024);
    CMainFrame* frame = a.Frame();
    // The longest texts the document sends.
    const std::map<int, QString> texts = {
        {CMainFrame::kPaneCycleTime, QStringLiteral("120s")},
        {CMainFrame::kPaneFlowGroup, QStringLiteral("Evening Peak 17:00-18:00")},
        {CMainFrame::kPaneTotalPI, QStringLiteral("Total PI=12345.6")},
        {CMainFrame::kPaneTotalTimeSpent, QStringLiteral("Total Time=1234.5")},
        {CMainFrame::kPaneMeanJourneySpeed, QStringLiteral("Mean Speed=23.4")},
        {CMainFrame::kPaneErrorStatus, QStringLiteral("Warnings Exist")},
        {CMainFrame::kPaneTransytStatus, QStringLiteral("TRANSYT results out of date")},
    };
    for (const auto& [pane, text] : texts) frame->SetPaneText(pane, text);
    QApplication::processEvents();
    CKelvorStatusBar* bar = frame->KelvorStatusBar();
    const QFontMetrics metrics = bar->fontMetrics();
    int right = 0;
    for (const auto& [pane, text] : texts) {
      const QRect r = bar->PaneRect(pane);
      QVERIFY2(r.width() >= metrics.horizontalAdvance(text) + 8, qPrintable(text));
      // Drawn whole, not elided, inside the pane's border and margins.
      QCOMPARE(metrics.elidedText(text, Qt::ElideRight, r.width() - 8), text);
      right = std::max(right, r.right());
    }
    QVERIFY(right < bar->width());
    // The specified widths are the least a pane has.
    QVERIFY(bar->PaneRect(CMainFrame::kPaneTotalPI).width() >= 80);
    QVERIFY(bar->PaneRect(CMainFrame::kPaneCycleTime).width() >= 40);
    // The message pane takes what is left, so the bar is filled.
    QVERIFY(bar->PaneRect(CKelvorStatusBar::kMessagePane).width() > 0);
    QCOMPARE(bar->PaneRect(CMainFrame::kPaneCycleTime).left(),
             bar->PaneRect(CKelvorStatusBar::kMessagePane).right() + 1 + 2);
    QVERIFY(bar->grab().save(Artefact(QStringLiteral("status_bar_1024.png"))));

    // Wider, the panes keep their widths and the message pane grows.
    const int totalPI = bar->PaneRect(CMainFrame::kPaneTotalPI).width();
    SetFrameSize(a.Frame(), QSize(1600, 1000));
    QCOMPARE(bar->PaneRect(CMainFrame::kPaneTotalPI).width(), totalPI);
    QVERIFY(bar->PaneRect(CKelvorStatusBar::kMessagePane).width() > 250);
    QCOMPARE(bar->PaneRect(CMainFrame::kPaneTransytStatus).right() + 2 + 1,
             bar->width() - (bar->isSizeGripEnabled() ? bar->fontMetrics().height() : 0));
  }
};

int main(int argc, char** argv) { return window_test::RunOnTwoScreens<TestWindowManagement>(argc, argv); }

#include "qtest_window_management.moc"
