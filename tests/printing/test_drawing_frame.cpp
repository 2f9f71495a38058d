// Printed sheets without a printer: the drawing frame's geometry over made-up printer caps, the
// title block's rows and cells, the scale text, the print zone on the diagram and the mapping of
// a sheet's diagram.
#include <gtest/gtest.h>

#include <cmath>

#include "../platform/logging_dc.h"
#include "platform/renderer.h"
#include "printing/drawing_frame.h"
#include "printing/print_pages.h"
#include "printing/print_sheet.h"
#include "printing/printable_document.h"

namespace {

// A printer at 600 pixels per inch with A4 paper (4960 x 7016 pixels) unless told otherwise.
struct CPrinterDC : CLoggingDC {
  int dpi = 600;
  int paperWidth = 4960, paperHeight = 7016;
  // Unprintable strips at the left and top, in pixels like the paper size.
  int offsetX = 0, offsetY = 0;
  int rightStrip = 0, bottomStrip = 0;  // unprintable at the right and bottom

  int GetDeviceCaps(int index) const override {
    switch (index) {
      case LOGPIXELSX:
      case LOGPIXELSY: return dpi;
      case PHYSICALWIDTH: return paperWidth;
      case PHYSICALHEIGHT: return paperHeight;
      case PHYSICALOFFSETX: return offsetX;
      case PHYSICALOFFSETY: return offsetY;
      // The printable width is what both strips leave: an offset of 300 and a right strip of 100
      // give 4560 of the 4960 pixels.
      case HORZRES: return paperWidth - offsetX - rightStrip;
      case VERTRES: return paperHeight - offsetY - bottomStrip;
      default: return CLoggingDC::GetDeviceCaps(index);
    }
  }
};

// An inch is 254 tenths of a millimetre. The division drops the fraction, 2099.7 becoming 2099,
// and the expected rectangles below build on the truncated values.
constexpr int kPaperWidth = 4960 * 254 / 600;   // 2099 tenths of a millimetre
constexpr int kPaperHeight = 7016 * 254 / 600;  // 2970

class CTestDocument : public CPrintableDocument {
public:
  CPrintPages& GetPrintPages() const override { return m_pages; }
  int GetPrintZoneFontHeight() const override { return 50; }
  void FillDrawingFrame(CDeviceContext* dc, CPrintPage* page) override;

private:
  // Mutable because the const GetPrintPages has to hand out a reference the tests can change.
  mutable CPrintPages m_pages{this};
};

CTitleBlockTexts SomeTexts() {
  CTitleBlockTexts texts;
  texts.documentTitle = "Riverside.kvr";
  texts.flowGroupTitle = "AM Peak";
  texts.projectTitle = "Riverside";
  texts.author = "J. Smith";
  texts.company = "Dravemoor";
  texts.address = "1 High Street";
  texts.date = "14 Dec 2026";
  return texts;
}

// The base version only empties the title block, so without this override a sheet of this document
// would carry no texts.
void CTestDocument::FillDrawingFrame(CDeviceContext* dc, CPrintPage* page) { FillTitleBlock(dc, page, SomeTexts()); }

// Records the mapping and the clip in force when it draws.
class CProbeRenderer : public CRenderer {
public:
  CProbeRenderer() : CRenderer(CRect{}) {}
  // The values are read during the drawing because PrintSheet takes its clip off again before it
  // returns.
  void Draw() override {
    ++draws;
    viewportExt = GetDC()->GetViewportExt();
    viewportOrg = GetDC()->GetViewportOrg();
    windowOrg = GetDC()->GetWindowOrg();
    clip = GetDC()->GetClipBox();
    GetDC()->MoveTo(0, 0);
    GetDC()->LineTo(100, 100);
  }
  void GetBounds(CRect& bounds) override { bounds = CRect{0, 0, 100, 100}; }

  // Counts over all sheets drawn with this renderer. The fields below hold the latest drawing's
  // values and stay as they were when a sheet draws no diagram.
  int draws = 0;
  CSize viewportExt;
  CPoint viewportOrg, windowOrg;
  CRect clip;
};

}  // namespace

