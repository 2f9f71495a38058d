#pragma once
// The program with a new document for the time-distance views: a made-up connected route of
// signalled nodes, the views opened as the document commands open them, a view that records the
// updates it gets, scripted answers to the route dialogs, mouse events as a real drag sends them,
// and where the pictures go.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "../app/undo_test_support.h"
#include "document/document_commands.h"
#include "graphs/td_graph_view.h"
#include "graphs/td_route_definition_view.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "model/stage_sequence.h"
#include "model/td_routes.h"
#include "properties/property_dialogs.h"
#include "properties/route_dialogs.h"
#include "viewcore/sample_td_route.h"
#include "viewcore/td_graph_view_renderer.h"
#include "viewkit/widget_dc.h"
#include "viewkit/widget_ancestors.h"

// Counts the updates the document sends it.
class CRecordingView : public QWidget, public CGenericResizeableView {
public:
  void OnUpdate(QWidget*, unsigned hint) override { hints.push_back(hint); }
  std::vector<unsigned> hints;
};

// Answers the route dialogs in turn: a name for "Route Name" (nullopt: Cancel), the offered link
// at an index for "Add Link to Route" (-1: Cancel). Offered links are written down.
class CRouteDialogScript {
public:
  CRouteDialogScript() {
    SetModalRunner([this](QDialog& dialog) { return Answer(dialog); });
  }
  ~CRouteDialogScript() { SetModalRunner({}); }
  CRouteDialogScript(const CRouteDialogScript&) = delete;
  CRouteDialogScript& operator=(const CRouteDialogScript&) = delete;

  std::deque<std::optional<std::string>> names;  // nullopt: keep the text shown
  std::deque<bool> nameAccepted;
  std::deque<int> linkChoices;
  std::vector<std::string> namesShown;
  std::vector<std::vector<int>> linksOffered;

private:
  int Answer(QDialog& dialog) {
    if (auto* name = dynamic_cast<CDlgTDRouteNew*>(&dialog)) {
      namesShown.push_back(name->GetName());
      const bool ok = nameAccepted.empty() || nameAccepted.front();
      if (!nameAccepted.empty()) nameAccepted.pop_front();
      std::optional<std::string> text;
      if (!names.empty()) {
        text = names.front();
        names.pop_front();
      }
      if (text) dialog.findChild<QLineEdit*>(QString::number(CDlgTDRouteNew::IdName))->setText(QString::fromStdString(*text));
      if (!ok) return QDialog::Rejected;
      dialog.accept();
      return QDialog::Accepted;
    }
    if (auto* link = dynamic_cast<CDlgTDRouteNewLink*>(&dialog)) {
      link->OnInitDialog();
      linksOffered.push_back(link->GetOfferedLinks());
      const int choice = linkChoices.empty() ? 0 : linkChoices.front();
      if (!linkChoices.empty()) linkChoices.pop_front();
      if (choice < 0) return QDialog::Rejected;
      if (choice < link->GetList()->count()) link->GetList()->setCurrentRow(choice);
      link->accept();
      return QDialog::Accepted;
    }
    return QDialog::Rejected;
  }
};

struct CTDApp : UndoApp {
  CTDApp() {
    Preferences() = CPreferences();
    app->OnFileNew();
    Doc()->SetModifiedFlag(false);
  }
  // A connected route of three signalled nodes' links 101, 111 and 121.
  CTDRoute* AddSampleRoute(CSampleTDRouteShape shape = {}) {
    CTDRoute* route = BuildSampleTDRoute(Doc()->GetNetwork(), shape);
    Doc()->SetModifiedFlag(false);
    return route;
  }
  CTDRoutes& Routes() const { return Doc()->GetNetwork().GetRoutes(); }
  int CurrentRouteId() const { return Doc()->GetDocData().GetCurrentTDRouteId(); }

  // The views, opened as the document commands open them.
  CKelvorTDGraphView* OpenDiagram() {
    auto* view = dynamic_cast<CKelvorTDGraphView*>(Doc()->OpenView(ViewTypeTimeDistance, -1, false));
    QApplication::processEvents();
    return view;
  }
  CKelvorTDRouteDefinitionView* OpenRouteDefinition() {
    auto* view = dynamic_cast<CKelvorTDRouteDefinitionView*>(Doc()->OpenView(ViewTypeRouteDefinition, -1, false));
    QApplication::processEvents();
    return view;
  }
  static CKelvorTDGraphChildFrame* Frame(QWidget* view) {
    return FindAncestor<CKelvorTDGraphChildFrame>(view);
  }
};

// The diagram as the view draws it now, for finding device points of its parts.
struct CDiagramGeometry {
  CKelvorTDGraphView* view;
  CTDRoute* route;
  CTDGraphViewRenderer renderer;
  explicit CDiagramGeometry(CKelvorTDGraphView* v)
      : view(v),
        route(v->GetCurrentRoute()),
        renderer(v->GetClientArea(), route, v->GetDisplayDirection(), v->GetCycleTime(), v->GetNumberOfCycles()) {}
  QPoint ToDevice(CPoint logical) const {
    CWidgetDC dc(view);
    view->OnPrepareDC(dc);
    dc.LPtoDP(&logical);
    return {logical.x, logical.y};
  }
  // The device point of a node time in the first cycle on the line of the route link.
  QPoint At(int position, int time) const {
    const CTDLink& link = *route->GetLinkConst(unsigned(position));
    const int n = renderer.NodeCyclesPerCycle(link);
    return ToDevice({renderer.NodeTimeX(0, 0, n, link.GetCycleTime(), time), renderer.GetLinkY(position)});
  }
  // The seconds a move between two device points stands for.
  int SecondsBetween(QPoint from, QPoint to) const {
    return renderer.XOffsetToTime(view->ToLogical(to).x - view->ToLogical(from).x);
  }
};

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}
inline void Press(QWidget* w, QPoint pos) { SendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton); }
inline void DragMove(QWidget* w, QPoint pos) { SendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton); }
inline void HoverMove(QWidget* w, QPoint pos) { SendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }
inline void Release(QWidget* w, QPoint pos) {
  SendMouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}
// Moves with the button held from one point to another in steps of a few pixels, as a hand would.
inline void Drag(QWidget* w, QPoint from, QPoint to) {
  const int steps = std::max(1, std::abs(to.x() - from.x()) / 4);
  for (int i = 1; i <= steps; ++i) DragMove(w, from + (to - from) * i / steps);
}

inline QString ArtefactPath(const QString& name) {
  QString folder = qEnvironmentVariable("KELVOR_TEST_ARTEFACTS");
  if (folder.isEmpty()) folder = QDir::tempPath() + "/kelvor-test-artefacts";
  QDir().mkpath(folder);
  return folder + "/" + name;
}
