// The grid kit without a display: the cache asks each question once per update, the layout's
// rectangles and hit tests, the renderer's drawing order and colour rules, and the edit
// controller's commits, navigation, refusals, Escape, update clamping and re-entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "grid_test_support.h"
#include "platform/text_metrics.h"
#include "timings_test_support.h"
#include "viewcore/grid_edit_controller.h"
#include "viewcore/grid_view_cache.h"
#include "viewcore/grid_view_renderer.h"

namespace {

// The logging context of the timings tests, with the grid's questions.
class CGridLogDC : public CTimingsLoggingDC {
public:
  // The fill of the cell whose rectangle starts at the point.
  const CLoggedFill* FillAt(CPoint topLeft) const {
    for (const CLoggedFill& f : fills)
      if (f.rect.left == topLeft.x && f.rect.top == topLeft.y) return &f;
    return nullptr;
  }
  // Lines as rectangles from their start to their end.
  std::vector<CRect> Lines() const {
    std::vector<CRect> out;
    for (const CLoggedCall& c : Drawn("line")) out.push_back({c.points[0].x, c.points[0].y, c.points[1].x, c.points[1].y});
    return out;
  }
};

// ---- a host that notes what the controller asks of the view ----

class CFakeGridHost : public CGridEditHost {
public:
  bool editorShown = false, editorReadOnly = false, editorFocused = false, editorSelected = false;
  int editorRow = 0, editorColumn = 0;
  std::string editorText, status, editorTip;
  std::vector<std::string> log;  // checkpoints, data changes, scrolls
  std::function<void()> onDataChanged;

  void PlaceEditor(int row, int column, const std::string& text, bool readOnly, const std::string& toolTip,
                   bool takeFocus) override {
    editorShown = true;
    editorRow = row;
    editorColumn = column;
    editorText = text;
    editorReadOnly = readOnly;
    editorTip = toolTip;
    editorFocused = editorFocused || takeFocus;
    editorSelected = true;
  }
  void HideEditor() override { editorShown = false; }
  std::string GetEditorText() const override { return editorText; }
  void SetEditorText(const std::string& text) override {
    editorText = text;
    editorSelected = true;
  }
  void SelectEditorText() override { editorFocused = editorSelected = true; }
  void SetStatusText(const std::string& text) override { status = text; }
  void InvalidateGrid() override {}
  void BeginEditCheckpoint(const std::string& label) override { log.push_back("begin " + label); }
  void CommitEditCheckpoint() override { log.push_back("commit"); }
  void CancelEditCheckpoint() override { log.push_back("cancel"); }
  void OnGridDataChanged() override {
    log.push_back("changed");
    if (onDataChanged) onDataChanged();
  }
  void ScrollGridBy(int dy) override { log.push_back("scroll " + std::to_string(dy)); }
};

using Log = std::vector<std::string>;

// A provider, its cache and a controller over a fake view, initialised as a view's first update.
struct CEditRig {
  CCountingGridProvider provider;
  CGridViewCache cache;
  CFakeGridHost host;
  CGridEditController controller{cache, host};
  CEditRig(int rows, int columns) : provider(rows, columns) {
    cache.SetProvider(&provider);
    controller.Initialise();
  }
  // A document update, as the view makes it.
  void Update() {
    cache.Clear();
    controller.Update();
  }
  // Typing over the editor's selected text replaces it.
  void Type(const std::string& text) {
    host.editorText = text;
    host.editorSelected = false;
  }
  CPoint Where() const { return {controller.GetCurrentColumn(), controller.GetCurrentRow()}; }
};

// The middle of a cell in a grid of default sizes (48 by 18 pixels, heading column one cell).
CPoint Middle(int row, int column) { return {column * 48 + 24, row * 18 + 9}; }

}  // namespace

// ---- cache ----

