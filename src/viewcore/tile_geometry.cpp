#include "viewcore/tile_geometry.h"

#include <algorithm>
#include <numeric>

namespace kelvor::tile {

namespace {

std::vector<int> EvenShares(int total, std::size_t count) {
  std::vector<int> shares(count, 0);
  if (count == 0) return shares;
  const int n = static_cast<int>(count);
  const int each = std::max(total, 0) / n;
  const int extra = std::max(total, 0) % n;
  for (int i = 0; i < n; ++i) shares[std::size_t(i)] = each + (i < extra ? 1 : 0);
  return shares;
}

struct CCandidate {
  CTileLayout layout;
  int fitting = 0;
  long long smallestCell = 0;
  bool cramped = false;  // a cell smaller than kLeastCell
};

CCandidate LayOutRows(CSize area, const std::vector<CSize>& leastSizes, const std::vector<int>& order, int rows) {
  const int n = static_cast<int>(order.size());
  // Rows of fewer windows first: the first rows hold n / rows, the last n % rows one more.
  std::vector<int> rowCounts(std::size_t(rows), n / rows);
  for (int r = rows - (n % rows); r < rows; ++r) ++rowCounts[std::size_t(r)];

  std::vector<int> heightNeeds;
  for (int r = 0, next = 0; r < rows; next += rowCounts[std::size_t(r)], ++r) {
    int need = 0;
    for (int k = 0; k < rowCounts[std::size_t(r)]; ++k)
      need = std::max(need, leastSizes[std::size_t(order[std::size_t(next + k)])].cy);
    heightNeeds.push_back(need);
  }
  const std::vector<int> heights = ShareOut(area.cy, heightNeeds);

  CCandidate c;
  c.layout.rects.resize(leastSizes.size());
  c.layout.fits.resize(leastSizes.size());
  c.smallestCell = -1;
  int top = 0;
  for (int r = 0, next = 0; r < rows; next += rowCounts[std::size_t(r)], ++r) {
    std::vector<int> widthNeeds;
    for (int k = 0; k < rowCounts[std::size_t(r)]; ++k)
      widthNeeds.push_back(leastSizes[std::size_t(order[std::size_t(next + k)])].cx);
    const std::vector<int> widths = ShareOut(area.cx, widthNeeds);
    const int height = heights[std::size_t(r)];
    int left = 0;
    for (int k = 0; k < rowCounts[std::size_t(r)]; ++k) {
      const int window = order[std::size_t(next + k)];
      const CSize least = leastSizes[std::size_t(window)];
      const int width = widths[std::size_t(k)];
      const bool fits = width >= least.cx && height >= least.cy;
      c.layout.rects[std::size_t(window)] = CRect{left, top, left + width, top + height};
      c.layout.fits[std::size_t(window)] = fits;
      c.fitting += fits ? 1 : 0;
      c.cramped = c.cramped || width < kLeastCell.cx || height < kLeastCell.cy;
      // Cells are compared at twice their width and three times their height.
      const long long cell = std::min(2LL * width, 3LL * height);
      if (c.smallestCell < 0 || cell < c.smallestCell) c.smallestCell = cell;
      left += width;
    }
    top += height;
  }
  return c;
}

// More windows than the area holds at kLeastCell: cells of that height (or more, to fill the
// width), as many to a row as the width takes, the rows running on below the area.
CTileLayout LayOutLeastCells(CSize area, const std::vector<CSize>& leastSizes, const std::vector<int>& order) {
  const int n = static_cast<int>(order.size());
  const int columns = std::clamp(area.cx / kLeastCell.cx, 1, n);
  const std::vector<int> widths = ShareOut(std::max(area.cx, columns * kLeastCell.cx), std::vector<int>(std::size_t(columns), 0));
  CTileLayout layout;
  layout.rects.resize(leastSizes.size());
  layout.fits.resize(leastSizes.size());
  for (int i = 0; i < n; ++i) {
    const int window = order[std::size_t(i)];
    const int column = i % columns, row = i / columns;
    int left = 0;
    for (int k = 0; k < column; ++k) left += widths[std::size_t(k)];
    const CRect rect{left, row * kLeastCell.cy, left + widths[std::size_t(column)], (row + 1) * kLeastCell.cy};
    layout.rects[std::size_t(window)] = rect;
    const CSize least = leastSizes[std::size_t(window)];
    layout.fits[std::size_t(window)] = rect.Width() >= least.cx && rect.Height() >= least.cy;
  }
  return layout;
}

}  // namespace

std::vector<int> ShareOut(int total, const std::vector<int>& needs) {
  const std::size_t n = needs.size();
  if (n == 0) return {};
  const long long sum = std::accumulate(needs.begin(), needs.end(), 0LL);
  if (sum > total) return EvenShares(total, n);
  // Parts whose need is above the even share of what is left are held at their need, until the
  // share no longer changes.
  std::vector<bool> held(n, false);
  long long remaining = total;
  int free = static_cast<int>(n);
  for (bool changed = true; changed && free > 0;) {
    changed = false;
    const long long share = remaining / free;
    for (std::size_t i = 0; i < n; ++i)
      if (!held[i] && needs[i] > share) {
        held[i] = true;
        remaining -= needs[i];
        --free;
        changed = true;
      }
  }
  std::vector<int> shares(n, 0);
  const long long each = free > 0 ? remaining / free : 0;
  long long extra = free > 0 ? remaining % free : 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (held[i]) {
      shares[i] = needs[i];
    } else {
      shares[i] = static_cast<int>(each + (extra > 0 ? 1 : 0));
      if (extra > 0) --extra;
    }
  }
  return shares;
}

