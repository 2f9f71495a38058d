#pragma once
// What the painter context keeps of its texts from one drawing to the next, on the thread of the
// application: a raw font for each face, pixel size and angle, and the glyph run (glyphs and their
// places) of each text. Qt keeps the glyph images it renders in its font engine, a few angles to an
// engine: with an engine for every angle a turned text is rendered once, not at every drawing.
// Glyphs are made exactly as before, so the pixels are the same.
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>

#include <cstdint>
#include <string_view>
#include <vector>

struct CFontDesc;

namespace painter_text_cache {

// A kept text: its glyph run, the run's raw font, glyphs and places as they are drawn without Qt,
// and the number of its raw font (each font made has its own, so glyph images taken from it are
// told apart).
struct CKeptRun {
  QGlyphRun run;
  QRawFont font;
  double pixelSize = 0;  // the font's
  std::uint64_t fontSerial = 0;
  std::vector<std::uint32_t> glyphs;
  std::vector<QPointF> positions;
};

// The text's glyph run in the font at the pixel size (em height on the device) with the advances
// scaled by advanceScale (device units per logical unit), its glyphs placed along the baseline
// from (0, 0); null when the cache is not to be used here (another thread than the application's).
// The run stays valid until the next call.
const CKeptRun* FindGlyphRun(const CFontDesc& font, double pixelSize, double advanceScale, std::string_view utf8);

// A face at a pixel size and turn (the font's escapement): its raw font and the number that tells
// the glyph images taken from it apart.
struct CKeptFont {
  QRawFont raw;
  std::uint64_t serial = 0;
};
// The kept raw font of the face, weight and slant at the pixel size, made on first need, for
// texts at every turn (the glyph images taken from it are kept by turn: painter_glyphs.h); null
// off the application's thread. Valid until the next call of this or FindGlyphRun.
const CKeptFont* FindFont(const CFontDesc& font, double pixelSize);

// A text's glyphs in its face and its advances in logical units (the fixed metrics' for the font's
// height), which are the same at every pixel size and turn: a text's glyph places at any size are
// its advances scaled, as MakeGlyphRun places them. Zooming meets every text at a new size; this
// makes no run for it. Null off the application's thread. Valid until the next call.
struct CTextShape {
  std::vector<std::uint32_t> glyphs;
  std::vector<int> advances;
};
const CTextShape* FindShape(const CFontDesc& font, const CKeptFont& kept, std::string_view utf8);

// The raw font of the face, weight and slant at the pixel size, and a text's glyph run in it with
// the fixed metrics' advances scaled by advanceScale: what the cache keeps, and what the painter
// context makes afresh where the cache is not used, so that both draw the same pixels.
QRawFont MakeRawFont(const CFontDesc& font, double pixelSize);
QGlyphRun MakeGlyphRun(const QRawFont& raw, const CFontDesc& font, double advanceScale, std::string_view utf8);

// Forgets every font and run (at the application's end).
void Clear();

// On (the default), texts are kept; off, the painter context makes every text afresh, as it did
// before keeping them: tests draw both ways and compare the pixels.
void SetEnabled(bool enabled);
bool IsEnabled();

}  // namespace painter_text_cache
