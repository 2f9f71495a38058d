// The open windows saved with the document: two test views, one that zooms and pans and one
// keyed by a node number, are placed, one pinned and one minimised, saved and opened again
// through the application's open; a file naming a view type the program does not have opens
// without that window and without a word.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "document/command_router.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_frames.h"
#include "layout/network_layout_view.h"
#include "model/flow_groups.h"
#include "model/preferences.h"
#include "viewcore/sample_network_renderer.h"
#include "viewkit/scroll_pan_view.h"

namespace {

constexpr int kPanViewType = 901;
constexpr int kNodeViewType = 902;
constexpr int kUnknownViewType = 950;

class CTestPanView : public CScrollPanView {
public:
  CTestPanView() : m_renderer(12, {200, 100}) {}
  int GetViewType() const override { return kPanViewType; }
  void OnDraw(CDeviceContext& dc) override { m_renderer.DrawInto(dc); }

private:
  CSampleNetworkRenderer m_renderer;
};

class CTestNodeView : public COSBView {
public:
  int GetViewType() const override { return kNodeViewType; }
  void OnPrepareDC(CDeviceContext& dc) override { dc.SetMapMode(MM_TEXT); }
  void OnDraw(CDeviceContext& dc) override {
    dc.FillSolidRect(CRect{10, 10, 110, 60}, RGB(0, 110, 190));
    dc.TextOut(10, 70, "Node " + std::to_string(m_nKey));
  }
};

struct App {
  TestServices t = MakeTestServices();
  std::unique_ptr<CKelvorApp> app;
  CViewTemplate pan = CViewTemplate::ForView(kPanViewType, [](CMultiViewDocument&) { return new CTestPanView; });
  CViewTemplate node = CViewTemplate::ForView(kNodeViewType, [](CMultiViewDocument&) { return new CTestNodeView; });
  App() {
    app = std::make_unique<CKelvorApp>(std::move(t.services));
    if (!app->InitInstance({})) qFatal("no start");
    CMultiViewDocument::RegisterViewType(kPanViewType, &pan);
    CMultiViewDocument::RegisterViewType(kNodeViewType, &node);
    app->MainFrame()->resize(1200, 900);
  }
  CKelvorDoc* Doc() const { return dynamic_cast<CKelvorDoc*>(app->GetDocument()); }
};

void Caption(QWidget* view, const char* text) {
  if (auto* frame = qobject_cast<CMultiViewChildFrame*>(GetMDIChildOfView(view))) frame->SetCaption(text);
}

QRect Rect(const CMultiViewDocument& doc, int type, int key) {
  QWidget* view = doc.FindView(type, key);
  return view ? GetMDIChildOfView(view)->geometry() : QRect();
}

// The document's views in windows other than the network layout window, which every document
// opens first with its view, properties panes and key.
int OtherWindowsViews(const CMultiViewDocument& doc) {
  QWidget* layout = doc.FindView(1, -1);
  QMdiSubWindow* layoutFrame = layout ? GetMDIChildOfView(layout) : nullptr;
  int count = 0;
  for (QWidget* view : doc.GetViews())
    if (QMdiSubWindow* frame = GetMDIChildOfView(view); frame && frame != layoutFrame) ++count;
  return count;
}

}  // namespace

class TestViewPositions : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void windowsAreSavedAndReopened() {
    QTemporaryDir folder;
    const std::string path = folder.filePath("net.kvr").toStdString();
    App a;
    QVERIFY(a.Doc());
    QVERIFY(QTest::qWaitForWindowExposed(a.app->MainFrame()));
    QWidget* pan = a.Doc()->OpenView(kPanViewType, -1, false);
    QWidget* node = a.Doc()->OpenView(kNodeViewType, 17, false);
    QVERIFY(pan && node);
    SetViewFramePlacement(GetMDIChildOfView(pan), 20, 30, 520, 430);
    GetMDIChildOfView(node)->setGeometry(560, 40, 300, 250);
    SetViewFramePinned(node, true);
    dynamic_cast<CGenericResizeableView*>(pan)->SetZoomAndPan(1.75, CPoint{-120, 80});
    // A minimised window keeps its normal rectangle in the file.
    GetMDIChildOfView(node)->showMinimized();
    QVERIFY(a.Doc()->DoSave(path, true));

