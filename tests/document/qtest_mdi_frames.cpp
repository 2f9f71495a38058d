// Child windows of the MDI area driven with the mouse: snapping while they are moved and sized,
// the pushpin that keeps a window above the others, and files dropped on the main window.
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QTest>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "document/multi_view.h"
#include "document/multi_view_app.h"
#include "document/multi_view_frames.h"
#include "document_test_support.h"

namespace {

// A child window with a caption and a plain content.
CMultiViewChildFrame* AddChild(CMultiViewMainFrame& main, const QString& caption, const QRect& geometry) {
  auto* frame = new CMultiViewChildFrame(nullptr);
  auto* content = new QLabel(caption);
  content->setAlignment(Qt::AlignCenter);
  content->setAutoFillBackground(true);
  frame->setWidget(content);
  frame->SetCaption(caption);
  main.MdiArea()->addSubWindow(frame);
  // Placed before it is shown: the frame lays out its border's grips when it is shown.
  frame->setGeometry(geometry);
  frame->show();
  return frame;
}

// A point of the caption, clear of its buttons and the pushpin.
QPoint CaptionPoint(const QMdiSubWindow* frame) {
  return QPoint(30, frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame) / 2);
}

// Mouse events straight to the frame, placed by their screen position; the left button is down
// from the press to the release.
void SendMouse(QWidget* frame, QEvent::Type type, QPoint global) {
  const QPoint local = frame->mapFromGlobal(global);
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(frame, &event);
}

// The mouse comes to rest over the frame: the frame picks the move or the sizing a press
// there begins.
void Hover(QWidget* frame, QPoint global) {
  const QPoint local = frame->mapFromGlobal(global);
  QMouseEvent event(QEvent::MouseMove, QPointF(local), QPointF(global), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(frame, &event);
}

// Drags the frame with the left button from a point of it (frame coordinates) by the steps
// given, one mouse move per step; the frame moves under the mouse, so every event is placed
// by its screen position.
void Drag(QMdiSubWindow* frame, QPoint from, const std::vector<QPoint>& steps, bool release = true) {
  QPoint at = frame->mapToGlobal(from);
  Hover(frame, at);
  SendMouse(frame, QEvent::MouseButtonPress, at);
  for (const QPoint& step : steps) {
    at += step;
    SendMouse(frame, QEvent::MouseMove, at);
  }
  if (release) SendMouse(frame, QEvent::MouseButtonRelease, at);
}

int RightEdge(const QRect& r) { return r.x() + r.width(); }  // exclusive, as the snapping counts

struct Main {
  CMultiViewMainFrame main;
  Main() {
    main.resize(1000, 720);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
  }
  QMdiArea* Area() { return main.MdiArea(); }
};

// A document that records the files it is asked to open; files named "bad" do not open.
std::vector<std::string> g_opened;
class OpeningDocument : public CMultiViewDocument {
public:
  bool OnOpenDocument(const std::string& path) override {
    g_opened.push_back(path);
    return path.find("bad") == std::string::npos;
  }
};

void DropFiles(QWidget& target, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
  data.setUrls(urls);
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Straight to the window's handler: the application delivers drops only during a drag.
  static_cast<QObject&>(target).event(&drop);
}

}  // namespace

class TestMdiFrames : public QObject {
  Q_OBJECT
private slots:
  void moveSnapsToASiblingWithinEightPixels() {
    Main m;
    AddChild(m.main, QStringLiteral("Neighbour"), QRect(100, 100, 200, 200));  // right edge 300
    for (const auto& [shift, expectedLeft] : {std::pair{58, 300}, std::pair{59, 309}}) {
      CMultiViewChildFrame* frame = AddChild(m.main, QStringLiteral("Moved"), QRect(250, 150, 200, 100));
      Drag(frame, CaptionPoint(frame), {QPoint(shift, 10)});
      // Left edge 308: flush with the neighbour; 309: where the mouse put it. The size stays.
      QCOMPARE(frame->x(), expectedLeft);
      QCOMPARE(frame->size(), QSize(200, 100));
      delete frame;
    }
  }