// The wider unprintable strip sets the margin on both sides, with 10 mm when there is none. A left
// strip of 300 pixels counts as 310, or 131.2 tenths, so the right edge is 2099 - 131.2 = 1967.8,
// cut to 1967. The drawing area lies another 10 tenths inside the border, and 10 tenths clear of
// the title block where there is one.
TEST(DrawingFrame, SheetGeometryFromThePrinterCaps) {
  struct Case {
    const char* what;
    // Positions run 1 left, 2 top, 3 right and 4 bottom. A side block needs only its width and a
    // top or bottom block only its height; the border supplies the other extent.
    int offsetX, rightStrip, offsetY, position, blockWidth, blockHeight;
    CRect frame, block, drawing;
  };
  // 300 pixels are 127.0 tenths; 310 are 131.2; 400 are 169.3.
  const Case cases[] = {
      {"no unprintable margins: 10 mm each side", 0, 0, 0, 0, 0, 0,
       {100, 100, kPaperWidth - 100, kPaperHeight - 100}, {}, {110, 110, kPaperWidth - 110, kPaperHeight - 110}},
      {"a wide left margin mirrored right", 300, 100, 0, 0, 0, 0,
       {131, 100, 1967, kPaperHeight - 100}, {}, {141, 110, 1957, kPaperHeight - 110}},
      {"a wider right strip mirrored left", 50, 400, 300, 0, 0, 0,
       {169, 131, 1929, 2838}, {}, {179, 141, 1919, 2828}},
      {"a right block 60 mm wide", 0, 0, 0, 3, 600, 0,
       {100, 100, 1999, 2870}, {1399, 100, 1999, 2870}, {110, 110, 1999 - 610, 2860}},
      {"a left block", 0, 0, 0, 1, 600, 0,
       {100, 100, 1999, 2870}, {100, 100, 700, 2870}, {710, 110, 1989, 2860}},
      {"a top block 20 mm high", 0, 0, 0, 2, 0, 200,
       {100, 100, 1999, 2870}, {100, 100, 1999, 300}, {110, 310, 1989, 2860}},
      {"a bottom block", 0, 0, 0, 4, 0, 200,
       {100, 100, 1999, 2870}, {100, 2670, 1999, 2870}, {110, 110, 1989, 2660}},
      {"a position outside 1 to 4 has no block", 0, 0, 0, 7, 600, 200,
       {100, 100, 1999, 2870}, {}, {110, 110, 1989, 2860}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPrinterDC dc;
    dc.offsetX = c.offsetX;
    dc.rightStrip = c.rightStrip;
    dc.offsetY = c.offsetY;
    // The same strip at top and bottom, so the vertical cases do not test mirroring; only the
    // horizontal ones do.
    dc.bottomStrip = c.offsetY;
    CDrawingFrame frame;
    frame.SetTitleBlockPosition(c.position);
    frame.SetTitleBlockWidth(c.blockWidth);
    frame.SetTitleBlockHeight(c.blockHeight);
    // The paper rectangle starts at the paper's corner and ignores the unprintable strips, unlike
    // the three rectangles after it.
    EXPECT_EQ(frame.GetPaperRect(&dc), (CRect{0, 0, kPaperWidth, kPaperHeight}));
    EXPECT_EQ(frame.GetFrameRect(&dc), c.frame);
    EXPECT_EQ(frame.GetTitleBlockRect(&dc), c.block);
    EXPECT_EQ(frame.GetDrawingRect(&dc), c.drawing);
  }
}

TEST(DrawingFrame, TitleBlockExtentFollowsTheBorder) {
  CPrinterDC dc;
  CDrawingFrame frame;
  frame.SetTitleBlockPosition(CDrawingFrame::TitleBlockRight);
  frame.SetTitleBlockWidth(600);
  // Only the extent along the border is replaced: a right block keeps its width of 600 and takes
  // the height 2870 - 100 = 2770.
  frame.UpdateTitleBlockExtent(&dc);
  EXPECT_EQ(frame.GetTitleBlockWidth(), 600);
  EXPECT_EQ(frame.GetTitleBlockHeight(), 2770);  // the border's full height
  frame.SetTitleBlockPosition(CDrawingFrame::TitleBlockTop);
  frame.UpdateTitleBlockExtent(&dc);
  // The border's width, 1999 - 100, replaces the 600 set earlier.
  EXPECT_EQ(frame.GetTitleBlockWidth(), 1899);
  frame.SetTitleBlockPosition(CDrawingFrame::TitleBlockNone);
  frame.UpdateTitleBlockExtent(&dc);
  EXPECT_EQ(frame.GetTitleBlockWidth(), 0);
  EXPECT_EQ(frame.GetTitleBlockHeight(), 0);
}

TEST(DrawingFrame, TitleBlockRowsAndCells) {
  CTestDocument document;
  CPrintPage* page = document.GetPrintPages().AddPage(1);
  CPrinterDC dc;

  // Top block 200 high: rows 100 and 100 from the bottom; row 1's cells 40, 30 and 30 %.
  page->SetTitleBlockPosition(CPrintPage::TitleBlockTop);
  CPrintableDocument::FillTitleBlock(&dc, page, SomeTexts());
  CDrawingFrame& frame = page->GetDrawingFrame();
  frame.UpdateTitleBlockExtent(&dc);
  ASSERT_EQ(frame.GetRows().GetCount(), 2);
  // Two rows of 100 make up the height, where a side block would take the border's.
  EXPECT_EQ(frame.GetTitleBlockHeight(), 200);
  // Rows are numbered from the bottom while their tops are measured down from the block's top
  // edge, so row 1 of two starts at 100 and row 2 at 0.
  EXPECT_EQ(frame.GetRowTop(1), 100);
  EXPECT_EQ(frame.GetRowHeight(1), 100);
  EXPECT_EQ(frame.GetRowTop(2), 0);
  EXPECT_EQ(frame.GetRowHeight(2), 100);
  const int w = frame.GetTitleBlockWidth();  // 1899
  const CDrawingFrameRow* bottom = frame.GetRows().Get(1);
  ASSERT_EQ(bottom->GetCells().GetCount(), 3);
  EXPECT_EQ(bottom->GetCells().Get(1)->GetHeading(), "Company");
  EXPECT_EQ(bottom->GetCells().Get(1)->GetTextFont().height, 60);
  // 40 % of 1899 is 759.6, cut to 759. The second cell takes half of the remaining 1140, which is
  // 570, and the third starts at 759 + 570 = 1329.
  EXPECT_EQ(bottom->GetCellWidth(1, w), 759);  // 40 %
  EXPECT_EQ(bottom->GetCellLeft(2, w), 759);
  EXPECT_EQ(bottom->GetCellWidth(2, w), 570);  // 50 % of the 60 % left
  EXPECT_EQ(bottom->GetCellLeft(3, w), 1329);
  EXPECT_EQ(bottom->GetCellWidth(3, w), 570);  // the rest
  EXPECT_EQ(bottom->GetCells().Get(3)->GetText(), "Riverside.kvr");
  const CDrawingFrameRow* top = frame.GetRows().Get(2);
  ASSERT_EQ(top->GetCells().GetCount(), 5);
  EXPECT_EQ(top->GetCells().Get(5)->GetHeading(), "Scale");
  // The page has not been told to indicate its scale, so the cell says NTS whatever the scale is.
  EXPECT_EQ(top->GetCells().Get(5)->GetText(), "NTS");
  // The last cell has to end exactly at the block's edge, so that rounding in the cells before it
  // leaves no gap.
  EXPECT_EQ(top->GetCellLeft(5, w) + top->GetCellWidth(5, w), w);

  // Side block: seven fixed rows; row 5 from the right: 25 %, 37.5 %, 37.5 %.
  page->SetTitleBlockPosition(CPrintPage::TitleBlockRight);
  CPrintableDocument::FillTitleBlock(&dc, page, SomeTexts());
  // Filling again replaces the rows; had the two of the top block stayed, there would be nine.
  ASSERT_EQ(frame.GetRows().GetCount(), 7);
  frame.UpdateTitleBlockExtent(&dc);
  const int h = frame.GetTitleBlockHeight();
  // A side block is numbered from the bottom too. With a height of 2770 the tops of rows 1, 5 and
  // 7 come to 2670, 2070 and 1470.
  EXPECT_EQ(frame.GetRowTop(1), h - 100);
  EXPECT_EQ(frame.GetRowTop(5), h - 700);
  EXPECT_EQ(frame.GetRowTop(7), h - 1300);
  const CDrawingFrameRow* row5 = frame.GetRows().Get(5);
  EXPECT_FALSE(row5->GetCellsFromLeft());
  const char* headings[] = {"Scale", "Date", "Author"};
  // Counted from the right, cell 1 covers 450 to 600, cell 2 covers 225 to 450 and cell 3 covers 0
  // to 225; the widths add up to the 600 passed in.
  const int lefts[] = {450, 225, 0}, widths[] = {150, 225, 225};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(row5->GetCells().Get(i + 1)->GetHeading(), headings[i]);
    EXPECT_EQ(row5->GetCellLeft(i + 1, 600), lefts[i]);
    EXPECT_EQ(row5->GetCellWidth(i + 1, 600), widths[i]);
  }

  // No title block: no rows.
  page->SetTitleBlockPosition(CPrintPage::TitleBlockNone);
  CPrintableDocument::FillTitleBlock(&dc, page, SomeTexts());
  EXPECT_EQ(frame.GetRows().GetCount(), 0);
  // The base document only empties the block.
  page->SetTitleBlockPosition(CPrintPage::TitleBlockTop);
  CPrintableDocument::FillTitleBlock(&dc, page, SomeTexts());
  // The qualified call bypasses the override in CTestDocument. The block is filled again just
  // before, so the zero count shows that the base version removed the rows.
  document.CPrintableDocument::FillDrawingFrame(&dc, page);
  EXPECT_EQ(frame.GetRows().GetCount(), 0);
}

