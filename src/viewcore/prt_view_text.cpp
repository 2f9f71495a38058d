/*
 * Chooses the print text a viewer shows, carries the reader's marks over to it, and prepares print
 * text for saving. BuildPrtViewText first settles the text and the stored number of its first
 * line, then shifts and filters the marks by that number. The other two functions keep no state
 * and can be called in any order.
 */
#include "viewcore/prt_view_text.h"

#include <algorithm>

#include "model/transyt_results.h"
#include "platform/text_encoding.h"

CPrtViewText BuildPrtViewText(const CTransytResult* result, int selectedSet, bool entireFile) {
  CPrtViewText shown;
  if (!HasTransytResults(result)) {
    shown.text = kNoTransytResultsText;
    return shown;
  }
  const CTransytResultSet* set = result->GetResultSet(selectedSet);
  int firstLine = 1;
  if (entireFile) {
    shown.text = result->GetPrtText();
  } else if (set != nullptr) {
    firstLine = set->GetFirstLine();
    shown.text = result->GetPrtLines(set->GetFirstLine(), set->GetLastLine());
  }
  // Without a set the reader's marks belong to no text.
  if (set == nullptr) return shown;
  // A last line without a newline still counts: "a\nb" gives 1 + 1 = 2 lines, "a\nb\n" gives 2 and
  // an empty text 0, which drops every mark.
  const int lines = static_cast<int>(std::count(shown.text.begin(), shown.text.end(), '\n')) +
                    (shown.text.empty() || shown.text.back() == '\n' ? 0 : 1);
  for (const CMarker& marker : result->Markers()) {
    const int d = marker.line - firstLine;
    if (d < 0 || d >= lines || (!marker.shadeLine && !marker.highlightColumns)) continue;
    shown.marks.push_back({d, marker.shadeLine, marker.highlightColumns, marker.firstColumn, marker.lastColumn});
  }
  return shown;
}

std::string ProposedPrtFileName(const std::string& documentPath, const std::string& documentTitle) {
  std::string name = documentPath.empty() ? documentTitle : documentPath;
  // Only a dot exactly four characters from the end is cut: "net.kvr" becomes "net", but
  // "net.json" ends up as "net.json.prt".
  if (name.size() > 3 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
  return name + ".prt";
}

std::string PrtFileBytes(const std::string& printText) {
  const std::string encoded = kelvor::Utf8ToCp1252(printText);
  std::string bytes;
  bytes.reserve(encoded.size() + encoded.size() / 40);
  for (char c : encoded) {
    // Dropping each CR and adding one before every LF gives the same bytes for LF and CR LF input.
    if (c == '\r') continue;
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
  return bytes;
}