TEST(GridCache, AsksEachQuestionOnceUntilCleared) {
  CCountingGridProvider provider(4, 3);
  CGridViewCache cache;
  cache.SetProvider(&provider);
  // Every kept question, asked three times.
  for (int i = 0; i < 3; ++i) {
    cache.GetRowCount();
    cache.GetColumnCount();
    cache.GetTopOffset();
    cache.GetLeftOffset();
    cache.GetRowHeadingWidthCells();
    cache.GetRowHeadingAlignment();
    cache.HighlightCurrentHeadings();
    cache.GetCornerText();
    cache.GetRowHeading(2);
    cache.GetColumnHeading(2);
    EXPECT_EQ(cache.GetCellText(2, 3), "2.3");
    cache.GetCellBackColour(2, 3);
    cache.GetCellTextColour(2, 3);
    cache.GetCurrentCellBackColour(2, 3);
    cache.GetCurrentCellTextColour(2, 3);
    cache.GetHighlightedHeadingBackColour(2, 0);
    cache.GetHighlightedHeadingTextColour(2, 0);
    cache.IsCellReadOnly(2, 3);
    cache.GetUndoDescription(2, 3);
    cache.GetCellToolTipText(2, 3);
  }
  for (const auto& [question, times] : provider.asked) EXPECT_EQ(times, 1) << question;
  EXPECT_EQ(provider.asked.size(), 20u);

  // Another cell is another question; the same cell with row and column swapped too.
  cache.GetCellText(3, 2);
  EXPECT_EQ(provider.Asked("CellText"), 2);

  // Clear forgets everything: the next answers come from the provider again.
  provider.rows = 9;
  provider.texts[{2, 3}] = "new";
  cache.Clear();
  EXPECT_EQ(cache.GetRowCount(), 9);
  EXPECT_EQ(cache.GetCellText(2, 3), "new");
  EXPECT_EQ(provider.Asked("RowCount"), 2);
}

TEST(GridCache, UninitialisedProviderShowsNothing) {
  CCountingGridProvider provider(5, 5);
  provider.m_bInitialised = false;
  CGridViewCache cache;
  EXPECT_FALSE(cache.IsInitialised());  // no provider at all
  cache.SetProvider(&provider);
  EXPECT_FALSE(cache.IsInitialised());
  EXPECT_FALSE(cache.HasCells());

  CGridViewRenderer renderer(cache, {});
  EXPECT_TRUE(renderer.GetGridRect().IsEmpty());
  CGridLogDC dc;
  renderer.DrawInto(dc);
  EXPECT_TRUE(dc.calls.empty());

  CFakeGridHost host;
  CGridEditController controller(cache, host);
  controller.Initialise();
  EXPECT_FALSE(host.editorShown);
  EXPECT_EQ(provider.AskedInAll(), 0);
}

TEST(GridCache, RepaintAsksOnlyAboutVisibleCells) {
  CCountingGridProvider provider(10000, 16);
  CGridViewCache cache;
  cache.SetProvider(&provider);
  CGridViewRenderer renderer(cache, {});
  // Rows 100 to 139 and columns 3 to 7 in view: the clip starts inside row 100 and column 3.
  renderer.SetClipRect({3 * 48 + 5, 100 * 18 + 5, 7 * 48 + 40, 139 * 18 + 10});
  CGridLogDC dc;
  renderer.DrawInto(dc);
  EXPECT_EQ(provider.Asked("CellText"), 40 * 5);
  EXPECT_EQ(provider.Asked("CellBackColour"), 40 * 5);  // no heading in view
  EXPECT_EQ(provider.Asked("RowHeading"), 0);
  EXPECT_TRUE(dc.FindText("100.3") && dc.FindText("139.7"));
  EXPECT_FALSE(dc.FindText("99.3") || dc.FindText("140.3") || dc.FindText("100.2") || dc.FindText("100.8"));
  // The lines are cut to the area: none runs the grid's length of 180,000 pixels.
  for (const CRect& line : dc.Lines()) EXPECT_LT(line.Height(), 1000);
  // Only the lines inside the area: 4 column edges (192 to 336) and the tops of rows 101 to 139.
  EXPECT_EQ(dc.Lines().size(), std::size_t(4 + 39));

  // Again after scrolling back by a page: only the newly visible rows are asked about.
  const int before = provider.Asked("CellText");
  renderer.SetClipRect({3 * 48 + 5, 80 * 18 + 5, 7 * 48 + 40, 119 * 18 + 10});
  renderer.DrawInto(dc);
  EXPECT_EQ(provider.Asked("CellText") - before, 20 * 5);
}

// ---- layout ----

