// The network layout view through the real widget on the program's document holding the 500-node
// grid (2,000 links with results, the Results Summary texts beside every link), 1920 x 1080
// offscreen at zoom 1:
//
// NodeDragStep: one step of a node drag: the mouse move, the node and its links moved, the hint
// broadcast, the part of the kept picture that the step changed drawn again (the whole picture
// when that part is over half the view) and the repaint of the whole view. Within a frame
// (16 ms): "x_budget" is the share.
// DragStepAtZoom/<zoom x 1000>: the same step with the node in the middle of the view at every
// zoom from Zoom To Fit (92) to 4, against half a frame (8 ms); LinkHeadDragStep and
// LabelDragStep drag a link's head and a label (one added beside the node) likewise, at zoom 1
// and at Zoom To Fit. Each also reports "draws_per_step", which is 1 when every step moved its
// item and drew the diagram (in part or whole) once.
// PanStepAtZoom/<zoom x 1000>: a step of a pan with the middle button (a few pixels: the kept
// picture moves and only the uncovered strips and the view's edges are drawn), against half a
// frame.
// FirstDragStep: press, the first move (which takes the "Move Node" snapshot of the whole
// document) with its repaint, and the release.
// ZoomToFit: the bounds of the whole diagram measured, the zoom set and the view repainted.
// HoverMove: a plain mouse move over empty diagram with the repaint it asks for (none).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "../tests/diagram/layout_fixtures.h"
#include "app/kelvor_document_files.h"
#include "bench_budget.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "document_test_support.h"
#include "layout/network_layout_view.h"
#include "model/labels.h"
#include "model/links.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "qt_widgets_benchmark_main.h"

namespace {

constexpr double kFrameSeconds = 0.016;

// The application object with the format the diagram writes beside links.
class CBenchApp : public CMultiViewApp {
public:
  CBenchApp() : CMultiViewApp(std::make_unique<FakePrompts>(), std::make_unique<FakeShell>()) {}
  CLinkTextDisplayFormat* GetLinkTextFormat() const override { return format; }
  CLinkTextDisplayFormat* format = nullptr;
};

void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

struct CGridWindow {
  CBenchApp app;
  std::unique_ptr<CKelvorDoc> doc = std::make_unique<CKelvorDoc>(std::shared_ptr<CDocumentFiles>(MakeDocumentFiles()));
  std::unique_ptr<layout_fixtures::CLayoutScene> grid;
  CNetworkLayoutView* view = new CNetworkLayoutView;

