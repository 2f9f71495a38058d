// Window > Tile and Window > Cascade with 3, 6, 10, 12 and 16 windows in a main window of
// 1024 x 768 and of 1600 x 1000: afterwards every window's caption shows its pushpin and its
// minimise, maximise and close buttons, inside the area and under no other window, and a click
// on each button does what the button says. Pictures: build/test-artefacts/arrange_*.png.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "model/flow_groups.h"
#include "viewcore/command_table.h"
#include "document/command_router.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_frames.h"
#include "menu_test_support.h"
#include "model/preferences.h"
#include "window_test_support.h"

namespace {

namespace cmd = kelvor::cmd;
using window_test::CaptionButton;
using window_test::ClickCaption;

// The windows opened after the network layout window every document opens with: the three
// that lost their buttons under their neighbours come first.
const int kWindowCommands[] = {
    cmd::ShowPrtViewer,          cmd::ShowReportBuilder,      cmd::ShowStageTimingsView,
    cmd::ShowLinkIntergreensView, cmd::ShowStageSequenceView, cmd::ShowStageView,
    cmd::ShowTimeDistanceView,   cmd::ShowFlowGroupsView,     cmd::ShowErrorView,
    cmd::ShowTransytCardView,    cmd::ShowNetworkParametersView, cmd::ShowTransytGraphsView,
    cmd::ShowCycleTimeOptView,   cmd::ShowUndoHistoryView,    cmd::ShowRouteDefinitionView,
};

const QStyle::SubControl kButtons[] = {QStyle::SC_TitleBarMinButton, QStyle::SC_TitleBarMaxButton,
                                       QStyle::SC_TitleBarCloseButton};

struct App {
  TestServices t = MakeTestServices();
  std::unique_ptr<CKelvorApp> app;
  App() {
    app = std::make_unique<CKelvorApp>(std::move(t.services));
    if (!app->InitInstance({})) qFatal("no start");
    if (!QTest::qWaitForWindowExposed(Frame())) qFatal("not shown");
    QApplication::processEvents();
  }
  ~App() {
    if (app->GetDocument()) app->GetDocument()->SetModifiedFlag(false);
  }
  CMainFrame* Frame() const { return app->MainFrame(); }
  QMdiArea* Area() const { return Frame()->MdiArea(); }
};

// Whether any window above the child in the stacking order covers the point (area coordinates).
bool Covered(QMdiArea* area, QMdiSubWindow* child, const QPoint& point) {
  const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
  for (qsizetype i = stack.indexOf(child) + 1; i < stack.size(); ++i)
    if (stack[i]->isVisible() && stack[i]->geometry().contains(point)) return true;
  return false;
}

// The caption part of the child as the style hits it at a window point.
QStyle::SubControl HitOnCaption(QMdiSubWindow* child, const QPoint& point) {
  QStyleOptionTitleBar options;
  options.initFrom(child);
  options.subControls = QStyle::SC_All;
  options.titleBarFlags = child->windowFlags();
  options.titleBarState = child->windowState();
  options.text = child->windowTitle();
  const int border = 4;
  options.rect = QRect(border, border, child->width() - 2 * border,
                       child->style()->pixelMetric(QStyle::PM_TitleBarHeight, &options, child));
  return child->style()->hitTestComplexControl(QStyle::CC_TitleBar, &options, point, child);
}

// Every button of the caption (and the pushpin) lies whole inside the area, under no other
// window, and the area's point in the middle of it belongs to this window's caption button.
void ButtonsInReach(QMdiArea* area, QMdiSubWindow* child) {
  const QString name = child->windowTitle();
  const QRect visible = area->viewport()->rect();
  auto* frame = qobject_cast<CMultiViewChildFrame*>(child);
  QVERIFY(frame);
  for (QStyle::SubControl button : kButtons) {
    const QRect inWindow = CaptionButton(child, button);
    QVERIFY2(inWindow.isValid() && !inWindow.isEmpty(), qPrintable(name));
    const QRect inArea = inWindow.translated(child->pos());
    QVERIFY2(visible.contains(inArea), qPrintable(name));
    for (const QPoint& corner : {inArea.topLeft(), inArea.topRight(), inArea.bottomLeft(), inArea.bottomRight()})
      QVERIFY2(!Covered(area, child, corner), qPrintable(name));
    QCOMPARE(area->viewport()->childAt(inArea.center()), static_cast<QWidget*>(child));
    QCOMPARE(HitOnCaption(child, inWindow.center()), button);
  }
  const QRect pin = frame->PinButtonRect().translated(child->pos());
  QVERIFY2(visible.contains(pin) && !Covered(area, child, pin.center()), qPrintable(name));
  // The pushpin stands clear of the title's text.
  QVERIFY2(!CaptionButton(child, QStyle::SC_TitleBarLabel).intersects(frame->PinButtonRect()), qPrintable(name));
}

}  // namespace

