#pragma once
// The display-free half of the grid box views: rows of equal boxes, each a small drawing with an
// optional heading tab above it and an optional caption tab below it, scrolled sideways by whole
// boxes. The stage view shows one box per stage, the stage sequence view one per stage run, and
// report pictures draw the same boxes on their own.
//
//   CGridBoxRenderer      one box: its contents (DrawContents), frame and the two tabs
//   CGridBoxViewRenderer  the grid: cell pitch and origins, drawing order, the drop marker, and
//                         which box or which gap between boxes lies under a point
//   CGridBoxColumns       the view's sideways scrolling by whole boxes
//   ComputeGridBoxMapping the view's mapping, so that one row of cells fills the client height
//                         (or a box too wide for that fills its width)
//
// Positions are logical units of the target context; the margins above and below each box are
// given in device pixels and converted through the context's extents.
#include <memory>
#include <string>
#include <utility>

#include "platform/renderer.h"

// Draws one box: the area is the box's drawing area in its own (diagram) coordinates, drawn with
// its top-left corner at the box origin.
class CGridBoxRenderer : public CRenderer {
public:
  CGridBoxRenderer(const CRect& area, const CPoint& origin) : CRenderer(area), boxOrigin(origin) {}

  // The contents, then the frame, the heading and the caption, each only when switched on.
  void Draw() override;
  // The box rectangle, inflated by the frame's width (at least 1) when it is drawn, and then
  // sideways by half the two extensions and one unit.
  void GetBounds(CRect& bounds) override;
  // The box's own drawing, moved by GetDrawingOffset.
  virtual void DrawContents() = 0;

  // The area moved to the origin, raised by extendTop and lowered by extendBottom.
  CRect GetBoxRect() const;
  // What DrawContents adds to area coordinates: the origin less the area's top-left corner.
  CPoint GetDrawingOffset() const { return {boxOrigin.x - m_area.left, boxOrigin.y - m_area.top}; }

  CPoint boxOrigin;
  bool showFrame = false;
  COLORREF frameColour = 0;
  int frameWidth = 0;
  bool showHeading = false;
  std::string headingText;
  int headingHeight = 0;
  bool showCaption = false;
  std::string captionText;
  int captionHeight = 0;
  int extendTop = 0;
  int extendBottom = 0;

private:
  void DrawTab(const CRect& tab, const std::string& text, int fontHeight, int textTop);
};

// The heading tab of a box rectangle: at its top-left corner, as wide as the larger of the text's
// width and height plus a fifth, captionHeight high. The caption tab: the same at the bottom-right
// corner, widened to the left. Font height is 83 % of the tab's height. The context may be null
// (text is measured from the fixed metric table).
CRect GetHeadingRect(CDeviceContext* dc, const CRect& boxRect, int headingHeight, const std::string& headingText);
CRect GetCaptionRect(CDeviceContext* dc, const CRect& boxRect, int captionHeight, const std::string& captionText);

// A column and a row of the grid (1-based), or a gap and its row; (-1, -1) for none.
struct CGridBoxHit {
  int column = -1;
  int row = -1;
  friend bool operator==(const CGridBoxHit&, const CGridBoxHit&) = default;
};

// Lays out and draws the grid; the area is one box's area, the same for every box.
class CGridBoxViewRenderer : public CRenderer {
public:
  explicit CGridBoxViewRenderer(const CRect& area) : CRenderer(area) {}

  // Every box that is not selected, row by row and left to right, then the selected ones in the
  // same order (so that a selected frame lies on top of its neighbours), the marker and the
  // overlay. Boxes outside the context's clipping are skipped.
  void Draw() override;
  // The union of the cell rectangles of all boxes.
  void GetBounds(CRect& bounds) override;

  virtual int GetGridRowCount() = 0;
  virtual int GetBoxCount(int row) = 0;
  virtual bool IsBoxSelected(int column, int row) {
    (void)column;
    (void)row;
    return false;
  }
  // The renderer of one box with the grid's context, area and the cell's origin.
  virtual std::unique_ptr<CGridBoxRenderer> CreateBoxRenderer(int column, int row) = 0;
  virtual void DrawOverlay() {}
  // Extra (x, y) space before the box.
  virtual CSize GetBoxGap(int column, int row) {
    (void)column;
    (void)row;
    return {};
  }

