/*
 * Turns a node's values into its NODE, POINT and KNODE lines and back. CCardKelvorNode writes all
 * three in one pass, but reads them one at a time as its constructor builds the base, then the
 * embedded point, then runs its own Read, so the written order must match that sequence.
 * kKnodeFields drives both directions of KNODE, which keeps its columns in step.
 */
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
  // The count has to be read first, as it sets how far the list runs: 3 links take columns 16 to
  // 30.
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

// Lines of older versions end sooner: the first four fields are always there, the others are read
// only whole.
constexpr int kKnodeAlwaysThere = 4;

}  // namespace

void CCardKelvorNode::FormatRecords(CCardLineWriter& writer) const {
  CCardNode::FormatRecords(writer);
  FormatEmbedded(m_point, writer);
  FormatCounts(writer, m_counts);
}

void CCardKelvorNode::FormatCounts(CCardLineWriter& writer, const CNodeRecordCounts& c) {
  writer.Begin("KNODE");
  for (const CKnodeField& field : kKnodeFields) {
    // The flag is tested first because a flag entry's count pointer is null.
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
  // Set before the optional fields are read, so a line ending at column 25 keeps the default and
  // one reaching column 30 overwrites it.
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