TEST(DrawingFrame, RowsAndCellsKeepPositionsAndProgramWideIds) {
  CDrawingFrame frame;
  CDrawingFrameRow* a = frame.GetRows().AppendRow();
  CDrawingFrameRow* b = frame.GetRows().AppendRow();
  // Row ids come from one running counter, so two rows made one after the other differ by one.
  EXPECT_EQ(b->GetId(), a->GetId() + 1);
  CDrawingFrameRow* first = frame.GetRows().AddRow(1);
  // Inserting at position 1 moves the later rows up by one. Positions change like this while ids
  // stay, which makes the id the lasting way to refer to a row.
  EXPECT_EQ(first->GetPosition(), 1);
  EXPECT_EQ(a->GetPosition(), 2);
  EXPECT_EQ(b->GetPosition(), 3);
  // With three rows, position 5 would leave a gap and is refused with a null pointer; removing the
  // absent row 4 returns false.
  EXPECT_EQ(frame.GetRows().AddRow(5), nullptr);
  EXPECT_FALSE(frame.GetRows().RemoveRow(4));
  // The removed row is deleted: keep its id, not the pointer.
  const int firstId = first->GetId();
  EXPECT_TRUE(frame.GetRows().RemoveRow(1));
  EXPECT_EQ(a->GetPosition(), 1);
  EXPECT_EQ(frame.GetRows().Find(firstId), nullptr);
  // Row b has moved from position 3 to 2 by now, yet its id still finds the same object.
  EXPECT_EQ(frame.GetRows().Find(b->GetId()), b);
  // Ids are never reused, also across frames.
  CDrawingFrame other;
  // firstId was the highest row id handed out so far, so a counter kept per frame would start
  // lower and fail here.
  EXPECT_GT(other.GetRows().AppendRow()->GetId(), firstId);
  CDrawingFrameCell* cell = a->AppendCell();
  EXPECT_EQ(cell->GetText(), "ABCD");
  EXPECT_EQ(cell->GetWidthPercent(), 50);
  EXPECT_EQ(cell->GetTextFont().height, 30);
  EXPECT_EQ(cell->GetHeadingFont().height, 25);
  EXPECT_EQ(cell->GetTextFont().faceName, "Arial");
  // One cell exists, so position 3 is refused as it is for rows.
  EXPECT_EQ(a->GetCells().AddCell(3), nullptr);
  // Cell ids run on across rows, and the refused AddCell above has not used one up.
  EXPECT_EQ(b->AppendCell()->GetId(), cell->GetId() + 1);
}

