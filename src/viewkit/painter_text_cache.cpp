#include "viewkit/painter_text_cache.h"

#include <QCoreApplication>
#include <QFont>
#include <QRawFont>
#include <QThread>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/device_context.h"
#include "platform/text_encoding.h"
#include "platform/text_metrics.h"
#include "viewkit/painter_dc.h"
#include "viewkit/painter_glyphs.h"

namespace painter_text_cache {

namespace {

// Enough for the angles and sizes of a large diagram at a few zooms; beyond it the least recently
// used go (each engine holds the glyph images of its angle, some kilobytes).
constexpr std::size_t kMostFonts = 2048;
constexpr std::size_t kMostRuns = 60000;

template <class T>
void Append(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Least recently used first out, keyed by bytes.
template <class Value>
class CRecentMap {
public:
  explicit CRecentMap(std::size_t most) : m_most(most) {}
  Value* Find(const std::string& key) {
    const auto it = m_map.find(key);
    if (it == m_map.end()) return nullptr;
    m_order.splice(m_order.begin(), m_order, it->second);
    return &it->second->second;
  }
  Value& Insert(const std::string& key, Value value) {
    if (m_map.size() >= m_most) {
      m_map.erase(m_order.back().first);
      m_order.pop_back();
      ++m_dropped;
    }
    m_order.emplace_front(key, std::move(value));
    m_map.emplace(key, m_order.begin());
    return m_order.front().second;
  }
  void Clear() {
    m_map.clear();
    m_order.clear();
    ++m_dropped;
  }
  // Counts the times values were dropped: a pointer to one found earlier is good while it stands.
  std::uint64_t Dropped() const { return m_dropped; }

private:
  using List = std::list<std::pair<std::string, Value>>;
  std::size_t m_most;
  std::uint64_t m_dropped = 0;
  List m_order;
  std::unordered_map<std::string, typename List::iterator> m_map;
};

bool g_enabled = true;

// A run found lately, by what its key is made of, so that the next drawing of the same text finds
// it without making and hashing the whole key (a diagram draws thousands of short texts). Texts
// and faces too long to keep here take the long way.
struct CRecentRun {
  double pixelSize = 0, advanceScale = 0, emHeight = 0;
  int escapement = 0;
  std::uint8_t flags = 0, faceLength = 0, textLength = 0;
  char face[15] = {};
  char text[24] = {};
  const CKeptRun* run = nullptr;
  std::uint64_t dropped = 0;  // the runs' Dropped() when it was found
};
constexpr std::size_t kRecentSlots = 1 << 13;

// A font found lately, by what its key is made of.
struct CRecentFont {
  double pixelSize = 0;
  std::uint8_t flags = 0, faceLength = 0;
  char face[15] = {};
  const CKeptFont* font = nullptr;
  std::uint64_t dropped = 0;
};
constexpr std::size_t kRecentFontSlots = 64;

// Shapes kept, by face, weight, slant, pitch, em height and text; all dropped together when full.
constexpr std::size_t kMostShapes = 100000;
struct CRecentShape {
  double emHeight = 0;
  std::uint8_t flags = 0, faceLength = 0, textLength = 0;
  char face[15] = {};
  char text[24] = {};
  const CTextShape* shape = nullptr;
  std::uint64_t dropped = 0;
};

struct CCache {
  CRecentMap<CKeptFont> fonts{kMostFonts};
  CRecentMap<CKeptRun> runs{kMostRuns};
  std::vector<CRecentRun> recent = std::vector<CRecentRun>(2 * kRecentSlots);
  std::vector<CRecentFont> recentFonts = std::vector<CRecentFont>(kRecentFontSlots);
  std::unordered_map<std::string, CTextShape> shapes;
  std::uint64_t shapesDropped = 0;
  std::vector<CRecentShape> recentShapes = std::vector<CRecentShape>(2 * kRecentSlots);
  std::uint64_t fontsMade = 0;
  std::string key;  // reused, so that a lookup allocates nothing
  bool cleanupRegistered = false;
};

CCache& Cache() {
  static CCache cache;
  return cache;
}

}  // namespace

void SetEnabled(bool enabled) { g_enabled = enabled; }
bool IsEnabled() { return g_enabled; }

void Clear() {
  CCache& cache = Cache();
  cache.runs.Clear();
  cache.fonts.Clear();
  cache.shapes.clear();
  ++cache.shapesDropped;
  painter_glyphs::Clear();
}

// Made at 64 pixels, then sized, which gives the size its own font engine.
QRawFont MakeRawFont(const CFontDesc& f, double pixelSize) {
  QFont font = FontFaceOf(f);
  font.setPixelSize(64);
  font.setWeight(f.weight >= 600 ? QFont::Bold : QFont::Normal);
  font.setItalic(f.italic);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  QRawFont raw = QRawFont::fromFont(font);
  raw.setPixelSize(pixelSize);
  return raw;
}

QGlyphRun MakeGlyphRun(const QRawFont& raw, const CFontDesc& font, double advanceScale, std::string_view utf8) {
  const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
  const QList<quint32> glyphs = raw.glyphIndexesForString(text);
  const std::vector<int> advances = kelvor::GetCharAdvances(font, kelvor::Utf8ToUtf32(utf8));
  // Glyphs go where the fixed metrics put them, along the baseline in the text's own frame.
  QList<QPointF> positions;
  positions.reserve(glyphs.size());
  double x = 0;
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    positions.push_back(QPointF(x, 0));
    if (std::size_t(i) < advances.size()) x += advances[std::size_t(i)] * advanceScale;
  }
  QGlyphRun run;
  run.setRawFont(raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  run.setUnderline(font.underline);
  run.setStrikeOut(font.strikeOut);
  return run;
}

namespace {

// Where a run is looked for among the recent ones.
std::size_t RecentSlot(double pixelSize, double advanceScale, int escapement, std::string_view utf8) {
  std::uint64_t h = std::bit_cast<std::uint64_t>(pixelSize) * 0x9E3779B97F4A7C15ull ^
                    std::bit_cast<std::uint64_t>(advanceScale) ^ std::uint64_t(escapement) << 32;
  for (const char c : utf8) h = (h ^ std::uint8_t(c)) * 0x100000001B3ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return std::size_t(h >> 51) & (kRecentSlots - 1);
}

// The run of the text in the font, kept or made: the long way, by the whole key.
const CKeptRun* FindGlyphRunByKey(CCache& cache, const CFontDesc& font, double pixelSize, double advanceScale,
                                  std::string_view utf8);

// Whether the thread is the application's: the cache is the drawing thread's alone.
bool OnApplicationThread(QCoreApplication* app) {
  static thread_local QCoreApplication* knownApp = nullptr;
  static thread_local bool onIt = false;
  if (app != knownApp) {
    onIt = QThread::currentThread() == app->thread();
    knownApp = app;
  }
  return onIt;
}

}  // namespace

const CKeptRun* FindGlyphRun(const CFontDesc& font, double pixelSize, double advanceScale, std::string_view utf8) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!g_enabled || app == nullptr || !OnApplicationThread(app)) return nullptr;
  CCache& cache = Cache();
  const double emHeight = kelvor::FontEmHeight(font);
  const std::uint8_t flags = std::uint8_t((font.weight >= 600 ? 1 : 0) | (font.italic ? 2 : 0) |
                                          (kelvor::IsFixedPitchFace(font) ? 4 : 0) |
                                          (font.underline ? 8 : 0) | (font.strikeOut ? 16 : 0));
  const bool keepsRecent = utf8.size() <= sizeof CRecentRun::text && font.faceName.size() <= sizeof CRecentRun::face;
  CRecentRun* recent = nullptr;
  if (keepsRecent) {
    // Two places for each slot, the one found or made last first.
    recent = &cache.recent[2 * RecentSlot(pixelSize, advanceScale, font.escapement, utf8)];
    for (int way = 0; way < 2; ++way) {
      const CRecentRun& r = recent[way];
      if (r.run != nullptr && r.dropped == cache.runs.Dropped() && r.pixelSize == pixelSize &&
          r.advanceScale == advanceScale && r.emHeight == emHeight && r.escapement == font.escapement &&
          r.flags == flags && r.textLength == utf8.size() && r.faceLength == font.faceName.size() &&
          std::memcmp(r.text, utf8.data(), utf8.size()) == 0 &&
          std::memcmp(r.face, font.faceName.data(), font.faceName.size()) == 0)
        return r.run;
    }
  }
  const CKeptRun* run = FindGlyphRunByKey(cache, font, pixelSize, advanceScale, utf8);
  if (recent != nullptr && run != nullptr) {
    recent[1] = recent[0];
    *recent = {pixelSize, advanceScale, emHeight, font.escapement, flags, std::uint8_t(font.faceName.size()),
               std::uint8_t(utf8.size()), {}, {}, run, cache.runs.Dropped()};
    std::memcpy(recent->face, font.faceName.data(), font.faceName.size());
    std::memcpy(recent->text, utf8.data(), utf8.size());
  }
  return run;
}

