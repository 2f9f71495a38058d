// How the document and diagram steps grow with the network: the street grid of the layout
// fixtures (StreetGridNetwork: signalled nodes 55 mm apart, so that the largest fits the diagram,
// four links a node, connectors, flows, two stages a node and a result set for every link) at
// 2,000, 8,000 and 32,000 links (25 x 20, 50 x 40 and 100 x 80 nodes), with every tenth link
// ignored in TRANSYT (excluded when it has no green, and in no stage), saved with its results and
// opened in the program's document (KELVOR_BENCH_FILES=folder also saves the grids there).
//
// Each benchmark's argument is the link count. Times are processor time of the main thread per
// step ("ms"); the largest size also reports "x_linear", its time over 16 times the time at 2,000
// links measured in the same run (1.0 grows in proportion to the network), and "x_of_2000", its
// time over the time at 2,000 links (for the steps at zoom 1, which should not grow at all). What a
// step makes is destroyed after its clock stops, except where tearing down is the step (TearDown,
// and Undo, whose replaced network goes at the next step as in the program).
//
// Load (the file saved with its results), Save (with results, to a file), Snapshot (an undo
// snapshot written and restored), TearDown (a restored network destroyed; TearDownRoutes the same
// with time-distance routes over one link in eight), Validate (the current
// flow group; KELVOR_BENCH_ERRORS=folder also writes its list there), DeckBuild (the TRANSYT deck of
// the current flow group; KELVOR_BENCH_DECKS=folder also writes the decks there), RedrawZoom1 and RedrawFit
// (the diagram drawn into a 1920 x 1080 picture at zoom 1 on the grid's middle and at Zoom To Fit,
// with the index of where items lie that the view keeps), NodeDragZoom1 (a step of a node drag in the real
// view at zoom 1 with its repaint), Undo (an Undo or a Redo step of the program's document, with
// the layout view open). The redraw and the drag at zoom 1 also report "x_budget" against half a
// frame (8 ms). The document steps also report "faults" (page faults a step) and "sys_ms" (the
// kernel's time a step), which the instruction counts of scripts/bench-instructions.sh do not show.
//
// A small network's steps, repeated back to back, find all their data in the processor's caches,
// a large one's do not: x_linear then measures the caches as much as the growth. With
// KELVOR_BENCH_COLD=1 the document steps (not the redraws and drags) first push 64 MB through the
// caches, as a person's edits and the drawing between them do, so that every size starts cold.
// ReadOnce and ReadScattered measure that effect alone: one pass over as much memory as the
// restored network holds, in order and scattered; their x_linear is the least a step reading every
// item once can show on the machine (see the comment at them).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <cstdio>
#include <exception>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "bench_budget.h"
#include "model/kelvor_link.h"
#include "qt_widgets_benchmark_main.h"
#include "../tests/diagram/layout_fixtures.h"
#include "app/kelvor_document_files.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_file_writer.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "document_fixture.h"
#include "document_test_support.h"
#include "layout/network_layout_view.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/td_routes.h"
#include "platform/load_arena.h"
#include "transyt/transyt_deck_builder.h"
#include "transyt/transyt_file_data.h"
#include "viewcore/layout_spatial_index.h"
#include "viewcore/network_layout_renderer.h"
#include "viewcore/zoom_pan.h"
#include "viewkit/painter_dc.h"

namespace {

constexpr const char* kVersion = "2, 13, 0, 0";
constexpr int kSpacing = 550;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kHalfFrame = 0.008;

// The kernel's share of a step, which the instruction counts of the program's own code do not
// show: page faults (memory touched for the first time) and system time.
struct CKernelShare {
  double faults = 0;
  double systemSeconds = 0;
  static rusage Sample() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage;
  }
  void Add(const rusage& from, const rusage& to) {
    faults += double(to.ru_minflt - from.ru_minflt + to.ru_majflt - from.ru_majflt);
    systemSeconds += double(to.ru_stime.tv_sec - from.ru_stime.tv_sec) +
                     double(to.ru_stime.tv_usec - from.ru_stime.tv_usec) * 1e-6;
  }
};

// The folder an environment variable names for what a run writes; null when it is unset or empty
// (an empty name would put the files in the root folder).
const char* OutputFolder(const char* variable) {
  const char* folder = std::getenv(variable);
  return folder && *folder ? folder : nullptr;
}

