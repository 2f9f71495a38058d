#pragma once
// What the PRT viewer shows of a flow group's TRANSYT result: the whole stored print text or the
// lines of the selected result set, and the marks the print-file reader left on its lines (a
// shaded line, red columns), moved onto the lines of the text shown. Also the name its save
// dialog proposes.
#include <string>
#include <vector>

class CTransytResult;

inline constexpr const char* kNoTransytResultsText = "No TRANSYT results are available.";

struct CPrtTextMark {
  int line = 0;  // 0-based line of the text shown
  bool shadeLine = false;
  bool highlightColumns = false;
  int firstColumn = 0;  // 0-based columns of the line, first to last (exclusive)
  int lastColumn = 0;
};

struct CPrtViewText {
  std::string text;
  std::vector<CPrtTextMark> marks;
};

// The text: kNoTransytResultsText without results; the whole print text with entireFile; else
// the lines of result set selectedSet, or nothing when there is no such set. Marks follow the
// stored lines in both cases, the first line shown included; marks outside the text are dropped.
CPrtViewText BuildPrtViewText(const CTransytResult* result, int selectedSet, bool entireFile);

// The name the save dialog proposes: the document's path less a three-letter extension, or its
// title for a document never saved, followed by ".prt".
std::string ProposedPrtFileName(const std::string& documentPath, const std::string& documentTitle);

// The bytes of a ".prt" file: the text in Windows-1252 with every line ending CR LF.
std::string PrtFileBytes(const std::string& printText);
