#include "viewkit/painter_lines.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace painter_lines {

namespace {

// The way the last line that set a pixel ran.
enum EDirection { kNone = 0, kDown = 1, kUp = 2, kRight = 4, kLeft = 8, kUpright = kDown | kUp, kLevel = kRight | kLeft };

class CLineSetter {
public:
  explicit CLineSetter(const CPixelTarget& t)
      : m_t(t), m_xmin(-1.0), m_xmax(t.width + 1.0), m_ymin(-1.0), m_ymax(t.height + 1.0) {}

  void Draw(const QLine& line) {
    const double s = m_t.scale;
    double rx1 = line.x1() * s, ry1 = line.y1() * s, rx2 = line.x2() * s, ry2 = line.y2() * s;
    if (line.p1() == line.p2()) {
      // (compared before it becomes an int, which a far point would not fit)
      if (!m_t.asPaths && rx1 >= m_t.clip.left() && rx1 <= m_t.clip.right() && ry1 >= m_t.clip.top() &&
          ry1 <= m_t.clip.bottom())
        Set(int(rx1), int(ry1));
      return;
    }
    if (!Cut(rx1, ry1, rx2, ry2)) return;
    int x1 = int(rx1 * 64.0), y1 = int(ry1 * 64.0), x2 = int(rx2 * 64.0), y2 = int(ry2 * 64.0);
    if (std::abs(x2 - x1) < std::abs(y2 - y1))
      Upright(x1, y1, x2, y2);
    else
      Level(x1, y1, x2, y2);
  }

  // A new path: the way the last line ran is forgotten.
  void StartPath() { m_last = kNone; }

private:
  void Set(int x, int y) const {
    if (x < m_t.clip.left() || x > m_t.clip.right() || y < m_t.clip.top() || y > m_t.clip.bottom()) return;
    m_t.pixels[std::ptrdiff_t(y) * m_t.stride + x] = m_t.colour;
  }

  // Cuts the line to the box a pixel larger than the image, in floating point as the engine
  // does (the cut ends are where its stepping starts); false when nothing is left.
  bool Cut(double& x1, double& y1, double& x2, double& y2) const {
    if (x1 < m_xmin) {
      if (x2 <= m_xmin) return false;
      y1 += (y2 - y1) / (x2 - x1) * (m_xmin - x1);
      x1 = m_xmin;
    } else if (x1 > m_xmax) {
      if (x2 >= m_xmax) return false;
      y1 += (y2 - y1) / (x2 - x1) * (m_xmax - x1);
      x1 = m_xmax;
    }
    if (x2 < m_xmin) {
      y2 += (y2 - y1) / (x2 - x1) * (m_xmin - x2);
      x2 = m_xmin;
    } else if (x2 > m_xmax) {
      y2 += (y2 - y1) / (x2 - x1) * (m_xmax - x2);
      x2 = m_xmax;
    }
    if (y1 < m_ymin) {
      if (y2 <= m_ymin) return false;
      x1 += (x2 - x1) / (y2 - y1) * (m_ymin - y1);
      y1 = m_ymin;
    } else if (y1 > m_ymax) {
      if (y2 >= m_ymax) return false;
      x1 += (x2 - x1) / (y2 - y1) * (m_ymax - y1);
      y1 = m_ymax;
    }
    if (y2 < m_ymin) {
      x2 += (x2 - x1) / (y2 - y1) * (m_ymin - y2);
      y2 = m_ymin;
    } else if (y2 > m_ymax) {
      x2 += (x2 - x1) / (y2 - y1) * (m_ymax - y2);
      y2 = m_ymax;
    }
    return true;
  }

  // A line that runs back along the way the last one ran starts half a pixel earlier.
  bool Reverses(EDirection dir, EDirection axis) const { return (m_last ^ axis) == dir; }

  // More rows than columns: one pixel a row, x stepped in 16.16.
  void Upright(int x1, int y1, int x2, int y2) {
    EDirection dir = kDown;
    bool swapped = false;
    if (y1 > y2) {
      std::swap(y1, y2);
      std::swap(x1, x2);
      swapped = true;
      dir = kUp;
    }
    const std::int64_t inc = std::int64_t(x2 - x1) * 65536 / (y2 - y1);
    std::int64_t x = std::int64_t(x1) * 1024;
    if (Reverses(dir, kUpright)) {
      if (swapped) {
        y2 += 32;
      } else {
        y1 -= 32;
        x -= inc >> 1;
      }
    }
    int y = (y1 + 32) >> 6;
    const int end = (y2 + 32) >> 6;
    const int round = inc > 0 ? 32 : 0;
    if (y == end) return;
    x += std::int64_t(y * 64 + round - y1) * inc >> 6;
    m_last = dir;
    do {
      Set(int(x >> 16), y);
      x += inc;
    } while (++y < end);
  }

  // At least as many columns as rows: one pixel a column, y stepped in 16.16.
  void Level(int x1, int y1, int x2, int y2) {
    if (x1 == x2) return;
    EDirection dir = kRight;
    bool swapped = false;
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
      swapped = true;
      dir = kLeft;
    }
    const std::int64_t inc = std::int64_t(y2 - y1) * 65536 / (x2 - x1);
    std::int64_t y = std::int64_t(y1) * 1024;
    if (Reverses(dir, kLevel)) {
      if (swapped) {
        x2 += 32;
      } else {
        x1 -= 32;
        y -= inc >> 1;
      }
    }
    int x = (x1 + 32) >> 6;
    const int end = (x2 + 32) >> 6;
    const int round = inc > 0 ? 32 : 0;
    if (x == end) return;
    y += std::int64_t(x * 64 + round - x1) * inc >> 6;
    m_last = dir;
    do {
      Set(x, int(y >> 16));
      y += inc;
    } while (++x < end);
  }

  const CPixelTarget& m_t;
  const double m_xmin, m_xmax, m_ymin, m_ymax;
  int m_last = kNone;
};

}  // namespace

void DrawLines(const CPixelTarget& target, const QLine* lines, int count) {
  constexpr int kPathLines = 16;
  CLineSetter setter(target);
  for (int i = 0; i < count; ++i) {
    if (target.asPaths && i % kPathLines == 0) setter.StartPath();
    setter.Draw(lines[i]);
  }
}

void FillRects(const CPixelTarget& target, const QRect* rects, int count) {
  for (int i = 0; i < count; ++i) {
    const QRect given = rects[i].normalized();
    const QRect r = QRect(given.topLeft() * target.scale, given.size() * target.scale) & target.clip;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      std::uint32_t* row = target.pixels + std::ptrdiff_t(y) * target.stride;
      std::fill(row + r.left(), row + r.right() + 1, target.colour);
    }
  }
}

}  // namespace painter_lines