namespace {

// The font's part of a key: face, weight, slant, size and angle.
void MakeFontKey(std::string& key, const CFontDesc& font, double pixelSize) {
  key.clear();
  const bool bold = font.weight >= 600;
  Append(key, pixelSize);
  Append(key, font.escapement);
  key += bold ? 'b' : 'n';
  key += font.italic ? 'i' : 'u';
  key += kelvor::IsFixedPitchFace(font) ? 'f' : 'p';
  key += font.faceName;
  key += '\0';
}

void RegisterCleanup(CCache& cache) {
  if (!cache.cleanupRegistered) {
    // Fonts go before the application's font database does.
    qAddPostRoutine(Clear);
    cache.cleanupRegistered = true;
  }
}

const CKeptRun* FindGlyphRunByKey(CCache& cache, const CFontDesc& font, double pixelSize, double advanceScale,
                                  std::string_view utf8) {
  RegisterCleanup(cache);
  std::string& key = cache.key;
  MakeFontKey(key, font, pixelSize);
  const std::size_t fontKeySize = key.size();
  // The run: the advances' scale and em height, the lines, the text.
  Append(key, advanceScale);
  Append(key, kelvor::FontEmHeight(font));
  key += font.underline ? 'u' : '-';
  key += font.strikeOut ? 's' : '-';
  key.append(utf8.data(), utf8.size());
  if (CKeptRun* run = cache.runs.Find(key)) return run;

  const std::string runKey = key;
  key.resize(fontKeySize);
  CKeptFont* kept = cache.fonts.Find(key);
  if (kept == nullptr) kept = &cache.fonts.Insert(key, CKeptFont{MakeRawFont(font, pixelSize), ++cache.fontsMade});

  CKeptRun made;
  made.run = MakeGlyphRun(kept->raw, font, advanceScale, utf8);
  made.font = kept->raw;
  made.pixelSize = made.font.pixelSize();
  made.fontSerial = kept->serial;
  const QList<quint32> glyphs = made.run.glyphIndexes();
  const QList<QPointF> positions = made.run.positions();
  made.glyphs.assign(glyphs.begin(), glyphs.end());
  made.positions.assign(positions.begin(), positions.end());
  return &cache.runs.Insert(runKey, std::move(made));
}

}  // namespace

