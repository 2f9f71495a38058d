// The network layout view driven offscreen like a user, on the small town in a real document of
// the program (its document files, so undo and redo reload whole snapshots), in a plain window of
// the test's own: clicks select without an undo step, drags of nodes (with and without their
// links), links, labels, print zones and the key are one step each and stop at the diagram's
// extent, connectors are drawn in Link Connector mode, Ctrl switches modes, the Auto Link
// Repositioning question, undo in the middle of a drag, and the hover tool tip. The picture, with a
// link hovered and its tool tip shown, is kept in build/test-artefacts/layout_view_editing.png.
#include <QApplication>
#include <algorithm>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>

#include "../app/undo_test_support.h"
#include "../diagram/layout_fixtures.h"
#include "document/change_hints.h"
#include "layout/network_layout_view.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "printing/print_pages.h"
#include "viewcore/layout_spatial_index.h"
#include "viewcore/network_layout_renderer.h"

using namespace layout_fixtures;

namespace {

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
  QApplication::sendEvent(w, &event);
}
void Press(QWidget* w, QPoint p) { SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
void DragTo(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
  SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, m);
}
void Release(QWidget* w, QPoint p) { SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
void HoverTo(QWidget* w, QPoint p) { SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }

// A drag in a few steps, as a hand makes it.
void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers m = Qt::NoModifier) {
  Press(w, from);
  for (int i = 1; i <= 4; ++i) DragTo(w, from + (to - from) * i / 4, m);
  Release(w, to);
}

CDblPoint Head(CKelvorLink* link) {
  const CDiagramLine& l = link->GetGraphics().GetLine();
  return {l.startX, l.startY};
}
CDblPoint Tail(CKelvorLink* link) {
  const CDiagramLine& l = link->GetGraphics().GetLine();
  return {l.endX, l.endY};
}

// The program (prompts, link text formats, document files) with the small town in a document of
// its own, shown in a plain window at a zoom that shows the whole town.
struct CLayoutBed : UndoApp {
  std::unique_ptr<CKelvorDoc> doc = std::make_unique<CKelvorDoc>();
  std::unique_ptr<CLayoutScene> town;
  QWidget window;
  CNetworkLayoutView* view = new CNetworkLayoutView;

  CLayoutBed() {
    Preferences() = CPreferences();
    Preferences().ShowLinkConnectors = 1;
    Preferences().ShowToolTips = 1;
    Preferences().SnapToGrid = 0;
    town = SmallTown(false, &doc->GetDocData().GetContent());
    doc->GetDocData().GetContent().ShowLinkTextKey = true;
    doc->SetModifiedFlag(false);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    doc->AddView(view);
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // 0.33: about 8 mm of diagram to the centimetre of screen; the town from (-400, -400).
    const double zoom = 0.33;
    const double scale = view->logicalDpiX() / 254.0 * zoom;
    view->SetZoomAndPan(zoom, {int(400 * scale) + 10, int(400 * scale) + 10});
    view->setFocus();
  }
  ~CLayoutBed() { Preferences() = CPreferences(); }

  CKelvorNetwork& Net() const { return doc->GetNetwork(); }
  CKelvorNode* Node(int n) const { return Net().GetNodes()->FindNode(n); }
  CKelvorLink* Link(int n) const { return Net().GetLinks()->FindLink(n); }
  // The street link from node to node (by their numbers).
  CKelvorLink* Street(int from, int to) const {
    CKelvorLinksAtNode::CLinkIter it(*Node(to)->GetLinksAtNode());
    for (CKelvorLink* link = it.First(); link; link = it.Next()) {
      if (!link->IsMajorLink() || link->AsMasterLink()->IsPedestrian()) continue;
      const CDblPoint tail = Tail(link), c = Node(from)->GetGraphics().GetCentre();
      if (std::hypot(tail.x - c.x, tail.y - c.y) < 300) return link;
    }
    return nullptr;
  }
  QPoint At(CDblPoint p) const {
    const CPoint c = view->DiagramToClient({int(std::lround(p.x)), int(std::lround(p.y))});
    return {c.x, c.y};
  }
  QPoint AtPercent(CKelvorLink* link, double percent) const {
    return At(link->GetGraphics().GetLine().GetLinePointAtPercent(percent));
  }
  // What a click at the client point finds in the links, as the view sees it.
  std::pair<int, int> LinkHit(QPoint p) const {
    const CPoint d = view->ClientToDiagram({p.x(), p.y()});
    CLinkTarget target;
    FindLinkAt(Net(), target, d.x, d.y);
    CKelvorLink* link = target.Resolve(Net());
    return {link ? link->GetNumber() : 0, target.GetPart()};
  }
  int Steps() const { return doc->CountUndoSteps(); }
  std::string Snapshot() const {
    std::string s;
    doc->SaveState(s);
    return s;
  }
};

}  // namespace

