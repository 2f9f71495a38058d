/*
 * Turns the node list, the hill-climb list and a route into one line each and back. The count is
 * stored apart from the entries: writing puts it before them, and reading uses it to decide how
 * many groups to take.
 */
#include "cards/card_lists.h"
#include "cards/card_long_text.h"

#include <algorithm>

void CCardNodeList::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("NLIST").Int(m_count, 5);
  for (const Entry& entry : m_entries) writer.Int(entry.nodeNumber, 5).Flag(entry.groupWithNext);
}

void CCardNodeList::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "NLIST");
  m_count = fields.Int(6, 5);
  // Parsing appends, so entries left from an earlier read must go first.
  m_entries.clear();
  // No more entries than the line holds: a larger count then differs from the entries read.
  const int entries = std::min(m_count, fields.FieldsOnLine(11, 10));
  // Entry i = 2 has its node number at column 31 and its flag at column 36.
  for (int i = 0; i < entries; ++i) m_entries.push_back({fields.Int(11 + 10 * i, 5), fields.Flag(16 + 10 * i, 5)});
}

void CCardHillClimbList::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("HILCL").Flag(m_useDefaultIncrements).Flag(m_useHighestAccuracy).Int(m_count, 5);
  for (const Step& step : m_steps) writer.Int(step.increment, 5).Int(step.accuracy, 5);
}

void CCardHillClimbList::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "HILCL");
  m_useDefaultIncrements = fields.Flag(6, 5);
  m_useHighestAccuracy = fields.Flag(11, 5);
  m_count = fields.Int(16, 5);
  m_steps.clear();
  // With a count of 5 on a line holding 3 steps, 3 are read and m_count stays 5.
  const int steps = std::min(m_count, fields.FieldsOnLine(21, 10));
  for (int i = 0; i < steps; ++i) m_steps.push_back({fields.Int(21 + 10 * i, 5), fields.Int(26 + 10 * i, 5)});
}

void CCardRoute::Format(CCardLineWriter& writer, int position, int count, const std::vector<int>& linkNumbers,
                        const kelvor::CSharedText& name) {
  // The name has no width of its own, so it must come last.
  WriteLongText(writer.Begin("ROUTE").Int(position, 5).Int(count, 5).IntList(linkNumbers), name);
}

void CCardRoute::FormatRecords(CCardLineWriter& writer) const {
  Format(writer, m_position, m_count, m_linkNumbers, m_name);
}

void CCardRoute::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "ROUTE");
  m_position = fields.Int(6, 5);
  m_count = fields.Int(11, 5);
  // With a count of 3 the links start at columns 16, 21 and 26, and the name at 31.
  m_linkNumbers = fields.IntList(16, m_count);
  // A negative count reads no links; the name then starts right after the count.
  m_name = ReadLongText(fields, 16 + 5 * std::max(m_count, 0));
}