TEST(GridLayout, FixedPitchOfFifteenGivesRowsOf18AndColumnsOf48) {
  // The fixed-pitch face: every character as wide as every other, 8 pixels at this size, so
  // card fields line up; the cell sizes are those the grids always had.
  ASSERT_TRUE(kelvor::IsFixedPitchFace(GridFontDesc()));
  EXPECT_EQ(kelvor::GetTextExtentOf(GridFontDesc(), "11111").cx, kelvor::GetTextExtentOf(GridFontDesc(), "WWWWW").cx);
  EXPECT_EQ(kelvor::GetFontTextMetrics(GridFontDesc()).aveCharWidth, 8);
  CCountingGridProvider provider(3, 4);
  CGridViewCache cache;
  cache.SetProvider(&provider);
  const CGridLayout layout(cache);
  EXPECT_EQ(layout.RowHeight(), 18);
  EXPECT_EQ(layout.ColumnWidth(), 48);
  // Rectangles grow by one pixel right and below, so that neighbouring fills meet.
  EXPECT_EQ(layout.GetCellRect(0, 0), (CRect{0, 0, 49, 19}));
  EXPECT_EQ(layout.GetCellRect(2, 3), (CRect{144, 36, 193, 55}));
  EXPECT_EQ(layout.GetGridRect(), (CRect{0, 0, 241, 73}));
  EXPECT_EQ(layout.GetDocumentSize(), (CSize{241, 73}));
}

TEST(GridLayout, HeadingOfFiveCellsAndOffsets) {
  CCountingGridProvider provider(3, 4);
  provider.headingCells = 5;
  provider.topOffset = 60;
  provider.leftOffset = 10;
  CGridViewCache cache;
  cache.SetProvider(&provider);
  const CGridLayout layout(cache);
  EXPECT_EQ(layout.GetCellRect(0, 0), (CRect{10, 60, 251, 79}));
  EXPECT_EQ(layout.GetCellRect(1, 1), (CRect{250, 78, 299, 97}));
  EXPECT_EQ(layout.GetGridRect(), (CRect{10, 60, 443, 133}));
  EXPECT_EQ(layout.GetDocumentSize(), (CSize{443, 133}));

  struct Case {
    CPoint point;
    CPoint cell;  // x column, y row
  };
  const Case cases[] = {
      {{10, 60}, {0, 0}},    {{249, 77}, {0, 0}},  // anywhere in the five heading cells: column 0
      {{130, 100}, {0, 2}},  {{250, 78}, {1, 1}},  {{297, 95}, {1, 1}},  {{298, 96}, {2, 2}},
      {{0, 59}, {0, 0}},     // just above the heading row: truncation toward zero gives row 0
      {{-200, 40}, {0, -1}}, // left of the grid: column 0; the row is truncated, not floored
      {{1000, 500}, {16, 24}},
  };
  for (const Case& c : cases) EXPECT_EQ(layout.HitTest(c.point), c.cell) << c.point.x << "," << c.point.y;
}

TEST(GridLayout, EmptyGridHasNoRectButItsOffsets) {
  CCountingGridProvider provider(0, 4);
  provider.topOffset = 60;
  CGridViewCache cache;
  cache.SetProvider(&provider);
  const CGridLayout layout(cache);
  EXPECT_TRUE(layout.GetGridRect().IsEmpty());
  EXPECT_EQ(layout.GetDocumentSize(), (CSize{0, 60}));
}

// ---- renderer ----

TEST(GridRenderer, DrawsCellsThenHeadingsThenCornerThenLines) {
  CCountingGridProvider provider(2, 3);
  provider.corner = "Link";
  CGridViewCache cache;
  cache.SetProvider(&provider);
  CGridViewRenderer renderer(cache, {});
  CGridLogDC dc;
  renderer.DrawInto(dc);

  std::vector<std::string> order;
  for (const CLoggedText& t : dc.texts) order.push_back(t.text);
  EXPECT_EQ(order, (std::vector<std::string>{"1.1", "1.2", "1.3", "2.1", "2.2", "2.3", "R1", "R2", "C1", "C2", "C3",
                                             "Link"}));
  // Lines come last: 3 + 2 vertical, 2 + 2 horizontal, black, across the grid.
  const auto firstLine = std::find_if(dc.calls.begin(), dc.calls.end(), [](const CLoggedCall& c) { return c.op == "line"; });
  for (auto it = firstLine; it != dc.calls.end(); ++it) {
    if (it->op == "move") continue;
    EXPECT_EQ(it->op, "line");
    EXPECT_EQ(it->pen.color, RGB(0, 0, 0));
  }
  const std::vector<CRect> lines = dc.Lines();
  EXPECT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines.front(), (CRect{0, 0, 0, 55}));   // left edge, heading row to last row
  EXPECT_EQ(lines.back(), (CRect{0, 54, 193, 54}));  // bottom of the last row
  // The corner is white although the provider asks for red; cells and headings keep theirs.
  EXPECT_EQ(dc.FillAt({0, 0})->colour, RGB(255, 255, 255));
  EXPECT_EQ(dc.FillAt({48, 18})->colour, CCountingGridProvider::kCellBack);
  EXPECT_EQ(dc.FillAt({96, 0})->colour, CCountingGridProvider::kHeadingBack);
  EXPECT_EQ(dc.FillAt({48, 0})->colour, CCountingGridProvider::kHighlightBack);  // the current column's
  EXPECT_EQ(dc.FindText("1.1")->colour, CCountingGridProvider::kCellText);
}

