#include "cards/card_link.h"

void CCardLink::Format(CCardLineWriter& writer, int number, int nodeNumber) {
  writer.Begin("LINK ").Int(number, 5).Int(nodeNumber, 5);
}

void CCardLink::FormatRecords(CCardLineWriter& writer) const { Format(writer, m_number, m_nodeNumber); }

void CCardLink::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "LINK ");
  m_number = fields.Int(6, 5);
  m_nodeNumber = fields.Int(11, 5);
}

void CCardVector::Format(CCardLineWriter& writer, bool positionSet, CDblPoint start, CDblPoint end) {
  writer.Begin("VECT ").Flag(positionSet).LongMarker();
  writer.LongCoordinate(start.x).LongCoordinate(start.y).LongCoordinate(end.x).LongCoordinate(end.y);
}

void CCardVector::FormatRecords(CCardLineWriter& writer) const { Format(writer, m_positionSet, m_start, m_end); }

void CCardVector::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "VECT ");
  m_positionSet = fields.Flag(6, 5);
  const auto layout = CCardCoordinateLayout::Of(fields, 11);
  m_start = CDblPoint{double(ReadCoordinate(fields, layout, 0)), double(ReadCoordinate(fields, layout, 1))};
  m_end = CDblPoint{double(ReadCoordinate(fields, layout, 2)), double(ReadCoordinate(fields, layout, 3))};
}

void CCardKelvorLink::FormatRecords(CCardLineWriter& writer) const {
  CCardLink::FormatRecords(writer);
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
  CLinkRecordValues& v = m_values;
  v.length = fields.Int(6, 5);
  v.stopWeight = fields.Int(11, 5);
  v.delayWeight = fields.Int(16, 5);
  v.platoonDispersion = fields.Int(21, 5);
  v.queueLimit = fields.Int(26, 5);
  v.queuePenalty = fields.Int(31, 5);
  v.ignoreInTotals = fields.Flag(36, 5);
  v.excludeIfNoGreen = fields.IntIfPresent(41, 5, 0) != 0;
}

void CCardMasterLink::FormatRecords(CCardLineWriter& writer) const {
  CCardKelvorLink::FormatRecords(writer);
  FormatMaster(writer, m_master);
}

void CCardMasterLink::FormatMaster(CCardLineWriter& writer, const CMasterLinkValues& m) {
  writer.Begin("MLINK").ClampedInt(m.saturationFlow, 5).Int(m.childCount, 5);
  writer.Flag(m.giveWay).Flag(m.flared).Flag(m.signal).Flag(m.bottleneck).Flag(m.pedestrian);
  writer.Int(m.masterPosition, 5);
}

void CCardMasterLink::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "MLINK");
  CMasterLinkValues& m = m_master;
  m.saturationFlow = fields.Int(6, 5);
  m.childCount = fields.Int(11, 5);
  m.giveWay = fields.Flag(16, 5);
  m.flared = fields.Flag(21, 5);
  m.signal = fields.Flag(26, 5);
  m.bottleneck = fields.Flag(31, 5);
  m.pedestrian = fields.IntIfPresent(36, 5, 0) != 0;
  m.masterPosition = fields.IntIfPresent(41, 5, 0);
}

void CCardChildLink::FormatRecords(CCardLineWriter& writer) const {
  CCardKelvorLink::FormatRecords(writer);
  FormatMaster(writer, m_masterNumber);
}

void CCardChildLink::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "CLINK");
  m_masterNumber = fields.Int(6, 5);
}
