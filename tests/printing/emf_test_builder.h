/*
 * Assembles an enhanced metafile in one growing byte vector and hands back the finished bytes for
 * a test to convert. The constructor writes the header, each drawing call appends one record, and
 * Finish adds the closing record and patches the totals. Begin and End frame a record between them
 * and share m_start, so one record must be closed before the next is begun. Drawing calls return
 * the builder itself and can be chained. Object indices and coordinates are not checked.
 */
#pragma once
// Builds small enhanced-metafile byte streams record by record for the tests, in the standard
// record layouts (little-endian, every record a multiple of four bytes).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CEmfTestBuilder {
 public:
  struct Pt {
    int x, y;
  };

  // bounds: the header's bounds rectangle (device units, inclusive).
  explicit CEmfTestBuilder(int left = 0, int top = 0, int right = 1000, int bottom = 1000,
                           std::uint16_t handles = 8) {
    // The header is framed like any other record, so its fields lie at fixed offsets: bounds at 8,
    // frame at 24, signature at 40, byte count at 48 and record count at 52. Finish relies on the
    // last two.
    Begin(1);
    Words({std::uint32_t(left), std::uint32_t(top), std::uint32_t(right), std::uint32_t(bottom)});
    // The frame counts hundredths of a millimetre. The device below has 2540 pixels over 254 mm,
    // so one pixel is ten hundredths and a right edge of 1000 becomes 10000, which is 100 mm.
    Words({0, 0, std::uint32_t(right * 10), std::uint32_t(bottom * 10)});  // frame
    Words({0x464D4520, 0x10000, 0, 0});  // signature, version, bytes, records (patched)
    // The count has to exceed the highest object index used, because index 0 belongs to the
    // metafile itself; the default of 8 leaves 1 to 7.
    Words({handles, 0, 0, 0});           // handles + reserved, description, palette
    Words({2540, 2540, 254, 254});       // device pixels, millimetres
    End();
  }

  // Any record: type and 32-bit words after the type and size.
  CEmfTestBuilder& Record(std::uint32_t type, std::initializer_list<std::uint32_t> words) {
    Begin(type);
    Words(words);
    End();
    return *this;
  }

  CEmfTestBuilder& SelectObject(std::uint32_t index) { return Record(37, {index}); }
  // The top bit marks a stock object: number 5 is written as 0x80000005 and cannot be mistaken for
  // index 5 of a created one.
  CEmfTestBuilder& SelectStock(std::uint32_t number) { return Record(37, {0x80000000u | number}); }
  CEmfTestBuilder& DeleteObject(std::uint32_t index) { return Record(40, {index}); }
  CEmfTestBuilder& CreatePen(std::uint32_t index, std::uint32_t style, int width, std::uint32_t colour) {
    return Record(38, {index, style, std::uint32_t(width), 0, colour});
  }
  CEmfTestBuilder& ExtCreatePen(std::uint32_t index, std::uint32_t style, int width, std::uint32_t colour,
                                std::vector<std::uint32_t> dashes = {}) {
    Begin(95);
    Words({index, 0, 0, 0, 0});  // no brush bitmap
    Words({style, std::uint32_t(width), 0, colour, 0, std::uint32_t(dashes.size())});
    // The dash lengths end the record, so its size varies: with {40, 10} it has 15 words, 60
    // bytes.
    for (std::uint32_t d : dashes) Word(d);
    End();
    return *this;
  }
  CEmfTestBuilder& CreateBrush(std::uint32_t index, std::uint32_t style, std::uint32_t colour) {
    return Record(39, {index, style, colour, 0});
  }
  CEmfTestBuilder& CreateFont(std::uint32_t index, int height, int escapement, std::string_view face = "Arial") {
    Begin(82);
    // Escapement is in tenths of a degree, 900 being a quarter turn. It is written twice because
    // the character orientation follows it in the font description.
    Words({index, std::uint32_t(height), 0, std::uint32_t(escapement), std::uint32_t(escapement), 400});
    Words({0, 0x04020007});  // italic..charset 0; out precision 7, clip 0, quality 2, pitch 4
    std::u16string name(32, u'\0');
    // Copying at most 31 characters leaves the closing zero of the fixed 32-unit field in place; a
    // longer name is cut.
    for (std::size_t i = 0; i < face.size() && i < 31; ++i) name[i] = static_cast<char16_t>(face[i]);
    Utf16(name);
    End();
    return *this;
  }
  CEmfTestBuilder& MoveTo(int x, int y) { return Record(27, {std::uint32_t(x), std::uint32_t(y)}); }
  CEmfTestBuilder& LineTo(int x, int y) { return Record(54, {std::uint32_t(x), std::uint32_t(y)}); }
  CEmfTestBuilder& Rectangle(int l, int t, int r, int b) { return Box(43, l, t, r, b); }
  CEmfTestBuilder& Ellipse(int l, int t, int r, int b) { return Box(42, l, t, r, b); }
  CEmfTestBuilder& SetTextAlign(std::uint32_t align) { return Record(22, {align}); }
  CEmfTestBuilder& SetTextColour(std::uint32_t colour) { return Record(24, {colour}); }
  CEmfTestBuilder& SetBkColour(std::uint32_t colour) { return Record(25, {colour}); }
  CEmfTestBuilder& SetBkMode(std::uint32_t mode) { return Record(18, {mode}); }
  CEmfTestBuilder& SetMapMode(std::uint32_t mode) { return Record(17, {mode}); }
  CEmfTestBuilder& SetWindowExt(int cx, int cy) { return Record(9, {std::uint32_t(cx), std::uint32_t(cy)}); }
  CEmfTestBuilder& SetWindowOrg(int x, int y) { return Record(10, {std::uint32_t(x), std::uint32_t(y)}); }
  CEmfTestBuilder& SetViewportExt(int cx, int cy) { return Record(11, {std::uint32_t(cx), std::uint32_t(cy)}); }
  CEmfTestBuilder& SetViewportOrg(int x, int y) { return Record(12, {std::uint32_t(x), std::uint32_t(y)}); }
  CEmfTestBuilder& SaveDC() { return Record(33, {}); }
  // A negative level counts back from the current state, so -1 undoes the latest SaveDC.
  CEmfTestBuilder& RestoreDC(int level) { return Record(34, {std::uint32_t(level)}); }
  CEmfTestBuilder& PatBlt(int x, int y, int w, int h, std::uint32_t rop = 0x00F00021) {
    Begin(76);
    Words({0, 0, 0, 0, std::uint32_t(x), std::uint32_t(y), std::uint32_t(w), std::uint32_t(h), rop, 0, 0});
    Words({0x3F800000, 0, 0, 0x3F800000, 0, 0});  // identity source transform
    Words({0, 0, 0, 0, 0, 0});                    // colour, usage, no bitmap
    End();
    return *this;
  }

  CEmfTestBuilder& Polyline16(std::initializer_list<Pt> points) { return Poly16(87, points); }
  CEmfTestBuilder& Polygon16(std::initializer_list<Pt> points) { return Poly16(86, points); }
  CEmfTestBuilder& PolyBezier16(std::initializer_list<Pt> points) { return Poly16(85, points); }
  CEmfTestBuilder& Polyline(std::initializer_list<Pt> points) { return Poly32(4, points); }
  CEmfTestBuilder& Polygon(std::initializer_list<Pt> points) { return Poly32(3, points); }

  // Text out with a UTF-16 string (ASCII and Latin-1 characters given as UTF-16 units).
  CEmfTestBuilder& TextOutW(int x, int y, std::u16string_view text, std::uint32_t options = 0,
                            Pt clipTopLeft = {0, 0}, Pt clipBottomRight = {0, 0}) {
    // The fixed part of a text record takes 76 bytes including type and size, so a field added
    // before the string would move this offset.
    const std::uint32_t stringOffset = 76;
    // Rounded up just as Pad does after the string: 7 characters are 14 bytes, stored as 16, which
    // puts the advances at 92. If the two differed, readers would take the advances from the wrong
    // place.
    const std::uint32_t stringBytes = static_cast<std::uint32_t>((text.size() * 2 + 3) / 4 * 4);
    Begin(84);
    Words({0, 0, std::uint32_t(-1), std::uint32_t(-1), 1, 0x3F800000, 0x3F800000});
    Words({std::uint32_t(x), std::uint32_t(y), std::uint32_t(text.size()), stringOffset, options});
    Words({std::uint32_t(clipTopLeft.x), std::uint32_t(clipTopLeft.y), std::uint32_t(clipBottomRight.x),
           std::uint32_t(clipBottomRight.y), stringOffset + stringBytes});
    Utf16(text);
    Pad();
    for (std::size_t i = 0; i < text.size(); ++i) Word(10);  // character advances
    End();
    return *this;
  }
  CEmfTestBuilder& TextOutA(int x, int y, std::string_view text) {
    const std::uint32_t stringOffset = 76;
    // One byte per character here: 5 characters are stored as 8 bytes and the advances begin at
    // 84.
    const std::uint32_t stringBytes = static_cast<std::uint32_t>((text.size() + 3) / 4 * 4);
    Begin(83);
    Words({0, 0, std::uint32_t(-1), std::uint32_t(-1), 1, 0x3F800000, 0x3F800000});
    Words({std::uint32_t(x), std::uint32_t(y), std::uint32_t(text.size()), stringOffset, 0});
    Words({0, 0, 0, 0, stringOffset + stringBytes});
    for (char c : text) m_bytes.push_back(static_cast<std::uint8_t>(c));
    Pad();
    for (std::size_t i = 0; i < text.size(); ++i) Word(10);
    End();
    return *this;
  }

  // Appends the end-of-file record and fills in the header's byte and record counts.
  std::vector<std::uint8_t> Finish() {
    // The last word repeats this record's own size, five words or 20 bytes. The record goes into
    // m_bytes itself, so Finish is called once, after the last drawing call.
    Record(14, {0, 16, 20});
    std::vector<std::uint8_t> out = m_bytes;
    Patch(out, 48, static_cast<std::uint32_t>(out.size()));
    // The count includes the header and the closing record, as End counted both.
    Patch(out, 52, m_records);
    return out;
  }

  // The four bytes from offset on must lie inside the vector; nothing checks that.
  static void Patch(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }

 private:
  void Begin(std::uint32_t type) {
    m_start = m_bytes.size();
    Word(type);
    Word(0);
  }
  void End() {
    // Padding comes before the size is taken, so the stored size leads exactly to the next record.
    Pad();
    const std::uint32_t size = static_cast<std::uint32_t>(m_bytes.size() - m_start);
    for (int i = 0; i < 4; ++i) m_bytes[m_start + 4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    ++m_records;
  }
  // Testing the whole vector's length is enough for a single record, because each record starts at
  // a multiple of four.
  void Pad() {
    while (m_bytes.size() % 4) m_bytes.push_back(0);
  }
  void Word(std::uint32_t w) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
  }
  void Words(std::initializer_list<std::uint32_t> words) {
    for (std::uint32_t w : words) Word(w);
  }
  void Utf16(std::u16string_view text) {
    for (char16_t c : text) {
      m_bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
      m_bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
  }
  CEmfTestBuilder& Box(std::uint32_t type, int l, int t, int r, int b) {
    return Record(type, {std::uint32_t(l), std::uint32_t(t), std::uint32_t(r), std::uint32_t(b)});
  }
  CEmfTestBuilder& Poly16(std::uint32_t type, std::initializer_list<Pt> points) {
    Begin(type);
    Words({0, 0, 0, 0, std::uint32_t(points.size())});
    // Two signed 16-bit halves with x in the low one: {-5, 3} becomes 0x0003FFFB. Coordinates
    // outside -32768 to 32767 lose their upper bits.
    for (const Pt& p : points) Word((std::uint32_t(p.x) & 0xFFFF) | (std::uint32_t(p.y) << 16));
    End();
    return *this;
  }
  CEmfTestBuilder& Poly32(std::uint32_t type, std::initializer_list<Pt> points) {
    Begin(type);
    Words({0, 0, 0, 0, std::uint32_t(points.size())});
    for (const Pt& p : points) Words({std::uint32_t(p.x), std::uint32_t(p.y)});
    End();
    return *this;
  }

  std::vector<std::uint8_t> m_bytes;
  std::size_t m_start = 0;
  std::uint32_t m_records = 0;
};
