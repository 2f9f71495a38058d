#include "viewkit/painter_glyphs.h"

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace painter_glyphs {

namespace {

// The engine's multiplication of each byte of a pixel by a (0 to 255), rounding as it does.
inline std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a) {
  std::uint64_t t = ((std::uint64_t(x) | (std::uint64_t(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
  t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
  t &= 0x00ff00ff00ff00ffULL;
  return std::uint32_t(t) | std::uint32_t(t >> 24);
}

// A glyph's rows are blended eight pixels at a time: each row of its image is a whole number of
// eights long, from its first covered pixel, with empty pixels at its right (an empty pixel
// blends to what is below, exactly).
constexpr int kRowStep = 8;

// One glyph's coverage at one sub-pixel variant, as the engine blends it.
struct CMask {
  int left = 0, top = 0, right = 0, bottom = 0;  // the box its rows cover, from the pixel it is drawn from
  bool partial = false;                          // some pixel neither empty nor full
  // Each row from the top: where it begins and its number of eights (none for an empty row).
  std::vector<std::pair<int, int>> rows;
  std::vector<std::uint8_t> coverage;  // the rows' coverages, one after another
};

// The glyph images of one font under one matrix (its translation aside).
struct CSetKey {
  std::uint64_t font = 0;
  double m11 = 0, m12 = 0, m21 = 0, m22 = 0;
  bool operator==(const CSetKey& o) const {
    return font == o.font && m11 == o.m11 && m12 == o.m12 && m21 == o.m21 && m22 == o.m22;
  }
};

struct CSetKeyHash {
  std::size_t operator()(const CSetKey& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.font);
    for (double v : {k.m11, k.m12, k.m21, k.m22}) {
      v += 0.0;  // one zero
      std::uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      h ^= std::hash<std::uint64_t>()(bits) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    }
    return h;
  }
};

enum class EBlending { Unknown, Ours, Qts };

// A set's glyph images lie one after another in one block, each in the form Add gives it: a
// text's drawing reads them in order.
struct CSet {
  EBlending blending = EBlending::Unknown;
  std::vector<std::uint8_t> images;
  // Open addressing: (glyph x 8 + variant + 1) << 32 | where its image begins; 0 is empty.
  std::vector<std::uint64_t> index = std::vector<std::uint64_t>(32, 0);
  std::size_t entries = 0;

  static std::size_t Slot(std::uint32_t id, std::size_t size) { return (id * 0x9e3779b1u) & (size - 1); }
  // Where the image begins, or -1.
  std::int64_t Find(std::uint32_t id) const {
    const std::uint64_t tag = std::uint64_t(id) + 1;
    for (std::size_t i = Slot(id, index.size());; i = (i + 1) & (index.size() - 1)) {
      const std::uint64_t entry = index[i];
      if (entry == 0) return -1;
      if ((entry >> 32) == tag) return std::int64_t(entry & 0xffffffffu);
    }
  }
  void Put(std::uint32_t id, std::uint32_t at) {
    if (2 * (entries + 1) > index.size()) {
      std::vector<std::uint64_t> old(index.size() * 2, 0);
      old.swap(index);
      for (const std::uint64_t entry : old)
        if (entry != 0)
          for (std::size_t i = Slot(std::uint32_t((entry >> 32) - 1), index.size());; i = (i + 1) & (index.size() - 1))
            if (index[i] == 0) {
              index[i] = entry;
              break;
            }
    }
    for (std::size_t i = Slot(id, index.size());; i = (i + 1) & (index.size() - 1))
      if (index[i] == 0) {
        index[i] = (std::uint64_t(id) + 1) << 32 | at;
        break;
      }
    ++entries;
  }
  // Appends the mask's image; where it begins. The image is its box's left, top, right and
  // bottom, whether each row is one eight long, then each row: where it begins, its number of
  // eights (unless each is one) and its coverages. A small glyph's rows are each one eight (an
  // empty row then is one of empty pixels from the box's left).
  std::uint32_t Add(const CMask& mask) {
    const std::size_t at = images.size();
    auto put16 = [this](int v) {
      const std::int16_t value = std::int16_t(v);
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
      images.insert(images.end(), bytes, bytes + 2);
    };
    const bool single = std::all_of(mask.rows.begin(), mask.rows.end(), [](const auto& r) { return r.second <= 1; });
    for (const int v : {mask.left, mask.top, mask.right, mask.bottom, int(single)}) put16(v);
    const std::uint8_t* cover = mask.coverage.data();
    for (const auto& [x, eights] : mask.rows) {
      if (single) {
        put16(eights == 0 ? mask.left : x);
        if (eights == 0) images.insert(images.end(), std::size_t(kRowStep), std::uint8_t(0));
      } else {
        put16(x);
        put16(eights);
      }
      images.insert(images.end(), cover, cover + eights * kRowStep);
      cover += eights * kRowStep;
    }
    return std::uint32_t(at);
  }
};

inline int Read16(const std::uint8_t* at) {
  std::int16_t value;
  std::memcpy(&value, at, 2);
  return value;
}

// A glyph's image's header is five numbers; its rows follow.
constexpr int kHeaderBytes = 10;

// Reads a glyph's image's rows in turn.
struct CRowReader {
  const std::uint8_t* at;
  bool single;
  int x = 0, length = 0;  // where the row begins, its number of pixels
  const std::uint8_t* cover = nullptr;
  explicit CRowReader(const std::uint8_t* image) : at(image + kHeaderBytes), single(Read16(image + 8) != 0) {}
  void Next() {
    x = Read16(at);
    length = single ? kRowStep : Read16(at + 2) * kRowStep;
    cover = at + (single ? 2 : 4);
    at = cover + length;
  }
};

// Whether each of the colour's channels is 0 or 255 (black, white, the primaries and their mixes):
// its part of a blended pixel is then the coverage itself in the channels at 255.
bool IsPure(std::uint32_t colour) {
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t channel = (colour >> shift) & 0xffu;
    if (channel != 0 && channel != 0xffu) return false;
  }
  return true;
}

// The text's colour, and by each coverage the colour's part of a blended pixel.
struct CColourTables {
  std::uint32_t colour = 0;
  bool pure = false;
  std::uint32_t byCoverage[256];
  void Make(std::uint32_t c) {
    colour = c;
    pure = IsPure(c);
    for (std::uint32_t k = 0; k < 256; ++k) byCoverage[k] = ByteMul(c, k);
  }
};

// Beyond this many bytes of glyph images all are dropped and taken again as needed.
constexpr std::size_t kMostBytes = std::size_t(48) << 20;

struct CCache {
  std::unordered_map<CSetKey, std::unique_ptr<CSet>, CSetKeyHash> sets;
  CSetKey lastKey;
  CSet* last = nullptr;
  std::size_t bytes = 0;
  QImage scratch;
  std::unique_ptr<QPainter> painter;  // on the scratch image while a drawing takes glyphs
  // Made for the colour of the last run.
  bool colourKnown = false;
  CColourTables tables;
};

CCache& Cache() {
  static CCache cache;
  return cache;
}

bool g_enabled = true;

// Sub-pixel variants are drawn from these 26.6 fractions (one of each variant's fractions).
constexpr int kVariantFraction[5] = {0, 16, 32, 48, 63};

// The matrix's linear part moved to (x, y).
QTransform Moved(const CSetKey& key, double x, double y) {
  return QTransform(key.m11, key.m12, key.m21, key.m22, x, y);
}

QGlyphRun OneGlyph(const QRawFont& font, std::uint32_t glyph) {
  QGlyphRun run;
  run.setRawFont(font);
  run.setGlyphIndexes({glyph});
  run.setPositions({QPointF(0, 0)});
  return run;
}

// Half the side of a clear square that holds the glyphs of the font under the matrix, drawn at
// its middle: an em and a half, turned any way, and a few pixels (a glyph that reaches the edge
// is taken again in a square twice the size).
int HalfSide(const QRawFont& font, const CSetKey& key) {
  const double scale = std::sqrt(std::abs(key.m11 * key.m22 - key.m12 * key.m21));
  return int(std::ceil(font.pixelSize() * scale * 1.5)) + 4;
}

// Whether a row of pixels from x holds any that is not zero; where the first such is.
int FirstSet(const std::uint32_t* row, int x, int end) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; end - x >= 4; x += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, zero)) != 0xffff) break;
  }