    QVERIFY(a.app->OpenDocumentFile(path));
    CKelvorDoc& doc = *a.Doc();
    QVERIFY(!doc.IsModified());
    QVERIFY(doc.FindView(1, -1));
    QCOMPARE(OtherWindowsViews(doc), 2);
    QCOMPARE(Rect(doc, kPanViewType, -1), QRect(20, 30, 500, 400));
    QCOMPARE(Rect(doc, kNodeViewType, 17), QRect(560, 40, 300, 250));
    QVERIFY(!IsViewFramePinned(doc.FindView(kPanViewType, -1)));
    QVERIFY(IsViewFramePinned(doc.FindView(kNodeViewType, 17)));
    double zoom = 0;
    CPoint panOffset;
    QVERIFY(dynamic_cast<CGenericResizeableView*>(doc.FindView(kPanViewType, -1))->GetZoomAndPan(zoom, panOffset));
    QCOMPARE(zoom, 1.75);
    QCOMPARE(panOffset.x, -120);
    QCOMPARE(panOffset.y, 80);
    QVERIFY(a.t.prompts->messages.empty());
    Caption(doc.FindView(kPanViewType, -1), "Zoom and pan view (reopened)");
    Caption(doc.FindView(kNodeViewType, 17), "Node view 17 (reopened, pinned)");
    QTest::qWait(50);
    QVERIFY(a.app->MainFrame()->grab().save(ArtefactFolder() + QStringLiteral("/view_positions.png")));

