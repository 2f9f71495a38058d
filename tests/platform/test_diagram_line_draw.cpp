#include <gtest/gtest.h>

#include <cmath>

#include "logging_dc.h"
#include "platform/diagram_line.h"
#include "platform/line_texts.h"
#include "platform/pen_ext.h"
#include "platform/text_metrics.h"

namespace {

void ExpectNear(CPoint p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1.0) << p.x << "," << p.y;
  EXPECT_NEAR(p.y, y, 1.0) << p.x << "," << p.y;
}

}  // namespace

TEST(DiagramLineDrawing, ArrowLineWithoutArrowheadDrawsOnlyTheLine) {
  const CDiagramLine line(0, 0, 0, 200);
  CLoggingDC dc;
  line.DrawArrowLine(&dc, nullptr, RGB(10, 20, 30), PS_SOLID, 3, -1, 30, 20);
  const auto lines = dc.Drawn("line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points[0], (CPoint{0, 0}));
  EXPECT_EQ(lines[0].points[1], (CPoint{0, 200}));
  EXPECT_EQ(lines[0].pen.width, 3);
  EXPECT_TRUE(dc.Drawn("polygon").empty());
  EXPECT_EQ(dc.GetCurrentPen(), StockPen(BLACK_PEN));
  EXPECT_EQ(dc.GetCurrentBrush(), StockBrush(WHITE_BRUSH));
}

TEST(DiagramLineDrawing, ArrowheadAtTheStartShortensTheLine) {
  const CDiagramLine line(0, 0, 0, 200);  // bearing 0: travel upwards to the start
  CLoggingDC dc;
  line.DrawArrowLine(&dc, nullptr, RGB(10, 20, 30), PS_SOLID, 3, 0, 30, 20);
  const auto lines = dc.Drawn("line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points[0], (CPoint{0, 19}));  // arrow length - 1 short of the start
  EXPECT_EQ(lines[0].points[1], (CPoint{0, 200}));
  const auto heads = dc.Drawn("polygon");
  ASSERT_EQ(heads.size(), 1u);
  ASSERT_EQ(heads[0].points.size(), 3u);
  EXPECT_EQ(heads[0].points[0], (CPoint{0, 0}));  // the tip on the start
  ExpectNear(heads[0].points[1], -11.5, 20);
  ExpectNear(heads[0].points[2], 11.5, 20);
  EXPECT_EQ(heads[0].pen.width, 0);  // the head is outlined thinly and filled in the colour
  EXPECT_EQ(heads[0].brush.color, RGB(10, 20, 30));

  // At 50 percent the tip is in the middle and the line is whole.
  CLoggingDC mid;
  line.DrawArrowLine(&mid, nullptr, 0, PS_SOLID, 1, 50, 30, 20);
  EXPECT_EQ(mid.Drawn("line")[0].points[0], (CPoint{0, 0}));
  EXPECT_EQ(mid.Drawn("polygon")[0].points[0], (CPoint{0, 100}));
}

TEST(DiagramLineDrawing, ArrowLineBoundsDrawNothing) {
  const CDiagramLine line(0, 0, 0, 200);
  CLoggingDC dc;
  CRect bounds;
  line.DrawArrowLine(&dc, &bounds, 0, PS_DASH, 3, 0, 30, 20);
  EXPECT_TRUE(dc.calls.empty());
  // The shortened line inflated by the pen width, and the arrowhead's barbs.
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.bottom, 203);
  EXPECT_EQ(bounds.left, -11);
  EXPECT_EQ(bounds.right, 11);
}

// At a right angle the barbs would be infinitely long (and near it longer than any coordinate):
// the arrowhead is left out and the line is drawn whole, in drawing and in the bounds alike.
TEST(DiagramLineDrawing, ArrowheadsAtARightAngleAreLeftOut) {
  const CDiagramLine line(0, 0, 0, 200);
  struct Case {
    double angle, length;
  };
  for (const Case c : {Case{90, 20}, Case{-90, 20}, Case{270, 20}, Case{89.9999999, 20}, Case{30, 1e12},
                       Case{30, std::nan("")}}) {
    SCOPED_TRACE(testing::Message() << c.angle << " " << c.length);
    CLoggingDC dc;
    line.DrawArrowLine(&dc, nullptr, 0, PS_SOLID, 1, 0, c.angle, c.length);
    EXPECT_TRUE(dc.Drawn("polygon").empty());
    const auto lines = dc.Drawn("line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points[0], (CPoint{0, 0}));
    EXPECT_EQ(lines[0].points[1], (CPoint{0, 200}));
    CRect bounds;
    line.DrawArrowLine(&dc, &bounds, 0, PS_SOLID, 1, 0, c.angle, c.length);
    EXPECT_EQ(bounds, (CRect{-1, -1, 1, 201}));
  }
  // A wide head just short of the limit is still drawn.
  CLoggingDC dc;
  line.DrawArrowLine(&dc, nullptr, 0, PS_SOLID, 1, 50, 89, 2);
  ASSERT_EQ(dc.Drawn("polygon").size(), 1u);
  ExpectNear(dc.Drawn("polygon")[0].points[1], -114.6, 102);
}

// Reference point and alignment of texts along a horizontal line, for each placement.
TEST(DiagramLineDrawing, TextAlongLinePlacements) {
  struct Case { double sx, ex; int flags; CPoint ref; unsigned align; };
  // Start on the right (bearing 90: text not turned) or on the left (bearing 270: turned).
  const Case cases[] = {
      {200, 0, LineTextAbove, {100, 94}, TA_CENTER | TA_BOTTOM},
      {200, 0, LineTextBelow, {100, 106}, TA_CENTER | TA_TOP},
      {200, 0, LineTextAbove | LineTextOnBaseline, {100, 94}, TA_CENTER | TA_BASELINE},
      {200, 0, LineTextAbove | LineTextAtStart, {190, 94}, TA_RIGHT | TA_BOTTOM},
      {200, 0, LineTextAbove | LineTextAtEnd, {10, 94}, TA_LEFT | TA_BOTTOM},
      {200, 0, LineTextLeftOfTravel, {100, 94}, TA_CENTER | TA_BOTTOM},
      {200, 0, LineTextRightOfTravel, {100, 106}, TA_CENTER | TA_TOP},
      {0, 200, LineTextAbove, {100, 94}, TA_CENTER | TA_BOTTOM},
      {0, 200, LineTextBelow, {100, 106}, TA_CENTER | TA_TOP},
      {0, 200, LineTextLeftOfTravel, {100, 106}, TA_CENTER | TA_TOP},
      {0, 200, LineTextRightOfTravel, {100, 94}, TA_CENTER | TA_BOTTOM},
      {0, 200, LineTextAbove | LineTextAtStart, {10, 94}, TA_LEFT | TA_BOTTOM},
      {0, 200, LineTextAbove | LineTextAtEnd, {190, 94}, TA_RIGHT | TA_BOTTOM},
  };
  for (const auto& c : cases) {
    const CDiagramLine line(c.sx, 100, c.ex, 100);
    CLoggingDC dc;
    line.DrawTextAlongLine(&dc, nullptr, "Ab", 30, RGB(5, 5, 5), c.flags, 10);
    const auto texts = dc.Drawn("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].points[0], c.ref) << c.sx << " flags " << c.flags;
    EXPECT_EQ(texts[0].align, c.align) << c.sx << " flags " << c.flags;
    EXPECT_EQ(texts[0].font.escapement, 0);
    EXPECT_EQ(texts[0].font.height, 30);
    // Font and colour are put back; the text was drawn on a transparent background.
    EXPECT_EQ(dc.GetCurrentFont(), StockFont(SYSTEM_FONT));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
  }
}

TEST(DiagramLineDrawing, TextAlongLineBoundsDrawNothingAndTurnWithTheText) {
  CFontDesc font = CBearingFont(0, 30, true).Desc();
  const int w = kelvor::GetTextExtentOf(font, "Ab").cx;
  {
    const CDiagramLine line(200, 100, 0, 100);
    CLoggingDC dc;
    dc.SetTextColor(RGB(1, 1, 1));
    CRect bounds;
    line.DrawTextAlongLine(&dc, &bounds, "Ab", 30, RGB(5, 5, 5), LineTextAbove, 0);
    EXPECT_TRUE(dc.calls.empty());
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 1, 1));
    EXPECT_EQ(dc.GetCurrentFont(), StockFont(SYSTEM_FONT));
    // The text's box with a unit to spare all round.
    EXPECT_EQ(bounds, (CRect{100 - w / 2 - 2, 63, 100 + w / 2 + 2, 95}));
  }
  {
    // A vertical line, start on top: with the program's pi its bearing comes out a hair below
    // 360, so the text is turned: it reads downwards from the start, right of the line.
    const CDiagramLine line(100, 0, 100, 200);
    ASSERT_GT(line.GetLineBearing(), 359.0);
    CRect bounds;
    line.DrawTextAlongLine(nullptr, &bounds, "Ab", 30, 0, LineTextAbove | LineTextAtStart, 0);
    EXPECT_EQ(bounds, (CRect{105, -1, 106 + 30 + 1, w + 1}));
  }
}

namespace {

// A logging context that counts the font and colour selections passed on, and may say that nothing
// records them (as the painter's context does).
class CCountingDC : public CLoggingDC {
public:
  explicit CCountingDC(bool unrecorded) : m_unrecorded(unrecorded) {}
  bool SelectsTextStateUnrecorded() const override { return m_unrecorded; }
  int fontSelections = 0, colourSelections = 0;

protected:
  void OnStateChanged(EDcState what) override {
    if (what == EDcState::Font) ++fontSelections;
    if (what == EDcState::TextColor) ++colourSelections;
  }

private:
  bool m_unrecorded;
};

struct CPlaced {
  const char* text;
  int placement;
};
constexpr CPlaced kLinkTexts[] = {{"12", LineTextAbove | LineTextAtEnd},
                                  {"345", LineTextAbove},
                                  {"6", LineTextBelow | LineTextAtStart},
                                  {"far", LineTextBelow}};

void DrawOneByOne(const CDiagramLine& line, CDeviceContext* dc) {
  for (const CPlaced& t : kLinkTexts) line.DrawTextAlongLine(dc, nullptr, t.text, 30, RGB(5, 5, 5), t.placement, 15);
}

void DrawTogether(const CDiagramLine& line, CDeviceContext* dc) {
  CLineTexts texts(line, dc, nullptr, 30, RGB(5, 5, 5), 15);
  for (const CPlaced& t : kLinkTexts) texts.Draw(t.text, t.placement);
}

}  // namespace

TEST(DiagramLineDrawing, TextsOfALineDrawAsOneByOneAndPutBackTheFontAndColour) {
  // Lines of several bearings, turned texts among them.
  const CDiagramLine lines[] = {{200, 100, 0, 100}, {0, 100, 200, 100}, {50, 20, 180, 260}, {100, 0, 100, 200}};
  for (const CDiagramLine& line : lines) {
    for (const bool unrecorded : {false, true}) {
      CCountingDC alone(unrecorded), together(unrecorded);
      for (CCountingDC* dc : {&alone, &together}) {
        dc->SetTextColor(RGB(1, 2, 3));
        dc->SetTextAlign(TA_LEFT | TA_TOP);
      }
      const int before = alone.fontSelections;
      DrawOneByOne(line, &alone);
      DrawTogether(line, &together);
      const auto a = alone.Drawn("text"), b = together.Drawn("text");
      ASSERT_EQ(a.size(), std::size(kLinkTexts));
      ASSERT_EQ(b.size(), a.size());
      for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i].text, a[i].text);
        EXPECT_EQ(b[i].points, a[i].points) << a[i].text;
        EXPECT_EQ(b[i].align, a[i].align) << a[i].text;
        EXPECT_EQ(b[i].font, a[i].font) << a[i].text;
        EXPECT_EQ(b[i].textColor, RGB(5, 5, 5));
        EXPECT_EQ(b[i].bkMode, TRANSPARENT);
      }
      // Both leave the context's font, colour, alignment and mode as the last text had them.
      EXPECT_EQ(together.GetCurrentFont(), StockFont(SYSTEM_FONT));
      EXPECT_EQ(together.GetTextColor(), RGB(1, 2, 3));
      EXPECT_EQ(together.GetTextAlign(), alone.GetTextAlign());
      EXPECT_EQ(together.GetBkMode(), alone.GetBkMode());
      // A context that records its selections sees every one of them; another sees the font
      // chosen and put back once.
      const int aloneSelections = alone.fontSelections - before;
      EXPECT_EQ(aloneSelections, 2 * int(std::size(kLinkTexts)));
      EXPECT_EQ(together.fontSelections - before, unrecorded ? 2 : aloneSelections);
      EXPECT_EQ(together.colourSelections, unrecorded ? 3 : alone.colourSelections);
    }
  }
}