#endif
  for (; x < end; ++x)
    if (row[x] != 0) return x;
  return end;
}

// Takes the glyph's image from Qt: drawn alone in opaque black on a clear image, each pixel's
// alpha is its coverage. False if the glyph is not drawn that way (in colour, or larger than
// the square).
bool Capture(CCache& cache, const QRawFont& font, const CSetKey& key, std::uint32_t glyph, int variant, CMask& mask) {
  for (int half = HalfSide(font, key); half <= 2048; half *= 2) {
    const int side = 2 * half;
    if (cache.scratch.width() < side || cache.scratch.height() < side) {
      cache.painter.reset();
      cache.scratch = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
      cache.scratch.fill(0);
    }
    // One painter for all the glyphs a drawing takes (DrawRun ends it).
    if (!cache.painter) {
      cache.painter = std::make_unique<QPainter>(&cache.scratch);
      cache.painter->setPen(QColor(0, 0, 0));
    }
    cache.painter->setWorldTransform(Moved(key, half + kVariantFraction[variant] / 64.0, half));
    cache.painter->drawGlyphRun(QPointF(0, 0), OneGlyph(font, glyph));
    int left = side, right = -1, top = side, bottom = -1;
    bool coloured = false;
    const int stride = int(cache.scratch.bytesPerLine() / 4);
    auto* bits = reinterpret_cast<std::uint32_t*>(cache.scratch.bits());
    for (int y = 0; y < side; ++y) {
      const std::uint32_t* row = bits + std::ptrdiff_t(y) * stride;
      for (int x = FirstSet(row, 0, side); x < side; x = FirstSet(row, x + 1, side)) {
        coloured |= (row[x] & 0x00ffffffu) != 0;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    mask = CMask();
    if (right >= 0) {
      mask.left = left - half;
      mask.top = top - half;
      mask.right = mask.left;
      mask.bottom = bottom + 1 - half;
      for (int y = top; y <= bottom; ++y) {
        std::uint32_t* row = bits + std::ptrdiff_t(y) * stride;
        int first = right + 1, last = left - 1;
        for (int x = left; x <= right; ++x)
          if (row[x] != 0) {
            first = std::min(first, x);
            last = x;
          }
        if (first > last) {
          mask.rows.emplace_back(0, 0);
          continue;
        }
        const int eights = (last - first + kRowStep) / kRowStep;
        mask.rows.emplace_back(first - half, eights);
        mask.right = std::max(mask.right, first - half + eights * kRowStep);
        for (int x = first; x < first + eights * kRowStep; ++x) {
          const std::uint8_t c = x <= last ? std::uint8_t(row[x] >> 24) : 0;
          mask.partial |= c != 0 && c != 255;
          mask.coverage.push_back(c);
        }
        std::fill(row + left, row + right + 1, 0u);
      }
    }
    if (coloured) return false;
    if (right < 0 || (left > 0 && top > 0 && right < side - 1 && bottom < side - 1)) return true;
    // A glyph reaching the square's edge may go beyond it: the image cleared, a larger square.
    cache.painter.reset();
    cache.scratch.fill(0);
  }
  return false;
}

// How Qt's QTransform::map works a point out: by the matrix's type (which it finds with fuzzy
// comparisons, leaving out terms within a trillionth of nothing), each in its own order of sums.
enum class EMapping { None, Translate, Scale, Full };

inline bool FuzzyNull(double v) { return std::abs(v) <= 0.000000000001; }

EMapping MappingOf(const QTransform& m) {
  if (!FuzzyNull(m.m12()) || !FuzzyNull(m.m21())) return EMapping::Full;
  if (!FuzzyNull(m.m11() - 1) || !FuzzyNull(m.m22() - 1)) return EMapping::Scale;
  if (!FuzzyNull(m.dx()) || !FuzzyNull(m.dy())) return EMapping::Translate;
  return EMapping::None;
}

inline void Map(const QTransform& m, EMapping mapping, QPointF p, double& x, double& y) {
#if defined(__FMA__)
  // Fused sums would round otherwise than Qt's own.
  (void)mapping;
  const QPointF d = m.map(p);
  x = d.x();
  y = d.y();
#else
  switch (mapping) {
    case EMapping::None:
      x = p.x();
      y = p.y();
      break;
    case EMapping::Translate:
      x = p.x() + m.dx();
      y = p.y() + m.dy();
      break;
    case EMapping::Scale:
      x = m.m11() * p.x() + m.dx();
      y = m.m22() * p.y() + m.dy();
      break;
    case EMapping::Full:
      x = m.m11() * p.x() + m.m21() * p.y() + m.dx();
      y = m.m12() * p.x() + m.m22() * p.y() + m.dy();
      break;
  }
#endif
}

// Where a glyph of a run falls (the pixel it is drawn from) and where its image begins.
struct CPlace {
  int x, y;
  std::uint32_t image;
};

void BlitRows(const CColourTables& tables, const CTextTarget& target, const std::uint8_t* image, int x, int y);

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels at a time where the processor has 256-bit integer lanes. Each half of the
// register unpacks to two pixels' channels in 16-bit lanes; the eight coverages are shuffled into
// the same lanes beside them, and the colour's part is worked out the same way rather than looked
// up. The same sums as one pixel at a time.
__attribute__((target("avx2"), always_inline)) inline __m256i RoundedHigh(__m256i t, __m256i half) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), half), 8);
}

