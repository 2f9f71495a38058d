/*
 * Stores a project text as one card line in code page 1252, with a marker byte for each line
 * break, and restores it on reading.
 */
#include "cards/card_kelvor_text.h"

#include "model/kelvor_network.h"
#include "platform/text_encoding.h"

// The pointers refer to members of info, so they are usable only while it lives.
std::vector<std::string*> StoredInformationTexts(CNetworkInformation& info) {
  return {&info.m_projectName, &info.m_location, &info.m_spare,   &info.m_title,
          &info.m_notes,       &info.m_author,   &info.m_company, &info.m_address};
}

void CCardKelvorText::FormatRecords(CCardLineWriter& writer) const {
  // Encoding comes first because the marker is a single code page 1252 byte, which would be
  // malformed inside UTF-8 text.
  const std::string encoded = kelvor::Utf8ToCp1252(m_text);
  std::string stored;
  stored.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c == '\r' && i + 1 < encoded.size() && encoded[i + 1] == '\n') {
      stored += LineBreakMarker;
      ++i;
    } else if (c == '\n') {
      stored += LineBreakMarker;
    } else {
      stored += c;
    }
  }
  writer.Begin("TEXT ").Stored(stored);
}

void CCardKelvorText::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "TEXT ", "Cannot find TEXT  card");
  std::string restored;
  for (const char c : fields.StoredText(6)) {
    if (c == LineBreakMarker) restored += "\r\n";
    else restored += c;
  }
  m_text = kelvor::Cp1252ToUtf8(restored);
}
