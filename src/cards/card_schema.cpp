#include "cards/card_schema.h"

CDocumentSchemaVersion CDocumentSchemaVersion::Parse(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return {0, CCardFields::ParseInt(text)};
  return {CCardFields::ParseInt(text.substr(0, dot)), CCardFields::ParseInt(text.substr(dot + 1))};
}

void CCardSchema::FormatRecords(CCardLineWriter& writer) const { writer.Begin("SCHEM").Text(m_schema); }

void CCardSchema::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "SCHEM");
  m_schema = fields.Text(6);
}

void CCardVersion::FormatRecords(CCardLineWriter& writer) const { writer.Begin("KVERS").Text(m_version); }

void CCardVersion::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "KVERS");
  m_version = fields.Text(6);
}