namespace {

std::uint8_t FontFlags(const CFontDesc& font) {
  return std::uint8_t((font.weight >= 600 ? 1 : 0) | (font.italic ? 2 : 0) | (kelvor::IsFixedPitchFace(font) ? 4 : 0));
}

}  // namespace

const CKeptFont* FindFont(const CFontDesc& font, double pixelSize) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!g_enabled || app == nullptr || !OnApplicationThread(app)) return nullptr;
  CCache& cache = Cache();
  const std::uint8_t flags = FontFlags(font);
  const bool keepsRecent = font.faceName.size() <= sizeof CRecentFont::face;
  CRecentFont* recent = nullptr;
  if (keepsRecent) {
    const std::uint64_t h = (std::bit_cast<std::uint64_t>(pixelSize) * 0x9E3779B97F4A7C15ull) ^ flags;
    recent = &cache.recentFonts[std::size_t(h >> 58) & (kRecentFontSlots - 1)];
    if (recent->font != nullptr && recent->dropped == cache.fonts.Dropped() && recent->pixelSize == pixelSize &&
        recent->flags == flags && recent->faceLength == font.faceName.size() &&
        std::memcmp(recent->face, font.faceName.data(), font.faceName.size()) == 0)
      return recent->font;
  }
  RegisterCleanup(cache);
  // Kept as the font of turn 0: the raw font is the same at every turn.
  CFontDesc level = font;
  level.escapement = 0;
  std::string& key = cache.key;
  MakeFontKey(key, level, pixelSize);
  CKeptFont* kept = cache.fonts.Find(key);
  if (kept == nullptr) kept = &cache.fonts.Insert(key, CKeptFont{MakeRawFont(font, pixelSize), ++cache.fontsMade});
  if (recent != nullptr) {
    *recent = {pixelSize, flags, std::uint8_t(font.faceName.size()), {}, kept, cache.fonts.Dropped()};
    std::memcpy(recent->face, font.faceName.data(), font.faceName.size());
  }
  return kept;
}

