/*
 * Splits a schema text into major and minor integers, so that 2.13 ranks above 2.9.
 */
#include "cards/card_schema.h"

CDocumentSchemaVersion CDocumentSchemaVersion::Parse(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return {0, CCardFields::ParseInt(text)};
  return {CCardFields::ParseInt(text.substr(0, dot)), CCardFields::ParseInt(text.substr(dot + 1))};
}

