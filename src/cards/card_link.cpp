#include "cards/card_link.h"

void CCardLink::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("LINK ").Int(m_number, 5).Int(m_nodeNumber, 5);
}

void CCardLink::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "LINK ");
  m_number = fields.Int(6, 5);
  m_nodeNumber = fields.Int(11, 5);
}

void CCardVector::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("VECT ").Flag(m_positionSet).LongMarker();
  writer.LongCoordinate(m_start.x).LongCoordinate(m_start.y).LongCoordinate(m_end.x).LongCoordinate(m_end.y);
}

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
  const CLinkRecordValues& v = m_values;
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
  const CMasterLinkValues& m = m_master;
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
  writer.Begin("CLINK").Int(m_masterNumber, 5);
}

void CCardChildLink::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "CLINK");
  m_masterNumber = fields.Int(6, 5);
}