  CGridWindow() {
    Preferences().ShowLinkConnectors = 1;
    doc->OnNewDocument();
    grid = layout_fixtures::Grid500(&doc->GetDocData().GetContent());
    app.format = const_cast<CLinkTextDisplayFormat*>(grid->formats.FindFormatOrFirst(8));
    doc->GetDocData().SetSelectedResultSet(2);
    // A street name in the block below and to the right of the middle node.
    CLabel* label = doc->GetDocData().GetLabels().InsertLabel(1);
    label->SetText("Station Road");
    label->SetHeight(70);
    const CDblPoint c = Node()->GetGraphics().GetCentre();
    label->GetBaseLine().InitLineFromBearing(c.x + 400, c.y + 750, 90, 700);
    labelId = label->GetId();
    doc->AddView(view);
    view->resize(1920, 1080);
    view->show();
    view->OnInitialUpdate();
    // Until the window is exposed, a repaint draws nothing.
    for (int i = 0; i < 20 && !view->windowHandle()->isExposed(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Zoom 1 with the grid's middle node in the middle of the view.
    const CDblPoint centre = Node()->GetGraphics().GetCentre();
    const double scale = view->logicalDpiX() / 254.0;
    view->SetZoomAndPan(1.0, {int(960 - centre.x * scale), int(540 - centre.y * scale)});
    view->repaint();
  }
  CKelvorNode* Node() const { return doc->GetNetwork().GetNodes()->FindNode(263); }
  CLabel* Label() const { return doc->GetDocData().GetLabels().FindLabelById(labelId); }
  int labelId = 0;
  QPoint NodePoint() const {
    const CDblPoint c = Node()->GetGraphics().GetCentre();
    const CPoint p = view->DiagramToClient({int(c.x), int(c.y)});
    return {p.x, p.y};
  }
};

// Made once and kept to the end of the program (the application goes first).
CGridWindow& Window() {
  static CGridWindow* window = new CGridWindow;
  return *window;
}

// Steps of a press-and-move from the point with the button, timed against the budget: a first move
// to the last offset (a drag's checkpoint), then round the offsets, each step repainted. A drag
// (left button) is undone at the end, so that the next benchmark finds the grid as it was.
void MouseSteps(benchmark::State& state, CGridWindow& w, QPoint start, Qt::MouseButton button,
                std::initializer_list<QPoint> offsets, double budgetSeconds) {
  const std::vector<QPoint> round(offsets);
  Send(w.view, QEvent::MouseButtonPress, start, button, button);
  Send(w.view, QEvent::MouseMove, start + round.back(), Qt::NoButton, button);
  w.view->repaint();
  std::size_t step = 0;
  const int rendersBefore = w.view->GetDiagramRenderCount();
  {
    CBudget budget(state, budgetSeconds);
    for (auto _ : state) {
      Send(w.view, QEvent::MouseMove, start + round[step++ % round.size()], Qt::NoButton, button);
      w.view->repaint();
    }
  }
  // 1 when every step moved its item (or panned) and drew the diagram once.
  state.counters["draws_per_step"] =
      double(w.view->GetDiagramRenderCount() - rendersBefore) / double(std::max<std::int64_t>(1, state.iterations()));
  Send(w.view, QEvent::MouseButtonRelease, start, button, Qt::NoButton);
  if (button == Qt::LeftButton) w.doc->OnEditUndo();
}

// Back and forth by three pixels: every step moves the dragged item.
void DragSteps(benchmark::State& state, CGridWindow& w, QPoint start, double budgetSeconds = kFrameSeconds / 2) {
  MouseSteps(state, w, start, Qt::LeftButton, {{0, 0}, {3, 0}}, budgetSeconds);
}

void NodeDragStep(benchmark::State& state) {
  CGridWindow& w = Window();
  DragSteps(state, w, w.NodePoint(), kFrameSeconds);
}

// The view at the zoom (times 1,000; 92 is Zoom To Fit) with the point in its middle.
void ShowAtZoom(CGridWindow& w, int zoomTimes1000, CDblPoint middle) {
  if (zoomTimes1000 == 92) {
    w.view->OnZoomToFit();
  } else {
    w.view->SetZoomAndPan(zoomTimes1000 / 1000.0, {0, 0});
    const CPoint p = w.view->DiagramToClient({int(middle.x), int(middle.y)});
    w.view->SetZoomAndPan(zoomTimes1000 / 1000.0, {960 - p.x, 540 - p.y});
  }
  w.view->repaint();
}

QPoint ClientOf(CGridWindow& w, CDblPoint diagram) {
  const CPoint p = w.view->DiagramToClient({int(std::lround(diagram.x)), int(std::lround(diagram.y))});
  return {p.x, p.y};
}

void DragStepAtZoom(benchmark::State& state) {
  CGridWindow& w = Window();
  ShowAtZoom(w, int(state.range(0)), w.Node()->GetGraphics().GetCentre());
  DragSteps(state, w, w.NodePoint());
}

// The head of a link into the middle node, grabbed on its line's start.
void LinkHeadDragStep(benchmark::State& state) {
  CGridWindow& w = Window();
  CKelvorLinksAtNode::CLinkIter it(*w.Node()->GetLinksAtNode());
  const CDiagramLine& line = it.First()->GetGraphics().GetLine();
  ShowAtZoom(w, int(state.range(0)), w.Node()->GetGraphics().GetCentre());
  DragSteps(state, w, ClientOf(w, {line.startX, line.startY}));
}

// A label in the block beside the middle node, grabbed in the middle of its base line.
void LabelDragStep(benchmark::State& state) {
  CGridWindow& w = Window();
  const CDiagramLine& base = w.Label()->GetBaseLine();
  ShowAtZoom(w, int(state.range(0)), w.Node()->GetGraphics().GetCentre());
  DragSteps(state, w, ClientOf(w, base.GetLinePointAtPercent(50)));
}

void PanStepAtZoom(benchmark::State& state) {
  CGridWindow& w = Window();
  ShowAtZoom(w, int(state.range(0)), w.Node()->GetGraphics().GetCentre());
  // Round a small square, four pixels a side: every step pans.
  MouseSteps(state, w, QPoint(960, 540), Qt::MiddleButton, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, kFrameSeconds / 2);
}

void FirstDragStep(benchmark::State& state) {
  CGridWindow& w = Window();
  const QPoint start = w.NodePoint();
  for (auto _ : state) {
    Send(w.view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    Send(w.view, QEvent::MouseMove, start + QPoint(3, 0), Qt::NoButton, Qt::LeftButton);
    w.view->repaint();
    Send(w.view, QEvent::MouseButtonRelease, start + QPoint(3, 0), Qt::LeftButton, Qt::NoButton);
    state.PauseTiming();
    Send(w.view, QEvent::MouseButtonPress, start + QPoint(3, 0), Qt::LeftButton, Qt::LeftButton);
    Send(w.view, QEvent::MouseMove, start, Qt::NoButton, Qt::LeftButton);
    Send(w.view, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    state.ResumeTiming();
  }
}

void ZoomToFit(benchmark::State& state) {
  CGridWindow& w = Window();
  double zoom = 0;
  CPoint pan;
  w.view->GetZoomAndPan(zoom, pan);
  for (auto _ : state) {
    w.view->OnZoomToFit();
    w.view->repaint();
    state.PauseTiming();
    w.view->SetZoomAndPan(zoom, pan);
    w.view->repaint();
    state.ResumeTiming();
  }
}

void HoverMove(benchmark::State& state) {
  CGridWindow& w = Window();
  const QPoint empty = w.NodePoint() + QPoint(250, 250);
  int step = 0;
  for (auto _ : state) {
    Send(w.view, QEvent::MouseMove, empty + QPoint(++step % 2, 0), Qt::NoButton, Qt::NoButton);
    QApplication::processEvents();
  }
}

}  // namespace

BENCHMARK(NodeDragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(DragStepAtZoom)->Arg(92)->Arg(150)->Arg(200)->Arg(300)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(LinkHeadDragStep)->Arg(92)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(LabelDragStep)->Arg(92)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(PanStepAtZoom)->Arg(92)->Arg(150)->Arg(200)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstDragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomToFit)->Unit(benchmark::kMillisecond);
BENCHMARK(HoverMove)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return RunQtWidgetsBenchmarks(argc, argv); }