  // The margins in logical units of the target context (as given when there is none).
  int GetTopMargin() const { return PixelsToLogical(topMarginPixels); }
  int GetBottomMargin() const { return PixelsToLogical(bottomMarginPixels); }
  // Width: the area's; height: the area's and both margins.
  CSize GetCellPitch() const;
  // The top-left corner of the box's area (below the heading strip).
  CPoint GetCellOrigin(int column, int row);
  // The heading strip, the box and the caption strip.
  CRect GetCellRect(int column, int row);
  // The marker along the left edge of the cell after markerColumn; given bounds, draws nothing
  // and unites its extent into them.
  void DrawMarker(CRect* bounds);
  // One box through its renderer; given bounds, unites the box's bounds into them instead.
  void DrawBox(int column, int row, CRect* bounds);
  // The first cell rectangle holding the point.
  CGridBoxHit HitTestBox(CPoint point);
  // The gap between boxes nearest the point: 0 before the middle of the first box, n after the
  // middle of the last, g between the middles of boxes g and g + 1 (middles inclusive); the point
  // must lie within the cells' height.
  CGridBoxHit HitTestGap(CPoint point);

  int firstColumn = 1;
  int firstRow = 1;
  bool showMarker = false;
  int markerWidth = 0;
  int markerColumn = -1;
  int markerRow = -1;
  COLORREF markerColour = 0;
  int topMarginPixels = 0;
  int bottomMarginPixels = 0;

private:
  int PixelsToLogical(int pixels) const;
};

// The sideways scrolling of a grid box view by whole boxes.
enum class EGridBoxScroll { LineLeft, LineRight, PageLeft, PageRight, Thumb, LeftEnd, RightEnd };

class CGridBoxColumns {
public:
  int firstColumn = 1;
  int visibleColumns = 1;

  // The last first column for the most boxes in a row: m - visible + 1, at most m, at least 1.
  int LastFirstColumn(int maxBoxes) const;
  // Clamps firstColumn into [1, last].
  void Clamp(int maxBoxes);
  // The scroll bar: range 1..last at firstColumn; it scrolls only when last is above 1.
  bool CanScroll(int maxBoxes) const { return LastFirstColumn(maxBoxes) > 1; }
  // One scroll action (thumb: the thumb's position); true when firstColumn changed.
  bool Scroll(EGridBoxScroll action, int maxBoxes, int thumb = 0);
  // Scrolls no further than needed to show the column whole; true when firstColumn changed.
  bool Reveal(int column, int maxBoxes);
};

// The current box of a row of `count` boxes after a key: one on or back (Tab and the arrows), to
// the first or the last (Home, End). With no current box (0) a step on goes to the first and a
// step back to the last; the result stays within 1..count, 0 when there are no boxes.
enum class EGridBoxStep { Back, On, First, Last };
int StepCurrentBox(int current, int count, EGridBoxStep step);

// The mapping of a grid box view without zoom: each of the rows gets an equal share of the
// client height less the margins (at least one pixel, also when the client is lower than the
// margins), and the box area's height is mapped onto it; a box that would then be wider than
// the client is scaled down to the client's width instead (aspect kept), so that it is always
// seen whole with its caption. Given a legible size, no box is drawn narrower or lower than
// that many pixels: below it the rows keep that size and reach below the client, and the view
// scrolls them up by scrolledPixels.
struct CGridBoxMapping {
  CSize viewportExt{1, 1};
  CSize windowExt{1, 1};
  CPoint viewportOrg;
  CPoint windowOrg;
  // The height of all rows with their margins, in pixels: more than the client when the boxes
  // are held at the legible size.
  int rowsPixels = 0;
};
CGridBoxMapping ComputeGridBoxMapping(int clientWidth, int clientHeight, int rows, int topMarginPixels,
                                      int bottomMarginPixels, const CRect& boxArea, int legiblePixels = 0,
                                      int scrolledPixels = 0);
// With zoom: 254 logical units per inch scaled by the zoom.
CGridBoxMapping ComputeZoomedGridBoxMapping(int pixelsPerInchX, int pixelsPerInchY, double zoom, int topMarginPixels,
                                            const CRect& boxArea);
void ApplyGridBoxMapping(CDeviceContext& dc, const CGridBoxMapping& mapping);