  void straightDownMoveNeverSnapsSideways() {
    Main m;
    AddChild(m.main, QStringLiteral("Neighbour"), QRect(100, 100, 200, 200));
    CMultiViewChildFrame* frame = AddChild(m.main, QStringLiteral("Moved"), QRect(305, 150, 200, 100));
    // Five pixels from the neighbour's edge, moved straight down: no sideways snap.
    const QPoint press = frame->mapToGlobal(CaptionPoint(frame));
    auto moveTo = [frame, press](QPoint offset) { SendMouse(frame, QEvent::MouseMove, press + offset); };
    Hover(frame, press);
    SendMouse(frame, QEvent::MouseButtonPress, press);
    moveTo(QPoint(0, 10));
    moveTo(QPoint(0, 30));
    QCOMPARE(frame->x(), 305);
    QCOMPARE(frame->y(), 180);
    // The first sideways movement snaps it.
    moveTo(QPoint(1, 30));
    QCOMPARE(frame->x(), 300);
    // Further away than 8 from where the move began, it comes loose again.
    moveTo(QPoint(30, 30));
    QCOMPARE(frame->x(), 335);
    SendMouse(frame, QEvent::MouseButtonRelease, press + QPoint(30, 30));
  }

  void sizingByTheRightEdgeSnapsOnlyThatEdge() {
    Main m;
    const int clientWidth = m.Area()->viewport()->width();
    CMultiViewChildFrame* frame = AddChild(m.main, QStringLiteral("Sized"), QRect(clientWidth - 400, 100, 300, 200));
    // Press on the right border, drag it to 8 pixels from the client area's right edge.
    const QPoint border(frame->width() - 2, frame->height() / 2);
    Drag(frame, border, {QPoint(50, 0), QPoint(42, 0)});
    QCOMPARE(RightEdge(frame->geometry()), clientWidth);
    QCOMPARE(frame->x(), clientWidth - 400);
    QCOMPARE(frame->y(), 100);
    QCOMPARE(frame->height(), 200);
  }

  void farChildSnapsOnlyToTheClientEdges() {
    Main m;
    // A neighbour whose left edge would be 3 pixels from the moved window's right edge, but far
    // from the window's rectangle.
    AddChild(m.main, QStringLiteral("Far away"), QRect(207, 0, 193, 100));
    CMultiViewChildFrame* frame = AddChild(m.main, QStringLiteral("Moved"), QRect(10, 300, 200, 150));
    Drag(frame, CaptionPoint(frame), {QPoint(-6, 3)});
    QCOMPARE(frame->geometry(), QRect(0, 303, 200, 150));
  }

  void keyboardMoveSnapsAndComesLoose() {
    Main m;
    CMultiViewChildFrame* frame = AddChild(m.main, QStringLiteral("Moved by keys"), QRect(20, 300, 200, 150));
    frame->setKeyboardSingleStep(5);
    m.Area()->setActiveSubWindow(frame);
    // The system menu's Move: the arrow keys move the window a step at a time.
    QAction* move = nullptr;
    for (QAction* a : frame->systemMenu()->actions())
      if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Move")) move = a;
    QVERIFY(move);
    move->trigger();
    // 20, 15, 10, then 5 from the area's edge: snapped flush. One step back right the keys have
    // it at 10, out of reach: loose again.
    QTest::keyClick(frame, Qt::Key_Left);
    QCOMPARE(frame->x(), 15);
    QTest::keyClick(frame, Qt::Key_Left);
    QCOMPARE(frame->x(), 10);
    QTest::keyClick(frame, Qt::Key_Left);
    QCOMPARE(frame->x(), 0);
    QTest::keyClick(frame, Qt::Key_Right);
    QCOMPARE(frame->x(), 10);
    QTest::keyClick(frame, Qt::Key_Return);
    QCOMPARE(frame->width(), 200);
  }