// kPure: each of the colour's channels is 0 or 255 (black, white, the primaries and their mixes),
// whose part is then the coverage itself in the channels at 255.
template <bool kPure>
__attribute__((target("avx2"), always_inline)) inline void BlendEightPixels(std::uint32_t* out,
                                                                            const std::uint8_t* cover,
                                                                            __m256i colour) {
  const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(0x80), full = _mm256_set1_epi16(255);
  // Coverages 0 and 1 beside pixels 0 and 1 (4 and 5 in the upper half), 2 and 3 beside 2 and 3.
  const __m256i pickLow = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1,  //
                                           4, -1, 4, -1, 4, -1, 4, -1, 5, -1, 5, -1, 5, -1, 5, -1);
  const __m256i pickHigh = _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1,  //
                                            6, -1, 6, -1, 6, -1, 6, -1, 7, -1, 7, -1, 7, -1, 7, -1);
  std::int64_t eight;
  std::memcpy(&eight, cover, sizeof eight);
  const __m256i c = _mm256_set1_epi64x(eight);
  const __m256i cLow = _mm256_shuffle_epi8(c, pickLow), cHigh = _mm256_shuffle_epi8(c, pickHigh);
  const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
  const __m256i low =
      RoundedHigh(_mm256_mullo_epi16(_mm256_unpacklo_epi8(below, zero), _mm256_sub_epi16(full, cLow)), half);
  const __m256i high =
      RoundedHigh(_mm256_mullo_epi16(_mm256_unpackhi_epi8(below, zero), _mm256_sub_epi16(full, cHigh)), half);
  __m256i own;
  if constexpr (kPure) {
    // Each pixel's coverage in all four of its bytes, kept in the colour's channels.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,  //
                                            4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
    own = _mm256_and_si256(_mm256_shuffle_epi8(c, spread), colour);
  } else {
    const __m256i channels = _mm256_unpacklo_epi8(colour, zero);
    own = _mm256_packus_epi16(RoundedHigh(_mm256_mullo_epi16(channels, cLow), half),
                              RoundedHigh(_mm256_mullo_epi16(channels, cHigh), half));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_add_epi32(own, _mm256_packus_epi16(low, high)));
}