CTileLayout TileWindows(CSize area, const std::vector<CSize>& leastSizes) {
  const int n = static_cast<int>(leastSizes.size());
  if (n == 0) return {};
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&leastSizes](int a, int b) {
    return leastSizes[std::size_t(a)].cx > leastSizes[std::size_t(b)].cx;
  });
  CCandidate best;
  bool any = false;
  for (int rows = 1; rows <= n; ++rows) {
    CCandidate c = LayOutRows(area, leastSizes, order, rows);
    if (c.cramped) continue;
    if (!any || c.fitting > best.fitting || (c.fitting == best.fitting && c.smallestCell > best.smallestCell)) {
      best = std::move(c);
      any = true;
    }
  }
  return any ? best.layout : LayOutLeastCells(area, leastSizes, order);
}

std::vector<CRect> CascadeWindows(CSize area, int count, int step, CSize least) {
  std::vector<CRect> rects;
  if (count <= 0) return rects;
  step = std::max(step, 1);
  const auto perCascadeOf = [count](int cascades) { return (count + cascades - 1) / cascades; };
  // As few cascades side by side as keep every window at least `least`, else at least the least
  // tile cell.
  int cascades = 0;
  for (const CSize floor : {least, kLeastCell}) {
    for (int k = 1; k <= count && cascades == 0; ++k) {
      const int rise = (perCascadeOf(k) - 1) * step;
      if (area.cx / k - rise >= floor.cx && area.cy - rise >= floor.cy) cascades = k;
    }
    if (cascades != 0) break;
  }
  if (cascades == 0) {
    // Not even that: as many to a cascade as leave the least cell's height, the cascades running
    // on to the right.
    cascades = perCascadeOf(std::max(1, (area.cy - kLeastCell.cy) / step + 1));
  }
  const int perCascade = perCascadeOf(cascades);
  const int rise = (perCascade - 1) * step;
  const int cascadeWidth = std::max(area.cx / cascades, kLeastCell.cx + rise);
  const int width = cascadeWidth - rise;
  const int height = std::max(area.cy - rise, kLeastCell.cy);
  for (int i = 0; i < count; ++i) {
    const int cascade = i / perCascade, place = i % perCascade;
    const int left = cascade * cascadeWidth + place * step, top = place * step;
    rects.push_back(CRect{left, top, left + width, top + height});
  }
  return rects;
}

}  // namespace kelvor::tile