class TestWindowArrangement : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void everyCaptionsButtonsStayInReach_data() {
    QTest::addColumn<QSize>("mainWindow");
    QTest::addColumn<int>("windows");
    QTest::addColumn<QString>("arrangement");
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)})
      for (int count : {3, 6, 10, 12, 16})
        for (const char* arrangement : {"Tile", "Cascade"})
          QTest::newRow(qPrintable(QStringLiteral("%1_%2x%3_%4").arg(arrangement).arg(size.width()).arg(size.height()).arg(count)))
              << size << count << QString::fromLatin1(arrangement);
  }
  void everyCaptionsButtonsStayInReach() {
    QFETCH(QSize, mainWindow);
    QFETCH(int, windows);
    QFETCH(QString, arrangement);
    App a;
    window_test::SetFrameSize(a.Frame(), mainWindow);
    QCOMPARE(a.Frame()->frameGeometry().size(), mainWindow);
    for (int command : kWindowCommands) {
      if (int(a.Area()->subWindowList().size()) >= windows) break;
      QVERIFY(a.Frame()->Commands().Run(command));
      QApplication::processEvents();
    }
    QCOMPARE(int(a.Area()->subWindowList().size()), windows);
    const int command = arrangement == QLatin1String("Tile") ? cmd::WindowTile : cmd::WindowCascade;
    // The first time from the Window menu, as the user chooses it.
    QVERIFY(menu_test::Choose(*a.Frame(), {"Window", arrangement}));
    QApplication::processEvents();
    QVERIFY(a.Frame()->grab().save(QDir(ArtefactFolder()).filePath(
        QStringLiteral("arrange_%1_%2x%3_%4.png").arg(arrangement.toLower()).arg(mainWindow.width()).arg(mainWindow.height()).arg(windows))));

    const QRect area = a.Area()->viewport()->rect();
    for (QMdiSubWindow* child : a.Area()->subWindowList()) {
      ButtonsInReach(a.Area(), child);
      if (QTest::currentTestFailed()) return;
      // A window given less room than its content needs scrolls it; it reaches over no other.
      QVERIFY2(area.contains(child->geometry()), qPrintable(child->windowTitle()));
      if (arrangement == QLatin1String("Tile"))
        for (QMdiSubWindow* other : a.Area()->subWindowList())
          QVERIFY2(other == child || !other->geometry().intersects(child->geometry()), qPrintable(child->windowTitle()));
    }

    // Each window's maximise and minimise buttons, clicked: each does its work. The window
    // comes back, and the arrangement is made again for the next.
    for (QMdiSubWindow* child : a.Area()->subWindowList()) {
      const QString name = child->windowTitle();
      ClickCaption(child, CaptionButton(child, QStyle::SC_TitleBarMaxButton).center());
      QVERIFY2(child->isMaximized(), qPrintable(name));
      child->showNormal();
      QApplication::processEvents();
      ClickCaption(child, CaptionButton(child, QStyle::SC_TitleBarMinButton).center());
      QVERIFY2(child->isMinimized(), qPrintable(name));
      child->showNormal();
      QVERIFY(a.Frame()->Commands().Run(command));
      QApplication::processEvents();
    }
    // The close buttons, the layout window's last (closing it closes the document).
    QList<QMdiSubWindow*> children = a.Area()->subWindowList(QMdiArea::CreationOrder);
    while (children.size() > 1) {
      QMdiSubWindow* child = children.takeLast();
      const QString name = child->windowTitle();
      ButtonsInReach(a.Area(), child);
      if (QTest::currentTestFailed()) return;
      ClickCaption(child, CaptionButton(child, QStyle::SC_TitleBarCloseButton).center());
      QTRY_VERIFY2(!a.Area()->subWindowList().contains(child), qPrintable(name));
      QVERIFY(a.Frame()->Commands().Run(command));
      QApplication::processEvents();
    }
  }

  // A document saved with its windows tiled on the larger screen, opened on the small one: every
  // window comes back with its caption and buttons inside the area, moved there and keeping its
  // size where that fits.
  void aDocumentSavedOnALargerScreenReopensInReach() {
    App a;
    window_test::SetFrameSize(a.Frame(), QSize(1600, 1000));
    for (int i = 0; i < 8; ++i) QVERIFY(a.Frame()->Commands().Run(kWindowCommands[i]));
    QVERIFY(a.Frame()->Commands().Run(cmd::WindowTile));
    QApplication::processEvents();
    std::map<QString, QSize> sizes;
    int pastTheSmallScreen = 0;
    for (QMdiSubWindow* child : a.Area()->subWindowList()) {
      sizes[child->windowTitle()] = child->size();
      pastTheSmallScreen += child->geometry().right() > 1000 || child->geometry().bottom() > 700;
    }
    QVERIFY(pastTheSmallScreen > 0);
    auto* doc = dynamic_cast<CKelvorDoc*>(a.app->GetDocument());
    QVERIFY(doc);
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/large-screen.kvr").toStdString();
    QVERIFY(doc->OnSaveDocument(path));
    a.app->CloseAllDocuments();

    window_test::SetFrameSize(a.Frame(), QSize(1024, 768));
    a.app->m_nOpenFileKind = OpenDocument;
    QVERIFY(a.app->OpenDocumentFile(path));
    QApplication::processEvents();
    QVERIFY(a.Frame()->grab().save(QDir(ArtefactFolder()).filePath(QStringLiteral("arrange_reopened_1024x768.png"))));
    const QRect area = a.Area()->viewport()->rect();
    QCOMPARE(int(a.Area()->subWindowList().size()), int(sizes.size()));
    const QList<QMdiSubWindow*> reopened = a.Area()->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* child : reopened) {
      const QString name = child->windowTitle();
      for (QStyle::SubControl button : kButtons)
        QVERIFY2(area.contains(CaptionButton(child, button).translated(child->pos())), qPrintable(name));
      QVERIFY2(area.contains(window_test::CaptionPoint(child) + child->pos()), qPrintable(name));
      if (child == reopened.first()) continue;  // the network layout window places itself
      const QSize saved = sizes[name];
      if (saved.width() <= area.width() && saved.height() <= area.height()) QCOMPARE(child->size(), saved);
    }
  }

  // Each window opens inside the area on the small screen, the ones in splitters too, with the
  // others open around it.
  void everyWindowOpensInsideTheArea() {
    App a;
    window_test::SetFrameSize(a.Frame(), QSize(1024, 768));
    const QRect area = a.Area()->viewport()->rect();
    for (int command : kWindowCommands) {
      QVERIFY(a.Frame()->Commands().Run(command));
      QApplication::processEvents();
      QMdiSubWindow* opened = a.Area()->activeSubWindow();
      QVERIFY(opened);
      QVERIFY2(area.contains(opened->geometry()), qPrintable(opened->windowTitle()));
    }
  }

  // A window tiled smaller than its content's least size scrolls its content, which keeps its
  // least size: nothing of it is squeezed.
  void aWindowSmallerThanItsContentScrolls() {
    App a;
    window_test::SetFrameSize(a.Frame(), QSize(1024, 768));
    for (int command : kWindowCommands) QVERIFY(a.Frame()->Commands().Run(command));
    QVERIFY(a.Frame()->Commands().Run(cmd::WindowTile));
    QApplication::processEvents();
    int scrolled = 0;
    for (QMdiSubWindow* child : a.Area()->subWindowList()) {
      auto* frame = qobject_cast<CMultiViewChildFrame*>(child);
      auto* scroll = qobject_cast<QScrollArea*>(child->widget());
      QVERIFY(frame && scroll && scroll->widget() == frame->Content());
      const QSize least = frame->Content()->minimumSizeHint();
      QVERIFY2(frame->Content()->width() >= least.width() && frame->Content()->height() >= least.height(),
               qPrintable(child->windowTitle()));
      const bool narrower = scroll->viewport()->width() < least.width();
      QCOMPARE(scroll->horizontalScrollBar()->isVisible(), narrower);
      scrolled += narrower || scroll->viewport()->height() < least.height();
    }
    // Sixteen windows on the small screen: some are given less than their content needs.
    QVERIFY(scrolled > 0);
  }

  // The smallest tracking size holds when the user sizes a window by its frame.
  void theFramesLeastSizeHoldsWhenTheUserSizesIt() {
    App a;
    window_test::SetFrameSize(a.Frame(), QSize(1600, 1000));
    QVERIFY(a.Frame()->Commands().Run(cmd::ShowTimeDistanceView));
    auto* frame = qobject_cast<CMultiViewChildFrame*>(a.Area()->activeSubWindow());
    QVERIFY(frame);
    QCOMPARE(frame->SmallestTrackingSize(), QSize(700, 300));
    frame->setGeometry(100, 100, 800, 400);
    // A drag of the bottom-right corner up and to the left, far past the least size.
    const QPoint corner(frame->width() - 2, frame->height() - 2);
    window_test::Hover(frame, corner);
    QTest::mousePress(frame, Qt::LeftButton, {}, corner);
    for (int step = 1; step <= 5; ++step) {
      const QPoint to = corner - QPoint(60, 40) * step;
      QMouseEvent move(QEvent::MouseMove, QPointF(to), frame->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(frame, &move);
    }
    QTest::mouseRelease(frame, Qt::LeftButton, {}, corner - QPoint(300, 200));
    QCOMPARE(frame->geometry(), QRect(100, 100, 700, 300));
  }
};

int main(int argc, char** argv) { return window_test::RunOnTwoScreens<TestWindowArrangement>(argc, argv); }

#include "qtest_window_arrangement.moc"