TEST(GridRenderer, ColourRules) {
  CCountingGridProvider provider(3, 3);
  CGridViewCache cache;
  cache.SetProvider(&provider);
  struct Case {
    bool highlight, editOk;
    int row, column;
    COLORREF back, text;
  };
  using P = CCountingGridProvider;
  const Case cases[] = {
      {true, true, 2, 3, P::kCellBack, P::kCellText},                // the current cell, accepted
      {true, false, 2, 3, P::kRefusedBack, P::kRefusedText},         // the current cell, refused
      {true, false, 2, 2, P::kCellBack, P::kCellText},               // another cell
      {true, true, 2, 0, P::kHighlightBack, P::kHighlightText},      // the current row's heading
      {true, true, 0, 3, P::kHighlightBack, P::kHighlightText},      // the current column's heading
      {true, true, 1, 0, P::kHeadingBack, P::kCellText},             // another row's heading
      {false, true, 2, 0, P::kHeadingBack, P::kCellText},            // no highlighting asked for
      {true, true, 0, 0, RGB(255, 0, 0), P::kCellText},              // the corner's own (drawn white)
  };
  for (const Case& c : cases) {
    provider.highlight = c.highlight;
    cache.Clear();
    const CGridCurrentCell current{2, 3, c.editOk};
    EXPECT_EQ(GridCellBackColour(cache, current, c.row, c.column), c.back) << c.row << "," << c.column;
    EXPECT_EQ(GridCellTextColour(cache, current, c.row, c.column), c.text) << c.row << "," << c.column;
  }
  // In the drawing too: the refused current cell and the highlighted headings.
  provider.highlight = true;
  cache.Clear();
  CGridViewRenderer renderer(cache, {2, 3, false});
  CGridLogDC dc;
  renderer.DrawInto(dc);
  EXPECT_EQ(dc.FillAt({3 * 48, 2 * 18})->colour, P::kRefusedBack);
  EXPECT_EQ(dc.FindText("2.3")->colour, P::kRefusedText);
  EXPECT_EQ(dc.FillAt({0, 2 * 18})->colour, P::kHighlightBack);
  EXPECT_EQ(dc.FindText("C3")->colour, P::kHighlightText);
}

TEST(GridRenderer, DefaultProviderDrawsTheWhiteCornerWithItsOutline) {
  CGridDataProvider provider;
  provider.m_bInitialised = true;
  CGridViewCache cache;
  cache.SetProvider(&provider);
  CGridViewRenderer renderer(cache, {});
  CGridLogDC dc;
  renderer.DrawInto(dc);
  ASSERT_EQ(dc.fills.size(), 1u);
  EXPECT_EQ(dc.fills[0].rect, (CRect{0, 0, 49, 19}));
  EXPECT_EQ(dc.fills[0].colour, RGB(255, 255, 255));
  EXPECT_EQ(dc.Lines().size(), 4u);
  CRect bounds;
  renderer.GetBounds(bounds);
  EXPECT_EQ(bounds, (CRect{0, 0, 0, 0}));
}

// ---- edit controller ----

