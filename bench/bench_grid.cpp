// Repaint cost of a large table view: 10,000 rows of 16 columns (the size of a big TRANSYT card
// grid) drawn by the grid renderer through the QPainter context into a screen-sized viewport,
// once after a page scroll (the cells now in view are asked of the provider for the first time)
// and once after a document update (every answer asked again). Each should stay within a frame
// (16 ms, "x_budget"); "asked" reports the provider questions per repaint, which only the cells
// in view may cost.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <string>

#include "bench_budget.h"
#include "grid_image_paint.h"
#include "qt_benchmark_main.h"
#include "screen_image_paint.h"
#include "viewcore/grid_view_renderer.h"
#include "viewkit/painter_dc.h"

namespace {

constexpr double kRepaintBudgetSeconds = 0.016;
constexpr int kRows = 10000;
constexpr int kColumns = 16;
constexpr int kWidth = 1280;
constexpr int kHeight = 1000;

// A provider that works its answers out each time, as the model's providers do, and counts them.
class CLargeTableProvider : public CGridDataProvider {
public:
  CLargeTableProvider() { m_bInitialised = true; }
  mutable long asked = 0;
  int GetRowCount() const override { return kRows; }
  int GetColumnCount() const override { return kColumns; }
  int GetRowHeadingWidthCells() const override { return 5; }
  int GetRowHeadingAlignment() const override { return 0; }
  std::string GetRowHeading(int row) const override { return Ask("Card " + std::to_string(row)); }
  std::string GetColumnHeading(int column) const override { return Ask("F" + std::to_string(column)); }
  std::string GetCellText(int row, int column) const override { return Ask(std::to_string((row * 37 + column) % 9999)); }
  COLORREF GetCellBackColour(int row, int column) const override {
    ++asked;
    return (row + column) % 7 == 0 ? RGB(200, 200, 200) : RGB(255, 255, 255);
  }
  COLORREF GetCellTextColour(int, int) const override {
    ++asked;
    return RGB(0, 0, 0);
  }

private:
  std::string Ask(std::string answer) const {
    ++asked;
    return answer;
  }
};

QImage Viewport() { return MakeScreenImage(kWidth, kHeight); }

// Each repaint a page further down; back at the top (with the answers forgotten) at the end.
void AfterPageScroll(benchmark::State& state) {
  CLargeTableProvider provider;
  CGridViewCache cache;
  cache.SetProvider(&provider);
  QImage image = Viewport();
  const int last = CGridLayout(cache).GetDocumentSize().cy - kHeight;
  int scrollY = 0;
  long repaints = 0;
  {
    const CBudget budget(state, kRepaintBudgetSeconds);
    for (auto _ : state) {
      scrollY += kHeight;
      if (scrollY > last) {
        scrollY = 0;
        cache.Clear();
      }
      PaintGridImage(image, cache, scrollY);
      ++repaints;
      benchmark::DoNotOptimize(image.constBits());
    }
  }
  state.counters["asked"] = double(provider.asked) / double(repaints);
}

// The same page each time, after the cache was cleared as a document update clears it.
void AfterUpdate(benchmark::State& state) {
  CLargeTableProvider provider;
  CGridViewCache cache;
  cache.SetProvider(&provider);
  QImage image = Viewport();
  const int scrollY = 5000 * 18;
  long repaints = 0;
  {
    const CBudget budget(state, kRepaintBudgetSeconds);
    for (auto _ : state) {
      cache.Clear();
      PaintGridImage(image, cache, scrollY);
      ++repaints;
      benchmark::DoNotOptimize(image.constBits());
    }
  }
  state.counters["asked"] = double(provider.asked) / double(repaints);
}

}  // namespace

BENCHMARK(AfterPageScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(AfterUpdate)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
