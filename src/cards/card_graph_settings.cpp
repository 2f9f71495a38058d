/*
 * Formats and parses the graph settings cards. One template serves the four map cards: overloads
 * picked by the value type supply the width, the writing and the reading of a value, so the entry
 * loops stay the same for every type. The flow-profile card has its own fixed layout, and its
 * cycle count is range-checked only when the settings are applied.
 */
#include "cards/card_graph_settings.h"

namespace {

// Columns of one entry after its five-column key, and how each value is written and read.
constexpr int ValueWidth(int) { return 5; }
constexpr int ValueWidth(bool) { return 5; }
// Two ten-column numbers. ParseRecord steps by this width, so it has to equal what WriteValue
// emits for the type.
constexpr int ValueWidth(const CGraphScaleRange&) { return 20; }

void WriteValue(CCardLineWriter& writer, int value) { writer.ClampedInt(value, 5); }
void WriteValue(CCardLineWriter& writer, bool value) { writer.Flag(value); }
void WriteValue(CCardLineWriter& writer, const CGraphScaleRange& range) {
  writer.ClampedInt(range.minimum, 10).ClampedInt(range.maximum, 10);
}

void ReadValue(const CCardFields& fields, int column, int& value) { value = fields.Int(column, 5); }
void ReadValue(const CCardFields& fields, int column, bool& value) { value = fields.Flag(column, 5); }
void ReadValue(const CCardFields& fields, int column, CGraphScaleRange& range) {
  range = CGraphScaleRange{fields.Int(column, 10), fields.Int(column + 10, 10)};
}

}  // namespace

template <class Value>
void CCardGraphSettingsMap<Value>::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin(m_tag).Int(static_cast<long long>(m_map.size()), 5);
  for (const auto& [key, value] : m_map) {
    writer.Int(key, 5);
    WriteValue(writer, value);
  }
}

template <class Value>
void CCardGraphSettingsMap<Value>::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, m_tag);
  m_map.clear();
  const int count = fields.Int(6, 5);
  // 25 for an axis range, else 10: the second range entry has its key at column 36 and its minimum
  // at 41.
  const int entryWidth = 5 + ValueWidth(Value{});
  for (int i = 0; i < count; ++i) {
    const int column = 11 + i * entryWidth;
    Value value{};
    ReadValue(fields, column + 5, value);
    m_map.emplace(fields.Int(column, 5), value);  // the first entry of a key wins
  }
}

template class CCardGraphSettingsMap<int>;
template class CCardGraphSettingsMap<bool>;
template class CCardGraphSettingsMap<CGraphScaleRange>;

void CCardGraphFlowProfiles::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("GPFLP").Int(m_settings.profileCycles, 5).ClampedDecimal(m_settings.blockHeight, 22, 15);
  // The blanks fill columns 33-35, so the flag starts at 36, where the reader looks.
  writer.Stored("   ").Flag(m_settings.showMME);
}

void CCardGraphFlowProfiles::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "GPFLP");
  m_settings.profileCycles = fields.Int(6, 5);
  m_settings.blockHeight = fields.Decimal(11, 22);
  m_settings.showMME = fields.IntIfPresent(36, 5, 0) != 0;
}

void CCardGraphFlowProfiles::ApplyTo(CGraphFlowProfileSettings& target) const {
  target = m_settings;
  // Corrects the target only, and to 1 rather than the nearest bound: 11 becomes 1, while
  // GetSettings still returns 11.
  if (target.profileCycles < 1 || target.profileCycles > 10) target.profileCycles = 1;
}