template <bool kPure>
__attribute__((target("avx2"))) int BlendEightAs(std::uint32_t* out, const std::uint8_t* cover, int count,
                                                 std::uint32_t colour) {
  const __m256i colours = _mm256_set1_epi32(int(colour));
  int done = 0;
  for (; count - done >= 8; done += 8) BlendEightPixels<kPure>(out + done, cover + done, colours);
  return done;
}

// Blends the first whole eights of a row; how many pixels it blended.
int BlendEight(std::uint32_t* out, const std::uint8_t* cover, int count, const CColourTables& tables) {
  return tables.pure ? BlendEightAs<true>(out, cover, count, tables.colour)
                     : BlendEightAs<false>(out, cover, count, tables.colour);
}

template <bool kPure>
__attribute__((target("avx2"))) void BlendRunEightAs(const CColourTables& tables, const CTextTarget& target,
                                                     const std::uint8_t* images, const CPlace* places, int count) {
  const __m256i colours = _mm256_set1_epi32(int(tables.colour));
  const QRect& clip = target.clip;
  const int stride = target.stride;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* image = images + places[i].image;
    const int x = places[i].x, top = places[i].y + Read16(image + 2), bottom = places[i].y + Read16(image + 6);
    // Most glyphs lie wholly within the clip.
    if (!(x + Read16(image) >= clip.left() && x + Read16(image + 4) <= clip.right() + 1 && top >= clip.top() &&
          bottom <= clip.bottom() + 1)) {
      BlitRows(tables, target, image, x, places[i].y);
      continue;
    }
    std::uint32_t* out = target.pixels + std::ptrdiff_t(top) * stride + x;
    const std::uint8_t* row = image + kHeaderBytes;
    if (Read16(image + 8) != 0) {
      for (int y = top; y < bottom; ++y, out += stride, row += 2 + kRowStep)
        BlendEightPixels<kPure>(out + Read16(row), row + 2, colours);
      continue;
    }
    for (int y = top; y < bottom; ++y, out += stride) {
      std::uint32_t* pixel = out + Read16(row);
      const int eights = Read16(row + 2);
      row += 4;
      for (int e = 0; e < eights; ++e, pixel += kRowStep, row += kRowStep)
        BlendEightPixels<kPure>(pixel, row, colours);
    }
  }
}