  void pinnedWindowStaysAboveTheActiveOne() {
    Main m;
    CMultiViewChildFrame* pinned = AddChild(m.main, QStringLiteral("Pinned window"), QRect(40, 40, 360, 240));
    CMultiViewChildFrame* other = AddChild(m.main, QStringLiteral("Clicked window"), QRect(250, 180, 400, 260));
    CMultiViewChildFrame* third = AddChild(m.main, QStringLiteral("Unpinned window"), QRect(600, 40, 300, 200));
    QVERIFY(!pinned->IsPinned());
    const QRect pin = pinned->PinButtonRect();
    QVERIFY(!pin.isEmpty());
    // The pin sits in the caption, left of the caption's buttons.
    QVERIFY(pin.top() >= 0 && pin.bottom() < pinned->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4);
    QVERIFY(pin.right() < pinned->width() - pin.width());
    QVERIFY(pin.width() >= 17 && pin.height() >= 16);

    QTest::mouseClick(pinned, Qt::LeftButton, Qt::NoModifier, pin.center());
    QVERIFY(pinned->IsPinned());
    QVERIFY(m.main.IsChildPinned(pinned));

    // A click on another child activates it, below the pinned one.
    QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, CaptionPoint(other));
    QCOMPARE(m.Area()->activeSubWindow(), other);
    QList<QMdiSubWindow*> stack = m.Area()->subWindowList(QMdiArea::StackingOrder);
    QCOMPARE(stack.last(), pinned);
    QCOMPARE(stack.at(stack.size() - 2), other);

    const QString folder = qEnvironmentVariable("KELVOR_TEST_ARTEFACTS", QStringLiteral("test-artefacts"));
    QDir().mkpath(folder);
    QVERIFY(m.main.grab().save(folder + QStringLiteral("/mdi_pushpin.png")));

    // A raise from the program keeps the order too.
    third->raise();
    stack = m.Area()->subWindowList(QMdiArea::StackingOrder);
    QCOMPARE(stack.last(), pinned);

    // A second press on the pin releases it; the next activation puts the clicked child on top.
    QTest::mouseClick(pinned, Qt::LeftButton, Qt::NoModifier, pin.center());
    QVERIFY(!pinned->IsPinned());
    QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, CaptionPoint(other));
    QCOMPARE(m.Area()->subWindowList(QMdiArea::StackingOrder).last(), other);
  }

  void droppedFilesOpenTheFirstOnce() {
    auto prompts = std::make_unique<FakePrompts>();
    FakePrompts* answers = prompts.get();
    CMultiViewApp app(std::move(prompts), std::make_unique<FakeShell>());
    app.SetDocumentFactory([] { return std::make_unique<OpeningDocument>(); });
    Main m;
    g_opened.clear();
    DropFiles(m.main, {QStringLiteral("/data/first.kvr"), QStringLiteral("/data/second.kvr"),
                       QStringLiteral("/data/third.kvr")});
    QCOMPARE(QString::fromStdString(g_opened.empty() ? "" : g_opened.back()), QStringLiteral("/data/first.kvr"));
    QCOMPARE(g_opened, std::vector<std::string>{"/data/first.kvr"});
    CMultiViewDocument* first = app.GetDocument();
    QVERIFY(first);
    QCOMPARE(first->GetPathName(), std::string("/data/first.kvr"));

    // A file that does not open leaves the open document as it was.
    DropFiles(m.main, {QStringLiteral("/data/bad.kvr")});
    QCOMPARE(app.GetDocument(), first);

    // Cancelling the save question opens nothing.
    first->SetModifiedFlag(true);
    answers->yesNoCancel.push_back(CUserPrompts::Answer::Cancel);
    g_opened.clear();
    DropFiles(m.main, {QStringLiteral("/data/other.kvr")});
    QVERIFY(g_opened.empty());
    QCOMPARE(app.GetDocument(), first);
    QCOMPARE(answers->questions.size(), std::size_t(1));
  }
};

QTEST_MAIN(TestMdiFrames)
#include "qtest_mdi_frames.moc"
