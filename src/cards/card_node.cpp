#include "cards/card_node.h"

#include "model/preferences.h"

void CCardNode::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("NODE ").Int(m_number, 5).Int(m_linkCount, 5).IntList(m_linkNumbers);
}

void CCardNode::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "NODE ");
  m_number = fields.Int(6, 5);
  m_linkCount = fields.Int(11, 5);
  m_linkNumbers = fields.IntList(16, m_linkCount);
}

void CCardPoint::FormatRecords(CCardLineWriter& writer) const { Format(writer, m_positionSet, m_x, m_y); }

void CCardPoint::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "POINT");
  m_positionSet = fields.Flag(6, 5);
  const auto layout = CCardCoordinateLayout::Of(fields, 11);
  m_x = ReadCoordinate(fields, layout, 0);
  m_y = ReadCoordinate(fields, layout, 1);
}

namespace {

// The counts of a node record in schema 2.9, which has no phase, phase intergreen,
// phases-running-link or bonus green cards.
CNodeRecordCounts OlderSchemaCounts(CNodeRecordCounts counts) {
  counts.phaseCount = 0;
  counts.phaseIntergreenCount = 0;
  counts.phasesRunningLinkCount = 0;
  counts.bonusGreenCount = 0;
  return counts;
}

}  // namespace

CCardKelvorNode::CCardKelvorNode(int number, int linkCount, std::vector<int> linkNumbers,
                                 const CNodeRecordCounts& counts, const CCardPoint& point, bool olderSchema)
    : CCardNode(number, linkCount, std::move(linkNumbers)), m_point(point), m_counts(counts) {
  if (olderSchema) m_counts = OlderSchemaCounts(m_counts);
}

void CCardKelvorNode::FormatRecords(CCardLineWriter& writer) const {
  CCardNode::FormatRecords(writer);
  FormatEmbedded(m_point, writer);
  FormatCounts(writer, m_counts, false);
}

void CCardKelvorNode::FormatCounts(CCardLineWriter& writer, const CNodeRecordCounts& counts, bool olderSchema) {
  const CNodeRecordCounts c = olderSchema ? OlderSchemaCounts(counts) : counts;
  writer.Begin("KNODE").Int(c.stageCount, 5).Int(c.linkDelayCount, 5).Int(c.linkIntergreenCount, 5);
  writer.Flag(c.signalled).ClampedInt(c.diameter, 5).Int(c.phaseCount, 5).Int(c.phaseIntergreenCount, 5);
  writer.Int(c.phasesRunningLinkCount, 5).Int(c.bonusGreenCount, 5);
}

void CCardKelvorNode::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "KNODE");
  CNodeRecordCounts& c = m_counts;
  c.stageCount = fields.Int(6, 5);
  c.linkDelayCount = fields.Int(11, 5);
  c.linkIntergreenCount = fields.Int(16, 5);
  c.signalled = fields.Flag(21, 5);
  c.diameter = fields.IntIfPresent(26, 5, Preferences().DefNodeDiameter);
  c.phaseCount = fields.IntIfPresent(31, 5, 0);
  c.phaseIntergreenCount = fields.IntIfPresent(36, 5, 0);
  c.phasesRunningLinkCount = fields.IntIfPresent(41, 5, 0);
  c.bonusGreenCount = fields.IntIfPresent(46, 5, 0);
}
