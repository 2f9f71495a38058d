#pragma once
// Small value types shared by the model, the drawing layer and the views
// (integer points and rectangles with the Windows conventions, double points).
#include <algorithm>

struct CPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const CSize&, const CSize&) = default;
};

struct CDblPoint {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const CDblPoint&, const CDblPoint&) = default;
};

// A rectangle whose right and bottom edges are excluded, as in GDI.
struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  void Normalize() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  CRect Normalized() const {
    CRect r = *this;
    r.Normalize();
    return r;
  }
  // Union of two normalised rectangles; an empty rectangle contributes nothing.
  void UnionWith(const CRect& o) {
    if (o.IsEmpty()) return;
    if (IsEmpty()) { *this = o; return; }
    left = std::min(left, o.left);
    top = std::min(top, o.top);
    right = std::max(right, o.right);
    bottom = std::max(bottom, o.bottom);
  }
  void InflateRect(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
  void OffsetRect(int dx, int dy) { left += dx; top += dy; right += dx; bottom += dy; }
  // From the least to the greatest coordinates of the points (count at least 1).
  static CRect Around(const CPoint* points, int count) {
    CRect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
      r.left = std::min(r.left, points[i].x);
      r.top = std::min(r.top, points[i].y);
      r.right = std::max(r.right, points[i].x);
      r.bottom = std::max(r.bottom, points[i].y);
    }
    return r;
  }
  CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  bool Contains(const CPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const CRect&, const CRect&) = default;
};
