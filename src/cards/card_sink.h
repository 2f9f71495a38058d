#pragma once
// Writes a run of cards to an output through one line writer: their lines gather in one buffer
// that goes to the output in blocks of some tens of kilobytes, and each card's checksum is added
// to the integrity total as the card ends. Cards are either card objects (Put) or lines
// formatted straight from the model into Lines() and closed with EndCard, so the document writer
// builds no card object where one would only carry values to the line.
//
//   CCardSink sink(output, total);
//   sink.Put(CCardSchema(...));
//   CCardLinkFlowGroup::Format(sink.Lines(), values);
//   sink.EndCard();
//   sink.Flush();  // before anything else writes to the output, and at the end
//
// Nothing reaches the output before Flush or a full block: a card that throws
// (errCardFieldOverflow) leaves the output as the last block left it.
#include <cstddef>

#include "cards/card.h"
#include "cards/card_file_integrity.h"
#include "cards/card_output.h"

class CCardSink {
public:
  CCardSink(CCardOutput& output, CIntegrityTotal& total) : m_output(output), m_total(total), m_lines(output.Warnings) {
    m_lines.KeepLineStarts(false);
  }
  CCardSink(const CCardSink&) = delete;
  CCardSink& operator=(const CCardSink&) = delete;

  void Put(const CCard& card) {
    m_total.Add(card.AppendTo(m_lines));
    FlushIfFull();
  }
  // The writer that cards formatted straight from the model write into; EndCard ends each.
  CCardLineWriter& Lines() { return m_lines; }
  void EndCard() {
    m_total.Add(m_lines.EndCard());
    FlushIfFull();
  }
  // Hands the gathered lines to the output.
  void Flush() {
    if (m_lines.Size() == 0) return;
    m_output.WriteRecords(m_lines.Written());
    m_lines.Reset(m_output.Warnings);
  }
  CCardOutput& Output() { return m_output; }
  CIntegrityTotal& Total() { return m_total; }

private:
  static constexpr std::size_t kBlockBytes = 48 * 1024;
  void FlushIfFull() {
    if (m_lines.Size() >= kBlockBytes) Flush();
  }

  CCardOutput& m_output;
  CIntegrityTotal& m_total;
  CCardLineWriter m_lines;
};