TEST(DiagramLineDrawing, ArrowLinesTakeThePenOfTheirOwnColourWidthAndStyle) {
  // Arrow lines one after another, each with its own pen and head: none takes the one before.
  struct Case {
    COLORREF colour;
    int style, width;
  };
  const Case cases[] = {{RGB(10, 20, 30), PS_SOLID, 3}, {RGB(10, 20, 30), PS_SOLID, 3}, {RGB(40, 50, 60), PS_SOLID, 3},
                        {RGB(40, 50, 60), PS_SOLID, 1}, {RGB(40, 50, 60), PS_DASH, 1},  {RGB(10, 20, 30), PS_SOLID, 3}};
  const CDiagramLine line(0, 0, 0, 200);
  for (const Case& c : cases) {
    CLoggingDC dc;
    line.DrawArrowLine(&dc, nullptr, c.colour, c.style, c.width, 50, 30, 20);
    const CPenExt expected(c.style, c.width, c.colour);
    const auto lines = dc.Drawn("line");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].pen, expected.Desc()) << c.colour << " " << c.style << " " << c.width;
    const auto heads = dc.Drawn("polygon");
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].pen, CPen(PS_SOLID, 0, c.colour).Desc());
    EXPECT_EQ(heads[0].brush.color, c.colour);
    EXPECT_EQ(dc.GetCurrentPen(), StockPen(BLACK_PEN));
  }
}

