/*
 * Packs and unpacks the FLOWG card: the colour becomes three five-column components, and the title
 * goes through the long-text helpers.
 */
#include "cards/card_flow_group.h"

#include "cards/card_long_text.h"

void CCardFlowGroup::Format(CCardLineWriter& writer, std::uint32_t colour, const kelvor::CSharedText& title) {
  writer.Begin("FLOWG").Int(colour & 0xFF, 5).Int((colour >> 8) & 0xFF, 5).Int((colour >> 16) & 0xFF, 5);
  WriteLongText(writer, title);
}

void CCardFlowGroup::FormatRecords(CCardLineWriter& writer) const { Format(writer, m_colour, m_title); }

void CCardFlowGroup::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "FLOWG");
  // Masking after the conversion keeps each component inside its own byte: -1 reads as 255.
  const auto component = [&fields](int column) { return std::uint32_t(fields.Int(column, 5)) & 0xFF; };
  m_colour = component(6) | component(11) << 8 | component(16) << 16;
  m_title = ReadLongText(fields, 21);
}