// Blends the glyphs of a run, each from its place.
void BlendRunEight(const CColourTables& tables, const CTextTarget& target, const std::uint8_t* images,
                   const CPlace* places, int count) {
  if (tables.pure) BlendRunEightAs<true>(tables, target, images, places, count);
  else BlendRunEightAs<false>(tables, target, images, places, count);
}

bool CanBlendEight() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#else
int BlendEight(std::uint32_t*, const std::uint8_t*, int, const CColourTables&) { return 0; }
void BlendRunEight(const CColourTables&, const CTextTarget&, const std::uint8_t*, const CPlace*, int) {}
bool CanBlendEight() { return false; }
#endif

bool g_blendEight = CanBlendEight();

// Blends count pixels of a row from their coverages.
void BlendRow(const CColourTables& tables, std::uint32_t* out, const std::uint8_t* cover, int count) {
  std::uint32_t* const end = out + count;
  if (g_blendEight) {
    const int done = BlendEight(out, cover, count, tables);
    out += done;
    cover += done;
  }
  const std::uint32_t* const byCoverage = tables.byCoverage;
#if defined(__SSE2__)
  // Four pixels at a time: the same sums in 16-bit lanes (a byte times a byte and the
  // rounding fit 16 bits), then the colour's part added as whole pixels.
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(0x80);
  for (; end - out >= 4; out += 4, cover += 4) {
    std::uint32_t four;
    std::memcpy(&four, cover, 4);
    __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
    c = _mm_unpacklo_epi16(c, c);
    const __m128i restLow = _mm_sub_epi16(full, _mm_unpacklo_epi32(c, c));
    const __m128i restHigh = _mm_sub_epi16(full, _mm_unpackhi_epi32(c, c));
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(below, zero), restLow);
    __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(below, zero), restHigh);
    low = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(low, _mm_srli_epi16(low, 8)), half), 8);
    high = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(high, 8)), half), 8);
    const __m128i own = _mm_setr_epi32(int(byCoverage[cover[0]]), int(byCoverage[cover[1]]),
                                       int(byCoverage[cover[2]]), int(byCoverage[cover[3]]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi32(own, _mm_packus_epi16(low, high)));
  }
