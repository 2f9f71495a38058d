#pragma once
// Pens and fonts of the diagrams: CPenExt keeps its dash pattern and flat line ends at widths of
// two units or more (and can draw dashed lines and ellipses dash by dash), CBearingFont is the
// Arial font turned to a line's bearing.
#include <cstdint>

#include "platform/device_context.h"

class CPenExt : public CPen {
public:
  // Widths below 2 give an ordinary pen; from 2 on a geometric pen with flat ends and, for the
  // styles 1 to 4, the style's dash table in logical units. Only the low four bits of the style
  // count.
  CPenExt(int style, int width, COLORREF color);

  int GetStyle() const { return m_style; }
  int GetWidth() const { return m_width; }
  COLORREF GetColor() const { return m_color; }
  bool IsExtended() const { return m_extended; }

  // Draws the line with this pen; a wide dashed pen draws each dash as a line of its own, so
  // that the pattern starts afresh at "from" and nothing of it depends on the device.
  // The current position ends at "to".
  void DrawLine(CDeviceContext* dc, CPoint from, CPoint to) const;
  // Draws the ellipse with this pen (filled with the current brush), or, for a wide dashed pen
  // and a rectangle more than 2 units high, its outline dash by dash as arcs.
  void DrawEllipse(CDeviceContext* dc, const CRect& rect) const;

  // The pen style whose dash table the pattern is: 0 for no pattern, 1 to 4 for the tables of
  // the styles, 7 for any other pattern.
  static int StyleFromDashPattern(int count, const std::uint32_t* pattern);
  // The dash table of a style (dash, gap, dash, ...); count 0 for other styles.
  static const std::uint32_t* DashTable(int style, int* count);

private:
  int NextLength(int& index) const;

  int m_style;
  int m_width;
  COLORREF m_color;
  bool m_extended;
};

class CBearingFont : public CFont {
public:
  // Arial of the height (logical units) with its escapement turned to the bearing: the text runs
  // in the line's direction of travel; with keepUpright, texts on lines of bearings from 180 up to
  // 360 (or below 0) run the other way so that they are not upside down.
  CBearingFont(double bearing, int height, bool keepUpright);

  static int Escapement(double bearing, bool keepUpright);
};
