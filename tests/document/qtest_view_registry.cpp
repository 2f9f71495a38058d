// Opening views by type and key: one window per type and key, re-activation of an open
// one, views that follow the selection, and placement of child windows in the MDI area.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>

#include "document/multi_view.h"
#include "document/multi_view_frames.h"

namespace {

constexpr int kTestType = 90, kOtherType = 91, kSplitType = 92;

// Being both a QWidget and a CGenericResizeableView, it can be handed about as the widget that
// OpenView returns, and a dynamic_cast across the two bases still reaches m_nKey and GetDocument
// in the tests.
class TestView : public QWidget, public CGenericResizeableView {
public:
  explicit TestView(int type) : type_(type) { resize(200, 150); }
  int GetViewType() const override { return type_; }

private:
  int type_;
};

// The registry gives back the very address it was handed, so the templates live at namespace scope
// and outlast every test that opens a view through them.
CViewTemplate g_test = CViewTemplate::ForView(kTestType, [](CMultiViewDocument&) { return new TestView(kTestType); });
CViewTemplate g_other = CViewTemplate::ForView(kOtherType, [](CMultiViewDocument&) { return new TestView(kOtherType); });
// A frame whose content is a splitter of two views: OpenView finds no view to return.
CViewTemplate g_split(kSplitType, [](CMultiViewDocument& doc) {
  auto* frame = new CMultiViewChildFrame(&doc);
  auto* splitter = new QSplitter;
  splitter->addWidget(new TestView(kSplitType));
  splitter->addWidget(new TestView(kSplitType));
  frame->setWidget(splitter);
  return frame;
});

}  // namespace

class TestViewRegistry : public QObject {
  Q_OBJECT
private:
  // Members are destroyed in reverse order, so the document goes before the main frame here too,
  // in the same order as in cleanup.
  std::unique_ptr<CMultiViewMainFrame> main_;
  std::unique_ptr<CMultiViewDocument> doc_;
  int Windows() const { return main_->MdiArea()->subWindowList().size(); }

private slots:
  // Registration is static and done once for the whole run, while init gives each test a main
  // frame and a document of its own.
  void initTestCase() {
    CMultiViewDocument::RegisterViewType(kTestType, &g_test);
    CMultiViewDocument::RegisterViewType(kOtherType, &g_other);
    CMultiViewDocument::RegisterViewType(kSplitType, &g_split);
  }
  void init() {
    main_ = std::make_unique<CMultiViewMainFrame>();
    main_->resize(800, 600);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    doc_ = std::make_unique<CMultiViewDocument>();
  }
  void cleanup() {
    doc_.reset();
    main_.reset();
  }

  // The second template is a local that dies with this test, so a registry that took it would keep
  // a dangling pointer for the tests after it. Comparing addresses shows which of the two is held.
  void firstRegistrationOfATypeStays() {
    CViewTemplate other = CViewTemplate::ForView(kTestType, [](CMultiViewDocument&) { return nullptr; });
    CMultiViewDocument::RegisterViewType(kTestType, &other);
    QCOMPARE(CMultiViewDocument::GetViewTemplate(kTestType), &g_test);
  }

  // a6 differs from a5 only in its key and b5 only in its type, so three separate windows show
  // that both parts count.
  void oneViewPerTypeAndKey() {
    QWidget* a5 = doc_->OpenView(kTestType, 5, false);
    QVERIFY(a5);
    QCOMPARE(dynamic_cast<CGenericResizeableView*>(a5)->m_nKey, 5);
    QWidget* a6 = doc_->OpenView(kTestType, 6, false);
    QWidget* b5 = doc_->OpenView(kOtherType, 5, false);
    QVERIFY(a6 && b5 && a6 != a5 && b5 != a5);
    QCOMPARE(Windows(), 3);
    QCOMPARE(dynamic_cast<CGenericResizeableView*>(a5)->GetDocument(), doc_.get());

    // Opening an open one brings it forward, restored from minimised, and makes no window.
    GetMDIChildOfView(a5)->showMinimized();
    QCOMPARE(doc_->OpenView(kTestType, 5, false), a5);
    QCOMPARE(Windows(), 3);
    QCOMPARE(main_->MdiArea()->activeSubWindow(), GetMDIChildOfView(a5));
    QVERIFY(!GetMDIChildOfView(a5)->isMinimized());
    QCOMPARE(doc_->FindView(kTestType, 6), a6);
    QCOMPARE(doc_->FindView(kTestType, 7), nullptr);
  }

  void viewsThatFollowTheSelection() {
    // Neither keyed view open: the new view follows the selection.
    QWidget* follower = doc_->OpenView(kTestType, 5, true);
    // A key of -1 marks a view that follows the selection; the 5 asked for is not stored in it.
    QCOMPARE(dynamic_cast<CGenericResizeableView*>(follower)->m_nKey, -1);
    // A following view answers for any key when asked to follow.
    QCOMPARE(doc_->OpenView(kTestType, 8, true), follower);
    QCOMPARE(Windows(), 1);
    // Asked for a fixed key, a second window is made.
    QWidget* fixed = doc_->OpenView(kTestType, 8, false);
    QVERIFY(fixed && fixed != follower);
    QCOMPARE(dynamic_cast<CGenericResizeableView*>(fixed)->m_nKey, 8);
    QCOMPARE(Windows(), 2);
    // Now the keyed view is found first.
    QCOMPARE(doc_->OpenView(kTestType, 8, true), fixed);
  }

