/*
 * Turns signal cards into fixed-column lines and back, holding plain numbers only. The static
 * Format and FormatHead helpers lay out the fields, so that cards and the code writing straight
 * from the model produce the same lines. Each ParseRecord checks the tag, then reads from column
 * 6; a change to a helper's fields needs the same change there.
 */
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
  const auto f = fields.Fives<4>(6);
  m_stageNumber = f[0];
  m_nodeNumber = f[1];
  m_minimum = f[2];
  m_count = f[3];
  // The list starts right after the four fields: 6 + 4 x 5 = 26.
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
  // m_tag is set before the reading constructor calls Read, so this one parser can check for
  // either LDEL or LBNGR.
  ExpectTag(fields, m_tag);
  const auto f = fields.Fives<5>(6);
  m_nodeNumber = f[0];
  m_fromStage = f[1];
  m_toStage = f[2];
  m_linkNumber = f[3];
  m_value = f[4];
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
  const auto f = fields.Fives<4>(6);
  m_nodeNumber = f[0];
  m_from = f[1];
  m_to = f[2];
  m_value = f[3];
}

void CCardPhasesRunningLink::FormatRecords(CCardLineWriter& writer) const {
  FormatHead(writer, m_linkNumber, int(m_phaseNumbers.size())).IntList(m_phaseNumbers);
}

void CCardPhasesRunningLink::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "PHRLI");
  const auto f = fields.Fives<2>(6);
  m_linkNumber = f[0];
  // f[1] is not kept: the size of m_phaseNumbers supplies the count when the card is written.
  m_phaseNumbers = fields.IntList(16, f[1]);
}

void CCardStageSequence::FormatRecords(CCardLineWriter& writer) const {
  FormatHead(writer, m_nodeNumber, int(m_runs.size()), m_doubleCycled, m_offset);
  for (const Run& run : m_runs) FormatRun(writer, run.stageNumber, run.length);
}

void CCardStageSequence::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "STSEQ");
  const auto f = fields.Fives<4>(6);
  m_nodeNumber = f[0];
  // Kept as announced: with 5 announced and room for 3 on the line, m_runs gets 3, and
  // ReadStageSequences can tell from the difference that the card is corrupt.
  m_count = f[1];
  m_doubleCycled = f[2] != 0;
  m_offset = f[3];
  m_runs.clear();
  // No more runs than the line holds: a larger count then differs from the runs read.
  const int runs = std::min(m_count, fields.FieldsOnLine(26, 10));
  // A negative count must stop here, as the cast to size_t below would turn it into a huge size.
  if (runs <= 0) return;
  m_runs.resize(std::size_t(runs));
  // Each run is a stage and a length, two five-column fields: read sixteen at a time.
  constexpr int kChunk = 16;
  int values[kChunk];
  // kChunk is even, so no run is split between two reads. Ten runs are 20 fields: 16 from column
  // 26, then 4 from column 106.
  for (int first = 0; first < 2 * runs; first += kChunk) {
    const int count = std::min(kChunk, 2 * runs - first);
    fields.ReadFives(26 + 5 * first, count, values);
    for (int i = 0; i < count; i += 2) m_runs[std::size_t((first + i) / 2)] = {values[i], values[i + 1]};
  }
}
