#pragma once
// The shared form of the cards that are a tag followed by free text from column 6 (SCHEM,
// KVERS, FLOGD). A line break in the text is written as a blank (CCardLineWriter::Text).
#include <string>
#include <string_view>

#include "cards/card.h"
#include "cards/card_long_text.h"

// A card that is its tag followed by free text from column 6 (read as everything after the tag).
class CCardTaggedText : public CCard {
public:
  const std::string& GetText() const { return m_text; }
  const kelvor::CSharedText& GetSharedText() const { return m_text; }
  // The line of such a card, for the writer that formats straight from the model (a text the
  // model shares may be kept by an undo snapshot rather than copied: card_long_text.h).
  static void Format(CCardLineWriter& writer, std::string_view tag, const std::string& text) {
    WriteLongText(writer.Begin(tag), std::string_view(text));
  }
  static void Format(CCardLineWriter& writer, std::string_view tag, const kelvor::CSharedText& text) {
    WriteLongText(writer.Begin(tag), text);
  }

protected:
  CCardTaggedText(std::string_view tag, kelvor::CSharedText text) : m_tag(tag), m_text(std::move(text)) {}
  CCardTaggedText(std::string_view tag, CCardStream& stream) : m_tag(tag) { Read(stream); }

  void FormatRecords(CCardLineWriter& writer) const override { Format(writer, m_tag, m_text); }
  void ParseRecord(const CCardFields& fields) override {
    ExpectTag(fields, m_tag);
    m_text = ReadLongText(fields, 6);
  }

private:
  std::string_view m_tag;
  kelvor::CSharedText m_text;
};
