#pragma once
// GRAPH: one graph plot page, the link numbers of its four places (0 = empty place).
//
//   cols 6-10 top left, 11-15 top right, 16-20 bottom left, 21-25 bottom right
//
// The page holds link ids and the card numbers. There is no ApplyTo: the loader appends the
// page and puts the links it finds in their places. Overflow: link numbers are refused.
#include <array>

#include "cards/card.h"

class CGraphPlotPage;

class CCardGraphPage : public CCard {
public:
  using Places = std::array<int, 4>;

  explicit CCardGraphPage(const Places& linkNumbers) : m_links(linkNumbers) {}
  explicit CCardGraphPage(CCardStream& stream) { Read(stream); }
  // The number of the link in each place, 0 where the page shows none.
  explicit CCardGraphPage(const CGraphPlotPage& page);

  const Places& GetLinkNumbers() const { return m_links; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override {
    writer.Begin("GRAPH");
    for (int number : m_links) writer.Int(number, 5);
  }
  void ParseRecord(const CCardFields& fields) override {
    ExpectTag(fields, "GRAPH");
    for (int place = 0; place < 4; ++place) m_links[std::size_t(place)] = fields.Int(6 + 5 * place, 5);
  }

private:
  Places m_links{};
};