const CTextShape* FindShape(const CFontDesc& font, const CKeptFont& kept, std::string_view utf8) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!g_enabled || app == nullptr || !OnApplicationThread(app)) return nullptr;
  CCache& cache = Cache();
  const double emHeight = kelvor::FontEmHeight(font);
  const std::uint8_t flags = FontFlags(font);
  const bool keepsRecent = utf8.size() <= sizeof CRecentShape::text && font.faceName.size() <= sizeof CRecentShape::face;
  CRecentShape* recent = nullptr;
  if (keepsRecent) {
    std::uint64_t h = std::bit_cast<std::uint64_t>(emHeight) * 0x9E3779B97F4A7C15ull ^ flags;
    for (const char c : utf8) h = (h ^ std::uint8_t(c)) * 0x100000001B3ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    recent = &cache.recentShapes[2 * (std::size_t(h >> 51) & (kRecentSlots - 1))];
    for (int way = 0; way < 2; ++way) {
      const CRecentShape& r = recent[way];
      if (r.shape != nullptr && r.dropped == cache.shapesDropped && r.emHeight == emHeight && r.flags == flags &&
          r.textLength == utf8.size() && r.faceLength == font.faceName.size() &&
          std::memcmp(r.text, utf8.data(), utf8.size()) == 0 &&
          std::memcmp(r.face, font.faceName.data(), font.faceName.size()) == 0)
        return r.shape;
    }
  }
  std::string& key = cache.key;
  key.clear();
  Append(key, emHeight);
  key += char(flags);
  key += font.faceName;
  key += '\0';
  key.append(utf8.data(), utf8.size());
  auto found = cache.shapes.find(key);
  if (found == cache.shapes.end()) {
    if (cache.shapes.size() >= kMostShapes) {
      cache.shapes.clear();
      ++cache.shapesDropped;
    }
    // The glyphs as MakeGlyphRun finds them; they are the face's at any size.
    CTextShape shape;
    const QList<quint32> glyphs = kept.raw.glyphIndexesForString(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    shape.glyphs.assign(glyphs.begin(), glyphs.end());
    shape.advances = kelvor::GetCharAdvances(font, kelvor::Utf8ToUtf32(utf8));
    found = cache.shapes.emplace(key, std::move(shape)).first;
  }
  if (recent != nullptr) {
    recent[1] = recent[0];
    *recent = {emHeight, flags, std::uint8_t(font.faceName.size()), std::uint8_t(utf8.size()), {}, {}, &found->second,
               cache.shapesDropped};
    std::memcpy(recent->face, font.faceName.data(), font.faceName.size());
    std::memcpy(recent->text, utf8.data(), utf8.size());
  }
  return &found->second;
}

}  // namespace painter_text_cache
