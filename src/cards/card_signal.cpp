#include "cards/card_signal.h"

#include <algorithm>

void CCardStage::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("STAGE").Int(m_stageNumber, 5).Int(m_nodeNumber, 5).ClampedInt(m_minimum, 5).Int(m_count, 5);
  writer.IntList(m_linkNumbers);
}

void CCardStage::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "STAGE");
  m_stageNumber = fields.Int(6, 5);
  m_nodeNumber = fields.Int(11, 5);
  m_minimum = fields.Int(16, 5);
  m_count = fields.Int(21, 5);
  m_linkNumbers = fields.IntList(26, m_count);
}

void CCardStageChangeValue::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin(m_tag).Int(m_nodeNumber, 5).Int(m_fromStage, 5).Int(m_toStage, 5).Int(m_linkNumber, 5);
  writer.ClampedInt(m_value, 5).Int(m_marker, 5);
}

void CCardStageChangeValue::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, m_tag);
  m_nodeNumber = fields.Int(6, 5);
  m_fromStage = fields.Int(11, 5);
  m_toStage = fields.Int(16, 5);
  m_linkNumber = fields.Int(21, 5);
  m_value = fields.Int(26, 5);
}

void CCardIntergreenValue::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin(m_tag).Int(m_nodeNumber, 5).Int(m_from, 5).Int(m_to, 5).ClampedInt(m_value, 5);
}

void CCardIntergreenValue::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, m_tag);
  m_nodeNumber = fields.Int(6, 5);
  m_from = fields.Int(11, 5);
  m_to = fields.Int(16, 5);
  m_value = fields.Int(21, 5);
}

void CCardPhasesRunningLink::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("PHRLI").Int(m_linkNumber, 5).Int(static_cast<long long>(m_phaseNumbers.size()), 5);
  writer.IntList(m_phaseNumbers);
}

void CCardPhasesRunningLink::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "PHRLI");
  m_linkNumber = fields.Int(6, 5);
  m_phaseNumbers = fields.IntList(16, fields.Int(11, 5));
}

void CCardStageSequence::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("STSEQ").Int(m_nodeNumber, 5).Int(static_cast<long long>(m_runs.size()), 5);
  writer.Flag(m_doubleCycled).ClampedInt(m_offset, 5);
  for (const Run& run : m_runs) writer.Int(run.stageNumber, 5).ClampedInt(run.length, 5);
}

void CCardStageSequence::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "STSEQ");
  m_nodeNumber = fields.Int(6, 5);
  m_count = fields.Int(11, 5);
  m_doubleCycled = fields.Flag(16, 5);
  m_offset = fields.Int(21, 5);
  m_runs.clear();
  // No more runs than the line holds: a larger count then differs from the runs read.
  const int runs = std::min(m_count, fields.FieldsOnLine(26, 10));
  if (runs > 0) m_runs.reserve(std::size_t(runs));
  for (int i = 0; i < runs; ++i) m_runs.push_back({fields.Int(26 + 10 * i, 5), fields.Int(31 + 10 * i, 5)});
}