TEST(DrawingFrame, DrawsBorderBlockAndCellsFromThePaperCorner) {
  CTestDocument document;
  CPrintPage* page = document.GetPrintPages().AddPage(1);
  page->SetTitleBlockPosition(CPrintPage::TitleBlockRight);
  std::string longTitle;
  // Twelve repetitions make a title far too long for its box, which forces both the wrapping and
  // the cut checked at the end.
  for (int i = 1; i <= 12; ++i) longTitle += "Junction " + std::to_string(i) + " with its approaches, ";
  page->SetName(longTitle);
  CPrinterDC dc;
  dc.offsetX = 120;
  dc.offsetY = 80;
  MapToTenthsOfMillimetre(dc, 1.0);
  CPrintableDocument::FillTitleBlock(&dc, page, SomeTexts());
  // An unusual pen, so that finding it selected after Draw proves that it was restored and is not
  // just a default.
  dc.SelectObject(CPen(PS_DOT, 0, RGB(1, 2, 3)));
  page->GetDrawingFrame().Draw(&dc);
  // Shifting the origin back by the unprintable offsets puts logical (0, 0) on the paper's corner,
  // where the frame's coordinates are measured from.
  EXPECT_EQ(dc.GetViewportOrg(), (CPoint{-120, -80}));
  EXPECT_EQ(dc.GetCurrentPen().color, RGB(1, 2, 3));  // the caller's pen is back

  const CRect frame = page->GetDrawingFrame().GetFrameRect(&dc);
  const auto lines = dc.Drawn("line");
  // Four border lines and four outline lines are the least to expect; the checks below index into
  // them, so a shorter list has to stop the test.
  ASSERT_GE(lines.size(), 8u);
  // The border clockwise from the top-left with a thin pen, then the block's outline with a 1-unit pen.
  EXPECT_EQ(lines[0].points[0], (CPoint{frame.left, frame.top}));
  EXPECT_EQ(lines[0].points[1], (CPoint{frame.right, frame.top}));
  EXPECT_EQ(lines[3].points[1], (CPoint{frame.left, frame.top}));
  EXPECT_EQ(lines[0].pen.width, 0);
  EXPECT_EQ(lines[4].pen.width, 1);
  EXPECT_EQ(lines[4].points[0], (CPoint{frame.right - 600, frame.top}));

  // Headings left-aligned at the cell's top-left corner, texts centred; the long title wrapped
  // into its box and cut with "...".
  const auto texts = dc.Drawn("text");
  // Returns the first text that matches exactly, or an empty call when there is none.
  auto find = [&](const std::string& s) {
    for (const auto& t : texts)
      if (t.text == s) return t;
    return CLoggedCall{};
  };
  const CLoggedCall heading = find("Drawing Title");
  EXPECT_EQ(heading.align, unsigned(TA_LEFT | TA_TOP));
  EXPECT_EQ(heading.font.height, 25);
  const CDrawingFrame& f = page->GetDrawingFrame();
  // Row tops count from the block's top edge, which for a right block is the border's top.
  const int rowTop = frame.top + f.GetRowTop(3);
  EXPECT_EQ(heading.points[0], (CPoint{frame.right - 600 + 2, rowTop + 2}));
  std::vector<CLoggedCall> title;
  // The title's lines are told from the other texts by the text font's height of 30 and by lying
  // within the 200 units of row 3; the heading there has height 25.
  for (const auto& t : texts)
    if (t.font.height == 30 && t.points[0].y > rowTop && t.points[0].y < rowTop + 200) title.push_back(t);
  ASSERT_GE(title.size(), 2u);
  for (const auto& t : title) {
    EXPECT_EQ(t.align, unsigned(TA_CENTER | TA_TOP));
    // The block is 600 wide and this row's centre lies 300 from its right edge; one unit is
    // allowed for rounding.
    EXPECT_NEAR(t.points[0].x, frame.right - 300, 1);
    EXPECT_LE(t.points[0].y + 30, rowTop + 200);  // inside the box
  }
  EXPECT_EQ(title.back().text.substr(title.back().text.size() - 3), "...");
  EXPECT_EQ(find("Riverside.kvr").align, unsigned(TA_CENTER | TA_TOP));
}

