/*
 * Tracks which print page is current and fills a page's title block with rows of headed texts.
 * SetCurrentPrintPage moves the mark from one zone to another, and PrintPageRemoving drops the
 * pointer before a page is deleted. FillTitleBlock sizes the block, asks GetScaleText for the
 * scale that the remaining drawing area gives, and only then adds the rows.
 */
#include "printing/printable_document.h"

#include <charconv>
#include <cmath>
#include <cwchar>

#include "platform/text_encoding.h"

namespace {

// "%.4g" without the process locale (the program runs in the user's, whose decimal point may
// be a comma).
std::string FormatG4(double value) {
  char buffer[64];
  // to_chars writes no terminating zero, so the string must end at result.ptr. Four significant
  // digits turn 3.33333 into 3.333.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 4);
  return std::string(buffer, result.ptr);
}

struct CCellText {
  const char* heading;
  std::string text;
  int widthPercent;
  int fontMillimetres = 0;  // 0: the default text font
};

void AddRow(CDrawingFrame& frame, bool fixed, int height, bool cellsFromLeft, const std::vector<CCellText>& cells) {
  CDrawingFrameRow* row = frame.GetRows().AppendRow();
  if (fixed) row->SetFixedHeight(height);
  else row->SetHeightPercent(height);
  row->SetCellsFromLeft(cellsFromLeft);
  for (const CCellText& c : cells) {
    CDrawingFrameCell* cell = row->AppendCell();
    cell->SetHeading(c.heading);
    cell->SetText(c.text);
    cell->SetWidthPercent(c.widthPercent);
    if (c.fontMillimetres > 0) cell->SetTextFontSize(c.fontMillimetres);
  }
}

}  // namespace

CPrintableDocument::CPrintableDocument() = default;

// The pages go while the document's members still exist, because each removal calls
// PrintPageRemoving when the list has this document as its owner.
CPrintableDocument::~CPrintableDocument() {
  m_pCurrentPrintPage = nullptr;
  m_draftPrintPages.RemoveAllPages();
}

void CPrintableDocument::FillDrawingFrame(CDeviceContext*, CPrintPage* page) {
  if (page) page->GetDrawingFrame().GetRows().RemoveAllRows();
}

// Returns true only when the current page changes; choosing the same page again leaves the drawing
// order alone. Null clears the choice. The previous page is still written to here, so it must not
// have been deleted without PrintPageRemoving.
bool CPrintableDocument::SetCurrentPrintPage(CPrintPage* page) {
  if (page == m_pCurrentPrintPage) return false;
  if (m_pCurrentPrintPage) m_pCurrentPrintPage->GetZone().SetCurrent(false);
  m_pCurrentPrintPage = page;
  if (page) {
    page->GetZone().SetCurrent(true);
    if (CPrintPages* list = page->GetOwner()) list->MoveToFront(page);
  }
  return true;
}

void CPrintableDocument::PrintPageRemoving(CPrintPage* page) {
  if (page == m_pCurrentPrintPage) m_pCurrentPrintPage = nullptr;
}

std::string CPrintableDocument::FormatScaleText(bool indicate, double scale) {
  // A sheet whose drawing area has no room prints no diagram, so it has no scale to state.
  if (!indicate || !(scale > 0) || !std::isfinite(scale)) return "NTS";
  // A scale of 2.5 gives 2.5:1 and 0.3 gives 1:3.333. Rounding hides small differences: 0.9999
  // gives 1:1.
  if (scale >= 1.0) return FormatG4(scale) + ":1";
  return "1:" + FormatG4(1.0 / scale);
}

std::string CPrintableDocument::GetScaleText(CDeviceContext* dc, CPrintPage* page) {
  if (!page->GetIndicateScale()) return "NTS";
  const CRect drawing = page->GetDrawingFrame().GetDrawingRect(dc);
  const double scale = page->GetZone().GetEffectiveScale(drawing.left, drawing.top, drawing.right, drawing.bottom);
  return FormatScaleText(true, scale);
}

std::string CPrintableDocument::FormatTitleBlockDate(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  // The wide form gives the month name as characters whatever the locale's encoding.
  wchar_t buffer[64];
  // A result that does not fit the buffer returns 0, and the date is then empty.
  const std::size_t length = std::wcsftime(buffer, 64, L"%d %b %Y", &local);
  std::u32string text;
  // Each wide character is taken as one code point, which holds where wchar_t is 32 bits wide.
  for (std::size_t i = 0; i < length; ++i) text.push_back(char32_t(buffer[i]));
  return kelvor::Utf32ToUtf8(text);
}

void CPrintableDocument::FillTitleBlock(CDeviceContext* dc, CPrintPage* page, const CTitleBlockTexts& texts) {
  CDrawingFrame& frame = page->GetDrawingFrame();
  const int position = page->GetTitleBlockPosition();
  // The page's position code goes to the frame unchanged and is compared with CDrawingFrame's
  // constants below, so the two enums must keep the same values.
  frame.SetTitleBlockPosition(position);
  frame.SetRowsFromBottom(true);
  // The old rows go before the early return, so a page that no longer has a title block does not
  // keep those of an earlier print.
  frame.GetRows().RemoveAllRows();
  if (!frame.HasTitleBlock()) return;

  const bool along = position == CDrawingFrame::TitleBlockTop || position == CDrawingFrame::TitleBlockBottom;
  if (along) frame.SetTitleBlockHeight(page->GetTitleBlockHeight());
  else frame.SetTitleBlockWidth(page->GetTitleBlockWidth());
  // The scale depends on the drawing area that the block leaves, so it comes once the block is sized.
  const std::string scale = GetScaleText(dc, page);

  if (along) {
    AddRow(frame, false, 50, true,
           {{"Company", texts.company, 40, 6}, {"Author", texts.author, 50}, {"FileName", texts.documentTitle, 100}});
    AddRow(frame, false, 100, true,
           {{"Flow Group", texts.flowGroupTitle, 20},
            {"Drawing Title", page->GetName(), 25},
            {"Project Title", texts.projectTitle, 60},
            {"Date", texts.date, 50},
            {"Scale", scale, 100}});
    return;
  }
  // A block at the left or right has rows of fixed height, 1300 in total, instead of percentages,
  // and only this layout carries the address.
  AddRow(frame, true, 100, true, {{"FileName", texts.documentTitle, 100}});
  AddRow(frame, true, 100, true, {{"Flow Group", texts.flowGroupTitle, 100}});
  AddRow(frame, true, 200, true, {{"Drawing Title", page->GetName(), 100}});
  AddRow(frame, true, 200, true, {{"Project Title", texts.projectTitle, 100}});
  AddRow(frame, true, 100, false, {{"Scale", scale, 25}, {"Date", texts.date, 50}, {"Author", texts.author, 100}});
  AddRow(frame, true, 200, true, {{"Address", texts.address, 100}});
  AddRow(frame, true, 400, true, {{"Company", texts.company, 100, 6}});
}