// With KELVOR_BENCH_COLD=1: 64 MB read and written, so that nothing of the document stays cached.
void ColdCaches() {
  static const bool cold = std::getenv("KELVOR_BENCH_COLD") != nullptr && std::string(std::getenv("KELVOR_BENCH_COLD")) == "1";
  if (!cold) return;
  static std::vector<std::uint64_t> sweep(std::size_t(8) << 20, 1);
  std::uint64_t sum = 0;
  for (std::uint64_t& word : sweep) sum += word++;
  benchmark::DoNotOptimize(sum);
}

// The application object with the format the diagram writes beside links.
class CBenchApp : public CMultiViewApp {
public:
  CBenchApp() : CMultiViewApp(std::make_unique<FakePrompts>(), std::make_unique<FakeShell>()) {}
  CLinkTextDisplayFormat* GetLinkTextFormat() const override { return format; }
  CLinkTextDisplayFormat* format = nullptr;
};

CBenchApp& App() {
  static CBenchApp* app = new CBenchApp;  // kept to the end of the program
  return *app;
}

// The grid of one size, saved with its results and opened in the program's document as a person
// would open it, with its middle node.
struct CSizedGrid {
  int links = 0;
  int columns = 0;
  int rows = 0;
  std::unique_ptr<CKelvorDoc> doc = std::make_unique<CKelvorDoc>(std::shared_ptr<CDocumentFiles>(MakeDocumentFiles()));
  CLinkTextDisplayFormats formats;
  document_fixture::CPlainStoredResults results;
  std::string path;
  std::string snapshot;
  CNetworkLayoutView* view = nullptr;
  CLayoutSpatialIndex index;  // the redraws', as the view keeps it

  explicit CSizedGrid(int linkCount) : links(linkCount) {
    // Four links a node, five columns to four rows.
    const int nodes = linkCount / 4;
    for (columns = 1; columns * columns * 4 < nodes * 5; ++columns) {
    }
    rows = nodes / columns;
    Preferences().ShowLinkConnectors = 1;
    Preferences().ShowStopLines = 1;
    formats.CreateBuiltInFormats();
    App().format = const_cast<CLinkTextDisplayFormat*>(formats.FindFormatOrFirst(8));
    path = "/tmp/kelvor_scale_" + std::to_string(::getpid()) + "_" + std::to_string(links) + ".kvr";
    {
      CKelvorDocContent built;
      layout_fixtures::StreetGridNetwork(columns, rows, kSpacing, &built);
      IgnoreEveryTenthLink(built.GetNetwork());
      SaveKelvorFile(path, built, kVersion, SaveTypeDocument, {}, true, &results);
      // With KELVOR_BENCH_FILES=folder, the grid's file as well, to open in the program.
      if (const char* folder = OutputFolder("KELVOR_BENCH_FILES")) {
        const std::string copy = std::string(folder) + "/grid_" + std::to_string(links) + ".kvr";
        try {
          SaveKelvorFile(copy, built, kVersion, SaveTypeDocument, {}, true, &results);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "bench_scale: cannot write %s: %s\n", copy.c_str(), e.what());
        }
      }
    }
    doc->OnNewDocument();
    if (!doc->OnOpenDocument(path)) std::fprintf(stderr, "bench_scale: %s does not open\n", path.c_str());
    // The stored results are read back from their print file's text, which the grid has not:
    // the grid's results again, as a run leaves them.
    layout_fixtures::AddStreetGridResults(Net(), FlowGroup());
    doc->GetDocData().SetSelectedResultSet(2);
    snapshot = WriteKelvorSnapshot(Content(), kVersion);
  }
  ~CSizedGrid() {
    std::remove(path.c_str());
    std::remove((path + ".saved").c_str());
  }
  CKelvorDocContent& Content() { return doc->GetDocData().GetContent(); }
  CKelvorNetwork& Net() { return doc->GetNetwork(); }
  int FlowGroup() { return Net().GetCurrentFlowGroupId(); }
  CKelvorNode* MiddleNode() { return Net().GetNodes()->FindNode((rows / 2) * columns + columns / 2 + 1); }
  void Save(const std::string& to) { SaveKelvorFile(to, Content(), kVersion, SaveTypeDocument, {}, true, &results); }

  // Every tenth link leaves its stage and is excluded from TRANSYT when it has no green.
  static void IgnoreEveryTenthLink(CKelvorNetwork& net) {
    CKelvorLinks::CLinkIter it(*net.GetLinks());
    for (CKelvorLink* link = it.First(); link; link = it.Next()) {
      if (link->GetNumber() % 10 != 0) continue;
      link->SetExcludeIfNoGreen(true, false);
      CSignalNodeControl* control = link->GetNode()->GetSignalNodeControl();
      CStages::CStageIter stages(control->GetStages());
      for (CStage* stage = stages.First(); stage; stage = stages.Next()) stage->RemoveLink(link, false);
      control->GetSequence(net.GetCurrentFlowGroupId())->RebuildLinkRuns();
    }
  }

  // The real view, 1920 x 1080 at zoom 1 with the middle node in the middle.
  CNetworkLayoutView& View() {
    if (view != nullptr) return *view;
    view = new CNetworkLayoutView;
    doc->AddView(view);
    view->resize(kWidth, kHeight);
    view->show();
    view->OnInitialUpdate();
    for (int i = 0; i < 20 && !view->windowHandle()->isExposed(); ++i)
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    const CDblPoint centre = MiddleNode()->GetGraphics().GetCentre();
    const double scale = view->logicalDpiX() / 254.0;
    view->SetZoomAndPan(1.0, {int(kWidth / 2 - centre.x * scale), int(kHeight / 2 - centre.y * scale)});
    view->repaint();
    return *view;
  }
};

