/*
 * Converts diagram labels and the link text key box to and from card lines. Writing always uses
 * the long coordinate form. Reading asks CCardCoordinateLayout which form the line has and finds
 * the later fields from where the coordinates end.
 */
#include "cards/card_label.h"

#include "platform/text_encoding.h"

namespace {

constexpr int kLabelTextWidth = 50;

}  // namespace

void CCardLabel::FormatRecords(CCardLineWriter& writer) const {
  const CLabelValues& v = m_values;
  writer.Begin("LABEL").LongMarker();
  writer.LongCoordinate(v.start.x).LongCoordinate(v.start.y).LongCoordinate(v.end.x).LongCoordinate(v.end.y);
  writer.ClampedInt(v.height, 5).Int(v.colour, 10).PaddedText(v.text, kLabelTextWidth);
}

void CCardLabel::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "LABEL");
  const auto layout = CCardCoordinateLayout::Of(fields);
  CLabelValues& v = m_values;
  const auto c = ReadCoordinates<4>(fields, layout);
  v.start = CDblPoint{double(c[0]), double(c[1])};
  v.end = CDblPoint{double(c[2]), double(c[3])};
  // First column after the four coordinates: 51 in the long form, 26 in the older one.
  const int column = layout.After(4);
  v.height = fields.Int(column, 5);
  v.colour = fields.Int(column + 5, 10);
  // Trimming the view removes the padding and also blanks that ended the original text; an
  // all-blank field gives an empty text.
  std::string_view text = fields.Field(column + 15, kLabelTextWidth);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  v.text = kelvor::Cp1252ToUtf8(text);
}

void CCardLinkTextKeyGraphics::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("LTKEY").LongMarker();
  writer.ClampedInt(m_rect.left, 10).ClampedInt(m_rect.top, 10).ClampedInt(m_rect.right, 10).ClampedInt(m_rect.bottom, 10);
}

void CCardLinkTextKeyGraphics::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "LTKEY");
  const auto layout = CCardCoordinateLayout::Of(fields);
  // The edges are kept as read, even when left exceeds right.
  m_rect = CRect{layout.Read(fields, 0), layout.Read(fields, 1), layout.Read(fields, 2), layout.Read(fields, 3)};
}
