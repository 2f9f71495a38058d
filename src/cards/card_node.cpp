#include "cards/card_node.h"

#include <array>
#include <iterator>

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

using Counts = CNodeRecordCounts;

// One field of the KNODE line: a count, or the signalled flag; the diameter is clamped where the
// others are refused; the newer ones are written 0 in schema 2.9, which has none of their cards.
struct CKnodeField {
  int Counts::*count = nullptr;
  bool Counts::*flag = nullptr;
  bool clamped = false;
  bool newer = false;
};

// The KNODE line's fields, five columns each from column 6, in the line's order. Lines of older
// versions end sooner: the first four fields are always there, the others are read only whole.
constexpr CKnodeField kKnodeFields[] = {
    {.count = &Counts::stageCount},
    {.count = &Counts::linkDelayCount},
    {.count = &Counts::linkIntergreenCount},
    {.flag = &Counts::signalled},
    {.count = &Counts::diameter, .clamped = true},
    {.count = &Counts::phaseCount, .newer = true},
    {.count = &Counts::phaseIntergreenCount, .newer = true},
    {.count = &Counts::phasesRunningLinkCount, .newer = true},
    {.count = &Counts::bonusGreenCount, .newer = true},
};
constexpr int kKnodeAlwaysThere = 4;
constexpr int kKnodeDiameterField = 4;
static_assert(kKnodeFields[kKnodeDiameterField].count == &Counts::diameter);

// The counts of a node record in schema 2.9.
CNodeRecordCounts OlderSchemaCounts(CNodeRecordCounts counts) {
  for (const CKnodeField& field : kKnodeFields)
    if (field.newer) counts.*field.count = 0;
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
  writer.Begin("KNODE");
  for (const CKnodeField& field : kKnodeFields) {
    if (field.flag)
      writer.Flag(c.*field.flag);
    else if (field.clamped)
      writer.ClampedInt(c.*field.count, 5);
    else
      writer.Int(c.*field.count, 5);
  }
}

void CCardKelvorNode::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "KNODE");
  constexpr int count = int(std::size(kKnodeFields));
  std::array<int, count> f{};
  // A line without the diameter takes the program options' default.
  const int diameterColumn = 6 + 5 * kKnodeDiameterField;
  f[kKnodeDiameterField] = fields.HasField(diameterColumn, 5) ? 0 : Preferences().DefNodeDiameter;
  fields.ReadFives(6, kKnodeAlwaysThere, f.data());
  fields.ReadWholeFives(6 + 5 * kKnodeAlwaysThere, count - kKnodeAlwaysThere, f.data() + kKnodeAlwaysThere);
  for (int i = 0; i < count; ++i) {
    const CKnodeField& field = kKnodeFields[i];
    if (field.flag)
      m_counts.*field.flag = f[i] != 0;
    else
      m_counts.*field.count = f[i];
  }
}
