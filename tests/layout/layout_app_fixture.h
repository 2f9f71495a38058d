#pragma once
// The program offscreen with the small town as its document and its network layout window open,
// for the tests of the layout window and its commands.
#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <memory>

#include "../app/undo_test_support.h"
#include "../diagram/layout_fixtures.h"
#include "model/kelvor_link.h"
#include "model/nodes.h"
#include "properties/node_dialogs.h"
#include "document/change_hints.h"
#include "layout/network_layout_frame.h"
#include "model/preferences.h"

using namespace layout_fixtures;

// Answers "Create Node" with the numbers, taken from the list in turn until the dialog takes one
// (a refused number keeps it open, with the model's message); none left cancels.
inline int AnswerNodeCreate(CDlgNodeCreate& create, std::vector<int>& numbers) {
  while (!numbers.empty()) {
    create.NumberEdit()->setText(QString::number(numbers.front()));
    numbers.erase(numbers.begin());
    create.accept();
    QApplication::processEvents();
    if (create.result() == QDialog::Accepted) return int(QDialog::Accepted);
  }
  return int(QDialog::Rejected);
}

// The program with the small town as its document, its layout window open at a zoom that shows
// the whole town.
struct LayoutApp : UndoApp {
  std::unique_ptr<CLayoutScene> town;
  QSize openedSize;  // the window's size as it opened

  explicit LayoutApp(bool withTown = true, bool withResults = false) {
    Preferences() = CPreferences();
    Preferences().ShowLinkConnectors = 1;
    app->MainFrame()->resize(1400, 1000);
    app->MainFrame()->show();
    app->OnFileNew();
    if (withTown) {
      // Built apart and handed over whole, as an open does.
      CKelvorDocData& data = Doc()->GetDocData();
      CKelvorDocContent built(&data);
      town = SmallTown(withResults, &built);
      data.GetContent().SwapContent(built);
      data.GetContent().ShowLinkTextKey = town->keyShown;
      data.ClearSelectionState();
      Doc()->UpdateAllViews(nullptr, HintFullRefresh);
    }
    Doc()->SetModifiedFlag(false);
    CNetworkLayoutMainFrame* frame = Frame();
    openedSize = frame->size();
    // As large as a window may be on the test screen (800 x 800).
    frame->resize(800, 800);
    QApplication::processEvents();
    // 0.33: the town from (-400, -400) fills the view.
    const double zoom = 0.33;
    const double scale = View()->logicalDpiX() / 254.0 * zoom;
    View()->SetZoomAndPan(zoom, {int(400 * scale) + 10, int(400 * scale) + 10});
    QApplication::processEvents();
  }
  ~LayoutApp() {
    Doc()->SetModifiedFlag(false);
    Preferences() = CPreferences();
  }

  CCommandRouter& Router() const { return app->MainFrame()->Commands(); }
  // Runs a command as its menu item does; false when nothing took it.
  bool Run(int id) const {
    const bool ran = Router().Run(id);
    QApplication::processEvents();
    return ran;
  }
  CKelvorNetwork& Net() const { return Doc()->GetNetwork(); }
  CKelvorDocData& Data() const { return Doc()->GetDocData(); }
  CNetworkLayoutFrameView* View() const {
    return dynamic_cast<CNetworkLayoutFrameView*>(Doc()->OpenView(CNetworkLayoutMainFrame::kViewType, -1, false));
  }
  CNetworkLayoutMainFrame* Frame() const {
    for (QWidget* w = View(); w; w = w->parentWidget())
      if (auto* f = dynamic_cast<CNetworkLayoutMainFrame*>(w)) return f;
    return nullptr;
  }
  CNetworkLayoutDialogBar* Bar() const { return Frame()->GetDialogBar(); }
  CNetworkLayoutAnimation* Animation() const { return Frame()->GetAnimation(); }
  int ShownPaneType() const {
    auto* pane = dynamic_cast<CGenericResizeableView*>(Frame()->GetShownPane());
    return pane ? pane->GetViewType() : -1;
  }
  void EnterMode(int mode) const {
    View()->SetMode(mode);
    QApplication::processEvents();
  }
  CKelvorNode* Node(int n) const { return Net().GetNodes()->FindNode(n); }
  // The street link from node to node (by their numbers): the major link into the second whose
  // tail lies at the first.
  CKelvorLink* Street(int from, int to) const {
    const CDblPoint c = Node(from)->GetGraphics().GetCentre();
    CKelvorLinksAtNode::CLinkIter it(*Node(to)->GetLinksAtNode());
    for (CKelvorLink* link = it.First(); link; link = it.Next()) {
      const CDiagramLine& l = link->GetGraphics().GetLine();
      if (link->IsMajorLink() && !link->AsMasterLink()->IsPedestrian() && std::hypot(l.endX - c.x, l.endY - c.y) < 300)
        return link;
    }
    return nullptr;
  }
  QPoint AtUnits(int x, int y) const { return At(CDblPoint{double(x), double(y)}); }
  int Steps() const { return Doc()->CountUndoSteps(); }
  std::string UndoLabel() const { return Doc()->GetUndoDescription(); }
  // The whole document as an undo snapshot writes it.
  std::string Snapshot() const {
    std::string s;
    Doc()->SaveState(s);
    return s;
  }
  QPoint At(CDblPoint p) const {
    const CPoint c = View()->DiagramToClient({int(std::lround(p.x)), int(std::lround(p.y))});
    return {c.x, c.y};
  }
  // A mouse event in the view: the button that changed (none for a move) and those held after it.
  void MouseEvent(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) const {
    QWidget* w = View();
    QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
    QApplication::processEvents();
  }
  // The mouse moved to the point, then a click there.
  void MoveAndClick(QPoint p) const {
    MouseEvent(QEvent::MouseMove, p + QPoint(7, 5), Qt::NoButton, Qt::NoButton);
    MouseEvent(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    Click(p);
  }
  // A click of the left button in the view, as a hand makes it.
  void Click(QPoint p) const {
    QWidget* w = View();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &event);
    }
    QApplication::processEvents();
  }
};
