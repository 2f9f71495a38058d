/*
 * Formats and parses the lines that make up a link record. The classes are layered: each derived
 * FormatRecords calls its base first, so the shared LINK, VECT and KLINK lines precede the MLINK
 * or CLINK that ends the record. Reading follows the same order through the constructors, each
 * Read reaching the ParseRecord of the class under construction. The static formatters write a
 * line without a card object.
 */
#include "cards/card_link.h"

void CCardLink::Format(CCardLineWriter& writer, int number, int nodeNumber) {
  writer.Begin("LINK ").Int(number, 5).Int(nodeNumber, 5);
}

void CCardLink::FormatRecords(CCardLineWriter& writer) const { Format(writer, m_number, m_nodeNumber); }

void CCardLink::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "LINK ");
  const auto f = fields.Fives<2>(6);
  m_number = f[0];
  m_nodeNumber = f[1];
}

void CCardVector::Format(CCardLineWriter& writer, bool positionSet, CDblPoint start, CDblPoint end) {
  writer.Begin("VECT ").Flag(positionSet).LongMarker();
  writer.LongCoordinate(start.x).LongCoordinate(start.y).LongCoordinate(end.x).LongCoordinate(end.y);
}

void CCardVector::FormatRecords(CCardLineWriter& writer) const { Format(writer, m_positionSet, m_start, m_end); }

void CCardVector::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "VECT ");
  m_positionSet = fields.Flag(6, 5);
  // The position flag takes columns 6-10, so the long marker is looked for at 11 and not directly
  // after the tag.
  const auto layout = CCardCoordinateLayout::Of(fields, 11);
  const auto c = ReadCoordinates<4>(fields, layout);
  m_start = CDblPoint{double(c[0]), double(c[1])};
  m_end = CDblPoint{double(c[2]), double(c[3])};
}

void CCardKelvorLink::FormatRecords(CCardLineWriter& writer) const {
  CCardLink::FormatRecords(writer);
  // VECT has to stand between LINK and KLINK, because the constructor reads it there; GetChecksum
  // adds its checksum to the record's.
  FormatEmbedded(m_vector, writer);
  FormatValues(writer, m_values);
}

void CCardKelvorLink::FormatValues(CCardLineWriter& writer, const CLinkRecordValues& v) {
  writer.Begin("KLINK").ClampedInt(v.length, 5).ClampedInt(v.stopWeight, 5).ClampedInt(v.delayWeight, 5);
  writer.ClampedInt(v.platoonDispersion, 5).ClampedInt(v.queueLimit, 5).ClampedInt(v.queuePenalty, 5);
  writer.Flag(v.ignoreInTotals).Flag(v.excludeIfNoGreen);
}

void CCardKelvorLink::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "KLINK");
  std::array<int, 8> f{};  // the last field only when the line holds it whole
  fields.ReadFives(6, 7, f.data());
  fields.ReadWholeFives(41, 1, f.data() + 7);
  m_values = CLinkRecordValues{f[0], f[1], f[2], f[3], f[4], f[5], f[6] != 0, f[7] != 0};
}

void CCardMasterLink::FormatRecords(CCardLineWriter& writer) const {
  CCardKelvorLink::FormatRecords(writer);
  FormatMaster(writer, m_master);
}

void CCardMasterLink::FormatMaster(CCardLineWriter& writer, const CMasterLinkValues& m) {
  // Count and position use the refusing Int: a clamped count would no longer match the minor links
  // that follow.
  writer.Begin("MLINK").ClampedInt(m.saturationFlow, 5).Int(m.childCount, 5);
  writer.Flag(m.giveWay).Flag(m.flared).Flag(m.signal).Flag(m.bottleneck).Flag(m.pedestrian);
  writer.Int(m.masterPosition, 5);
}

void CCardMasterLink::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "MLINK");
  CMasterLinkValues& m = m_master;
  std::array<int, 8> f{};  // the last two fields only when the line holds them whole
  fields.ReadFives(6, 6, f.data());
  // A line that reaches column 40 but not 45 gives the pedestrian flag and leaves the master
  // position at its initial 0.
  fields.ReadWholeFives(36, 2, f.data() + 6);
  m.saturationFlow = f[0];
  m.childCount = f[1];
  m.giveWay = f[2] != 0;
  m.flared = f[3] != 0;
  m.signal = f[4] != 0;
  m.bottleneck = f[5] != 0;
  m.pedestrian = f[6] != 0;
  m.masterPosition = f[7];
}

void CCardChildLink::FormatRecords(CCardLineWriter& writer) const {
  CCardKelvorLink::FormatRecords(writer);
  FormatMaster(writer, m_masterNumber);
}

void CCardChildLink::ParseRecord(const CCardFields& fields) {
  // The base constructors have already consumed LINK, VECT and KLINK, so this line has to be the
  // CLINK one.
  ExpectTag(fields, "CLINK");
  m_masterNumber = fields.Int(6, 5);
}