TEST(GridEditController, NavigationTable) {
  struct Case {
    EGridMove move;
    int row, column, toRow, toColumn;
  };
  const Case cases[] = {
      {EGridMove::Up, 1, 2, 1, 2},    {EGridMove::Up, 3, 2, 2, 2},       {EGridMove::Down, 4, 2, 4, 2},
      {EGridMove::Down, 2, 2, 3, 2},  {EGridMove::Left, 2, 1, 2, 1},     {EGridMove::Left, 2, 3, 2, 2},
      {EGridMove::Right, 2, 3, 2, 3}, {EGridMove::Right, 2, 1, 2, 2},    {EGridMove::Next, 2, 2, 2, 3},
      {EGridMove::Next, 2, 3, 3, 1},  {EGridMove::Next, 4, 3, 1, 1},     {EGridMove::Home, 3, 3, 3, 1},
      {EGridMove::End, 3, 1, 3, 3},
  };
  for (const Case& c : cases) {
    const CGridCurrentCell to = GridMoveTarget(c.move, c.row, c.column, 4, 3);
    EXPECT_EQ(to.row, c.toRow) << int(c.move) << " from " << c.row << "," << c.column;
    EXPECT_EQ(to.column, c.toColumn) << int(c.move) << " from " << c.row << "," << c.column;
  }
  // Round the grid: Shift+Tab back along the rows, Enter down the columns and on to the next
  // one, Shift+Enter up.
  const Case round[] = {
      {EGridMove::Previous, 2, 1, 1, 3}, {EGridMove::Previous, 1, 1, 4, 3}, {EGridMove::NextDown, 2, 2, 3, 2},
      {EGridMove::NextDown, 4, 2, 1, 3}, {EGridMove::NextDown, 4, 3, 1, 1}, {EGridMove::PreviousUp, 1, 2, 4, 1},
      {EGridMove::PreviousUp, 1, 1, 4, 3},
  };
  for (const Case& c : round) {
    const CGridCurrentCell to = GridMoveTarget(c.move, c.row, c.column, 4, 3);
    EXPECT_EQ(to.row, c.toRow) << int(c.move) << " from " << c.row << "," << c.column;
    EXPECT_EQ(to.column, c.toColumn) << int(c.move) << " from " << c.row << "," << c.column;
  }
  // The editor's keys: Enter goes down the column and Shift+Enter up, as in a spreadsheet.
  const std::pair<EGridKey, EGridMove> keys[] = {
      {EGridKey::Up, EGridMove::Up},       {EGridKey::Down, EGridMove::Down},
      {EGridKey::Left, EGridMove::Left},   {EGridKey::Right, EGridMove::Right},
      {EGridKey::Tab, EGridMove::Next},    {EGridKey::ShiftTab, EGridMove::Previous},
      {EGridKey::Home, EGridMove::Home},   {EGridKey::End, EGridMove::End},
      {EGridKey::Enter, EGridMove::NextDown}, {EGridKey::ShiftEnter, EGridMove::PreviousUp},
  };
  for (const auto& [key, move] : keys) EXPECT_EQ(GridKeyMove(key), move) << int(key);
  // Through the controller: each move places the editor on the new cell with its text.
  CEditRig rig(4, 3);
  EXPECT_TRUE(rig.host.editorShown && rig.host.editorFocused);
  EXPECT_EQ(rig.host.editorText, "1.1");
  rig.controller.Move(EGridMove::End);
  rig.controller.Move(EGridMove::Next);
  EXPECT_EQ(rig.Where(), (CPoint{1, 2}));
  EXPECT_EQ(rig.host.editorText, "2.1");
  EXPECT_EQ(rig.host.editorTip, "Cell 2 1");
  EXPECT_TRUE(rig.provider.sets.empty());  // nothing was typed, nothing committed
}