TEST(ScaleText, FormatsTheScaleThePageIsPrintedAt) {
  struct Case {
    bool indicate;
    double scale;
    const char* text;
  };
  // Scales below 1 are stated as 1 to the reciprocal, the others as the scale to 1, with four
  // significant digits: 1 / 0.3 gives 1:3.333 and 23456 gives 2.346e+04:1. Zero and negative
  // scales have no ratio and read NTS.
  const Case cases[] = {{true, 0.5, "1:2"},     {true, 2.0, "2:1"},       {true, 1.0, "1:1"},
                        {false, 0.5, "NTS"},    {true, 0.3, "1:3.333"},   {true, 2.125, "2.125:1"},
                        {true, 23456.0, "2.346e+04:1"}, {true, 0.0, "NTS"}, {true, -1.0, "NTS"}};
  for (const Case& c : cases) EXPECT_EQ(CPrintableDocument::FormatScaleText(c.indicate, c.scale), c.text) << c.scale;

  // The page's own scale, or the fit of its zone into the sheet's drawing area.
  CTestDocument document;
  CPrintPage* page = document.GetPrintPages().AddPage(1);
  CPrinterDC dc;
  page->SetTitleBlockPosition(CPrintPage::TitleBlockNone);
  page->GetDrawingFrame().SetTitleBlockPosition(CDrawingFrame::TitleBlockNone);
  EXPECT_EQ(CPrintableDocument::GetScaleText(&dc, page), "NTS");
  page->SetIndicateScale(true);
  page->GetZone().SetScale(0.5);
  EXPECT_EQ(CPrintableDocument::GetScaleText(&dc, page), "1:2");
  // The zone is twice as wide as the drawing area, so the width allows 1879 / 3758 = 0.5. The
  // height would allow 2750 / 1000 = 2.75, and the smaller of the two decides.
  page->GetZone().SetRect(0, 0, 1879 * 2, 1000);  // the drawing area is 1879 wide
  page->GetZone().SetScaleToFit(true);
  EXPECT_EQ(CPrintableDocument::GetScaleText(&dc, page), "1:2");
}

TEST(ScaleText, DateHasDayAbbreviatedMonthAndYear) {
  // This moment is midnight UTC, so the local date may be the 13th or the 14th depending on the
  // time zone. Both have two digits, which is why only the length and the year are checked.
  const std::string date = CPrintableDocument::FormatTitleBlockDate(std::time_t(1797206400));  // mid-December 2026
  EXPECT_EQ(date.size(), 11u) << date;
  EXPECT_NE(date.find(" 2026"), std::string::npos) << date;
}

