#include "cards/card_signal.h"

#include <algorithm>

CCardLineWriter& CCardStage::FormatHead(CCardLineWriter& writer, int stageNumber, int nodeNumber, int minimum,
                                        int count) {
  return writer.Begin("STAGE").Int(stageNumber, 5).Int(nodeNumber, 5).ClampedInt(minimum, 5).Int(count, 5);
}

void CCardStage::FormatRecords(CCardLineWriter& writer) const {
  FormatHead(writer, m_stageNumber, m_nodeNumber, m_minimum, m_count).IntList(m_linkNumbers);
}

void CCardStage::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "STAGE");
  m_stageNumber = fields.Int(6, 5);
  m_nodeNumber = fields.Int(11, 5);
  m_minimum = fields.Int(16, 5);
  m_count = fields.Int(21, 5);
  m_linkNumbers = fields.IntList(26, m_count);
}

void CCardStageChangeValue::Format(CCardLineWriter& writer, std::string_view tag, int marker, int nodeNumber,
                                   int fromStage, int toStage, int linkNumber, int value) {
  writer.Begin(tag).Int(nodeNumber, 5).Int(fromStage, 5).Int(toStage, 5).Int(linkNumber, 5);
  writer.ClampedInt(value, 5).Int(marker, 5);
}

void CCardStageChangeValue::FormatRecords(CCardLineWriter& writer) const {
  Format(writer, m_tag, m_marker, m_nodeNumber, m_fromStage, m_toStage, m_linkNumber, m_value);
}

void CCardStageChangeValue::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, m_tag);
  m_nodeNumber = fields.Int(6, 5);
  m_fromStage = fields.Int(11, 5);
  m_toStage = fields.Int(16, 5);
  m_linkNumber = fields.Int(21, 5);
  m_value = fields.Int(26, 5);
}

void CCardIntergreenValue::Format(CCardLineWriter& writer, std::string_view tag, int nodeNumber, int from, int to,
                                  int value) {
  writer.Begin(tag).Int(nodeNumber, 5).Int(from, 5).Int(to, 5).ClampedInt(value, 5);
}

void CCardIntergreenValue::FormatRecords(CCardLineWriter& writer) const {
  Format(writer, m_tag, m_nodeNumber, m_from, m_to, m_value);
}

void CCardIntergreenValue::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, m_tag);
  m_nodeNumber = fields.Int(6, 5);
  m_from = fields.Int(11, 5);
  m_to = fields.Int(16, 5);
  m_value = fields.Int(21, 5);
}

void CCardPhasesRunningLink::FormatRecords(CCardLineWriter& writer) const {
  FormatHead(writer, m_linkNumber, int(m_phaseNumbers.size())).IntList(m_phaseNumbers);
}

void CCardPhasesRunningLink::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "PHRLI");
  m_linkNumber = fields.Int(6, 5);
  m_phaseNumbers = fields.IntList(16, fields.Int(11, 5));
}

void CCardStageSequence::FormatRecords(CCardLineWriter& writer) const {
  FormatHead(writer, m_nodeNumber, int(m_runs.size()), m_doubleCycled, m_offset);
  for (const Run& run : m_runs) FormatRun(writer, run.stageNumber, run.length);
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