TEST(DiagramLineDrawing, EndMarkersShowTheSelection) {
  CSelectableLine line(10.7, 20.2, 100, 100);
  CLoggingDC dc;
  line.DrawLineEndMarkers(&dc, LineMarkerCircle, LineMarkerSquare, RGB(255, 0, 0), RGB(0, 0, 255), nullptr);
  auto circles = dc.Drawn("ellipse");
  auto squares = dc.Drawn("rect");
  ASSERT_EQ(circles.size(), 1u);
  ASSERT_EQ(squares.size(), 1u);
  EXPECT_EQ(circles[0].points[0], (CPoint{0, 10}));
  EXPECT_EQ(circles[0].points[1], (CPoint{20, 30}));
  EXPECT_EQ(squares[0].points[0], (CPoint{90, 90}));
  EXPECT_EQ(circles[0].pen.color, RGB(255, 0, 0));
  EXPECT_EQ(circles[0].pen.width, 1);
  EXPECT_EQ(circles[0].brush.color, RGB(255, 0, 0));
  EXPECT_EQ(dc.GetCurrentPen(), StockPen(BLACK_PEN));

  line.selected = true;
  CLoggingDC sel;
  line.DrawLineEndMarkers(&sel, LineMarkerSquare, 0, RGB(255, 0, 0), RGB(0, 0, 255), nullptr);
  ASSERT_EQ(sel.Drawn("rect").size(), 1u);
  EXPECT_EQ(sel.Drawn("rect")[0].points[0], (CPoint{-4, 5}));
  EXPECT_EQ(sel.Drawn("rect")[0].brush.color, RGB(0, 0, 255));
  EXPECT_TRUE(sel.Drawn("ellipse").empty());  // shape 0: no marker

  // The plain form ignores the selection; with bounds nothing is drawn.
  CLoggingDC plain;
  CRect bounds;
  line.DrawLineEndMarkers(&plain, LineMarkerCircle, LineMarkerCircle, RGB(255, 0, 0), &bounds);
  EXPECT_TRUE(plain.calls.empty());
  EXPECT_EQ(bounds, (CRect{-1, 9, 111, 111}));  // with the outlines
  line.DrawLineEndMarkers(&plain, 3, 7, RGB(255, 0, 0), nullptr);  // unknown shapes: nothing
  EXPECT_TRUE(plain.Drawn("ellipse").empty());
}
