#pragma once
// The box on the network diagram that explains the link text format; an empty rectangle means
// there is no box.
#include "platform/geometry_types.h"

class CLinkTextKeyGraphics {
public:
  virtual ~CLinkTextKeyGraphics() = default;

  void SetRect(const CRect& rect) { m_rect = rect.Normalized(); }
  const CRect& GetRect() const { return m_rect; }
  // 0 outside, 1 inside, 2..5 left, top, right, bottom edge, 6..9 top-left, top-right,
  // bottom-left, bottom-right corner (within 10 units of an edge counts as on it).
  int HitTest(int x, int y) const;

private:
  CRect m_rect;
};
