#pragma once
// The box on the network diagram that explains the link text format; an empty rectangle means
// there is no box.
#include "platform/geometry_types.h"

class CDeviceContext;
class CLinkTextDisplayFormat;

class CLinkTextKeyGraphics {
public:
  virtual ~CLinkTextKeyGraphics() = default;

  void SetRect(const CRect& rect) { m_rect = rect.Normalized(); }
  const CRect& GetRect() const { return m_rect; }
  // 0 outside, 1 inside, 2..5 left, top, right, bottom edge, 6..9 top-left, top-right,
  // bottom-left, bottom-right corner (within 10 units of an edge counts as on it).
  int HitTest(int x, int y) const;
  // The box headed "KEY" with a sample link and a sample connector labelled with the short titles
  // of the format; nothing for an empty rectangle. Given bounds, draws nothing and unites the
  // rectangle inflated by 30 into them.
  void Draw(CDeviceContext* dc, const CLinkTextDisplayFormat* format, int textHeight, bool showLinkSample,
            bool showConnectorSample, CRect* bounds) const;

private:
  CRect m_rect;
};

// One sample line of the key from (right - 30, y) to (left + 30, y): the link sample with its
// arrowhead at the right end, or the connector sample with it in the middle, in the colours of
// the settings, labelled with the short titles of the format's link or connector items.
void DrawLinkTextKeySample(CDeviceContext* dc, const CLinkTextDisplayFormat* format, bool connector, int left,
                           int right, int y, int textHeight, double arrowLength);
