/*
 * Checks how a renderer switches between device contexts and what it leaves behind in them.
 * Drawing into another context, measuring and recording a metafile redirect the output for a while
 * and then restore the earlier target. The text and sample drawing tests compare positions and
 * make sure that fonts, colours and alignment return to what the caller had set.
 */
#include "platform/renderer.h"

#include <gtest/gtest.h>

#include "logging_dc.h"
#include "platform/sample_drawing.h"

namespace {

// Draws one fixed rectangle and notes the target at the moment of drawing, since the target has
// been switched back by the time a test can look.
class CCountingRenderer : public CRenderer {
public:
  CCountingRenderer() : CRenderer(CRect{0, 0, 1000, 600}) {}
  void Draw() override {
    drawnInto = m_pDC;
    m_pDC->Rectangle(10, 20, 30, 40);
  }
  void GetBounds(CRect& b) override { b = m_area; }
  void OnDCChanged() override { ++changes; }
  CDeviceContext* drawnInto = nullptr;
  int changes = 0;
};

}  // namespace

TEST(Renderer, DrawingIntoAnotherContextPutsTheTargetBack) {
  CCountingRenderer r;
  CLoggingDC screen, metafile;
  r.SetDC(&screen);
  r.DrawInto(metafile);
  EXPECT_EQ(r.drawnInto, &metafile);
  EXPECT_EQ(r.GetDC(), &screen);
  EXPECT_EQ(r.changes, 2);
  EXPECT_EQ(metafile.Drawn("rect").size(), 1u);
  EXPECT_TRUE(screen.calls.empty());

  // The result is the extent of what was drawn, not the 1000 by 600 area that GetBounds reports.
  EXPECT_EQ(r.MeasureDrawing(), (CRect{10, 20, 30, 40}));
  EXPECT_EQ(r.GetDC(), &screen);
  EXPECT_FALSE(r.RecordMetafile("Clip").empty());
  // Measuring and recording together add four change notices to the two counted above.
  EXPECT_EQ(r.changes, 6);
}

TEST(Renderer, CentredTextLines) {
  CCountingRenderer r;
  CLoggingDC dc;
  // Colour and alignment get unusual values first, so that a missing restore would show.
  dc.SetBkColor(RGB(1, 1, 1));
  dc.SetTextAlign(TA_BASELINE);
  r.SetDC(&dc);
  const CRect area{100, 100, 301, 501};  // centre (200, 300)
  r.DrawCentredTextLines(area, {}, "No timings");
  auto texts = dc.Drawn("text");
  ASSERT_EQ(texts.size(), 1u);
  // The title's top lies half the block's height (one line plus one) above the centre.
  EXPECT_EQ(texts[0].points[0], (CPoint{200, 280}));
  EXPECT_EQ(texts[0].align, unsigned(TA_CENTER | TA_TOP));
  EXPECT_EQ(texts[0].font.height, 40);
  EXPECT_EQ(texts[0].font.escapement, 0);
  EXPECT_EQ(dc.GetTextAlign(), unsigned(TA_BASELINE));
  EXPECT_EQ(dc.GetBkColor(), RGB(1, 1, 1));
  EXPECT_EQ(dc.GetCurrentFont(), StockFont(SYSTEM_FONT));

  dc.calls.clear();
  r.DrawCentredTextLines(area, {"a", "b"}, "Title");
  texts = dc.Drawn("text");
  ASSERT_EQ(texts.size(), 3u);
  // Three rows of 40 make a block of 120, so it starts 60 above the centre at 240, and the rows
  // follow at 280 and 320.
  EXPECT_EQ(texts[0].points[0].y, 300 - 60);
  EXPECT_EQ(texts[1].points[0].y, 280);
  EXPECT_EQ(texts[2].points[0].y, 320);
  EXPECT_EQ(texts[2].text, "b");
}

TEST(Renderer, SampleDrawingLeavesTheContextAsItWas) {
  CMeasureDC dc;
  dc.SetTextAlign(TA_RIGHT);
  DrawSampleDrawing(dc);
  EXPECT_EQ(dc.GetCurrentPen(), StockPen(BLACK_PEN));
  EXPECT_EQ(dc.GetCurrentBrush(), StockBrush(WHITE_BRUSH));
  EXPECT_EQ(dc.GetCurrentFont(), StockFont(SYSTEM_FONT));
  EXPECT_EQ(dc.GetTextAlign(), unsigned(TA_RIGHT));
  const CRect b = dc.GetBounds();
  EXPECT_GE(b.left, 0);
  EXPECT_GE(b.top, 0);
  EXPECT_LE(b.right, sample::kWidth);
  EXPECT_LE(b.bottom, sample::kHeight);
}
