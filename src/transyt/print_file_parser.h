#pragma once
// Reading TRANSYT's print file (.PRT) into a CTransytResult: the TRANSYT version of the output,
// the result sets "Initial Settings" and "Final Settings" with their node, link, totals, route
// and fuel records, the PRT viewer's line markers and the print text itself. The same parser
// reads the print text stored in a document again after loading.
//
// TRANSYT's text files are read at fixed 0-based columns of the Windows-1252 bytes; column 0 is
// the printer's carriage-control column. Numbers follow the C atoi/atof rules but never depend
// on the locale.
#include "model/transyt_results.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelvor {

// Fixed-column fields of TRANSYT's text files. Columns first..last are inclusive; a shorter
// line gives a shorter or empty field.
namespace transyt_field {
std::string_view Text(std::string_view line, int first, int last);
// True when the field holds something other than leading blanks.
bool HasText(std::string_view line, int first, int last);
// Whole number by the atoi rules: leading blanks skipped, optional sign, digits up to the first
// other character; a blank or non-numeric field ("***", "---") is 0. Clamped to the int range.
int Integer(std::string_view line, int first, int last);
// Decimal by the atof rules, times multiplier and truncated toward zero; clamped to the int range.
int Scaled(std::string_view line, int first, int last, int multiplier);
// Decimal by the atof rules, times 10 and truncated toward zero (tenths).
int Tenths(std::string_view line, int first, int last);
// Decimal by the atof rules, plus 0.5 and truncated toward zero.
int Rounded(std::string_view line, int first, int last);
}  // namespace transyt_field

// The lines of one text, read forward with rewinding. Line ends CR LF and LF are accepted and
// not part of a line. Lines are the file's Windows-1252 bytes.
class CTransytTextLines {
public:
  explicit CTransytTextLines(std::string_view bytes);
  // Lines of text held in memory as UTF-8 (the stored print text).
  static CTransytTextLines FromUtf8(std::string_view text);

  bool Read(std::string& line);
  const std::string* Peek() const;  // the next line without reading it; null at the end
  void Rewind() { m_next = 0; }
  std::size_t Count() const { return m_lines.size(); }

private:
  std::vector<std::string> m_lines;
  std::size_t m_next = 0;
};

// The version a print text shows in its banner: 2 "T R A N S Y T 12", 1 "TRANSYT 11",
// 0 "TRANSYT, version 10", 3 none. Leaves the lines rewound.
int ReadTransytVersionBanner(CTransytTextLines& lines);

class CTransytPrintFileParser {
public:
  // network may be null: links then take no node from the model and add to no node sums.
  CTransytPrintFileParser(CTransytResult& result, const CTransytNetworkLookup* network);

  // Parses the whole text into the result, replacing its sets and markers (and, when the result
  // keeps print text, its print text). False when a result set was cut off by the end of the
  // text (a partial file); such a set is not kept.
  bool Parse(CTransytTextLines& lines);

private:
  enum class SetOutcome { Complete, EndOfText };
  enum class Step { Read, AtHeading, EndOfText };

  bool ReadLine(std::string& line);
  bool SkipLines(int count);
  bool FindLine(std::string_view heading);
  // The next line begins another result set: the current set ends before it.
  bool NextIsSetHeading() const;
  SetOutcome ReadResultSet(CTransytResultSet& set);
  // Reads the next line unless it is a set heading; FindBeforeHeading reads on to a line
  // holding text, stopping likewise.
  Step Next(std::string& line);
  Step FindBeforeHeading(std::string_view text, std::string& line);
  SetOutcome ReadTotals(CTransytResultSet& set);
  void ParseLinkLine(CTransytResultSet& set, const std::string& line);

  CTransytResult& m_result;
  const CTransytNetworkLookup* m_network;
  CTransytTextLines* m_lines = nullptr;
  int m_version = CTransytResult::UnknownVersion;
};

// Record readers of single print lines.
std::unique_ptr<CTransytNodeResult> ParseTransytNodeLine(std::string_view line);
void ParseTransytTotalsLine(std::string_view line, CTransytTotalsResult& totals);
void ParseTransytFuelLine(std::string_view line, CTransytFuelResult& fuel);

// Parses the result's stored print text again (after a document load): keep print text is off
// for the duration, so the text is neither emptied nor extended. Returns what Parse returns.
bool ReparseStoredPrt(CTransytResult& result, const CTransytNetworkLookup* network);

}  // namespace kelvor