  void unregisteredTypesAndFramesWithoutAViewYieldNothing() {
    QCOMPARE(doc_->OpenView(4711, 1, false), nullptr);
    QCOMPARE(Windows(), 0);
    QCOMPARE(doc_->OpenView(kSplitType, 1, false), nullptr);
    QCOMPARE(Windows(), 1);  // the frame is still made and shown
    QCOMPARE(doc_->GetViews().size(), size_t(2));  // its views belong to the document
  }

  void noMainFrameNoView() {
    // The document is not handed a main frame when it is made, so it can outlive this one. The
    // reset in cleanup then finds a null pointer, which is harmless.
    main_.reset();
    QCOMPARE(doc_->OpenView(kTestType, 1, false), nullptr);
  }

  void closedWindowsLeaveTheDocument() {
    QWidget* a = doc_->OpenView(kTestType, 1, false);
    doc_->OpenView(kOtherType, 1, false);
    GetMDIChildOfView(a)->close();
    // The closed view may leave only once the event loop has run, so this polls with events being
    // processed, for up to 60 seconds, and goes on as soon as the view is gone.
    QTRY_COMPARE_WITH_TIMEOUT(doc_->FindView(kTestType, 1), nullptr, 60000);
    QCOMPARE(doc_->GetViews().size(), size_t(1));
    // Reopening makes a fresh window.
    QVERIFY(doc_->OpenView(kTestType, 1, false));
    QCOMPARE(Windows(), 2);
  }

  void activationMovesAChildIntoTheClientArea() {
    QWidget* view = doc_->OpenView(kTestType, 1, false);
    QMdiSubWindow* child = GetMDIChildOfView(view);
    const QRect client = main_->MdiArea()->viewport()->rect();
    // The child sticks out 200 pixels on the right and 50 at the top. Activation shifts it by just
    // that much, to x = width - 300 and y = 0, and keeps its size.
    child->setGeometry(client.width() - 100, -50, 300, 200);
    ActivateViewFrame(view, main_->MdiArea());
    QCOMPARE(child->geometry(), QRect(client.width() - 300, 0, 300, 200));

    child->showMaximized();
    const QRect maximised = child->geometry();
    ActivateViewFrame(view, main_->MdiArea());
    QCOMPARE(child->geometry(), maximised);
  }

  void fitChildIntoClient_data() {
    QTest::addColumn<QRect>("child");
    QTest::addColumn<QRect>("expected");
    const QRect client(0, 0, 800, 600);
    QTest::newRow("inside stays") << QRect(10, 20, 300, 200) << QRect(10, 20, 300, 200);
    QTest::newRow("above and left") << QRect(-30, -40, 300, 200) << QRect(0, 0, 300, 200);
    // The right edge would be 700 + 300 = 1000, which is 200 too far, so x becomes 500; the bottom
    // would be 750, which is 150 too far, so y becomes 400.
    QTest::newRow("below and right") << QRect(700, 550, 300, 200) << QRect(500, 400, 300, 200);
    QTest::newRow("larger is cut") << QRect(-10, 50, 1000, 700) << QRect(0, 0, 800, 600);
    // Only the height is cut, from 900 to 600, and that leaves y no place but 0. Across, 100 + 200
    // = 300 fits, so x stays.
    QTest::newRow("taller only") << QRect(100, 100, 200, 900) << QRect(100, 0, 200, 600);
  }
  void fitChildIntoClient() {
    QFETCH(QRect, child);
    QFETCH(QRect, expected);
    QCOMPARE(FitChildIntoClient(child, QRect(0, 0, 800, 600)), expected);
  }

  void pinnedStateAndPlacement() {
    QWidget* view = doc_->OpenView(kTestType, 1, false);
    QVERIFY(!IsViewFramePinned(view));
    SetViewFramePinned(view, true);
    QVERIFY(IsViewFramePinned(view));
    SetViewFramePinned(view, false);
    QVERIFY(!IsViewFramePinned(view));
    // The four numbers are left, top, right and bottom, not a size: 310 - 10 gives the width 300
    // and 220 - 20 the height 200.
    SetViewFramePlacement(GetMDIChildOfView(view), 10, 20, 310, 220);
    QCOMPARE(GetMDIChildOfView(view)->geometry(), QRect(10, 20, 300, 200));
  }

  void pinnedWindowStaysAboveTheActivatedOne() {
    QWidget* pinned = doc_->OpenView(kTestType, 1, false);
    QWidget* other = doc_->OpenView(kTestType, 2, false);
    CGenericResizeableView::SetFrameKeptOnTop(pinned, true);
    QVERIFY(CGenericResizeableView::IsFrameKeptOnTop(pinned));
    // This key is already open, so the call makes no window but activates the existing one, which
    // would normally raise it above the pinned window.
    doc_->OpenView(kTestType, 2, false);
    QCOMPARE(main_->MdiArea()->activeSubWindow(), GetMDIChildOfView(other));
    // StackingOrder lists the windows from bottom to top, so the last one is in front. The active
    // window and the topmost one differ here.
    const auto order = main_->MdiArea()->subWindowList(QMdiArea::StackingOrder);
    QCOMPARE(order.last(), GetMDIChildOfView(pinned));
  }
};

QTEST_MAIN(TestViewRegistry)
#include "qtest_view_registry.moc"
