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
};

CCandidate LayOutRows(CSize area, const std::vector<CSize>& minimumSizes, const std::vector<int>& order, int rows) {
  const int n = static_cast<int>(order.size());
  // Rows of fewer windows first: the first rows hold n / rows, the last n % rows one more.
  std::vector<int> rowCounts(std::size_t(rows), n / rows);
  for (int r = rows - (n % rows); r < rows; ++r) ++rowCounts[std::size_t(r)];

  std::vector<int> heightNeeds;
  for (int r = 0, next = 0; r < rows; next += rowCounts[std::size_t(r)], ++r) {
    int need = 0;
    for (int k = 0; k < rowCounts[std::size_t(r)]; ++k)
      need = std::max(need, minimumSizes[std::size_t(order[std::size_t(next + k)])].cy);
    heightNeeds.push_back(need);
  }
  const std::vector<int> heights = ShareOut(area.cy, heightNeeds);

  CCandidate c;
  c.layout.rects.resize(minimumSizes.size());
  c.layout.fits.resize(minimumSizes.size());
  c.smallestCell = -1;
  std::vector<int> reading;  // window indexes in reading order
  int top = 0;
  for (int r = 0, next = 0; r < rows; next += rowCounts[std::size_t(r)], ++r) {
    std::vector<int> widthNeeds;
    for (int k = 0; k < rowCounts[std::size_t(r)]; ++k)
      widthNeeds.push_back(minimumSizes[std::size_t(order[std::size_t(next + k)])].cx);
    const std::vector<int> widths = ShareOut(area.cx, widthNeeds);
    const int height = heights[std::size_t(r)];
    int left = 0;
    for (int k = 0; k < rowCounts[std::size_t(r)]; ++k) {
      const int window = order[std::size_t(next + k)];
      const CSize minimum = minimumSizes[std::size_t(window)];
      const int width = widths[std::size_t(k)];
      const bool fits = width >= minimum.cx && height >= minimum.cy;
      CRect rect{left, top, left + width, top + height};
      if (!fits) {
        const int w = std::max(width, minimum.cx), h = std::max(height, minimum.cy);
        const int x = std::max(0, std::min(left, area.cx - w)), y = std::max(0, std::min(top, area.cy - h));
        rect = CRect{x, y, x + w, y + h};
      }
      c.layout.rects[std::size_t(window)] = rect;
      c.layout.fits[std::size_t(window)] = fits;
      c.fitting += fits ? 1 : 0;
      // Cells are compared at twice their width and three times their height.
      const long long cell = std::min(2LL * width, 3LL * height);
      if (c.smallestCell < 0 || cell < c.smallestCell) c.smallestCell = cell;
      reading.push_back(window);
      left += width;
    }
    top += height;
  }
  for (int window : reading)
    if (!c.layout.fits[std::size_t(window)]) c.layout.stacking.push_back(window);
  for (int window : reading)
    if (c.layout.fits[std::size_t(window)]) c.layout.stacking.push_back(window);
  return c;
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

CTileLayout TileWindows(CSize area, const std::vector<CSize>& minimumSizes) {
  const int n = static_cast<int>(minimumSizes.size());
  if (n == 0) return {};
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&minimumSizes](int a, int b) {
    return minimumSizes[std::size_t(a)].cx > minimumSizes[std::size_t(b)].cx;
  });
  CCandidate best;
  bool any = false;
  for (int rows = 1; rows <= n; ++rows) {
    CCandidate c = LayOutRows(area, minimumSizes, order, rows);
    if (!any || c.fitting > best.fitting || (c.fitting == best.fitting && c.smallestCell > best.smallestCell)) {
      best = std::move(c);
      any = true;
    }
  }
  return best.layout;
}

}  // namespace kelvor::tile
