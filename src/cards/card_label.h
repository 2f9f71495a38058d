#pragma once
// LABEL (one diagram label) and LTKEY (the link text key box). Both carry diagram
// coordinates, in the long form after the " LONG" marker, ten columns each, or in older files
// five columns each from column 6.
//
//   LABEL long:  11-50 start x, start y, end x, end y of the base line; 51-55 text height;
//                56-65 colour as a decimal integer; 66-115 text, padded to 50 columns
//         older: 6-25 the coordinates; 26-30 height; 31-40 colour; 41-90 text
//   LTKEY long:  11-50 left, top, right, bottom; older: 6-25
//
// The label text read is the 50 columns from its first column (fewer when the line ends
// earlier) without trailing blanks. These cards hold plain values; applying them to the label
// and the key box follows the model classes. Overflow: coordinates and the height are clamped
// with a warning; the colour always fits.
#include <string>

#include "cards/card.h"
#include "platform/geometry_types.h"

class CLabel;
class CLinkTextKeyGraphics;

struct CLabelValues {
  CDblPoint start;    // the base line, diagram units
  CDblPoint end;
  int height = 0;     // tenths of a millimetre
  int colour = 0;
  std::string text;
};

class CCardLabel : public CCard {
public:
  explicit CCardLabel(const CLabelValues& values) : m_values(values) {}
  explicit CCardLabel(CCardStream& stream) { Read(stream); }
  explicit CCardLabel(const CLabel& label);
  // The base line's start, then its end; the text and height through the label's setters
  // (trimmed, at most 50 characters, "(blank)" for none; height clamped into 10..1000); the
  // colour directly.
  void ApplyTo(CLabel& label) const;

  // Coordinates read back are whole numbers: they are written truncated toward zero.
  const CLabelValues& GetValues() const { return m_values; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  CLabelValues m_values;
};

class CCardLinkTextKeyGraphics : public CCard {
public:
  explicit CCardLinkTextKeyGraphics(const CRect& rect) : m_rect(rect) {}
  explicit CCardLinkTextKeyGraphics(CCardStream& stream) { Read(stream); }
  explicit CCardLinkTextKeyGraphics(const CLinkTextKeyGraphics& key);
  // Stores the rectangle, normalised.
  void ApplyTo(CLinkTextKeyGraphics& key) const;

  const CRect& GetRect() const { return m_rect; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  CRect m_rect;
};
