#pragma once
// The drawing objects an enhanced metafile creates (pens, brushes, fonts), described by value,
// and the table that holds them by the metafile's object index.
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

// Pen styles (low four bits of a pen's style) and brush styles of the metafile format.
enum : std::uint32_t {
  kPenSolid = 0,
  kPenDash = 1,
  kPenDot = 2,
  kPenDashDot = 3,
  kPenDashDotDot = 4,
  kPenNull = 5,
  kPenInsideFrame = 6,
  kPenUserStyle = 7,
  kBrushSolid = 0,
  kBrushHollow = 1,
};

// A pen as the drawing code sees it: style, width in logical units, colour 0x00BBGGRR, and the dash
// entries of an extended pen (alternately dash and gap lengths, starting with a dash).
struct CMetafilePen {
  std::uint32_t style = kPenSolid;
  int width = 0;
  std::uint32_t colour = 0;
  std::vector<std::uint32_t> dashes;
  friend bool operator==(const CMetafilePen&, const CMetafilePen&) = default;
};

struct CMetafileBrush {
  std::uint32_t style = kBrushSolid;
  std::uint32_t colour = 0xFFFFFF;
  std::uint32_t hatch = 0;
  friend bool operator==(const CMetafileBrush&, const CMetafileBrush&) = default;
};

// A font description (the logical font of the metafile record). The face name is UTF-8.
struct CMetafileFont {
  int height = 0;  // > 0: cell height; < 0: character (em) height; 0: default size
  int width = 0;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int orientation = 0;
  int weight = 400;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  std::string faceName;
  friend bool operator==(const CMetafileFont&, const CMetafileFont&) = default;
};

// The text metrics of a font as a reference device measures them.
struct CMetafileTextMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  friend bool operator==(const CMetafileTextMetrics&, const CMetafileTextMetrics&) = default;
};

// Which dash style a pen's dash entries stand for: 0 without entries, 1-4 when they equal the
// dash table of the dash, dot, dash-dot or dash-dot-dot style exactly, else 7 (a user style).
int PenStyleFromDashPattern(std::span<const std::uint32_t> pattern);

// The metafile's objects by index; an entry may be empty.
class CMetafileGdiObjects {
 public:
  using Object = std::variant<std::monostate, CMetafilePen, CMetafileBrush, CMetafileFont>;

  virtual ~CMetafileGdiObjects() = default;

  // The table becomes count empty entries.
  void Resize(std::size_t count);
  std::size_t Size() const { return m_objects.size(); }
  // Replaces the object at the index; false when the index is outside the table.
  bool SetObject(std::uint32_t index, Object object);
  // The object at the index, or null when the index is outside the table or the entry is empty.
  const Object* GetObject(std::uint32_t index) const;
  bool DeleteObject(std::uint32_t index) { return SetObject(index, std::monostate{}); }

  bool CreatePen(std::uint32_t index, const CMetafilePen& pen) { return SetObject(index, pen); }
  // An extended pen is kept as an ordinary pen; see the definition for how its style is found.
  bool CreateExtPen(std::uint32_t index, std::uint32_t style, int width, std::uint32_t colour,
                    std::vector<std::uint32_t> dashes);
  bool CreateBrush(std::uint32_t index, const CMetafileBrush& brush) { return SetObject(index, brush); }
  bool CreateFont(std::uint32_t index, const CMetafileFont& font) { return SetObject(index, font); }

 private:
  std::vector<Object> m_objects;
};
