#pragma once
// The shared form of the cards that are a tag followed by free text from column 6 (SCHEM,
// KVERS, FLOGD). A line break in the text is written as a blank (CCardLineWriter::Text).
#include <string>
#include <string_view>

#include "cards/card.h"

// A card that is its tag followed by free text from column 6 (read as everything after the tag).
class CCardTaggedText : public CCard {
public:
  const std::string& GetText() const { return m_text; }
  // The line of such a card, for the writer that formats straight from the model.
  static void Format(CCardLineWriter& writer, std::string_view tag, std::string_view text) {
    writer.Begin(tag).Text(text);
  }

protected:
  CCardTaggedText(std::string_view tag, std::string text) : m_tag(tag), m_text(std::move(text)) {}
  CCardTaggedText(std::string_view tag, CCardStream& stream) : m_tag(tag) { Read(stream); }

  void FormatRecords(CCardLineWriter& writer) const override { Format(writer, m_tag, m_text); }
  void ParseRecord(const CCardFields& fields) override {
    ExpectTag(fields, m_tag);
    m_text = fields.Text(6);
  }

private:
  std::string_view m_tag;
  std::string m_text;
};