#endif
  // Full coverage gives the colour and nothing of what is below, by the same sum.
  for (; out < end; ++out, ++cover) *out = byCoverage[*cover] + ByteMul(*out, 255u - *cover);
}

// Blends a glyph's image's rows one at a time, within the clip.
void BlitRows(const CColourTables& tables, const CTextTarget& target, const std::uint8_t* image, int x, int y) {
  const QRect& clip = target.clip;
  const int top = y + Read16(image + 2), rows = Read16(image + 6) - Read16(image + 2);
  CRowReader row(image);
  for (int py = top; py < top + rows; ++py) {
    row.Next();
    int x0 = x + row.x;
    const int x1 = std::min(x0 + row.length, clip.right() + 1);
    const std::uint8_t* cover = row.cover;
    if (py < clip.top() || py > clip.bottom()) continue;
    if (x0 < clip.left()) {
      cover += clip.left() - x0;
      x0 = clip.left();
    }
    if (x1 > x0) BlendRow(tables, target.pixels + std::ptrdiff_t(py) * target.stride + x0, cover, x1 - x0);
  }
}

// Blends the glyphs of a run (images as a set keeps them), each from its place.
void BlendRun(const CColourTables& tables, const CTextTarget& target, const std::uint8_t* images,
              const CPlace* places, int count) {
  if (g_blendEight) {
    BlendRunEight(tables, target, images, places, count);
    return;
  }
  for (int i = 0; i < count; ++i) BlitRows(tables, target, images + places[i].image, places[i].x, places[i].y);
}

// Whether Qt blends the glyph's partly covered pixels as they are blended here: the glyph drawn
// by Qt and here over an opaque grey in the target's format.
bool BlendsAsOurs(const CTextTarget& target, const QRawFont& font, const CSetKey& key, std::uint32_t glyph,
                  int variant, const CMask& mask) {
  const int reach = std::max({-mask.left, -mask.top, mask.right, mask.bottom});
  const int half = std::max(HalfSide(font, key), reach + 6);
  const QImage::Format format = QImage::Format(target.format);
  QImage qts(2 * half, 2 * half, format);
  qts.fill(QColor(138, 138, 138));
  QImage ours = qts.copy();
  const QColor colour(31, 95, 191);
  {
    QPainter painter(&qts);
    painter.setPen(colour);
    painter.setWorldTransform(Moved(key, half + kVariantFraction[variant] / 64.0, half));
    painter.drawGlyphRun(QPointF(0, 0), OneGlyph(font, glyph));
  }
  CTextTarget probe;
  probe.pixels = reinterpret_cast<std::uint32_t*>(ours.bits());
  probe.stride = int(ours.bytesPerLine() / 4);
  probe.format = target.format;
  probe.clip = ours.rect();
  probe.colour = colour.rgba();
  CColourTables tables;
  tables.Make(probe.colour);
  CSet one;
  const std::uint32_t at = one.Add(mask);
  const CPlace place{half, half, at};
  BlendRun(tables, probe, one.images.data(), &place, 1);
  return qts == ours;
}

}  // namespace

void Clear() {
  CCache& cache = Cache();
  cache.sets.clear();
  cache.last = nullptr;
  cache.bytes = 0;
  cache.painter.reset();
  cache.scratch = QImage();
}

