#pragma once
// Helpers of the report tests: the report-wide defaults a generated report starts from, small
// metafiles with a chosen frame, and an RTF checker that reads back every file the writer
// writes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report_document.h"
#include "reports/report_generator.h"

namespace report_test {

// The defaults a generated report gives its document (the generator's own).
inline void ApplyDefaults(CReportDocument& document) { ApplyReportDefaults(document); }

// The whole file, line by line, of an A4 report titled T with no fragments: the defaults, the
// title 14 pt and centred, one empty paragraph.
inline std::vector<std::string> EmptyReportLines() {
  const std::string tabs = "\\tx1440\\tx2880\\tx4320\\tx5760\\tx7200\\tx8640";
  return {
      "{\\rtf\\ansi\\deff0",
      "{\\fonttbl{\\f0\\fnil ;}",
      "{\\f1\\fswiss\\fprq2 Arial ;}",
      "}",
      "{\\colortbl ;",
      "\\red0\\green0\\blue0 ;",
      "\\red255\\green255\\blue255 ;",
      "}",
      "\\paperw11908\\paperh16833\\margl1440\\margr1440\\margt1440\\margb1440\\sectd\\paperw11908\\paperh16833"
      "\\pard\\qc" + tabs + "\\f1\\b0\\i0\\strike0\\ul0\\fs28\\cf1 T\\par",
      "\\pard\\ql" + tabs + "\\par",
      "}",
  };
}

// An enhanced metafile of `size` bytes whose header has the frame (left, top, right, bottom) in
// hundredths of a millimetre, followed by an end-of-file record and zero bytes. At least 108.
inline std::vector<std::uint8_t> MakeMetafile(int left, int top, int right, int bottom, std::size_t size = 108) {
  std::vector<std::uint8_t> bytes(size, 0);
  auto put = [&](std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = std::uint8_t(value >> (8 * i));
  };
  put(0, 1);    // header record
  put(4, 88);   // its size
  put(24, std::uint32_t(left));
  put(28, std::uint32_t(top));
  put(32, std::uint32_t(right));
  put(36, std::uint32_t(bottom));
  put(40, 0x464D4520u);  // " EMF"
  put(44, 0x10000);
  put(48, std::uint32_t(size));  // total bytes
  put(52, 2);                    // records
  put(56, 1);                    // handles
  put(88, 14);  // end of file
  put(92, 20);
  put(100, 16);
  return bytes;
}

// The file's lines, split at CR LF (the last line has no line end).
inline std::vector<std::string> Lines(std::string_view rtf) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = rtf.find("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(rtf.substr(start));
      return lines;
    }
    lines.emplace_back(rtf.substr(start, end - start));
    start = end + 2;
  }
}