class LayoutViewEditingTest : public QObject {
  Q_OBJECT

private slots:
  void clickSelectsWithoutAnUndoStep_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("connectorsShown");
    QTest::newRow("node") << "node" << true;
    QTest::newRow("node 0") << "node 0" << true;
    QTest::newRow("link") << "link" << true;
    QTest::newRow("label") << "label" << true;
    QTest::newRow("connector") << "connector" << true;
    QTest::newRow("connector hidden") << "connector" << false;
  }
  void clickSelectsWithoutAnUndoStep() {
    QFETCH(QString, what);
    QFETCH(bool, connectorsShown);
    CLayoutBed bed;
    Preferences().ShowLinkConnectors = connectorsShown;
    QSignalSpy panes(bed.view, &CNetworkLayoutView::PaneRequested);
    CKelvorDocData& data = bed.doc->GetDocData();
    QPoint p;
    int expectedPane = kelvor::cmd::ShowBlankPane;
    CKelvorLinkConnector* connector = nullptr;
    if (what == "node") {
      p = bed.At(bed.Node(6)->GetGraphics().GetCentre());
      expectedPane = kelvor::cmd::ShowNodePane;
    } else if (what == "node 0") {
      // Files may hold a node numbered 0; it is clicked like any other, here in an empty corner.
      CKelvorNode* zero = bed.Net().GetNodes()->AddNode(0, NodeTypeSignalled);
      QVERIFY(zero);
      zero->GetGraphics().SetCentre(-300, -300);
      p = bed.At(zero->GetGraphics().GetCentre());
      expectedPane = kelvor::cmd::ShowNodePane;
    } else if (what == "link") {
      p = bed.AtPercent(bed.Street(5, 6), 50);
      expectedPane = kelvor::cmd::ShowLinkPane;
    } else if (what == "label") {
      CLabel* label = data.GetLabels().FindLabelById(CLabels::CLabelIter(data.GetLabels()).First()->GetId());
      p = bed.At(label->GetBaseLine().GetLinePointAtPercent(50));
      p.ry() -= 3;  // on the text, just above its base line
      expectedPane = kelvor::cmd::ShowLabelPane;
    } else {
      connector = bed.Net().GetLinkConnectors()->FindConnectorBetween(bed.Street(1, 5), bed.Street(5, 6));
      QVERIFY(connector);
      p = bed.At(connector->GetGraphics().GetLine().GetLinePointAtPercent(50));
      QCOMPARE(bed.LinkHit(p).first, 0);
      expectedPane = connectorsShown ? kelvor::cmd::ShowConnectorPane : kelvor::cmd::ShowBlankPane;
    }
    Press(bed.view, p);
    Release(bed.view, p);
    QCOMPARE(bed.Steps(), 0);
    if (what == "node") QCOMPARE(data.GetSelectedNodeNumber(), 6);
    if (what == "node 0") QCOMPARE(data.GetSelectedNodeNumber(), 0);
    if (what == "link") QCOMPARE(data.GetSelectedLinkNumber(), bed.Street(5, 6)->GetNumber());
    if (what == "label") QVERIFY(data.GetSelectedLabelId() != -1);
    if (what == "connector") {
      QCOMPARE(data.GetSelectedConnectorId(), connectorsShown ? connector->GetKey() : LinkConnectorKey(-1));
      if (!connectorsShown) QVERIFY(bed.view->IsPanning() || data.GetSelectedNodeNumber() != -1 || panes.isEmpty());
    }
    if (what != "connector" || connectorsShown) {
      QVERIFY(!panes.isEmpty());
      QCOMPARE(panes.last().at(0).toInt(), expectedPane);
    }
  }

  void nodeDragMovesItsLinksUnlessShiftIsHeld_data() {
    QTest::addColumn<bool>("shift");
    QTest::newRow("with links") << false;
    QTest::newRow("shift: node alone") << true;
  }
  void nodeDragMovesItsLinksUnlessShiftIsHeld() {
    QFETCH(bool, shift);
    CLayoutBed bed;
    CKelvorNode* node = bed.Node(6);
    const CDblPoint before = node->GetGraphics().GetCentre();
    std::vector<std::pair<CKelvorLink*, CDblPoint>> heads;
    CKelvorLinksAtNode::CLinkIter it(*node->GetLinksAtNode());
    for (CKelvorLink* link = it.First(); link; link = it.Next()) heads.emplace_back(link, Head(link));
    const QPoint from = bed.At(before);
    const QPoint to = from + QPoint(40, 25);
    Drag(bed.view, from, to, shift ? Qt::ShiftModifier : Qt::NoModifier);

    QCOMPARE(bed.Steps(), 1);
    QCOMPARE(bed.doc->GetUndoDescription(), std::string("Move Node"));
    QVERIFY(bed.doc->IsModified());
    const CDblPoint after = node->GetGraphics().GetCentre();
    const CPoint moved = bed.view->ClientToDiagram({to.x(), to.y()});
    const CPoint grabbed = bed.view->ClientToDiagram({from.x(), from.y()});
    QVERIFY(std::abs(after.x - before.x - (moved.x - grabbed.x)) <= 1);
    QVERIFY(std::abs(after.y - before.y - (moved.y - grabbed.y)) <= 1);
    for (const auto& [link, head] : heads) {
      const CDblPoint now = Head(link);
      if (shift) {
        QCOMPARE(now.x, head.x);
        QCOMPARE(now.y, head.y);
      } else {
        // Each keeps its head where it was from the centre (to a unit: whole units).
        QVERIFY2(std::abs((now.x - after.x) - (head.x - before.x)) <= 1, qPrintable(QString::number(link->GetNumber())));
        QVERIFY(std::abs((now.y - after.y) - (head.y - before.y)) <= 1);
      }
    }
  }

  // However small the node is drawn, a press on its middle grabs it and the drag moves it: links
  // are looked for first, but their reach is fixed in diagram units, so it shrinks with the zoom.
  void nodeDragAtSmallZooms_data() {
    QTest::addColumn<double>("zoom");
    for (double zoom : {0.3, 0.15, 0.12, 0.1, 0.08, 0.05}) QTest::newRow(qPrintable(QString::number(zoom))) << zoom;
  }
  void nodeDragAtSmallZooms() {
    QFETCH(double, zoom);
    CLayoutBed bed;
    CKelvorNode* node = bed.Node(6);
    const CDblPoint before = node->GetGraphics().GetCentre();
    bed.view->SetZoomAndPan(zoom, {0, 0});
    const QPoint at = bed.At(before);
    bed.view->SetZoomAndPan(zoom, {500 - at.x(), 350 - at.y()});
    const QPoint from = bed.At(before);
    QCOMPARE(from, QPoint(500, 350));
    const QPoint to = from + QPoint(12, 8);
    Drag(bed.view, from, to);

    QCOMPARE(bed.Steps(), 1);
    QCOMPARE(bed.doc->GetUndoDescription(), std::string("Move Node"));
    QCOMPARE(bed.doc->GetDocData().GetSelectedNodeNumber(), 6);
    const CDblPoint after = node->GetGraphics().GetCentre();
    const CPoint moved = bed.view->ClientToDiagram({to.x(), to.y()});
    const CPoint grabbed = bed.view->ClientToDiagram({from.x(), from.y()});
    QVERIFY(std::abs(after.x - before.x - (moved.x - grabbed.x)) <= 1);
    QVERIFY(std::abs(after.y - before.y - (moved.y - grabbed.y)) <= 1);
  }

  void linkBodyHeadAndTailDrags_data() {
    QTest::addColumn<int>("part");
    QTest::newRow("body") << int(PartBody);
    QTest::newRow("head") << int(PartHead);
    QTest::newRow("tail") << int(PartTail);
  }
  void linkBodyHeadAndTailDrags() {
    QFETCH(int, part);
    CLayoutBed bed;
    CKelvorLink* link = bed.Street(1, 2);
    const CDblPoint head = Head(link), tail = Tail(link);
    const QPoint from = part == PartBody ? bed.AtPercent(link, 50) : bed.At(part == PartHead ? head : tail);
    QCOMPARE(bed.LinkHit(from), std::make_pair(link->GetNumber(), part));
    const QPoint to = from + QPoint(0, 30);
    Drag(bed.view, from, to);
    QCOMPARE(bed.Steps(), 1);
    QCOMPARE(bed.doc->GetUndoDescription(), std::string("Move Link"));
    const int dy = bed.view->ClientToDiagram({to.x(), to.y()}).y - bed.view->ClientToDiagram({from.x(), from.y()}).y;
    QVERIFY(dy > 50);
    const CDblPoint h = Head(link), t = Tail(link);
    const bool headMoves = part != PartTail, tailMoves = part != PartHead;
    QVERIFY(std::abs(h.y - head.y - (headMoves ? dy : 0)) <= 1);
    QVERIFY(std::abs(t.y - tail.y - (tailMoves ? dy : 0)) <= 1);
    QVERIFY(std::abs(h.x - head.x) <= 1);
    QVERIFY(std::abs(t.x - tail.x) <= 1);
  }

  void labelDragIsOneMoveLabelStep() {
    CLayoutBed bed;
    CLabels& labels = bed.doc->GetDocData().GetLabels();
    CLabel* label = CLabels::CLabelIter(labels).First();
    const int id = label->GetId();
    const CDiagramLine before = label->GetBaseLine();
    // The base line's end (part 3), away from anything else.
    const QPoint end = bed.At({before.endX, before.endY});
    Drag(bed.view, end, end + QPoint(0, 20));
    QCOMPARE(bed.doc->GetDocData().GetSelectedLabelId(), id);
    QCOMPARE(bed.Steps(), 1);
    QCOMPARE(bed.doc->GetUndoDescription(), std::string("Move Label"));
    const CDiagramLine& after = labels.FindLabelById(id)->GetBaseLine();
    QCOMPARE(after.startX, before.startX);
    QCOMPARE(after.startY, before.startY);
    QVERIFY(after.endY > before.endY + 40);
  }

  void cursorsFollowTheModeAndThePart() {
    CLayoutBed bed;
    // True size, so that a pixel is well within the 10 units of a box's edge (points may lie
    // outside the window: the events reach the view all the same).
    bed.view->SetZoomAndPan(1.0, {0, 0});
    CKelvorLink* link = bed.Street(1, 2);
    const QPoint body = bed.AtPercent(link, 50), head = bed.At(Head(link));
    const QPoint node = bed.At(bed.Node(6)->GetGraphics().GetCentre());
    const CRect key = bed.doc->GetDocData().GetLinkTextKey().GetRect();
    const QPoint keyCorner = bed.At({double(key.right), double(key.top)});
    const CRect zone = bed.doc->GetDocData().GetPrintPages().GetPage(1)->GetZone().GetRect();
    const QPoint zoneEdge = bed.At({double(zone.left), (zone.top + zone.bottom) / 2.0});
    const QPoint empty = bed.At({3000, 3200});
    using V = CNetworkLayoutView;
    struct Case {
      int mode;
      QPoint at;
      V::ECursor cursor;
    };
    const Case cases[] = {
        {LayoutModeNormal, body, V::CursorLineBody},      {LayoutModeNormal, head, V::CursorLineEnd},
        {LayoutModeNormal, node, V::CursorSizeAll},       {LayoutModeNormal, keyCorner, V::CursorSizeBDiag},
        {LayoutModeNormal, empty, V::CursorDefault},      {LayoutModeLinkConnector, head, V::CursorLineEnd},
        {LayoutModeLinkConnector, body, V::CursorCross},  {LayoutModeSignalAnimation, node, V::CursorArrow},
        {LayoutModePrintLayout, zoneEdge, V::CursorSizeHor}, {LayoutModePrintLayout, body, V::CursorSizeAll},  // inside page 1's zone
        {LayoutModePrintLayout, empty, V::CursorDefault},
    };
    for (const Case& c : cases) {
      bed.view->SetMode(c.mode);
      HoverTo(bed.view, c.at);
      QVERIFY2(bed.view->GetCursorKind() == c.cursor,
               qPrintable(QString("mode %1 at %2,%3: %4").arg(c.mode).arg(c.at.x()).arg(c.at.y()).arg(bed.view->GetCursorKind())));
    }
  }

  void dragsPastTheExtentChangeNothing() {
    CLayoutBed bed;
    const std::string before = bed.Snapshot();
    const int far = 1'000'000;  // pixels: far beyond the diagram's extent at any zoom
    Drag(bed.view, bed.At(bed.Node(6)->GetGraphics().GetCentre()), {far, 300});
    Drag(bed.view, bed.AtPercent(bed.Street(1, 2), 50), {300, -far});
    QCOMPARE(bed.Steps(), 0);
    // Only the selection changed.
    bed.doc->GetDocData().GetContent().Selection = {};
    QCOMPARE(bed.Snapshot(), before);
  }

  void printZoneAndKeyStopAtTheEdgeAndKeepTheirSize() {
    CLayoutBed bed;
    bed.view->SetMode(LayoutModePrintLayout);
    CKelvorDocData& data = bed.doc->GetDocData();
    CPrintPage* page = data.GetPrintPages().GetPage(2);
    QVERIFY(page);
    const CRect zone = page->GetZone().GetRect();
    QSignalSpy panes(bed.view, &CNetworkLayoutView::PaneRequested);
    // The zone's inside (away from page 1's) dragged right: one step; the print page pane.
    const QPoint inside = bed.At({zone.right - 300.0, zone.bottom - 300.0});
    Drag(bed.view, inside, inside + QPoint(30, 0));
    QCOMPARE(bed.Steps(), 1);
    QCOMPARE(bed.doc->GetUndoDescription(), std::string("Move Print Zone"));
    QVERIFY(page->GetZone().GetRect().left > zone.left + 50);
    QCOMPARE(page->GetZone().GetRect().Width(), zone.Width());
    QVERIFY(!panes.isEmpty());
    QCOMPARE(panes.last().at(0).toInt(), kelvor::cmd::ShowPrintPagePane);
    // Its right edge pulled past its left: refused; nothing more.
    const CRect moved = page->GetZone().GetRect();
    const QPoint rightEdge = bed.At({double(moved.right), (moved.top + moved.bottom) / 2.0});
    Press(bed.view, rightEdge);
    DragTo(bed.view, bed.At({moved.left + 40.0, (moved.top + moved.bottom) / 2.0}));
    Release(bed.view, bed.At({moved.left + 40.0, (moved.top + moved.bottom) / 2.0}));
    QCOMPARE(page->GetZone().GetRect(), moved);
    QCOMPARE(bed.Steps(), 1);
    // The key dragged to near the extent's left edge, then past it: it stays there, its size kept.
    const CRect key = data.GetLinkTextKey().GetRect();
    const CDblPoint grab{key.right - 300.0, key.top + 200.0};  // clear of the zone moved above
    Press(bed.view, bed.At(grab));
    DragTo(bed.view, bed.At({-27000 + grab.x - key.left, grab.y}));
    const CRect nearEdge = data.GetLinkTextKey().GetRect();
    QVERIFY(std::abs(nearEdge.left + 27000) < 20);
    DragTo(bed.view, bed.At({-29000 + grab.x - key.left, grab.y}));
    Release(bed.view, bed.At({-29000 + grab.x - key.left, grab.y}));
    QCOMPARE(data.GetLinkTextKey().GetRect(), nearEdge);
    QCOMPARE(nearEdge.Width(), key.Width());
    QCOMPARE(nearEdge.Height(), key.Height());
    QCOMPARE(bed.doc->GetUndoDescription(), std::string("Move Link Text Key"));
  }

  void linkConnectorModeDrawsConnectorsFromHeadToTail() {
    CLayoutBed bed;
    bed.view->SetMode(LayoutModeLinkConnector);
    CKelvorLink* in = bed.Street(5, 6);    // arrives at 6 from the west
    CKelvorLink* right = bed.Street(6, 10);  // leaves 6 to the south: not connected from `in`
    CKelvorLink* other = bed.Street(7, 6);
    CKelvorLinkConnectors& connectors = *bed.Net().GetLinkConnectors();
    QVERIFY(!connectors.FindConnectorBetween(in, right));
    const QPoint head = bed.At(Head(in)), tail = bed.At(Tail(right)), otherHead = bed.At(Head(other));
    QCOMPARE(bed.LinkHit(head), std::make_pair(in->GetNumber(), int(PartHead)));
    QCOMPARE(bed.LinkHit(tail), std::make_pair(right->GetNumber(), int(PartTail)));
    QCOMPARE(bed.LinkHit(otherHead), std::make_pair(other->GetNumber(), int(PartHead)));

    // Head to head: nothing. Escape half way: nothing.
    Drag(bed.view, head, otherHead);
    QVERIFY(!bed.view->IsDrawingConnector());
    Press(bed.view, head);
    DragTo(bed.view, (head + tail) / 2);
    QVERIFY(bed.view->IsDrawingConnector());
    QTest::keyClick(bed.view, Qt::Key_Escape);
    QVERIFY(!bed.view->IsDrawingConnector());
    DragTo(bed.view, tail);
    Release(bed.view, tail);
    QCOMPARE(bed.Steps(), 0);
    QVERIFY(!connectors.FindConnectorBetween(in, right));

    // Head to tail: the grabbed link flows into the other; one step, selected.
    Press(bed.view, head);
    DragTo(bed.view, (head + tail) / 2);
    DragTo(bed.view, tail);
    QCOMPARE(bed.view->GetCursorKind(), CNetworkLayoutView::CursorLineEnd);
    Release(bed.view, tail);
    CKelvorLinkConnector* made = connectors.FindConnectorBetween(in, right);
    QVERIFY(made);
    QCOMPARE(bed.Steps(), 1);
    QCOMPARE(bed.doc->GetUndoDescription(), std::string("Add Link Connector"));
    QCOMPARE(bed.doc->GetDocData().GetSelectedConnectorId(), made->GetKey());
    // Again: it exists, so nothing is added and the user is told why.
    bed.Prompts().messages.clear();
    Drag(bed.view, head, tail);
    QCOMPARE(bed.Steps(), 1);
    QCOMPARE(bed.Prompts().messages,
             std::vector<std::string>{"Link " + std::to_string(in->GetNumber()) + " already flows into link " +
                                      std::to_string(right->GetNumber())});

    // A click on a link's middle selects it and drags nothing.
    const CDblPoint before = Head(other);
    Drag(bed.view, bed.AtPercent(other, 50), bed.AtPercent(other, 50) + QPoint(20, 20));
    QCOMPARE(bed.doc->GetDocData().GetSelectedLinkNumber(), other->GetNumber());
    QCOMPARE(Head(other).x, before.x);
    QCOMPARE(bed.Steps(), 1);
  }

  void ctrlSwitchesToLinkConnectorModeAndBack() {
    CLayoutBed bed;
    QSignalSpy modes(bed.view, &CNetworkLayoutView::ModeChanged);
    bed.view->SetMode(LayoutModePrintLayout);
    QTest::keyPress(bed.view, Qt::Key_Control);
    QCOMPARE(bed.view->GetMode(), int(LayoutModeLinkConnector));
    QTest::keyRelease(bed.view, Qt::Key_Control);
    QCOMPARE(bed.view->GetMode(), int(LayoutModePrintLayout));
    QCOMPARE(modes.count(), 3);
    QCOMPARE(modes.at(1).at(0).toInt(), int(LayoutModePrintLayout));
    QCOMPARE(modes.at(1).at(1).toInt(), int(LayoutModeLinkConnector));

    bed.doc->m_bImportedFromTransyt = true;  // no question
    bed.view->SetMode(LayoutModeAutoLinkRepositioning);
    QCOMPARE(bed.view->GetMode(), int(LayoutModeAutoLinkRepositioning));
    QTest::keyPress(bed.view, Qt::Key_Control);
    QCOMPARE(bed.view->GetMode(), int(LayoutModeAutoLinkRepositioning));
    QTest::keyRelease(bed.view, Qt::Key_Control);
    QCOMPARE(bed.view->GetMode(), int(LayoutModeAutoLinkRepositioning));

    // Signal Animation: the document shows the animation only while the mode lasts.
    bed.view->SetMode(LayoutModeSignalAnimation);
    QVERIFY(bed.doc->GetDocData().m_bAnimationMode);
    bed.view->SetMode(LayoutModeNormal);
    QVERIFY(!bed.doc->GetDocData().m_bAnimationMode);
  }

  void autoLinkRepositioningAsksAndTakesOneStep() {
    CLayoutBed bed;
    QSignalSpy modes(bed.view, &CNetworkLayoutView::ModeChanged);
    bed.Prompts().yesNo = {false};
    bed.view->SetMode(LayoutModeAutoLinkRepositioning);
    QCOMPARE(bed.view->GetMode(), int(LayoutModeNormal));
    QCOMPARE(bed.Prompts().questions.size(), std::size_t(1));
    QCOMPARE(bed.Prompts().questions[0], std::string(CNetworkLayoutView::kAutoLayoutQuestion));
    QCOMPARE(bed.Steps(), 0);
    QCOMPARE(modes.count(), 0);
    QVERIFY(!bed.doc->IsModified());

    bed.Prompts().yesNo = {true};
    bed.view->SetMode(LayoutModeAutoLinkRepositioning);
    QCOMPARE(bed.view->GetMode(), int(LayoutModeAutoLinkRepositioning));
    QCOMPARE(bed.Steps(), 1);
    QCOMPARE(bed.doc->GetUndoDescription(), std::string("Auto Link Repositioning"));
    QVERIFY(bed.doc->IsModified());
    QCOMPARE(modes.count(), 1);

    // In this mode a node lying over a link is grabbed before the link.
    CKelvorNode* node = bed.Node(6);
    const CDblPoint before = node->GetGraphics().GetCentre();
    const QPoint from = bed.At(before);
    Drag(bed.view, from, from + QPoint(15, 0));
    QCOMPARE(bed.doc->GetDocData().GetSelectedNodeNumber(), 6);
    QVERIFY(node->GetGraphics().GetCentre().x > before.x);
    QCOMPARE(bed.Steps(), 2);
  }

  void undoAndRedoOfADrag() {
    CLayoutBed bed;
    const CDblPoint before = bed.Node(6)->GetGraphics().GetCentre();
    const QPoint from = bed.At(before);
    Drag(bed.view, from, from + QPoint(30, 30));
    const CDblPoint after = bed.Node(6)->GetGraphics().GetCentre();
    QVERIFY(after.x != before.x);
    bed.doc->OnEditUndo();
    QCOMPARE(bed.Node(6)->GetGraphics().GetCentre().x, before.x);
    QCOMPARE(bed.Node(6)->GetGraphics().GetCentre().y, before.y);
    bed.doc->OnEditRedo();
    QCOMPARE(bed.Node(6)->GetGraphics().GetCentre().x, after.x);
    QCOMPARE(bed.Node(6)->GetGraphics().GetCentre().y, after.y);
  }

  // Undo and Redo reload the network from a snapshot: the view's index of where items lie follows
  // the items the step changed instead of filing every item again, and finds what an index built
  // afresh finds. The town was built in another order than a file holds it, so a network read back
  // numbers its items apart from it and the first Undo files everything; from then on every
  // network Undo and Redo read numbers them alike and none does.
  void undoAndRedoFollowTheIndexByWhatChanged() {
    CLayoutBed bed;
    const auto drag = [&](int node, QPoint by) {
      const QPoint from = bed.At(bed.Node(node)->GetGraphics().GetCentre());
      Drag(bed.view, from, from + by);
    };
    const auto same = [&]() -> bool {
      const CLayoutSpatialIndex* index = bed.view->CurrentIndex();
      CLayoutSpatialIndex fresh;
      fresh.Refresh(bed.Net());
      for (const auto kind : {CLayoutSpatialIndex::EKind::Link, CLayoutSpatialIndex::EKind::Node,
                              CLayoutSpatialIndex::EKind::Connector}) {
        if (index->Count(kind) != fresh.Count(kind)) return false;
        // Squares of 100 units over the town and round it.
        for (int x = -600; x < 2600; x += 100)
          for (int y = -600; y < 2600; y += 100) {
            std::vector<std::int64_t> a, b;
            index->Find(kind, CRect{x, y, x + 100, y + 100}, a);
            fresh.Find(kind, CRect{x, y, x + 100, y + 100}, b);
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            if (a != b) return false;
          }
      }
      return true;
    };
    drag(6, {30, 30});
    bed.doc->OnEditUndo();
    QVERIFY(same());
    // The network is now numbered as a file holds it, and so is every one Undo and Redo read.
    drag(6, {30, 30});
    const std::uint64_t rebuilds = bed.view->CurrentIndex()->Rebuilds();
    bed.doc->OnEditUndo();
    QVERIFY(same());
    const CDblPoint before = bed.Node(6)->GetGraphics().GetCentre();
    bed.doc->OnEditRedo();
    QVERIFY(bed.Node(6)->GetGraphics().GetCentre().x != before.x);
    QVERIFY(same());
    bed.doc->OnEditUndo();
    QVERIFY(same());
    // Two drags, both undone in one go and made again one by one.
    drag(3, {-40, 20});
    drag(6, {25, -35});
    bed.doc->Step(2);
    QVERIFY(same());
    bed.doc->OnEditRedo();
    QVERIFY(same());
    bed.doc->OnEditRedo();
    QVERIFY(same());
    QCOMPARE(bed.view->CurrentIndex()->Rebuilds(), rebuilds);
    // A node added and the step undone and made again: the index follows what came and went.
    bed.doc->AddCheckpoint("Add Node");
    QVERIFY(bed.Net().GetNodes()->AddNode(90, 1) != nullptr);
    bed.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QVERIFY(same());
    bed.doc->OnEditUndo();
    QVERIFY(bed.Node(90) == nullptr);
    QVERIFY(same());
    bed.doc->OnEditRedo();
    QVERIFY(bed.Node(90) != nullptr);
    QVERIFY(same());
  }

  void undoInTheMiddleOfADragEndsIt() {
    CLayoutBed bed;
    const CDblPoint before = bed.Node(6)->GetGraphics().GetCentre();
    const QPoint from = bed.At(before);
    Press(bed.view, from);
    DragTo(bed.view, from + QPoint(20, 0));
    QVERIFY(bed.Node(6)->GetGraphics().GetCentre().x > before.x);
    bed.doc->OnEditUndo();  // the network is loaded again from the snapshot
    QVERIFY(!bed.view->IsDragging());
    const std::string undone = bed.Snapshot();
    DragTo(bed.view, from + QPoint(40, 10));
    DragTo(bed.view, from + QPoint(60, 20));
    Release(bed.view, from + QPoint(60, 20));
    QCOMPARE(bed.Snapshot(), undone);
    QCOMPARE(bed.Node(6)->GetGraphics().GetCentre().x, before.x);
    QVERIFY(bed.doc->CanRedo());
  }

  void hoveredLinkShowsItsToolTipAfterTheDelay() {
    CLayoutBed bed;
    // True size about the streets west of node 6, so that the tool tip can be read.
    const double scale = bed.view->logicalDpiX() / 254.0;
    bed.view->SetZoomAndPan(1.0, {int(500 - 1900 * scale), int(350 - 2300 * scale)});
    CKelvorLink* link = bed.Street(5, 6);
    const int number = link->GetNumber();
    const QPoint on = bed.AtPercent(link, 55);
    QCOMPARE(bed.LinkHit(on).first, number);
    QApplication::processEvents();
    HoverTo(bed.view, on - QPoint(0, 40));
    HoverTo(bed.view, on);
    QVERIFY(!bed.view->GetHoverLinkNumber());  // not before the mouse has rested
    QTRY_COMPARE_WITH_TIMEOUT(bed.view->GetHoverLinkNumber().value_or(0), number, 10000);

    // Moving along the hovered link keeps the tool tip and does not draw the diagram again.
    QApplication::processEvents();
    const int renders = bed.view->GetDiagramRenderCount();
    HoverTo(bed.view, bed.AtPercent(link, 45));
    QApplication::processEvents();
    QCOMPARE(bed.view->GetHoverLinkNumber().value_or(0), number);
    QCOMPARE(bed.view->GetDiagramRenderCount(), renders);
    QCOMPARE(bed.view->GetCursorKind(), CNetworkLayoutView::CursorLineBody);

    // The picture: the town with the tool tip of the hovered link.
    const QImage picture = bed.view->grab().toImage();
    QVERIFY(picture.save(ArtefactFolder() + "/layout_view_editing.png"));
    // The tool tip's pale box shows somewhere beside the link.
    const QColor pale(GetRValue(kHoverBoxColour), GetGValue(kHoverBoxColour), GetBValue(kHoverBoxColour));
    int paleDots = 0;
    for (int y = 0; y < picture.height(); y += 2)
      for (int x = 0; x < picture.width(); x += 2) paleDots += picture.pixelColor(x, y) == pale;
    QVERIFY(paleDots > 50);

    // The link deleted (as an edit elsewhere does): the tool tip goes with it.
    bed.doc->AddCheckpoint("Delete Link");
    QVERIFY(bed.Net().DeleteLink(bed.Link(number)));
    bed.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QVERIFY(!bed.view->GetHoverLinkNumber());
    bed.view->repaint();
  }

  void redrawsOnlyWhenThePictureChanges() {
    CLayoutBed bed;
    bed.view->repaint();
    int renders = bed.view->GetDiagramRenderCount();
    // An animation tick outside Signal Animation mode changes nothing on the diagram.
    bed.doc->UpdateAllViews(nullptr, HintAnimation);
    bed.view->repaint();
    QCOMPARE(bed.view->GetDiagramRenderCount(), renders);
    bed.view->SetMode(LayoutModeSignalAnimation);
    bed.view->repaint();
    renders = bed.view->GetDiagramRenderCount();
    bed.doc->GetDocData().m_nAnimationSecond = 17;
    bed.doc->UpdateAllViews(nullptr, HintAnimation);
    bed.view->repaint();
    QCOMPARE(bed.view->GetDiagramRenderCount(), renders + 1);
    // The bar's check boxes: the setting flips and the diagram is drawn again.
    const bool stoplines = bed.view->IsShowStoplines();
    bed.view->ToggleShowStoplines();
    QCOMPARE(bed.view->IsShowStoplines(), !stoplines);
    bed.view->repaint();
    QCOMPARE(bed.view->GetDiagramRenderCount(), renders + 2);
    bed.view->ToggleShowLinkConnectors();
    QVERIFY(!bed.view->IsShowLinkConnectors());
    // Focus on the view makes it the window's active view.
    QSignalSpy activated(bed.view, &CNetworkLayoutView::ViewActivated);
    bed.window.activateWindow();
    bed.view->clearFocus();
    bed.view->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(!activated.isEmpty(), 10000);
  }

  void initialUpdateAfterAnImportLaysOutTheNetwork() {
    UndoApp app;
    Preferences() = CPreferences();
    auto doc = std::make_unique<CKelvorDoc>();
    // An imported network: nodes and links without positions.
    CKelvorNetwork& net = doc->GetNetwork();
    for (int n = 1; n <= 3; ++n) net.CreateNode(n, NodeTypeNotSignalled);
    CMasterLink* link = net.GetLinks()->CreateMajorLink(10);
    net.GetNodes()->FindNode(2)->GetLinksAtNode()->AddLink(link);
    link->GetGraphics().SetPositionSet(false);
    QVERIFY(!net.HasGraphicalCoordinates());
    doc->m_bImportedFromTransyt = true;
    CNetworkLayoutView view;
    QSignalSpy modes(&view, &CNetworkLayoutView::ModeChanged);
    doc->AddView(&view);
    view.OnInitialUpdate();
    QCOMPARE(view.GetMode(), int(LayoutModeAutoLinkRepositioning));
    QVERIFY(app.Prompts().questions.empty());
    QVERIFY(!doc->m_bImportedFromTransyt);
    QVERIFY(net.GetNodes()->FindNode(1)->GetGraphics().IsPositionSet());
    QCOMPARE(modes.count(), 1);
    QCOMPARE(doc->CountUndoSteps(), 0);
    doc->RemoveView(&view);
    Preferences() = CPreferences();
  }
};

QTEST_MAIN(LayoutViewEditingTest)
#include "qtest_layout_view_editing.moc"