void SetEnabled(bool enabled) { g_enabled = enabled; }

bool SetEightAtATime(bool eight) {
  g_blendEight = eight && CanBlendEight();
  return g_blendEight;
}
bool IsEnabled() { return g_enabled; }

bool DrawRun(const CTextTarget& target, const CRun& run, const QTransform& matrix, QPointF position) {
  // Not a projection (read as Qt reads the matrix's type, if a little more strictly).
  if (!g_enabled || run.font == nullptr || run.count <= 0 || matrix.m13() != 0 || matrix.m23() != 0 ||
      matrix.m33() != 1)
    return false;
  const double m11 = matrix.m11(), m12 = matrix.m12(), m21 = matrix.m21(), m22 = matrix.m22();
  // Only glyphs Qt takes from its glyph cache (larger ones it fills as outlines).
  const double size = run.pixelSize;
  if (!(size * size * std::abs(m11 * m22 - m21 * m12) < 48.0 * 48.0)) return false;
  CCache& cache = Cache();
  const CSetKey key{run.fontSerial, m11, m12, m21, m22};
  if (cache.last == nullptr || !(cache.lastKey == key)) {
    std::unique_ptr<CSet>& set = cache.sets[key];
    if (!set) {
      set = std::make_unique<CSet>();
      cache.bytes += sizeof(CSet) + set->index.size() * sizeof(std::uint64_t) + 64;
    }
    cache.last = set.get();
    cache.lastKey = key;
  }
  CSet& set = *cache.last;
  if (set.blending == EBlending::Qts) return false;
  // Glyph images taken for this run share one painter on the scratch image, ended here.
  struct CEndPainter {
    CCache& cache;
    ~CEndPainter() { cache.painter.reset(); }
  } endPainter{cache};

  // Where each glyph falls and which image it takes, before a pixel changes.
  constexpr int kLocal = 64;
  CPlace local[kLocal];
  std::vector<CPlace> heap;
  CPlace* places = local;
  if (run.count > kLocal) {
    heap.resize(std::size_t(run.count));
    places = heap.data();
  }
  const EMapping mapping = MappingOf(matrix);
  for (int i = 0; i < run.count; ++i) {
    double dx, dy;
    Map(matrix, mapping, position + run.positions[i], dx, dy);
    // Far beyond any image, where the engine's fixed point would overflow.
    if (!(std::abs(dx) < 1.0e7 && std::abs(dy) < 1.0e7)) return false;
    const int fx = int(dx * 64);
    const int fy = int(dy * 64);
    const int variant = SubPixelVariant(fx);
    const std::uint32_t id = run.glyphs[i] * 8u + std::uint32_t(variant);
    std::int64_t found = set.Find(id);
    if (found < 0) {
      CMask mask;
      if (!Capture(cache, *run.font, key, run.glyphs[i], variant, mask)) {
        set.blending = EBlending::Qts;
        return false;
      }
      if (set.blending == EBlending::Unknown && mask.partial)
        set.blending =
            BlendsAsOurs(target, *run.font, key, run.glyphs[i], variant, mask) ? EBlending::Ours : EBlending::Qts;
      if (set.blending == EBlending::Qts) return false;
      const std::size_t before = set.images.size();
      found = set.Add(mask);
      set.Put(id, std::uint32_t(found));
      cache.bytes += set.images.size() - before + 2 * sizeof(std::uint64_t);
    }
    places[i] = CPlace{fx >> 6, (fy + 32) >> 6, std::uint32_t(found)};
  }

  if (!cache.colourKnown || cache.tables.colour != target.colour) {
    cache.tables.Make(target.colour);
    cache.colourKnown = true;
  }
  BlendRun(cache.tables, target, set.images.data(), places, run.count);

  if (cache.bytes > kMostBytes) {
    cache.sets.clear();
    cache.last = nullptr;
    cache.bytes = 0;
  }
  return true;
}

}  // namespace painter_glyphs