CSizedGrid& Grid(int links) {
  static std::map<int, std::unique_ptr<CSizedGrid>> grids;
  std::unique_ptr<CSizedGrid>& grid = grids[links];
  if (!grid) grid = std::make_unique<CSizedGrid>(links);
  return *grid;
}

// Seconds a step of each benchmark and size took, for x_linear.
std::map<std::string, double>& Measured() {
  static std::map<std::string, double> measured;
  return measured;
}

void Report(benchmark::State& state, const char* name, double seconds, double steps, double budget = 0,
            const CKernelShare* kernel = nullptr) {
  const int links = int(state.range(0));
  const double perStep = seconds / steps;
  state.counters["ms"] = perStep * 1000.0;
  if (kernel != nullptr) {
    state.counters["faults"] = kernel->faults / steps;
    state.counters["sys_ms"] = kernel->systemSeconds * 1000.0 / steps;
  }
  if (budget > 0) state.counters["x_budget"] = perStep / budget;
  Measured()[std::string(name) + "/" + std::to_string(links)] = perStep;
  const auto smallest = Measured().find(std::string(name) + "/2000");
  if (links == 32000 && smallest != Measured().end()) {
    state.counters["x_linear"] = perStep / (16 * smallest->second);
    // For what only the view's part of the network should cost: 1.0 is no growth at all.
    state.counters["x_of_2000"] = perStep / smallest->second;
  }
}

// Times body per iteration; what it returns is destroyed outside the time.
template <class Body>
void Measure(benchmark::State& state, const char* name, Body body) {
  CSizedGrid& grid = Grid(int(state.range(0)));
  // Once untimed first: a step at a size met for the first time also finds the process's memory
  // untouched, which a person's second Open or Undo does not.
  body(grid).reset();
  double total = 0;
  CKernelShare kernel;
  for (auto _ : state) {
    state.PauseTiming();
    ColdCaches();
    state.ResumeTiming();
    const rusage before = CKernelShare::Sample();
    const double start = ThreadSeconds();
    auto made = body(grid);
    total += ThreadSeconds() - start;
    kernel.Add(before, CKernelShare::Sample());
    state.PauseTiming();
    made.reset();
    state.ResumeTiming();
  }
  Report(state, name, total, double(state.iterations()), 0, &kernel);
}

void Load(benchmark::State& state) {
  Measure(state, "Load", [](CSizedGrid& grid) {
    auto opened = std::make_unique<CKelvorDocContent>();
    OpenKelvorFile(grid.path, *opened, nullptr, nullptr, &grid.results);
    return opened;
  });
}

void Save(benchmark::State& state) {
  Measure(state, "Save", [](CSizedGrid& grid) {
    grid.Save(grid.path + ".saved");
    return std::unique_ptr<int>();
  });
}