// The keys reach only cells that can be edited: a link intergreen grid's black diagonal is
// stepped over, by every key, and where no editable cell lies that way an arrow stays put.
TEST(GridEditController, KeysMoveOnlyBetweenEditableCells) {
  const auto editable = [](int r, int c) { return r != c; };  // the diagonal read-only
  const struct {
    EGridMove move;
    int row, column, toRow, toColumn;
  } cases[] = {
      {EGridMove::Down, 1, 2, 3, 2},       {EGridMove::Right, 2, 1, 2, 3},      {EGridMove::Left, 2, 3, 2, 1},
      {EGridMove::Up, 3, 2, 1, 2},         {EGridMove::Down, 2, 3, 3, 2},       {EGridMove::Right, 3, 2, 3, 2},
      {EGridMove::Next, 1, 3, 2, 1},       {EGridMove::Next, 2, 1, 2, 3},       {EGridMove::Next, 3, 2, 1, 2},
      {EGridMove::Previous, 1, 2, 3, 2},   {EGridMove::NextDown, 1, 2, 3, 2},   {EGridMove::NextDown, 3, 2, 1, 3},
      {EGridMove::NextDown, 2, 3, 2, 1},   {EGridMove::PreviousUp, 2, 1, 2, 3}, {EGridMove::Home, 1, 3, 1, 2},
      {EGridMove::End, 3, 1, 3, 2},
  };
  for (const auto& c : cases) {
    const CGridCurrentCell to = GridMoveTarget(c.move, c.row, c.column, 3, 3, editable);
    EXPECT_EQ(to.row, c.toRow) << int(c.move) << " from " << c.row << "," << c.column;
    EXPECT_EQ(to.column, c.toColumn) << int(c.move) << " from " << c.row << "," << c.column;
  }
  // Rows of different shapes (the cards): where the column holds nothing editable further down,
  // Down goes to the next row that has an editable cell, to the one nearest the column; at the
  // last such row the cell stays.
  const auto cards = [](int r, int c) { return r == 1 ? c <= 2 : r == 2 ? c == 4 : r == 3 ? c >= 3 : false; };
  const struct {
    EGridMove move;
    int row, column, toRow, toColumn;
  } shaped[] = {{EGridMove::Down, 1, 2, 2, 4}, {EGridMove::Down, 2, 4, 3, 4}, {EGridMove::Up, 3, 3, 2, 4},
                {EGridMove::Up, 2, 4, 1, 2},   {EGridMove::Down, 3, 4, 3, 4}};
  for (const auto& c : shaped) {
    const CGridCurrentCell to = GridMoveTarget(c.move, c.row, c.column, 4, 4, cards);
    EXPECT_EQ(to.row, c.toRow) << int(c.move) << " from " << c.row << "," << c.column;
    EXPECT_EQ(to.column, c.toColumn) << int(c.move) << " from " << c.row << "," << c.column;
  }
  // One link: nothing to go to, the cell stays.
  EXPECT_EQ(GridMoveTarget(EGridMove::Next, 1, 1, 1, 1, editable).column, 1);

  // Through the controller on two links: the first cell is the first that can be edited, and
  // Enter after its value goes straight to the other one, not onto the diagonal. Typing into a
  // read-only cell a click chose says why in the status line; leaving it forgets that.
  CEditRig rig(2, 2);
  rig.provider.readOnly = {{1, 1}, {2, 2}};
  rig.cache.Clear();
  rig.controller.Initialise();
  EXPECT_EQ(rig.Where(), (CPoint{2, 1}));
  rig.Type("5");
  EXPECT_TRUE(rig.controller.Key(EGridKey::Enter));
  EXPECT_EQ(rig.Where(), (CPoint{1, 2}));
  EXPECT_TRUE(rig.controller.Press(Middle(2, 2)));
  EXPECT_TRUE(rig.host.editorReadOnly);
  rig.controller.TypedIntoReadOnlyCell();
  EXPECT_EQ(rig.host.status, "This cell cannot be edited.");
  EXPECT_TRUE(rig.controller.Key(EGridKey::Up));
  EXPECT_EQ(rig.Where(), (CPoint{2, 1}));
  EXPECT_EQ(rig.host.status, "");
}

TEST(GridEditController, CommitsChangedTextOnlyIntoEditableCells) {
  CEditRig rig(3, 3);
  rig.provider.readOnly = {{2, 1}};
  // The same text, or one differing only in how it was reached: no checkpoint, no SetCellText.
  // A read-only cell is reached by a click only.
  EXPECT_TRUE(rig.controller.Press(Middle(2, 1)));
  EXPECT_TRUE(rig.host.editorReadOnly);
  rig.Type("changed");  // a read-only cell is never committed, whatever its editor holds
  rig.controller.Move(EGridMove::Right);
  EXPECT_TRUE(rig.provider.sets.empty());
  EXPECT_FALSE(rig.host.editorReadOnly);
  rig.Type("2.2");
  rig.controller.Move(EGridMove::Right);
  EXPECT_TRUE(rig.provider.sets.empty());
  EXPECT_TRUE(rig.host.log.empty());
  // A case change is a change: x is the column, y the row.
  rig.Type("2.3X");
  rig.controller.Move(EGridMove::Left);
  ASSERT_EQ(rig.provider.sets.size(), 1u);
  EXPECT_EQ(rig.provider.sets[0].first, (CPoint{3, 2}));
  EXPECT_EQ(rig.provider.sets[0].second, "2.3X");
  EXPECT_EQ(rig.host.log, (Log{"begin Edit Cell 2 3", "changed", "commit"}));
  EXPECT_EQ(rig.Where(), (CPoint{2, 2}));

  // The provider passing the text over (false): cancelled silently, and the move goes on.
  rig.host.log.clear();
  rig.provider.onSet = [](const CPoint&, const std::string&) { return false; };
  rig.Type("other");
  rig.controller.Move(EGridMove::Down);
  EXPECT_EQ(rig.host.log, (Log{"begin Edit Cell 2 2", "cancel"}));
  EXPECT_EQ(rig.Where(), (CPoint{2, 3}));
  EXPECT_TRUE(rig.controller.IsEditOk());
}

