#include "cards/card_node.h"

#include "model/preferences.h"

void CCardNode::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("NODE ").Int(m_number, 5).Int(m_linkCount, 5).IntList(m_linkNumbers);
}

void CCardNode::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "NODE ");
  const auto f = fields.Fives<2>(6);
  m_number = f[0];
  m_linkCount = f[1];
  m_linkNumbers = fields.IntList(16, m_linkCount);
}

void CCardPoint::FormatRecords(CCardLineWriter& writer) const { Format(writer, m_positionSet, m_x, m_y); }

void CCardPoint::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "POINT");
  m_positionSet = fields.Flag(6, 5);
  const auto layout = CCardCoordinateLayout::Of(fields, 11);
  const auto c = ReadCoordinates<2>(fields, layout);
  m_x = c[0];
  m_y = c[1];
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
  // The fields from column 26 on only when the line holds them whole (older files end sooner).
  std::array<int, 9> f{};
  f[4] = fields.HasField(26, 5) ? 0 : Preferences().DefNodeDiameter;
  fields.ReadFives(6, 4, f.data());
  fields.ReadWholeFives(26, 5, f.data() + 4);
  c.stageCount = f[0];
  c.linkDelayCount = f[1];
  c.linkIntergreenCount = f[2];
  c.signalled = f[3] != 0;
  c.diameter = f[4];
  c.phaseCount = f[5];
  c.phaseIntergreenCount = f[6];
  c.phasesRunningLinkCount = f[7];
  c.bonusGreenCount = f[8];
}