// Reads an RTF file as the writer writes it and checks it: one balanced top group that ends the
// file, lines ended by CR LF, only the control words and symbols the writer knows, font and
// colour numbers that are in the file's tables, picture data in lines of 80 lower-case hex
// digits (the last line shorter).
inline ::testing::AssertionResult CheckRtf(std::string_view rtf) {
  static const std::set<std::string> kWords = {
      "rtf", "ansi", "deff", "fonttbl", "f", "fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor", "fprq",
      "colortbl", "red", "green", "blue", "paperw", "paperh", "margl", "margr", "margt", "margb", "sect", "sectd",
      "lndscpsxn", "header", "footer", "pard", "intbl", "keepn", "sa", "ql", "qr", "qc", "qj", "tqr", "tqc", "tx", "par", "b", "i",
      "strike", "ul", "fs", "cf", "chdate", "chdpl", "chtime", "chpgn", "sectnum", "cell", "row", "page", "line",
      "tab", "field", "fldinst", "fldrslt", "pict", "emfblip", "picw", "pich", "picscalex", "picscaley",
      "picwgoal", "pichgoal", "trowd", "trql", "trqr", "trqc", "trgaph", "trhdr", "trautofit", "trpaddl",
      "trpaddfl", "trpaddr", "trpaddfr", "trpaddt", "trpaddft", "trpaddb", "trpaddfb", "clvertalt", "clvertalb",
      "clvertalc", "clcbpat", "clmrg", "clmgf", "clvmrg", "clvmgf", "clbrdrt", "clbrdrb", "clbrdrl", "clbrdrr",
      "brdroutset", "brdrw", "clftsWidth", "cellx"};
  auto fail = [&](std::size_t at, const std::string& what) {
    return ::testing::AssertionFailure() << what << " at byte " << at << ": \""
                                         << std::string(rtf.substr(at > 20 ? at - 20 : 0, 60)) << "\"";
  };
  if (rtf.substr(0, 18) != "{\\rtf\\ansi\\deff0\r\n") return fail(0, "the file does not start with the header");

  struct Use {
    std::string word;
    int value;
    std::size_t at;
  };
  std::vector<Use> uses;  // \f, \cf and \clcbpat outside the tables
  std::set<int> fonts;
  int colours = 0;
  int depth = 0;
  int fontTableDepth = -1, colourTableDepth = -1, pictureDepth = -1;
  std::size_t colourTableStart = 0, pictureDataStart = std::string_view::npos;

  std::size_t i = 0;
  while (i < rtf.size()) {
    const char ch = rtf[i];
    if (ch == '{') {
      if (pictureDepth >= 0) return fail(i, "a group inside a picture");
      ++depth;
      ++i;
    } else if (ch == '}') {
      if (depth == pictureDepth) {
        // The data: lines of 80 lower-case hex digits, the last one shorter, each ended by CR LF.
        if (pictureDataStart == std::string_view::npos) return fail(i, "a picture without its goal size");
        const std::vector<std::string> lines = Lines(rtf.substr(pictureDataStart, i - pictureDataStart));
        if (lines.size() < 2 || !lines.back().empty()) return fail(i, "picture data not ended by a line end");
        for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
          const bool last = k + 2 == lines.size();
          if (last ? lines[k].size() >= 80 : lines[k].size() != 80) return fail(i, "a picture data line of the wrong length");
          if (lines[k].size() % 2 != 0 || lines[k].find_first_not_of("0123456789abcdef") != std::string::npos) {
            return fail(i, "picture data that is not lower-case hex bytes");
          }
        }
        pictureDepth = -1;
        pictureDataStart = std::string_view::npos;
      }
      if (depth == fontTableDepth) fontTableDepth = -1;
      if (depth == colourTableDepth) {
        const std::string_view table = rtf.substr(colourTableStart, i - colourTableStart);
        for (char c : table) colours += c == ';';
        colourTableDepth = -1;
      }
      if (--depth < 0) return fail(i, "a closing brace without its group");
      if (depth == 0 && i + 1 != rtf.size()) return fail(i, "text after the document's group");
      ++i;
    } else if (ch == '\r') {
      if (i + 1 >= rtf.size() || rtf[i + 1] != '\n') return fail(i, "a carriage return without line feed");
      i += 2;
    } else if (ch == '\n') {
      return fail(i, "a line feed without carriage return");
    } else if (ch == '\\') {
      if (i + 1 >= rtf.size()) return fail(i, "a backslash at the end");
      const char next = rtf[i + 1];
      if (std::isalpha(static_cast<unsigned char>(next))) {
        std::size_t j = i + 1;
        while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
        const std::string word(rtf.substr(i + 1, j - i - 1));
        std::size_t k = j;
        if (k < rtf.size() && rtf[k] == '-') ++k;
        while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k]))) ++k;
        const bool hasValue = k > j;
        const int value = hasValue ? std::stoi(std::string(rtf.substr(j, k - j))) : 0;
        if (kWords.count(word) == 0) return fail(i, "an unknown control word \\" + word);
        if (pictureDataStart != std::string_view::npos) return fail(i, "a control word inside picture data");
        if (word == "fonttbl") fontTableDepth = depth;
        if (word == "colortbl") {
          colourTableDepth = depth;
          colourTableStart = k;
        }
        if (word == "pict") pictureDepth = depth;
        if (word == "f" && fontTableDepth >= 0) {
          if (!hasValue || !fonts.insert(value).second) return fail(i, "a font number given twice");
        } else if (word == "f" || word == "cf" || word == "clcbpat") {
          uses.push_back({word, value, i});
        }
        i = k;
        if (i < rtf.size() && rtf[i] == ' ') ++i;  // the delimiter
        if (word == "pichgoal") pictureDataStart = i;
      } else if (next == '\\' || next == '{' || next == '}' || next == '*') {
        i += 2;
      } else {
        return fail(i, std::string("an unknown control symbol \\") + next);
      }
    } else {
      ++i;
    }
  }
  if (depth != 0) return fail(rtf.size(), "unbalanced groups");
  for (int n = 0; n < int(fonts.size()); ++n)
    if (fonts.count(n) == 0) return fail(0, "the font table is not numbered 0, 1, 2, ...");
  for (const Use& use : uses) {
    const int limit = use.word == "f" ? int(fonts.size()) : colours;
    if (use.value < 0 || use.value >= limit) {
      return fail(use.at, "\\" + use.word + std::to_string(use.value) + " is not in its table");
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace report_test