TEST(GridEditController, RefusalKeepsTheCellAndShowsWhyUntilEscape) {
  CEditRig rig(3, 3);
  rig.provider.onSet = [](const CPoint&, const std::string& text) -> bool {
    if (text == "bad") throw std::range_error("Value out of range");
    return true;
  };
  rig.controller.Move(EGridMove::Right);
  // Every way of leaving a refused value keeps the cell, with the editor's text selected again
  // so that the next keys replace it rather than add to it.
  for (EGridMove move : {EGridMove::Down, EGridMove::Next, EGridMove::Home}) {
    rig.Type("bad");
    rig.host.editorFocused = false;
    EXPECT_FALSE(rig.controller.Move(move));
    EXPECT_TRUE(rig.host.editorFocused && rig.host.editorSelected) << int(move);
  }
  rig.Type("bad");
  EXPECT_FALSE(rig.controller.Key(EGridKey::Enter));
  EXPECT_TRUE(rig.host.editorSelected);
  rig.Type("bad");
  rig.host.editorFocused = false;
  EXPECT_FALSE(rig.controller.Press(Middle(3, 3)));
  EXPECT_TRUE(rig.host.editorFocused && rig.host.editorSelected);
  rig.host.editorFocused = false;
  rig.controller.FocusLost();  // swallowed: the cell stays current, the focus goes where it went
  EXPECT_FALSE(rig.host.editorFocused);
  EXPECT_EQ(rig.Where(), (CPoint{2, 1}));
  EXPECT_EQ(rig.provider.sets.size(), 6u);
  EXPECT_EQ(rig.host.status, "Value out of range");
  EXPECT_FALSE(rig.controller.IsEditOk());
  EXPECT_EQ(GridCellBackColour(rig.cache, rig.controller.Current(), 1, 2), CCountingGridProvider::kRefusedBack);
  for (std::size_t i = 0; i < rig.host.log.size(); i += 2) {
    EXPECT_EQ(rig.host.log[i], "begin Edit Cell 1 2");
    EXPECT_EQ(rig.host.log[i + 1], "cancel");
  }

  // Escape: the cell's own text back, the refusal forgotten, nothing committed.
  rig.controller.Cancel();
  EXPECT_EQ(rig.host.editorText, "1.2");
  EXPECT_TRUE(rig.controller.IsEditOk());
  EXPECT_EQ(rig.host.status, "");
  EXPECT_EQ(rig.provider.sets.size(), 6u);
  EXPECT_TRUE(rig.controller.Move(EGridMove::Down));
  EXPECT_EQ(rig.Where(), (CPoint{2, 2}));

  // A good value after a refusal goes through and clears the status.
  rig.Type("bad");
  rig.controller.FocusLost();
  EXPECT_FALSE(rig.controller.IsEditOk());
  rig.Type("good");
  EXPECT_TRUE(rig.controller.Move(EGridMove::Up));
  EXPECT_TRUE(rig.controller.IsEditOk());
  EXPECT_EQ(rig.host.status, "");
}

TEST(GridEditController, PressesOnHeadingsCornerAndBeyondChangeNothing) {
  CEditRig rig(3, 3);
  rig.Type("typed");
  for (CPoint p : {Middle(0, 0), Middle(0, 2), Middle(2, 0), Middle(4, 1), Middle(1, 4), CPoint{-30, -30}})
    EXPECT_FALSE(rig.controller.Press(p)) << p.x << "," << p.y;
  EXPECT_TRUE(rig.provider.sets.empty());
  EXPECT_EQ(rig.Where(), (CPoint{1, 1}));
  // A data cell: the typed text is committed first, then the cell becomes current.
  EXPECT_TRUE(rig.controller.Press(Middle(3, 2)));
  EXPECT_EQ(rig.provider.sets.size(), 1u);
  EXPECT_EQ(rig.Where(), (CPoint{2, 3}));
}

