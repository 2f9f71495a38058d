/*
 * Formats and parses the one-line cards that carry a link's flow group, give-way and flare data
 * and a connector's flow group. A formatter opens a line with a five-character tag and appends
 * five-column fields; its parser checks the tag, then picks the fields by column from 6 on.
 * Nothing on the line names a field, so both sides must keep the same order.
 */
#include "cards/card_link_data.h"

void CCardLinkFlowGroup::FormatRecords(CCardLineWriter& writer) const { Format(writer, m_values); }

void CCardLinkFlowGroup::Format(CCardLineWriter& writer, const CLinkFlowGroupValues& v) {
  // The bus flag, 0 or 1, always fits: every field is written as ClampedInt writes it.
  const int fields[8] = {v.totalFlow, v.uniformFlow, v.bus ? 1 : 0,     v.cruise,
                         v.busSpeed,  v.busStopTime, v.flowMultiplier, v.cruiseMultiplier};
  // The two spaces pad the tag to five characters, which puts the first field at column 6.
  writer.Begin("LFG  ").ClampedInts<5>(fields, 8);
}

void CCardLinkFlowGroup::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "LFG  ");
  const auto f = fields.Fives<8>(6);
  // Any non-zero bus field reads as true, so a 2 on the line is written back as 1.
  m_values = CLinkFlowGroupValues{f[0], f[1], f[2] != 0, f[3], f[4], f[5], f[6], f[7]};
}

void CCardLinkPriorityControl::FormatRecords(CCardLineWriter& writer) const {
  const CPriorityControlValues& v = m_values;
  // Int, not ClampedInt: a clamped link number would point at a different link.
  writer.Begin("PRCTL").Int(v.firstOpposingLink, 5).Int(v.secondOpposingLink, 5);
  writer.ClampedInt(v.percentGivingWayToFirst, 5).ClampedInt(v.coefficientA1, 5).ClampedInt(v.coefficientA2, 5);
  writer.ClampedInt(v.maximumOpposedFlow, 5);
}

void CCardLinkPriorityControl::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "PRCTL");
  const auto f = fields.Fives<6>(6);
  m_values = CPriorityControlValues{f[0], f[1], f[2], f[3], f[4], f[5]};
}

void CCardLinkFlaredControl::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("FLCTL");
  for (int flow : m_saturationFlows) writer.ClampedInt(flow, 5);
  for (int length : m_lengths) writer.ClampedInt(length, 5);
}

void CCardLinkFlaredControl::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "FLCTL");
  for (int i = 0; i < 3; ++i) {
    // For i = 2 the saturation flow is at column 16 and the length at column 31.
    m_saturationFlows[std::size_t(i)] = fields.Int(6 + 5 * i, 5);
    m_lengths[std::size_t(i)] = fields.IntIfPresent(21 + 5 * i, 5, 0);
  }
}

void CCardFlaredLinkFlowGroup::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("FLLFG");
  for (int length : m_lengths) writer.ClampedInt(length, 5);
}

void CCardFlaredLinkFlowGroup::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "FLLFG");
  for (int i = 0; i < 3; ++i) m_lengths[std::size_t(i)] = fields.Int(6 + 5 * i, 5);
}

void CCardLinkConnectorFlowGroup::FormatRecords(CCardLineWriter& writer) const { Format(writer, m_values); }

void CCardLinkConnectorFlowGroup::Format(CCardLineWriter& writer, const CLinkConnectorFlowGroupValues& v) {
  // The bus flag comes first here, while on the LFG card it is third.
  const int fields[5] = {v.bus ? 1 : 0, v.cruise, v.busSpeed, v.busStopTime, v.flow};
  writer.Begin("LCFG ").ClampedInts<5>(fields, 5);
}

void CCardLinkConnectorFlowGroup::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "LCFG ");
  const auto f = fields.Fives<5>(6);
  m_values = CLinkConnectorFlowGroupValues{f[0] != 0, f[1], f[2], f[3], f[4]};
}
