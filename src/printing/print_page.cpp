/*
 * Tells which part of a print zone a point is on, works out and limits the zone's scale, draws the
 * zone on the diagram, and checks the title block sizes of its page. Drawing reaches back through
 * the page to the document for the label's font height. The title block setters store what they
 * are given unless told to validate.
 */
#include "printing/print_page.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/drawing_state.h"
#include "platform/pen_ext.h"
#include "printing/print_pages.h"
#include "printing/printable_document.h"

namespace {

// Strictly within the tolerance of the edge value.
bool Near(int coordinate, int edge) {
  // With the tolerance of 10, an edge at 603 is near for 594 to 612.
  return edge - CPrintZone::HitTolerance < coordinate && coordinate < edge + CPrintZone::HitTolerance;
}

}  // namespace

// Corners are tested before edges and edges before the inside, because a point by a corner can
// pass the edge tests too. In a zone so small that opposite edges are both near, left wins over
// right and top over bottom.
int CPrintZone::HitTest(int x, int y) const {
  const CRect& r = m_rect;
  const bool nearLeft = Near(x, r.left), nearRight = Near(x, r.right);
  const bool nearTop = Near(y, r.top), nearBottom = Near(y, r.bottom);
  const bool withinX = r.left < x && x < r.right;
  const bool withinY = r.top < y && y < r.bottom;
  if (nearLeft && nearTop) return HitTopLeft;
  if (nearLeft && nearBottom) return HitBottomLeft;
  if (nearRight && nearTop) return HitTopRight;
  if (nearRight && nearBottom) return HitBottomRight;
  if (nearLeft && withinY) return HitLeft;
  if (nearRight && withinY) return HitRight;
  if (nearTop && withinX) return HitTop;
  if (nearBottom && withinX) return HitBottom;
  if (withinX && withinY) return HitInside;
  return HitNone;
}

// The default zone is 795 by 508, so a target of 1590 by 762 gives the ratios 2 and 1.5 and the
// result 1.5.
double CPrintZone::GetFitScale(int left, int top, int right, int bottom) const {
  const int zoneWidth = m_rect.right - m_rect.left;
  const int zoneHeight = m_rect.bottom - m_rect.top;
  // A zone without extent along an axis would divide by zero there.
  if (zoneWidth == 0 && zoneHeight == 0) return 1.0;
  const double sx = double(right - left) / double(zoneWidth);
  const double sy = double(bottom - top) / double(zoneHeight);
  if (zoneWidth == 0) return sy;
  if (zoneHeight == 0) return sx;
  return sx < sy ? sx : sy;
}

CPrintableDocument* CPrintPage::GetDocument() const { return m_owner ? m_owner->GetOwner() : nullptr; }

double CPrintZone::ClampScale(double scale) {
  if (!(scale >= MinScale)) return MinScale;  // also what is no number at all
  return std::min(scale, MaxScale);
}

// A value that is no number fails both comparisons and so gets the message too.
std::string CPrintZone::ScaleError(double scale) {
  if (scale >= MinScale && scale <= MaxScale) return {};
  return "Scale must be in the range 0.10 to 5.00";
}

void CPrintPage::ValidateTitleBlockWidth(int width) {
  if (width < MinTitleBlockSize || width > MaxTitleBlockSize) throw std::range_error(TitleBlockWidthMessage);
}

void CPrintPage::ValidateTitleBlockHeight(int height) {
  if (height < MinTitleBlockSize || height > MaxTitleBlockSize) throw std::range_error(TitleBlockHeightMessage);
}

void CPrintPage::SetTitleBlockWidth(int width, bool validate) {
  if (validate) ValidateTitleBlockWidth(width);
  m_titleBlockWidth = width;
}

void CPrintPage::SetTitleBlockHeight(int height, bool validate) {
  if (validate) ValidateTitleBlockHeight(height);
  m_titleBlockHeight = height;
}

void CPrintZone::DrawShading(CDeviceContext* dc) const {
  const CBrush oldBrush = dc->SelectObject(CBrush(ShadingColour));
  const CPen oldPen = dc->SelectObject(CPen(PS_NULL, 0, 0));
  // This mode turns white into the shading colour and black into 0x0A0A0A, so lines stay readable.
  // A second pass with the same colour brings the old pixels back, so the shading cancels out
  // where two zones overlap.
  const int oldRop = dc->SetROP2(R2_NOTXORPEN);
  dc->Rectangle(m_rect);
  dc->SetROP2(oldRop);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

void CPrintZone::Draw(CDeviceContext* dc, CRect* bounds) const {
  if (bounds) {
    bounds->UnionWith(m_rect.Normalized());
    return;
  }
  DrawShading(dc);

  CKeepDrawingState keep(dc);
  const CPrintableDocument* document = m_page ? m_page->GetDocument() : nullptr;
  dc->SelectObject(CPenExt(m_current ? PS_SOLID : PS_DASH, 0, OutlineColour));
  dc->SelectObject(CBearingFont(90, document ? document->GetPrintZoneFontHeight() : 0, true));
  dc->SetTextAlign(TA_CENTER);
  dc->SetBkMode(TRANSPARENT);

  const std::string label = m_page ? m_page->GetNumberText() : std::string();
  const CSize text = dc->GetTextExtent(label);
  // A text of 20 by 10 gets a box of 36 by 12. TA_CENTER makes the x passed to TextOut the middle
  // of the text, here left + 18, and y is top + 1.
  const int boxHeight = int(text.cy * 1.2);
  const int boxWidth = int(text.cx * 1.8);
  const int left = m_rect.left, top = m_rect.top, right = m_rect.right, bottom = m_rect.bottom;
  dc->TextOut(left + boxWidth / 2, top + (boxHeight - text.cy) / 2, label);

  // The label box's two inner sides, then the outline.
  dc->MoveTo(left, top + boxHeight);
  dc->LineTo(left + boxWidth, top + boxHeight);
  dc->LineTo(left + boxWidth, top);
  dc->MoveTo(left, top);
  dc->LineTo(right, top);
  dc->LineTo(right, bottom);
  dc->LineTo(left, bottom);
  dc->LineTo(left, top);
}