TEST(PrintZoneDraw, ShadingPenLabelAndOutline) {
  CTestDocument document;
  CPrintPages& pages = document.GetPrintPages();
  pages.AddPage(2);
  CPrintPage* page = pages.GetPage(2);
  page->GetZone().SetRect(1000, 2000, 1800, 2500);
  for (bool current : {false, true}) {
    SCOPED_TRACE(current);
    // The current page is the only thing that changes between the two passes; it decides the pen
    // style checked at the end.
    document.SetCurrentPrintPage(current ? page : nullptr);
    EXPECT_EQ(page->GetZone().IsCurrent(), current);
    CLoggingDC dc;
    const CPen callerPen(PS_SOLID, 3, RGB(9, 9, 9));
    dc.SelectObject(callerPen);
    page->GetZone().Draw(&dc);

    ASSERT_FALSE(dc.calls.empty());
    const CLoggedCall& shading = dc.calls[0];
    EXPECT_EQ(shading.op, "rect");
    // This mode combines the brush with what is already there: over white the grey 0xF5F5F5 stays
    // as it is, while black turns to 0x0A0A0A, so a diagram under the zone stays readable.
    EXPECT_EQ(shading.rop2, R2_NOTXORPEN);
    EXPECT_EQ(shading.pen.BaseStyle(), unsigned(PS_NULL));
    EXPECT_EQ(shading.brush.color, COLORREF(0xF5F5F5));
    EXPECT_EQ(shading.points[0], (CPoint{1000, 2000}));
    // Label and outline must be drawn in the normal mode again, or their colours would mix with
    // the shading beneath them.
    for (std::size_t i = 1; i < dc.calls.size(); ++i) EXPECT_EQ(dc.calls[i].rop2, R2_COPYPEN);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);

    const auto texts = dc.Drawn("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "2");
    EXPECT_EQ(texts[0].font.height, 50);
    EXPECT_EQ(texts[0].font.escapement, 0);
    EXPECT_EQ(texts[0].align & TA_HORZ_MASK, unsigned(TA_CENTER));
    CLoggingDC measure;
    // A second context with the label's own font gives the text extent without adding calls to the
    // log under test.
    measure.SelectObject(CFont(texts[0].font));
    const CSize extent = measure.GetTextExtent("2");
    // The label's box is 1.2 times the text's height and 1.8 times its width, cut to whole units.
    // For a text 50 high the box is 60 and the text starts 5 below the zone's top.
    const int boxHeight = int(extent.cy * 1.2), boxWidth = int(extent.cx * 1.8);
    EXPECT_EQ(texts[0].points[0], (CPoint{1000 + boxWidth / 2, 2000 + (boxHeight - extent.cy) / 2}));

    const auto lines = dc.Drawn("line");
    ASSERT_EQ(lines.size(), 6u);
    // Only the bottom and right edges of the label's box are drawn, as the zone's outline supplies
    // the other two. The outline then runs clockwise from the top-left corner.
    const std::vector<std::pair<CPoint, CPoint>> expected = {
        {{1000, 2000 + boxHeight}, {1000 + boxWidth, 2000 + boxHeight}},
        {{1000 + boxWidth, 2000 + boxHeight}, {1000 + boxWidth, 2000}},
        {{1000, 2000}, {1800, 2000}},
        {{1800, 2000}, {1800, 2500}},
        {{1800, 2500}, {1000, 2500}},
        {{1000, 2500}, {1000, 2000}}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].points[0], expected[i].first) << i;
      EXPECT_EQ(lines[i].points[1], expected[i].second) << i;
      EXPECT_EQ(lines[i].pen.color, COLORREF(0x00FF00));
      EXPECT_EQ(lines[i].pen.width, 0);
      // The current page's zone stands out by its solid line; the others are dashed.
      EXPECT_EQ(lines[i].pen.BaseStyle(), unsigned(current ? PS_SOLID : PS_DASH));
    }
    EXPECT_EQ(dc.GetCurrentPen(), callerPen.Desc());
  }
}

TEST(PrintZoneDraw, BoundsModeUnitesTheNormalisedZoneAndDrawsNothing) {
  // These pages belong to no document, which is enough for asking the bounds.
  CPrintPages pages;
  CPrintZone& zone = pages.AddPage(1)->GetZone();
  // Left 500 and right 100 are the wrong way round, and so are top and bottom; the bounds must use
  // 100 to 500 and 300 to 900.
  zone.SetRect(500, 900, 100, 300);  // dragged inside out
  CLoggingDC dc;
  CRect bounds{0, 0, 200, 200};
  zone.Draw(&dc, &bounds);
  EXPECT_TRUE(dc.calls.empty());
  EXPECT_EQ(bounds, (CRect{0, 0, 500, 900}));
  CRect empty;
  zone.Draw(&dc, &empty);
  // An empty rectangle takes on the zone alone. Uniting it as a point at (0, 0) would stretch the
  // bounds to the origin.
  EXPECT_EQ(empty, (CRect{100, 300, 500, 900}));
}