    // Undo snapshots keep no windows: an undo leaves them where they are.
    doc.AddCheckpoint("Move");
    GetMDIChildOfView(doc.FindView(kPanViewType, -1))->move(100, 100);
    doc.OnEditUndo();
    QCOMPARE(Rect(doc, kPanViewType, -1).topLeft(), QPoint(100, 100));
  }

  void layoutWindowModeIsKeptWithTheWindows() {
    QTemporaryDir folder;
    const std::string path = folder.filePath("net.kvr").toStdString();
    App a;
    CCommandRouter& commands = a.app->MainFrame()->Commands();
    const auto layout = [&a] { return dynamic_cast<CNetworkLayoutView*>(a.Doc()->FindView(1, -1)); };
    // Saved in Print Layout mode, opened in Print Layout mode, unchanged.
    QVERIFY(commands.Run(kelvor::cmd::PrintLayoutMode));
    QCOMPARE(layout()->GetMode(), int(LayoutModePrintLayout));
    QVERIFY(a.Doc()->DoSave(path, true));
    QVERIFY(a.app->OpenDocumentFile(path));
    QCOMPARE(layout()->GetMode(), int(LayoutModePrintLayout));
    QVERIFY(!a.Doc()->IsModified());

    // Auto Link Repositioning comes back without its question and without a new layout.
    a.t.prompts->yesNo.push_back(true);
    QVERIFY(commands.Run(kelvor::cmd::AutoLinkRepositioningMode));
    QCOMPARE(layout()->GetMode(), int(LayoutModeAutoLinkRepositioning));
    QCOMPARE(a.t.prompts->questions.size(), std::size_t(1));
    QVERIFY(a.Doc()->DoSave(path, true));
    QVERIFY(a.app->OpenDocumentFile(path));
    QCOMPARE(layout()->GetMode(), int(LayoutModeAutoLinkRepositioning));
    QCOMPARE(a.t.prompts->questions.size(), std::size_t(1));
    QVERIFY(!a.Doc()->IsModified());
    QVERIFY(!a.Doc()->CanUndo());

    // A file written before windows kept their modes: its card ends after the key, in Normal mode.
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    int cards = 0;
    for (QByteArray& line : lines)
      if (line.startsWith("VWPOS    1")) {
        QCOMPARE(line.mid(65).trimmed(), QByteArray("3"));
        line = line.left(65) + "\r";
        ++cards;
      }
    QCOMPARE(cards, 1);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
    file.close();
    QVERIFY(a.app->OpenDocumentFile(path));
    QCOMPARE(layout()->GetMode(), int(LayoutModeNormal));
    QVERIFY(a.t.prompts->messages.empty());
  }

  // Ctrl held on the diagram shows Link Connector mode only while it is held: Ctrl+S then saves
  // the mode the user chose, and a Ctrl let go in another window gives that mode back when the
  // diagram has the keys again. Link Connector mode chosen from the menu is saved as such.
  void layoutWindowModeHeldByCtrlIsNotSaved() {
    QTemporaryDir folder;
    const std::string path = folder.filePath("net.kvr").toStdString();
    App a;
    QVERIFY(QTest::qWaitForWindowExposed(a.app->MainFrame()));
    const auto layout = [&a] { return dynamic_cast<CNetworkLayoutView*>(a.Doc()->FindView(1, -1)); };
    QVERIFY(a.Doc()->DoSave(path, true));
    CNetworkLayoutView* view = layout();
    QApplication::setActiveWindow(a.app->MainFrame());
    view->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
    a.Doc()->SetModifiedFlag(true);
    QTest::keyPress(view, Qt::Key_Control);
    QCOMPARE(view->GetMode(), int(LayoutModeLinkConnector));
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!a.Doc()->IsModified());  // saved by the shortcut
    // Let go while another window has the keys: the diagram takes its mode back with the focus.
    QLineEdit elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    elsewhere.setFocus();
    QTest::keyRelease(&elsewhere, Qt::Key_Control);
    QApplication::setActiveWindow(a.app->MainFrame());
    view->setFocus();
    QTRY_COMPARE(view->GetMode(), int(LayoutModeNormal));
    elsewhere.hide();

    QVERIFY(a.app->OpenDocumentFile(path));
    QCOMPARE(layout()->GetMode(), int(LayoutModeNormal));

    CCommandRouter& commands = a.app->MainFrame()->Commands();
    QVERIFY(commands.Run(kelvor::cmd::LinkConnectorMode));
    view = layout();
    QApplication::setActiveWindow(a.app->MainFrame());
    view->setFocus();
    QTest::keyPress(view, Qt::Key_Control);
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QTest::keyRelease(view, Qt::Key_Control);
    QCOMPARE(view->GetMode(), int(LayoutModeLinkConnector));
    QVERIFY(a.app->OpenDocumentFile(path));
    QCOMPARE(layout()->GetMode(), int(LayoutModeLinkConnector));
  }

  void unknownViewTypeIsLeftOut() {
    QTemporaryDir folder;
    const std::string path = folder.filePath("net.kvr").toStdString();
    App a;
    QWidget* pan = a.Doc()->OpenView(kPanViewType, -1, false);
    QWidget* node = a.Doc()->OpenView(kNodeViewType, 5, false);
    QVERIFY(pan && node);
    QVERIFY(a.Doc()->DoSave(path, true));

    // The node view's card now names a type this program does not have.
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const QByteArray card = QByteArray("VWPOS  ") + QByteArray::number(kNodeViewType);
    QCOMPARE(bytes.count(card), 1);
    bytes.replace(card, QByteArray("VWPOS  ") + QByteArray::number(kUnknownViewType));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    QVERIFY(a.app->OpenDocumentFile(path));
    CKelvorDoc& doc = *a.Doc();
    QVERIFY(doc.FindView(1, -1));
    QCOMPARE(OtherWindowsViews(doc), 1);
    QVERIFY(doc.FindView(kPanViewType, -1));
    QVERIFY(a.t.prompts->messages.empty());
    QVERIFY(!doc.IsModified());
  }
};

QTEST_MAIN(TestViewPositions)
#include "qtest_view_positions.moc"