TEST(GridEditController, UpdateClampsTheCurrentCellAndForgetsARefusal) {
  CEditRig rig(5, 4);
  rig.controller.SetCurrentCell(4, 3);
  rig.provider.onSet = [](const CPoint&, const std::string&) -> bool { throw std::invalid_argument("No"); };
  rig.Type("x");
  rig.controller.FocusLost();
  EXPECT_FALSE(rig.controller.IsEditOk());

  rig.provider.rows = 2;
  rig.provider.columns = 2;
  rig.host.editorFocused = false;
  rig.Update();
  EXPECT_EQ(rig.Where(), (CPoint{2, 2}));
  EXPECT_TRUE(rig.controller.IsEditOk());
  EXPECT_EQ(rig.host.status, "");
  EXPECT_EQ(rig.host.editorText, "2.2");
  EXPECT_EQ(rig.host.editorRow, 2);
  EXPECT_FALSE(rig.host.editorFocused);  // an update does not take the focus

  // Growing again leaves the cell where it is; no rows hide the editor and keys do nothing.
  rig.provider.rows = 6;
  rig.Update();
  EXPECT_EQ(rig.Where(), (CPoint{2, 2}));
  rig.provider.rows = 0;
  rig.Update();
  EXPECT_FALSE(rig.host.editorShown);
  EXPECT_FALSE(rig.controller.Move(EGridMove::Up));
  EXPECT_FALSE(rig.controller.Press(Middle(1, 1)));
  rig.controller.FocusLost();
  EXPECT_EQ(rig.provider.sets.size(), 1u);
}

TEST(GridEditController, CommitThatLosesTheFocusIsNotEnteredTwice) {
  CEditRig rig(3, 3);
  // The provider's message box takes the focus from the editor in the middle of the commit.
  rig.provider.onSet = [&rig](const CPoint&, const std::string&) {
    EXPECT_TRUE(rig.controller.IsCommitting());
    rig.controller.FocusLost();
    EXPECT_EQ(rig.controller.CommitEdit(), CGridEditController::ECommit::Busy);
    EXPECT_FALSE(rig.controller.Move(EGridMove::Down));
    return false;
  };
  rig.Type("20");
  EXPECT_TRUE(rig.controller.Move(EGridMove::Right));
  EXPECT_EQ(rig.provider.sets.size(), 1u);
  EXPECT_EQ(rig.host.log, (Log{"begin Edit Cell 1 1", "cancel"}));
  EXPECT_EQ(rig.Where(), (CPoint{2, 1}));
  EXPECT_FALSE(rig.controller.IsCommitting());
}

TEST(GridEditController, DataChangeUpdatesTheViewInsideTheCommit) {
  CEditRig rig(3, 3);
  // The view's answer to a change is a document update: cache cleared, editor reloaded.
  rig.host.onDataChanged = [&rig] { rig.Update(); };
  rig.Type("9");
  rig.controller.Move(EGridMove::Down);
  EXPECT_EQ(rig.cache.GetCellText(1, 1), "9");
  EXPECT_EQ(rig.host.log, (Log{"begin Edit Cell 1 1", "changed", "commit"}));
  EXPECT_EQ(rig.Where(), (CPoint{1, 2}));
  EXPECT_EQ(rig.host.editorText, "2.1");
}

TEST(GridEditController, EnterTextAndWheel) {
  CEditRig rig(3, 3);
  EXPECT_TRUE(rig.controller.EnterText(3, 2, "typed"));
  EXPECT_EQ(rig.Where(), (CPoint{2, 3}));
  EXPECT_EQ(rig.provider.texts.at({3, 2}), "typed");
  EXPECT_FALSE(rig.controller.EnterText(0, 2, "heading"));
  EXPECT_FALSE(rig.controller.EnterText(4, 2, "beyond"));
  EXPECT_EQ(rig.provider.sets.size(), 1u);
  rig.host.log.clear();
  rig.controller.Wheel(120);
  rig.controller.Wheel(-121);
  EXPECT_EQ(rig.host.log, (Log{"scroll -30", "scroll 30"}));
}