TEST(PrintSheet, ZoneCentredOnTheDrawingAreaAtItsScale) {
  CTestDocument document;
  CPrintPage* page = document.GetPrintPages().AddPage(1);
  page->SetTitleBlockPosition(CPrintPage::TitleBlockNone);
  page->GetZone().SetRect(1000, 2000, 2000, 2600);
  page->GetZone().SetScale(0.5);
  CPrinterDC dc;
  dc.offsetX = 100;
  dc.offsetY = 60;
  CProbeRenderer renderer;
  PrintSheet(dc, document, *page, renderer);
  ASSERT_EQ(renderer.draws, 1);
  EXPECT_EQ(renderer.viewportExt, (CSize{30000, 30000}));  // 600 dpi at half size, per hundred inches
  EXPECT_EQ(renderer.windowOrg, (CPoint{1000, 2000}));
  // The drawing area (paper pixels) less the zone's half size, less the unprintable strip.
  const CRect drawing = page->GetDrawingFrame().GetDrawingRect(&dc);
  const int left = drawing.left * 600 / 254, right = drawing.right * 600 / 254;
  const int top = drawing.top * 600 / 254, bottom = drawing.bottom * 600 / 254;
  // The zone's width of 1000 comes to 1000 * 30000 / 25400 = 1181 pixels, half of which is 590;
  // its height of 600 gives 708 and 354. The divisions are done in whole numbers and in this
  // order, because the comparison is exact.
  EXPECT_EQ(renderer.viewportOrg, (CPoint{(left + right) / 2 - 1000 * 30000 / 25400 / 2 - 100,
                                          (top + bottom) / 2 - 600 * 30000 / 25400 / 2 - 60}));
  // Cropped to the zone (give or take the rounding through device pixels).
  EXPECT_NEAR(renderer.clip.left, 1000, 2);
  EXPECT_NEAR(renderer.clip.top, 2000, 2);
  EXPECT_NEAR(renderer.clip.right, 2000, 2);
  EXPECT_NEAR(renderer.clip.bottom, 2600, 2);
  // The clip belongs to the diagram only and must be gone once the sheet is done.
  EXPECT_FALSE(dc.HasClip());

  // Not cropped: the whole drawing area, in diagram units, twice its paper size at half scale.
  page->GetZone().SetCropToPrintZone(false);
  // A fresh context, so that nothing of the first sheet's mapping carries over.
  CPrinterDC again;
  PrintSheet(again, document, *page, renderer);
  EXPECT_NEAR(renderer.clip.Width(), drawing.Width() * 2, 12);
  EXPECT_NEAR(renderer.clip.Height(), drawing.Height() * 2, 12);
}

TEST(PrintSheet, FitScaleIsTheScaleTheTitleBlockStates) {
  CTestDocument document;
  CPrintPage* page = document.GetPrintPages().AddPage(1);
  page->SetIndicateScale(true);
  page->GetZone().SetScaleToFit(true);
  page->GetZone().SetRect(0, 0, 4000, 1000);
  CPrinterDC dc;
  MapToTenthsOfMillimetre(dc, 1.0);
  CPrintableDocument::FillTitleBlock(&dc, page, SomeTexts());
  const CRect drawing = page->GetDrawingFrame().GetDrawingRect(&dc);
  const CSheetDiagramMapping m = MapSheetDiagram(dc, *page, drawing);
  ASSERT_TRUE(m.drawDiagram);
  // The zone is four times as wide as high, so on this sheet the width sets the fit.
  EXPECT_DOUBLE_EQ(m.scale, drawing.Width() / 4000.0);
  // Both sides must work from the same scale, or the title block would state another ratio than
  // the one printed.
  EXPECT_EQ(CPrintableDocument::GetScaleText(&dc, page), CPrintableDocument::FormatScaleText(true, m.scale));
  // The zone printed across the drawing area's full width, to the pixel.
  EXPECT_NEAR(4000.0 * m.viewportExt.cx / kSheetWindowExtent, drawing.Width() * 600 / 254.0, 1.0);
}

