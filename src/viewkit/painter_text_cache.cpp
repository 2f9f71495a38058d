#include "viewkit/painter_text_cache.h"

#include <QCoreApplication>
#include <QFont>
#include <QRawFont>
#include <QThread>

#include <algorithm>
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
    }
    m_order.emplace_front(key, std::move(value));
    m_map.emplace(key, m_order.begin());
    return m_order.front().second;
  }
  void Clear() {
    m_map.clear();
    m_order.clear();
  }

private:
  using List = std::list<std::pair<std::string, Value>>;
  std::size_t m_most;
  List m_order;
  std::unordered_map<std::string, typename List::iterator> m_map;
};

bool g_enabled = true;

struct CKeptFont {
  QRawFont raw;
  std::uint64_t serial = 0;
};

struct CCache {
  CRecentMap<CKeptFont> fonts{kMostFonts};
  CRecentMap<CKeptRun> runs{kMostRuns};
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
  Cache().runs.Clear();
  Cache().fonts.Clear();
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

const CKeptRun* FindGlyphRun(const CFontDesc& font, double pixelSize, double advanceScale, std::string_view utf8) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!g_enabled || app == nullptr || QThread::currentThread() != app->thread()) return nullptr;
  CCache& cache = Cache();
  if (!cache.cleanupRegistered) {
    // Fonts go before the application's font database does.
    qAddPostRoutine(Clear);
    cache.cleanupRegistered = true;
  }
  // The font: face, weight, slant, size and angle.
  std::string& key = cache.key;
  key.clear();
  const bool bold = font.weight >= 600;
  Append(key, pixelSize);
  Append(key, font.escapement);
  key += bold ? 'b' : 'n';
  key += font.italic ? 'i' : 'u';
  key += kelvor::IsFixedPitchFace(font) ? 'f' : 'p';
  key += font.faceName;
  key += '\0';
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
  made.fontSerial = kept->serial;
  const QList<quint32> glyphs = made.run.glyphIndexes();
  const QList<QPointF> positions = made.run.positions();
  made.glyphs.assign(glyphs.begin(), glyphs.end());
  made.positions.assign(positions.begin(), positions.end());
  return &cache.runs.Insert(runKey, std::move(made));
}

}  // namespace painter_text_cache
