#include "viewkit/painter_lines.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace painter_lines {

namespace {

// The way the last line that set a pixel ran.
enum EDirection { kNone = 0, kDown = 1, kUp = 2, kRight = 4, kLeft = 8 };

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
    return CutAxis(x1, y1, x2, y2, m_xmin, m_xmax) && CutAxis(y1, x1, y2, x2, m_ymin, m_ymax);
  }

  // Cuts the line to lo..hi on one axis (a), moving the other (b) along it.
  static bool CutAxis(double& a1, double& b1, double& a2, double& b2, double lo, double hi) {
    if (a1 < lo) {
      if (a2 <= lo) return false;
      b1 += (b2 - b1) / (a2 - a1) * (lo - a1);
      a1 = lo;
    } else if (a1 > hi) {
      if (a2 >= hi) return false;
      b1 += (b2 - b1) / (a2 - a1) * (hi - a1);
      a1 = hi;
    }
    if (a2 < lo) {
      b2 += (b2 - b1) / (a2 - a1) * (lo - a2);
      a2 = lo;
    } else if (a2 > hi) {
      b2 += (b2 - b1) / (a2 - a1) * (hi - a2);
      a2 = hi;
    }
    return true;
  }

  // Steps one pixel at a time along the line's longer axis ("along", a1 to a2) and moves across
  // it in 16.16 (c1 to c2), all from 26.6 ends; `set(along, across)` sets a pixel. A line that
  // runs back along the way the last one ran starts half a pixel earlier.
  template <class SetPixel>
  void Step(int a1, int c1, int a2, int c2, EDirection forward, EDirection back, SetPixel set) {
    if (a1 == a2) return;
    EDirection dir = forward;
    bool swapped = false;
    if (a1 > a2) {
      std::swap(a1, a2);
      std::swap(c1, c2);
      swapped = true;
      dir = back;
    }
    // The step across in 16.16; in 32 bits where it fits (a 64-bit division takes several times
    // as long, and most lines of a diagram are short).
    const std::int64_t across = std::int64_t(c2 - c1) * 65536;
    const std::int64_t inc = across > -(std::int64_t(1) << 31) && across < (std::int64_t(1) << 31)
                                 ? std::int64_t(std::int32_t(across) / (a2 - a1))
                                 : across / (a2 - a1);
    std::int64_t c = std::int64_t(c1) * 1024;
    if ((m_last ^ (forward | back)) == dir) {
      if (swapped) {
        a2 += 32;
      } else {
        a1 -= 32;
        c -= inc >> 1;
      }
    }
    int a = (a1 + 32) >> 6;
    const int end = (a2 + 32) >> 6;
    const int round = inc > 0 ? 32 : 0;
    if (a == end) return;
    c += std::int64_t(a * 64 + round - a1) * inc >> 6;
    m_last = dir;
    do {
      set(a, int(c >> 16));
      c += inc;
    } while (++a < end);
  }

  // More rows than columns: one pixel a row.
  void Upright(int x1, int y1, int x2, int y2) {
    Step(y1, x1, y2, x2, kDown, kUp, [this](int y, int x) { Set(x, y); });
  }

  // At least as many columns as rows: one pixel a column.
  void Level(int x1, int y1, int x2, int y2) {
    Step(x1, y1, x2, y2, kRight, kLeft, [this](int x, int y) { Set(x, y); });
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
