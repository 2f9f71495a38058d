#pragma once
// TEXT: one of the eight project information texts, free text from column 6. Line breaks
// cannot stand inside a card line, so each CR LF pair of the text is stored as the single byte
// 0xAC and turned back into CR LF when read; a lone LF is stored the same way (it would
// otherwise split the line), so it reads back as CR LF. A lone CR is stored unchanged.
#include <string>
#include <vector>

#include "cards/card.h"

class CNetworkInformation;

class CCardKelvorText : public CCard {
public:
  // The stored marker of a line break.
  static constexpr char LineBreakMarker = '\xAC';

  explicit CCardKelvorText(std::string text) : m_text(std::move(text)) {}
  explicit CCardKelvorText(CCardStream& stream) { Read(stream); }

  // The text as UTF-8, line breaks as CR LF.
  const std::string& GetText() const { return m_text; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  std::string m_text;
};

// The texts of the network's information in the order a document stores them, a TEXT card each.
std::vector<std::string*> StoredInformationTexts(CNetworkInformation& info);