TEST(PrintSheet, NoRoomForTheDiagramPrintsFrameAndTitleBlockAlone) {
  CTestDocument document;
  CPrintPage* page = document.GetPrintPages().AddPage(1);
  page->SetTitleBlockPosition(CPrintPage::TitleBlockLeft);
  // The block takes the whole 1999 - 100 between the border's sides, which leaves an empty drawing
  // area and no scale to fit; the scale text is NTS although the page indicates its scale.
  page->SetTitleBlockWidth(1899);  // as wide as the border
  page->SetIndicateScale(true);
  page->GetZone().SetScaleToFit(true);
  CPrinterDC dc;
  CProbeRenderer renderer;
  PrintSheet(dc, document, *page, renderer);
  EXPECT_EQ(renderer.draws, 0);
  EXPECT_FALSE(dc.Drawn("line").empty());  // border and title block
  EXPECT_TRUE(page->GetDrawingFrame().GetDrawingRect(&dc).IsEmpty());
  EXPECT_EQ(CPrintableDocument::GetScaleText(&dc, page), "NTS");

  // A scale of nothing prints no diagram either; a small one keeps its size.
  page->SetTitleBlockPosition(CPrintPage::TitleBlockNone);
  page->GetZone().SetScaleToFit(false);
  page->GetZone().SetScale(0.0);
  PrintSheet(dc, document, *page, renderer);
  EXPECT_EQ(renderer.draws, 0);
  page->GetZone().SetScale(0.001);
  PrintSheet(dc, document, *page, renderer);
  EXPECT_EQ(renderer.draws, 1);
  // 600 dpi * 0.001 * 100 inches is 60 pixels.
  EXPECT_EQ(renderer.viewportExt, (CSize{60, 60}));
  // One too small for a pixel in a hundred inches maps to that pixel.
  page->GetZone().SetScale(1e-6);
  PrintSheet(dc, document, *page, renderer);
  // The same product gives 0.06 here; rounded to 0 the extent would be unusable, so it is held at
  // 1.
  EXPECT_EQ(renderer.viewportExt, (CSize{1, 1}));
}

// The sheet's mapping holds the scale to a hundredth of a pixel per inch: with whole pixels per
// inch a fitted 0.0533 at 300 dpi (15.99 pixels) printed at 15, 6 % small, and scales under one
// pixel per inch printed nothing at all.
TEST(PrintSheet, MappingKeepsSmallAndFittedScales) {
  struct Case {
    int dpi;
    double scale;
  };
  for (const Case c : {Case{300, 0.05}, Case{300, 0.0533}, Case{300, 0.0499}, Case{600, 0.001}, Case{300, 0.002},
                       Case{96, 0.013}, Case{1200, 2.5}, Case{300, 1.0}}) {
    CPrinterDC dc;
    dc.dpi = c.dpi;
    MapToTenthsOfMillimetre(dc, c.scale);
    // Device pixels of a hundred inches of paper against the scale's.
    const double mapped = 25400.0 * dc.ScaleX();
    const double wanted = 100.0 * c.dpi * c.scale;
    // Half a pixel is what rounding to the nearest one can cost: 96 dpi at 0.013 wants 124.8
    // pixels and gets 125.
    EXPECT_NEAR(mapped, wanted, 0.5) << c.dpi << " dpi at " << c.scale;
    EXPECT_GT(dc.ScaleX(), 0) << c.dpi << " dpi at " << c.scale;
  }

  // A zone fitted at 300 dpi to 15.99 pixels per inch fills the drawing area's width to the pixel
  // and is centred on it.
  CTestDocument document;
  CPrintPage* page = document.GetPrintPages().AddPage(1);
  page->SetTitleBlockPosition(CPrintPage::TitleBlockNone);
  page->GetZone().SetScaleToFit(true);
  CPrinterDC dc;
  dc.dpi = 300;
  // A4 again, at 300 dpi: 2480 * 254 / 300 also gives 2099 tenths.
  dc.paperWidth = 2480;
  dc.paperHeight = 3508;
  MapToTenthsOfMillimetre(dc, 1.0);
  const CRect drawing = page->GetDrawingFrame().GetDrawingRect(&dc);
  // Chosen backwards from the scale: a drawing area 1879 wide gives a zone of 35253, whose fit is
  // 0.0533 again. Its height is a tenth of that, so the width decides the fit.
  const int zoneWidth = int(drawing.Width() / 0.0533);
  page->GetZone().SetRect(0, 0, zoneWidth, zoneWidth / 10);
  const CSheetDiagramMapping m = MapSheetDiagram(dc, *page, drawing);
  ASSERT_TRUE(m.drawDiagram);
  EXPECT_NEAR(m.scale, 0.0533, 0.0001);
  const double printedWidth = double(zoneWidth) * m.viewportExt.cx / kSheetWindowExtent;
  EXPECT_NEAR(printedWidth, m.drawingDevice.Width(), 1.0);
  // The zone starts at 0 and fills the width, so the origin falls on the drawing area's left edge;
  // this printer has no left strip to subtract.
  EXPECT_NEAR(m.viewportOrg.x, m.drawingDevice.left, 1.0);
}
