#pragma once
// What the tests of the report cards share: reading and writing reports as stored lines, and a
// stand-in option card factory that remembers the option lines it was given.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "reportbuilder/report_file_io.h"
#include "reports/report_definitions.h"

namespace report_file_test {

// The stored lines (CR LF taken off) written by `write` to a card output.
template <class Write>
std::vector<std::string> Lines(Write write) {
  std::string bytes;
  CCardOutputMemory output(bytes);
  write(output);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

// Stored lines joined as a file holds them.
inline std::string Bytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// An option card that only carries a reference field: "RFFAK" kind reference, read back into
// the factory's log.
class CFakeOptionCard : public CCardDerivedReportFragment {
public:
  CFakeOptionCard(std::vector<std::string>* applied, std::string line)
      : CCardDerivedReportFragment(nullptr), m_applied(applied), m_line(std::move(line)) {}
  CFakeOptionCard(std::vector<std::string>* applied, int kind, int reference)
      : CCardDerivedReportFragment(nullptr), m_applied(applied) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "RFFAK%5d%5d\n", kind, reference);
    m_line = buffer;
  }
  std::string GetLine() const override { return m_line; }
  void ApplyTo(CReportFragment*) const override { m_applied->push_back(m_line); }
  void ClearDocumentReferences() override { m_line = m_line.substr(0, 10) + "   -1\n"; }

private:
  std::vector<std::string>* m_applied;
  std::string m_line;
};

class CFakeOptionCards : public CCardDerivedReportFragmentAbstractFactory {
public:
  std::vector<std::string> applied;  // the option lines applied, in order
  int reference = 7;                 // what every card made from a fragment refers to

  CCardDerivedReportFragment* CreateCardFromFragment(int kind, CReportFragment*) override {
    return kind >= 0 && kind < kReportFragmentKindCount ? new CFakeOptionCard(&applied, kind, reference) : nullptr;
  }
  CCardDerivedReportFragment* CreateCardFromLine(int kind, const std::string& line) override {
    return kind >= 0 && kind < kReportFragmentKindCount ? new CFakeOptionCard(&applied, line) : nullptr;
  }
};

// Reads the document form of the lines into `definitions`; the error thrown, or -1.
inline int ReadDefinitions(const std::vector<std::string>& lines, CReportDefinitions& definitions,
                           CCardDerivedReportFragmentAbstractFactory& cards) {
  const std::string bytes = Bytes(lines);
  CCardStreamMemory stream(bytes);
  try {
    CReportFileReader(&stream, &definitions, &cards).ReadDefinitions();
  } catch (eFileError error) {
    return error;
  }
  return -1;
}

}  // namespace report_file_test