void Snapshot(benchmark::State& state) {
  Measure(state, "Snapshot", [](CSizedGrid& grid) {
    const std::string snapshot = WriteKelvorSnapshot(grid.Content(), kVersion);
    auto restored = std::make_unique<CKelvorDocContent>();
    RestoreKelvorSnapshot(snapshot, *restored);
    return restored;
  });
  state.counters["MB"] = double(Grid(int(state.range(0))).snapshot.size()) / (1 << 20);
}

// Times the destruction of what make gives: a restored network.
template <class Make>
void TimeTearDown(benchmark::State& state, const char* name, Make make) {
  make().reset();  // untimed, as in Measure
  double total = 0;
  CKernelShare kernel;
  for (auto _ : state) {
    state.PauseTiming();
    auto restored = make();
    ColdCaches();
    state.ResumeTiming();
    const rusage before = CKernelShare::Sample();
    const double start = ThreadSeconds();
    restored.reset();
    total += ThreadSeconds() - start;
    kernel.Add(before, CKernelShare::Sample());
  }
  Report(state, name, total, double(state.iterations()), 0, &kernel);
}

std::unique_ptr<CKelvorDocContent> Restored(const CSizedGrid& grid) {
  auto restored = std::make_unique<CKelvorDocContent>();
  RestoreKelvorSnapshot(grid.snapshot, *restored);
  return restored;
}

void TearDown(benchmark::State& state) {
  CSizedGrid& grid = Grid(int(state.range(0)));
  TimeTearDown(state, "TearDown", [&grid] { return Restored(grid); });
}

// The same with time-distance routes along the main roads, as a network studied with them has:
// one link in eight on a route, fifty links a route (five routes at 2,000 links, 80 at 32,000).
void TearDownRoutes(benchmark::State& state) {
  CSizedGrid& grid = Grid(int(state.range(0)));
  TimeTearDown(state, "TearDownRoutes", [&grid] {
    auto restored = Restored(grid);
    CKelvorNetwork& net = restored->GetNetwork();
    CTDRoute* route = nullptr;
    CKelvorLinks::CLinkIter it(*net.GetLinks());
    for (CKelvorLink* link = it.First(); link; link = it.Next()) {
      if (link->GetNumber() % 8 != 0) continue;
      if (!route || route->GetCount() == 50) route = net.GetRoutes().CreateRoute(net.GetRoutes().GetCount() + 1);
      if (!route) break;  // a network holds 99 routes at most: 80 at 32,000 links
      route->AddDownstreamLink(link->GetNumber());
    }
    return restored;
  });
}

// The least a step that reads each item of the network once costs: one pass over as much memory as
// a restored network of the size holds in its blocks, reading a word of every 64-byte line, in the
// order the lines lie (ReadOnce; the processor asks for the next lines itself) and in a fixed
// scattered order (ReadScattered; as a walk by number reads items the grid made street by street).
// Warm, the memory was read by the step before, as the document steps find their network. Where the
// smaller network fits the last level of the cache and the larger does not, their x_linear is what
// the caches alone make of a step that grows in proportion: no step reading every item can come
// below it.
std::size_t NetworkBytes(CSizedGrid& grid) {
  static std::map<int, std::size_t> bytes;
  std::size_t& held = bytes[grid.links];
  if (held == 0) {
    const std::size_t before = kelvor::LoadArenaStats().blocksHeld;
    auto restored = Restored(grid);
    const std::size_t blocks = kelvor::LoadArenaStats().blocksHeld - before;
    // Where the blocks cannot be had, the snapshot's size stands in (a fifth of the memory).
    held = blocks > 0 ? blocks * kelvor::kLoadArenaBlock : grid.snapshot.size() * 5;
  }
  return held;
}

void TimeReadOnce(benchmark::State& state, const char* name, bool scattered) {
  CSizedGrid& grid = Grid(int(state.range(0)));
  constexpr std::size_t kLine = 64 / sizeof(std::uint64_t);
  const std::size_t lines = NetworkBytes(grid) / 64;
  std::vector<std::uint64_t> memory(lines * kLine, 1);
  // A step through the lines coprime to their count visits each once, far from the one before.
  std::size_t stride = scattered ? 7919 : 1;
  while (scattered && std::gcd(stride, lines) != 1) stride += 2;
  auto pass = [&] {
    std::uint64_t sum = 0;
    for (std::size_t i = 0, line = 0; i < lines; ++i) {
      sum += memory[line * kLine];
      line += stride;
      if (line >= lines) line -= lines;
    }
    benchmark::DoNotOptimize(sum);
  };
  pass();
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ColdCaches();
    state.ResumeTiming();
    const double start = ThreadSeconds();
    pass();
    total += ThreadSeconds() - start;
  }
  state.counters["MB"] = double(lines * 64) / (1 << 20);
  Report(state, name, total, double(state.iterations()));
}

