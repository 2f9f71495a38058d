#pragma once
// The program with a new document for the TRANSYT graphs window: three signalled links with
// made-up results of a 60 s cycle in 60 steps (a profile, queue and PI curve each, and two result
// sets), two graph plot pages (page 1 full, page 2 only bottom left), the window opened as the
// document command opens it, and device points of steps on the graphs.
#include <QApplication>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QSplitter>

#include "graphs_test_support.h"

#include "../app/undo_test_support.h"
#include "app/main_frame.h"
#include "document/document_commands.h"
#include "graphs/transyt_graph_properties_view.h"
#include "graphs/transyt_graph_view.h"
#include "model/graph_plot_pages.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "model/transyt_results.h"
#include "viewcore/sample_td_route.h"
#include "viewkit/widget_dc.h"

struct CGraphsApp : UndoApp {
  static constexpr int kLinks[4] = {101, 111, 121, 102};

  CGraphsApp() {
    Preferences() = CPreferences();
    app->OnFileNew();
    CKelvorNetwork& net = Doc()->GetNetwork();
    BuildSampleTDRoute(net, CSampleTDRouteShape{});
    CTransytResult* result = Doc()->GetDocData().GetTransytResults().GetOrAddResult(net.GetCurrentFlowGroupId());
    result->SetRunCycleTime(60);
    result->SetRunSteps(60);
    result->SetHasResults(true);
    result->AddResultSet("Initial");
    result->AddResultSet("Optimised");
    for (int i = 0; i < 4; ++i) {
      CTransytLinkFlowProfile& p = *result->GetLinkFlowProfiles().AddProfile(kLinks[i]);
      for (int s = 0; s < 60; ++s) {
        const bool green = s >= 10 + 5 * i && s < 40 + 5 * i;
        p.GetInProfile().AddValue(900 + 600 * ((s + 7 * i) % 20 < 8));
        p.GetOutProfile().AddValue(green ? (s < 25 + 5 * i ? 1800 : 1000) : 0);
        p.GetPIOffsetProfile().AddValue(400 + int(200 * ((s - 30) * (s - 30)) / 900));
      }
      p.firstGreenStart = 10 + 5 * i;
      p.firstGreenEnd = 40 + 5 * i;
      p.MakeUniformQueueProfiles(60, net.GetEndDisplacement());
    }
    CGraphPlotPages& pages = net.GetGraphPlotPages();
    CGraphPlotPage* first = pages.AddPage();
    for (int slot = 0; slot < 4; ++slot) first->SetPlotLink(slot, net.GetLinks()->FindLink(kLinks[slot]));
    pages.AddPage()->SetPlotLink(2, net.GetLinks()->FindLink(111));
    Doc()->SetModifiedFlag(false);
  }

  CKelvorDocData& Data() const { return Doc()->GetDocData(); }
  CTransytResult* Result() const {
    return Data().GetTransytResult(Doc()->GetNetwork().GetCurrentFlowGroupId());
  }

  static CTransytGraphChildFrame* Frame(QWidget* view) {
    for (QWidget* w = view; w; w = w->parentWidget())
      if (auto* f = dynamic_cast<CTransytGraphChildFrame*>(w)) return f;
    return nullptr;
  }
  CTransytGraphChildFrame* OpenFrame() {
    app->MainFrame()->resize(1700, 1150);
    QWidget* view = Doc()->OpenView(ViewTypeTransytGraphs, -1, false);
    CTransytGraphChildFrame* frame = Frame(view);
    if (frame) {
      frame->resize(1400, 1000);
      frame->GetSplitter()->setSizes({330, 1070});
    }
    QApplication::processEvents();
    return frame;
  }
};

// A device point on a graph: the middle of a display step, in the plot or on its time axis.
inline QPoint GraphPoint(CTransytGraphView* view, int page, int slot, int displayStep, bool onTimeAxis) {
  CWidgetDC dc(view->viewport());
  view->OnPrepareDC(dc);
  CRect bounds = ToCRect(view->viewport()->rect());
  dc.DPtoLP(reinterpret_cast<CPoint*>(&bounds), 2);
  auto renderer = view->CreateGraphRenderer(dc, bounds);
  auto graph = renderer ? renderer->GraphRenderer(page, slot) : nullptr;
  if (!graph) return {-1, -1};
  const CRect plot = graph->GetPlotRect();
  const int total = graph->GetTotalSteps();
  CPoint p{plot.left + int((plot.right - plot.left) * (displayStep + 0.5) / total),
           onTimeAxis ? plot.bottom + 20 : (plot.top + plot.bottom) / 2};
  dc.LPtoDP(&p);
  return {p.x, p.y};
}
