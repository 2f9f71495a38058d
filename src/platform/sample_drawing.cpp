/*
 * Draws a fixed series of shapes and texts through one device context, whose state carries over
 * from step to step. Each group selects the pen, brush or font it needs just before drawing, so a
 * group can only be moved together with its selections. The wide dashed lines and the arrowed line
 * are drawn by helper objects that are handed the context. The attributes saved at the start are
 * put back at the end.
 */
#include "platform/sample_drawing.h"

#include "platform/diagram_line.h"
#include "platform/pen_ext.h"

void DrawSampleDrawing(CDeviceContext& dc) {
  using namespace sample;
  // Selecting a placeholder is what yields the old pen and brush; the real ones are selected
  // before the first line and the rectangle.
  const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, 0, 0));
  const CBrush oldBrush = dc.SelectObject(CBrush(RGB(255, 255, 255)));
  const CFont oldFont(dc.GetCurrentFont());
  const COLORREF oldText = dc.GetTextColor();
  const unsigned oldAlign = dc.GetTextAlign();
  const int oldMode = dc.GetBkMode();

  // The five styles are consecutive numbers from 0, which puts the lines at y = 20, 32, 44, 56 and
  // 68.
  for (int style = PS_SOLID; style <= PS_DASHDOTDOT; ++style) {
    dc.SelectObject(CPen(style, 1, RGB(0, 0, 0)));
    dc.MoveTo(20, kStyleLinesY + 12 * style);
    dc.LineTo(280, kStyleLinesY + 12 * style);
  }
  CPenExt(PS_DASH, 3, RGB(0, 0, 0)).DrawLine(&dc, {20, kDashedY}, {580, kDashedY});
  CPenExt(PS_DASHDOT, 3, RGB(0, 0, 128)).DrawLine(&dc, {20, kDashedY + 20}, {580, kDashedY + 20});

  dc.SelectObject(CPen(PS_SOLID, 1, RGB(0, 0, 0)));
  dc.SelectObject(CBrush(RGB(128, 128, 128)));
  dc.Rectangle(kRectangle);

  dc.SelectObject(CPen(PS_SOLID, 1, RGB(255, 0, 0)));
  dc.SelectObject(CBrush(RGB(255, 0, 0)));
  dc.Ellipse(kFilledCircle);

  dc.SelectObject(CPen(PS_SOLID, 2, RGB(0, 0, 255)));
  // Without this the circle would be filled with the red brush that is still selected.
  dc.SelectStockObject(NULL_BRUSH);
  dc.Ellipse(kOpenCircle);

  dc.SelectObject(CPen(PS_SOLID, 1, RGB(0, 0, 0)));
  dc.SelectObject(CBrush(RGB(0, 160, 0)));
  dc.Polygon(kTriangle, 3);

  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  CFontDesc upward;
  upward.height = kTextHeight;
  // Escapement counts tenths of a degree, so 900 is a quarter turn.
  upward.escapement = 900;
  upward.faceName = "Arial";
  dc.SelectObject(CFont(upward));
  dc.SetTextAlign(TA_LEFT | TA_BASELINE);
  dc.TextOut(kUpwardText.x, kUpwardText.y, kUpwardTextString);

  dc.SelectObject(CBearingFont(90, kTextHeight, true));
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  dc.TextOut(kHorizontalText.x, kHorizontalText.y, kHorizontalTextString);

  // An arrowed link-like line with a text along it, at 30 degrees off the horizontal.
  CDiagramLine link;
  link.InitLineFromBearing(560, 280, 60, 200);
  link.DrawArrowLine(&dc, nullptr, RGB(0, 0, 0), PS_SOLID, 2, 0, 30, 20);
  link.DrawTextAlongLine(&dc, nullptr, "Link 1/2", 24, RGB(0, 0, 0), LineTextAbove | LineTextAtMiddle, 0);

  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldFont);
  dc.SetTextColor(oldText);
  dc.SetTextAlign(oldAlign);
  dc.SetBkMode(oldMode);
}