void ReadOnce(benchmark::State& state) { TimeReadOnce(state, "ReadOnce", false); }
void ReadScattered(benchmark::State& state) { TimeReadOnce(state, "ReadScattered", true); }

// Undo and Redo in turn; each iteration is two steps.
void Undo(benchmark::State& state) {
  CSizedGrid& grid = Grid(int(state.range(0)));
  CKelvorDoc& doc = *grid.doc;
  doc.AddCheckpoint("Move Node");
  doc.Step(1);
  doc.Step(-1);
  double total = 0;
  CKernelShare kernel;
  for (auto _ : state) {
    for (const int direction : {1, -1}) {
      state.PauseTiming();
      ColdCaches();
      state.ResumeTiming();
      const rusage before = CKernelShare::Sample();
      const double start = ThreadSeconds();
      doc.Step(direction);
      total += ThreadSeconds() - start;
      kernel.Add(before, CKernelShare::Sample());
    }
  }
  Report(state, "Undo", total, 2.0 * double(state.iterations()), 0, &kernel);
}

void Validate(benchmark::State& state) {
  Measure(state, "Validate", [](CSizedGrid& grid) {
    CKelvorNetwork& net = grid.Net();
    net.GetValidationErrors().GetErrors(grid.FlowGroup())->m_upToDate = false;
    net.Validate(grid.FlowGroup());
    return std::unique_ptr<int>();
  });
  const CNetworkValidationErrors* errors =
      Grid(int(state.range(0))).Net().GetValidationErrors().GetErrors(Grid(int(state.range(0))).FlowGroup());
  state.counters["errors"] = errors->GetCount();
  // With KELVOR_BENCH_ERRORS=folder, the validation list, to compare a change of the checks with the
  // list from before it, line for line.
  if (const char* folder = OutputFolder("KELVOR_BENCH_ERRORS")) {
    const std::string path = std::string(folder) + "/errors_" + std::to_string(state.range(0)) + ".txt";
    std::ofstream out(path);
    for (int i = 0; i < errors->GetCount(); ++i) {
      const CValidationError* e = errors->GetError(i);
      out << e->GetSeverity() << ' ' << e->GetCategory() << ' ' << e->GetPageCode() << ' ' << e->GetItem() << ' '
          << e->GetText() << '\n';
    }
    if (!out.flush()) std::fprintf(stderr, "bench_scale: cannot write %s\n", path.c_str());
  }
}

void DeckBuild(benchmark::State& state) {
  Measure(state, "DeckBuild", [](CSizedGrid& grid) {
    auto deck = std::make_unique<CTransytFileData>();
    CTransytDeckBuilder(&grid.Net(), grid.FlowGroup(), true, *deck).Build();
    return deck;
  });
  // With KELVOR_BENCH_DECKS=folder, the decks of the grid in every form, to compare a change of the
  // builder with the decks from before it, byte for byte.
  if (const char* folder = OutputFolder("KELVOR_BENCH_DECKS")) {
    CSizedGrid& grid = Grid(int(state.range(0)));
    const int kept = Preferences().TranVersion;
    for (const int version : {0, 1, 2})
      for (const bool layout : {false, true}) {
        Preferences().TranVersion = version;
        CTransytFileData deck;
        CTransytDeckBuilder(&grid.Net(), grid.FlowGroup(), layout, deck).Build();
        const std::string path = std::string(folder) + "/deck_" + std::to_string(grid.links) + "_" +
                                 std::to_string(version) + (layout ? "_layout" : "") + ".dat";
        if (!deck.WriteFile(path)) std::fprintf(stderr, "bench_scale: cannot write %s\n", path.c_str());
      }
    Preferences().TranVersion = kept;
  }
}

CNetworkLayoutRenderer Prepared(CSizedGrid& grid) {
  CNetworkLayoutRenderer r(nullptr, nullptr, nullptr, nullptr);
  // The document's content as it stands (an Undo replaces the one the scene was built in).
  CKelvorDocData& data = grid.doc->GetDocData();
  CNetworkLayoutDisplayState state;
  state.network = &data.GetNetwork();
  state.labels = &data.GetLabels();
  state.printPages = &data.GetPrintPages();
  state.linkTextKey = &data.GetLinkTextKey();
  state.displayFormat = App().format;
  state.resultSetNumber = 2;
  PrepareRenderer(r, state, false);
  grid.index.Refresh(grid.Net());
  r.m_pIndex = &grid.index;
  return r;
}

void Redraw(benchmark::State& state, const char* name, bool fit) {
  CSizedGrid& grid = Grid(int(state.range(0)));
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  CNetworkLayoutRenderer renderer = Prepared(grid);
  CZoomPan zp;
  if (fit) {
    CMeasureDC measure;
    CRect bounds;
    renderer.Render(&measure, &bounds);
    zp.m_minZoom = 0.001;
    zp.ZoomToFit(bounds, CRect{0, 0, kWidth, kHeight}, 96, 96);
  } else {
    const CDblPoint centre = grid.MiddleNode()->GetGraphics().GetCentre();
    zp.m_zoom = 1.0;
    zp.m_pan = {int(kWidth / 2 - centre.x * 95 / 254), int(kHeight / 2 - centre.y * 95 / 254)};
  }
  double total = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    {
      QPainter painter(&image);
      CPainterDC dc(&painter);
      zp.PrepareDC(dc);
      renderer.Render(&dc, nullptr);
    }
    total += ThreadSeconds() - start;
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["zoom"] = zp.m_zoom;
  Report(state, name, total, double(state.iterations()), fit ? 0 : kHalfFrame);
  if (const char* folder = OutputFolder("KELVOR_BENCH_PICTURES"))
    image.save(QString::fromUtf8(folder) + "/scale_" + name + "_" + QString::number(grid.links) + ".png");
}

void RedrawZoom1(benchmark::State& state) { Redraw(state, "RedrawZoom1", false); }
void RedrawFit(benchmark::State& state) { Redraw(state, "RedrawFit", true); }

void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// Back and forth by three pixels, each step repainted; the drag is undone at the end.
void NodeDragZoom1(benchmark::State& state) {
  CSizedGrid& grid = Grid(int(state.range(0)));
  CNetworkLayoutView& view = grid.View();
  const CDblPoint c = grid.MiddleNode()->GetGraphics().GetCentre();
  const CPoint at = view.DiagramToClient({int(c.x), int(c.y)});
  const QPoint start(at.x, at.y);
  Send(&view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  Send(&view, QEvent::MouseMove, start + QPoint(3, 0), Qt::NoButton, Qt::LeftButton);
  view.repaint();
  int step = 0;
  double total = 0;
  for (auto _ : state) {
    const double begin = ThreadSeconds();
    Send(&view, QEvent::MouseMove, start + QPoint(++step % 2 == 0 ? 3 : 0, 0), Qt::NoButton, Qt::LeftButton);
    view.repaint();
    total += ThreadSeconds() - begin;
  }
  Send(&view, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
  grid.doc->OnEditUndo();
  Report(state, "NodeDragZoom1", total, double(state.iterations()), kHalfFrame);
}

}  // namespace

#define KELVOR_SIZES Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)
BENCHMARK(Load)->KELVOR_SIZES;
BENCHMARK(Save)->KELVOR_SIZES;
BENCHMARK(Snapshot)->KELVOR_SIZES;
BENCHMARK(TearDown)->KELVOR_SIZES;
BENCHMARK(TearDownRoutes)->KELVOR_SIZES;
BENCHMARK(Validate)->KELVOR_SIZES;
BENCHMARK(ReadOnce)->KELVOR_SIZES;
BENCHMARK(ReadScattered)->KELVOR_SIZES;
BENCHMARK(DeckBuild)->KELVOR_SIZES;
BENCHMARK(RedrawZoom1)->KELVOR_SIZES;
BENCHMARK(RedrawFit)->KELVOR_SIZES;
BENCHMARK(NodeDragZoom1)->KELVOR_SIZES;
// Last: a restored snapshot holds no TRANSYT results, so the drawings before see them.
BENCHMARK(Undo)->KELVOR_SIZES;

int main(int argc, char** argv) { return RunQtWidgetsBenchmarks(argc, argv); }
