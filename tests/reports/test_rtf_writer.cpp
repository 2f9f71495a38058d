// The RTF writer: the file's head, sections and pages, paragraphs and their inherited
// formatting, tables on their grid, fields, special characters and pictures. Every file written
// here is also read back by the test RTF checker.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/file_system.h"
#include "report_test_support.h"
#include "reports/report_rtf_writer.h"

using report_test::CheckRtf;
using report_test::Lines;

namespace {

// Tab stops in twips, one every inch (1440). A paragraph with tabs of its own writes those instead
// of this list, as the one with the text "c" does below.
constexpr const char* kTabs = "\\tx1440\\tx2880\\tx4320\\tx5760\\tx7200\\tx8640";
// Switches that are off are written out as \b0, \i0 and so on, so nothing carries over from the
// item before. \fs counts half points: 24 is 12 point.
constexpr const char* kCharacters = "\\f1\\b0\\i0\\strike0\\ul0\\fs24\\cf1";
// The sides come in the order top, bottom, left, right, and the comparisons below depend on it.
constexpr const char* kBorders =
    "\\clbrdrt\\brdroutset\\brdrw15\\clbrdrb\\brdroutset\\brdrw15\\clbrdrl\\brdroutset\\brdrw15"
    "\\clbrdrr\\brdroutset\\brdrw15";

// EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a value. A
// file the checker rejects fails the test, but the caller still gets the bytes to compare.
std::string Write(const CReportDocument& document) {
  std::string rtf = WriteReportRtf(document);
  EXPECT_TRUE(CheckRtf(rtf));
  return rtf;
}

// A document with the report-wide defaults, A4 unless told otherwise, and one portrait section.
struct CReport {
  CReportDocument document;
  CReportSection* section;
  explicit CReport(int paperSize = 0) {
    document.m_properties.GetDocumentProperties()->SetPaperSize(paperSize);
    report_test::ApplyDefaults(document);
    section = document.AddSection();
    // Landscape has to be set, even to false: a section that finds it set nowhere writes no paper
    // size, and Body() looks for \paperh after \sectd.
    section->m_properties.GetSectionProperties()->SetLandscape(false);
  }
  // What follows the section's words: the bodies, up to the final brace.
  std::string Body() const {
    const std::string rtf = Write(document);
    // The search starts at \sectd because the page words in front of it hold a \paperh too. 7 is
    // the length of "\paperh"; the loop then steps over the digits, such as 16833.
    std::size_t at = rtf.find("\\paperh", rtf.find("\\sectd")) + 7;
    while (std::isdigit(static_cast<unsigned char>(rtf[at]))) ++at;
    // The length is one short of the rest, which drops the document's final brace. A body that
    // ends in a line end therefore gives an empty last entry in Lines().
    return rtf.substr(at, rtf.size() - 1 - at);
  }
};

// The result starts with the mark itself and stops before the end mark, or runs to the end of the
// text if there is none. A missing start mark gives a readable message, so the comparison that
// fails shows what was not found.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t a = text.find(from);
  if (a == std::string::npos) return "<" + from + " not found>";
  const std::size_t b = text.find(to, a + from.size());
  return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

}  // namespace

TEST(RtfWriter, AReportWithATitleOnly) {
  CReport report;
  CReportParagraph* title = report.section->AddParagraph("T");
  title->m_properties.GetDataProperties()->SetFontSize(14);
  title->m_properties.GetParagraphProperties()->SetAlignment(2);
  report.section->AddParagraph();
  const std::string rtf = Write(report.document);
  // The whole file is compared here, head included, not just the bodies.
  EXPECT_EQ(Lines(rtf), report_test::EmptyReportLines());
}

TEST(RtfWriter, SectionsAndPaper) {
  struct Case {
    const char* name;
    int paper;
    bool landscape;
    const char* words;
  };
  // Landscape swaps width and height and adds \lndscpsxn. With an unknown paper number the size is
  // left out but the orientation stays; the closing brace in the expected words proves that
  // nothing follows it.
  const Case cases[] = {
      {"A4 portrait", 0, false, "\\sect\\sectd\\paperw11908\\paperh16833"},
      {"A4 landscape", 0, true, "\\sect\\sectd\\lndscpsxn\\paperw16833\\paperh11908"},
      {"A3 portrait", 1, false, "\\sect\\sectd\\paperw16833\\paperh23817"},
      {"A3 landscape", 1, true, "\\sect\\sectd\\lndscpsxn\\paperw23817\\paperh16833"},
      {"unknown paper", 5, true, "\\sect\\sectd\\lndscpsxn}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CReport report(c.paper);
    // The case is tried on a second section, since \sect stands only between sections. The first
    // one stays portrait, so the orientation must come from the section itself.
    report.document.AddSection()->m_properties.GetSectionProperties()->SetLandscape(c.landscape);
    const std::string rtf = Write(report.document);
    EXPECT_NE(rtf.find(c.words), std::string::npos) << rtf;
    // First and last find agree only if the break occurs once, as it should with two sections.
    EXPECT_EQ(rtf.find("\\sect\\sectd"), rtf.rfind("\\sect\\sectd"));
  }

  // One empty section: the page words, the section's words and the closing brace.
  CReport report;
  const std::string rtf = Write(report.document);
  EXPECT_EQ(Lines(rtf).back(),
            "\\paperw11908\\paperh16833\\margl1440\\margr1440\\margt1440\\margb1440\\sectd\\paperw11908\\paperh16833}");
  // No line end after the final brace; no section words when landscape is not set anywhere.
  CReportDocument bare;
  bare.AddSection();
  EXPECT_EQ(Lines(Write(bare)).back(), "\\sectd}");
}

TEST(RtfWriter, ParagraphsAndTheirInheritedFormatting) {
  CReport report;
  // Bold is set for the whole document and taken back by the first paragraph. Its texts say
  // nothing about bold and so get \b0, while the second paragraph gets \b from the document.
  report.document.m_properties.GetDataProperties()->SetBold(true);
  CReportParagraph* plain = report.section->AddParagraph();
  plain->m_properties.GetDataProperties()->SetBold(false);
  plain->m_properties.GetParagraphProperties()->SetAlignment(3);
  CReportDataText* text = plain->AddText("a");
  // Italic and red belong to this text alone: the text "b" after it must go back to \i0 and \cf1.
  // Red becomes \cf3, the next number after the two colours of the defaults.
  text->m_properties.GetDataProperties()->SetItalic(true);
  text->m_properties.GetDataProperties()->SetColor(RGB(255, 0, 0));
  plain->AddText("b");
  CReportParagraph* right = report.section->AddParagraph("c");
  // Positions are given in inches and written in twips: 0.5 x 1440 = 720. Kind 1 gives a right tab
  // (\tqr) and kind 2 a centred one (\tqc).
  right->m_properties.GetParagraphProperties()->AddTab(1, 0.5);
  right->m_properties.GetParagraphProperties()->AddTab(2, 1.0);
  // A font that is new to the report gets the next number in the font table, here \f2.
  right->m_properties.GetDataProperties()->SetFont("Courier New", 1, 0x30);
  right->m_properties.GetDataProperties()->SetUnderline(true);
  right->m_properties.GetDataProperties()->SetStrikeOut(true);
  right->m_properties.GetDataProperties()->SetFontSize(5);

  const std::vector<std::string> lines = Lines(report.Body());
  // Two paragraphs and the empty rest after the last line end.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\\pard\\qj" + std::string(kTabs) + "\\f1\\b0\\i\\strike0\\ul0\\fs24\\cf3 a\\f1\\b0\\i0\\strike0\\ul0\\fs24\\cf1 b\\par");
  EXPECT_EQ(lines[1], "\\pard\\ql\\tqr\\tx720\\tqc\\tx1440\\f2\\b\\i0\\strike\\ul\\fs10\\cf1 c\\par");

  // Items without any formatting are separated by one blank.
  CReportDocument bare;
  CReportParagraph* paragraph = bare.AddSection()->AddParagraph("one");
  paragraph->AddText("two");
  bare.AddSection()->AddParagraph();
  const std::vector<std::string> bareLines = Lines(Write(bare));
  // Counting from the end keeps the test free of the head's length: the last line is the closing
  // brace, the one before it the second section.
  EXPECT_EQ(bareLines[bareLines.size() - 3], "\\sectd\\pard one two\\par");
  EXPECT_EQ(bareLines[bareLines.size() - 2], "\\sect\\sectd\\pard\\par");
}

TEST(RtfWriter, TextIsEscapedAndWrittenInWindows1252) {
  CReportDocument document;
  // The last character, C5 82, is not in Windows-1252 and turns into one question mark, not one
  // for each of its bytes.
  document.AddSection()->AddParagraph("a\\b {c} \xC2\xA3" "5 \xE2\x82\xAC \xC5\x82");
  const std::string rtf = Write(document);
  EXPECT_NE(rtf.find("\\pard a\\\\b \\{c\\} \xA3" "5 \x80 ?\\par"), std::string::npos) << rtf;
}

TEST(RtfWriter, HeadersFootersSpecialCharactersAndFields) {
  CReportDocument document;
  CReportSection* section = document.AddSection();
  // No kind is set here, and the group comes out as \header; the footer has to ask for its kind.
  CReportHeaderFooter* header = section->AddHeaderFooter();
  CReportParagraph* line = header->AddParagraph("Page ");
  line->AddSpecialChar(kReportPageNumber);
  CReportHeaderFooter* footer = section->AddHeaderFooter();
  footer->SetKind(CReportHeaderFooter::kFooter);
  footer->AddParagraph("f");

  CReportParagraph* specials = section->AddParagraph();
  // Thirteen kinds give twelve words in the expected line, before the \par that ends the
  // paragraph, so not every kind writes one. The order of the words follows the numbers of the
  // kinds.
  for (int kind = 0; kind <= 12; ++kind) specials->AddSpecialChar(kind);
  CReportParagraph* fields = section->AddParagraph();
  // Kind 7 has no instruction name but is still written as a complete field with an empty
  // instruction.
  for (int kind = 0; kind <= 7; ++kind) fields->AddField(kind, "", "");
  CReportParagraph* date = section->AddParagraph();
  // The backslash of the format switch is text to RTF and is doubled in the file. The last
  // argument is what a reader shows until it updates the field.
  date->AddField(kReportFieldDate, "\\@ \"d MMMM yyyy\"", "1 May 2026");

  const std::vector<std::string> lines = Lines(Write(document));
  const std::vector<std::string> expected = {
      "\\sectd{\\header\\pard Page \\chpgn\\par",
      "}",
      "{\\footer\\pard f\\par",
      "}",
      "\\pard\\chdate\\chdpl\\chtime\\chpgn\\sectnum\\cell\\row\\par\\sect\\page\\line\\tab\\par",
      "\\pard{\\field{\\*\\fldinst FILENAME}{\\fldrslt}}{\\field{\\*\\fldinst FILENAME \\\\p}{\\fldrslt}}"
      "{\\field{\\*\\fldinst DATE}{\\fldrslt}}{\\field{\\*\\fldinst TIME}{\\fldrslt}}"
      "{\\field{\\*\\fldinst PRINTDATE}{\\fldrslt}}{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt}}"
      "{\\field{\\*\\fldinst PAGE}{\\fldrslt}}{\\field{\\*\\fldinst}{\\fldrslt}}\\par",
      "\\pard{\\field{\\*\\fldinst DATE \\\\@ \"d MMMM yyyy\"}{\\fldrslt 1 May 2026}}\\par",
      "}",
  };
  // Stops the test if there are too few lines, because the next statement would otherwise step
  // back past the start of the vector.
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - long(expected.size()), lines.end()), expected);
}

TEST(RtfWriter, TablesOnTheirGrid) {
  CReport report;
  CReportTable* table = report.section->AddTable();
  CReportTableRow* top = table->AddRow();
  // The header flag shows in two places: \trhdr in the row's definition and \keepn in each of its
  // paragraphs.
  top->m_properties.GetTableRowProperties()->SetHeader(true);
  CReportTableCell* wide = top->AddCell(2, 1);
  wide->AddParagraph("h");
  // The cell is defined again in the second row, with \clvmrg in place of \clvmgf. Its shading and
  // vertical alignment are repeated there, its paragraphs are not.
  CReportTableCell* tall = top->AddCell(1, 2);
  tall->m_properties.GetTableCellProperties()->SetShading(RGB(255, 0, 0));
  tall->m_properties.GetTableCellProperties()->SetVerticalAlignment(0);
  tall->AddParagraph("p");
  tall->AddParagraph("q");
  CReportTableRow* bottom = table->AddRow();
  bottom->AddCell(1, 1);  // no bodies
  bottom->AddCell(1, 1)->AddParagraph("r");

  const std::string row = std::string("\\trowd\\trqc\\trgaph75");
  const std::string padding = "\\trautofit1\\trpaddl75\\trpaddfl3\\trpaddr75\\trpaddfr3\\trpaddt75\\trpaddft3"
                              "\\trpaddb75\\trpaddfb3";
  const std::string para = "\\pard\\intbl\\ql" + std::string(kTabs) + kCharacters;
  // The heading row's paragraphs keep it with the row after it.
  const std::string heading = "\\pard\\intbl\\keepn\\ql" + std::string(kTabs) + kCharacters;
  // A row is written as its definition, one line for each of the three grid positions, then the
  // contents and \row. Each position needs its own \cell, so one covered by a span gets a bare
  // \cell. Inside a cell \par stands only between paragraphs: "p" has it, while "q" is ended by
  // \cell.
  const std::vector<std::string> expected = {
      row + "\\trhdr" + padding,
      "\\clvertalc\\clcbpat2\\clmgf" + std::string(kBorders) + "\\clftsWidth1\\cellx3009",
      "\\clvertalc\\clcbpat2\\clmrg" + std::string(kBorders) + "\\clftsWidth1\\cellx6018",
      "\\clvertalt\\clcbpat3\\clvmgf" + std::string(kBorders) + "\\clftsWidth1\\cellx9028",
      heading + " h",
      "\\cell",
      "\\cell",
      heading + " p\\par",
      heading + " q",
      "\\cell",
      "\\row",
      row + padding,
      "\\clvertalc\\clcbpat2" + std::string(kBorders) + "\\clftsWidth1\\cellx3009",
      "\\clvertalc\\clcbpat2" + std::string(kBorders) + "\\clftsWidth1\\cellx6018",
      "\\clvertalt\\clcbpat3\\clvmrg" + std::string(kBorders) + "\\clftsWidth1\\cellx9028",
      "\\cell",
      para + " r",
      "\\cell",
      "\\cell",
      "\\row",
      "",
  };
  EXPECT_EQ(Lines(report.Body()), expected);
}

TEST(RtfWriter, CellEdgesSpanThePrintableWidthOfThePage) {
  struct Case {
    bool landscape;
    int columns;
    std::vector<int> edges;
  };
  // Page width less both margins is 11908 - 2880 = 9028, and turned 16833 - 2880 = 13953. Each
  // edge is worked out from the full width and cut to a whole number: 9028 x 2 / 3 gives 6018 and
  // the last is exactly 9028, where adding up columns of 3009 would end at 9027.
  const Case cases[] = {
      {false, 3, {3009, 6018, 9028}},
      {true, 2, {6976, 13953}},  // the printable height of A4 across a turned page
      {false, 1, {9028}},
  };
  for (const Case& c : cases) {
    CReport report;
    report.section->m_properties.GetSectionProperties()->SetLandscape(c.landscape);
    CReportTableRow* row = report.section->AddTable()->AddRow();
    for (int i = 0; i < c.columns; ++i) row->AddCell(1, 1);
    const std::string rtf = Write(report.document);
    std::vector<int> edges;
    // 6 is the length of "\cellx"; stoi reads the digits after it and stops at the first other
    // character.
    for (std::size_t at = rtf.find("\\cellx"); at != std::string::npos; at = rtf.find("\\cellx", at + 1))
      edges.push_back(std::stoi(rtf.substr(at + 6)));
    EXPECT_EQ(edges, c.edges);
  }
}

TEST(RtfWriter, NestedTablesAreWrittenFlatWithTheirOwnFormatting) {
  CReport report;
  CReportTable* frame = report.section->AddTable();
  frame->AddRow()->AddCell(1, 1)->AddParagraph("heading");
  CReportTableCell* holder = frame->AddRow()->AddCell(1, 1);
  CReportTable* nested = holder->AddTable();
  // Both settings are made on the nested table only, so finding them at its cells shows that a
  // cell written on the outer grid still inherits from the table it came from.
  nested->m_properties.GetDataProperties()->SetFontSize(8);
  nested->m_properties.GetTableCellProperties()->SetShading(RGB(0, 255, 0));
  for (int r = 0; r < 2; ++r) {
    CReportTableRow* row = nested->AddRow();
    // Gives the letters a to f row by row; the last cell, r = 1 and c = 2, is 'f'.
    for (int c = 0; c < 3; ++c) row->AddCell(1, 1)->AddParagraph(std::string(1, char('a' + 3 * r + c)));
  }
  const std::string rtf = Write(report.document);
  // Counts plain substrings, so a short mark also matches longer words that begin with it. The
  // blank at the end of "\fs16\cf1 " keeps it to places where text follows.
  auto count = [&](const std::string& what) {
    int n = 0;
    for (std::size_t at = rtf.find(what); at != std::string::npos; at = rtf.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\\row"), 3);
  // Three rows of three positions: the heading row is widened to the nested table's three columns,
  // which gives it one \clmgf and two \clmrg.
  EXPECT_EQ(count("\\cellx"), 9);
  EXPECT_EQ(count("\\clmgf"), 1);
  EXPECT_EQ(count("\\clmrg"), 2);
  EXPECT_EQ(count("\\clcbpat3"), 6);       // the nested cells' shading
  EXPECT_EQ(count("\\fs16\\cf1 "), 6);          // and their text size
  EXPECT_EQ(count("\\fs24\\cf1 heading"), 1);   // the frame's heading keeps the report's
  EXPECT_NE(rtf.find("\\fs16\\cf1 f\r\n\\cell\r\n\\row"), std::string::npos);
}

TEST(RtfWriter, ATableThatCannotBeLaidOutIsLeftOut) {
  CReport report;
  report.section->AddParagraph("before");
  CReportTable* table = report.section->AddTable();
  table->AddRow()->AddCell(1, 1);
  table->AddRow()->AddCell(2, 1);  // wider than the table
  report.section->AddTable();      // no rows: nothing to write either
  report.section->AddParagraph("after");
  const std::vector<std::string> lines = Lines(report.Body());
  // The two paragraphs and the empty rest: neither table leaves even an empty line behind.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("before\\par"), std::string::npos);
  EXPECT_NE(lines[1].find("after\\par"), std::string::npos);
}

TEST(RtfWriter, PicturesAreSizedAsRequested) {
  struct Case {
    const char* name;
    bool landscape;
    // A plain function pointer is enough because the lambdas capture nothing; those with auto& are
    // instantiated for this parameter type.
    void (*set)(CReportDataEnhancedMetafileProperties&);
    const char* words;  // after \pict\emfblip\picw10000\pich5000
  };
  // Scales are percentages cut to whole numbers. Fitting leaves 1 cm (567 twips) of the printable
  // length free: (9028 - 567) / 5670 gives 149 for the width, (13953 - 567) / 2835 gives 472 for
  // the height and (13953 - 567) / 5670 gives 236 on a turned page. A single width or height
  // scales both ways, 2835 / 5670 = 50, while a full size replaces the goal and needs no scale.
  const Case cases[] = {
      {"natural size", false, [](auto&) {}, "\\picwgoal5670\\pichgoal2835"},
      {"fit to width", false, [](auto& e) { e.SetFitToWidth(true); },
       "\\picscalex149\\picscaley149\\picwgoal5670\\pichgoal2835"},
      {"fit to height", false, [](auto& e) { e.SetFitToHeight(true); },
       "\\picscalex472\\picscaley472\\picwgoal5670\\pichgoal2835"},
      {"fit to both", false, [](auto& e) { e.SetFitToWidth(true); e.SetFitToHeight(true); },
       "\\picscalex149\\picscaley149\\picscalex472\\picscaley472\\picwgoal5670\\pichgoal2835"},
      {"fit to width across a turned page", true, [](auto& e) { e.SetFitToWidth(true); },
       "\\picscalex236\\picscaley236\\picwgoal5670\\pichgoal2835"},
      {"fit to neither", false, [](auto& e) { e.SetFitToWidth(false); }, "\\picwgoal5670\\pichgoal2835"},
      // Room kept on the page for the lines around the picture: a turned page is too low for
      // the picture fitted to its width, which is made smaller both ways to end 1 cm above the
      // page's end (2835 x 1.99 <= 9028 - 2800 - 567); an upright page has room, and a picture
      // that is not fitted keeps its size.
      {"fit to width across a turned page, kept on its page", true,
       [](auto& e) { e.SetFitToWidth(true); e.SetPageReserve(2800); },
       "\\picscalex236\\picscaley236\\picscalex199\\picscaley199\\picwgoal5670\\pichgoal2835"},
      {"fit to width on an upright page with room", false,
       [](auto& e) { e.SetFitToWidth(true); e.SetPageReserve(2800); },
       "\\picscalex149\\picscaley149\\picwgoal5670\\pichgoal2835"},
      {"room kept but not fitted", true, [](auto& e) { e.SetScale({300, 300}); e.SetPageReserve(2800); },
       "\\picscalex300\\picscaley300\\picwgoal5670\\pichgoal2835"},
      {"width only", false, [](auto& e) { e.SetWidth(2835); }, "\\picscalex50\\picscaley50\\picwgoal5670\\pichgoal2835"},
      {"height only", false, [](auto& e) { e.SetHeight(5670); },
       "\\picscalex200\\picscaley200\\picwgoal5670\\pichgoal2835"},
      {"both sides", false, [](auto& e) { e.SetSize({1000, 2000}); }, "\\picwgoal1000\\pichgoal2000"},
      {"scale", false, [](auto& e) { e.SetScale({30, 40}); }, "\\picscalex30\\picscaley40\\picwgoal5670\\pichgoal2835"},
  };
  // The frame's edges are inclusive and in hundredths of a millimetre, so 0 to 9999 is 10000 units
  // or 10 cm. At 567 twips to the centimetre that is a goal of 5670 by 2835.
  const std::vector<std::uint8_t> metafile = report_test::MakeMetafile(0, 0, 9999, 4999);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CReport report;
    report.section->m_properties.GetSectionProperties()->SetLandscape(c.landscape);
    CReportDataEnhancedMetafile* picture = report.section->AddParagraph()->AddEnhancedMetafile(metafile);
    c.set(*picture->m_properties.GetEnhancedMetafileProperties());
    const std::string rtf = Write(report.document);
    // The blank ends the last control word before the hex data, so the comparison covers all the
    // picture's words and none of its bytes.
    EXPECT_EQ(Between(rtf, "{\\pict", " "), "{\\pict\\emfblip\\picw10000\\pich5000" + std::string(c.words));
  }
}

TEST(RtfWriter, PictureDataInLinesOf40Bytes) {
  struct Case {
    std::size_t bytes;
    std::vector<std::size_t> lines;  // digits per line
  };
  // Two digits a byte make 80 a line. 120 bytes fill three lines exactly and are followed by an
  // empty one, 121 leave one byte (2 digits) over, and 108 leave 28 bytes (56 digits).
  const Case cases[] = {{120, {80, 80, 80, 0}}, {121, {80, 80, 80, 2}}, {108, {80, 80, 56}}};
  for (const Case& c : cases) {
    CReportDocument document;
    document.AddSection()->AddParagraph()->AddEnhancedMetafile(report_test::MakeMetafile(0, 0, 99, 99, c.bytes));
    const std::string rtf = Write(document);
    // A frame of 100 units has a goal of 56 twips (56.7 cut). 12 is the length of the mark with
    // its blank, so the data starts at the first digit.
    const std::string data = Between(rtf, "\\pichgoal56 ", "}").substr(12);
    std::vector<std::size_t> lengths;
    for (const std::string& line : Lines(data)) lengths.push_back(line.size());
    // Only the empty entry behind the final line end goes; the empty line after 120 bytes stays
    // and is the 0 in its case.
    lengths.pop_back();  // after the last line end
    EXPECT_EQ(lengths, c.lines) << c.bytes;
    // The first 8 bytes of the metafile are two 32-bit numbers, low byte first: record type 1, the
    // header, and 0x58.
    EXPECT_EQ(data.substr(0, 16), "0100000058000000");
    EXPECT_NE(rtf.find("\r\n}\\par"), std::string::npos);
  }
}

// A picture in a table cell gets room below it (LibreOffice would cut off its foot); texts in
// cells and pictures outside tables get none.
TEST(RtfWriter, PicturesInTableCellsHaveRoomBelowThem) {
  CReport report;
  CReportTableRow* row = report.section->AddTable()->AddRow();
  row->AddCell(1, 1)->AddParagraph()->AddEnhancedMetafile(report_test::MakeMetafile(0, 0, 99, 99));
  row->AddCell(1, 1)->AddParagraph("text");
  report.section->AddParagraph()->AddEnhancedMetafile(report_test::MakeMetafile(0, 0, 99, 99));
  const std::string body = report.Body();
  // The place counts as well as the word: \sa150 belongs to the paragraph and comes after its
  // tabs, before the character formatting.
  EXPECT_NE(body.find("\\pard\\intbl\\ql" + std::string(kTabs) + "\\sa150" + kCharacters + "{\\pict"), std::string::npos)
      << body;
  EXPECT_NE(body.find("\\pard\\intbl\\ql" + std::string(kTabs) + kCharacters + " text"), std::string::npos) << body;
  // One occurrence in the whole body means that the picture outside the table has no such space.
  EXPECT_EQ(body.find("\\sa150"), body.rfind("\\sa150")) << body;
}

// Size is the difference of the frame's edges plus 1: 0 to 99 is 100, 0 to 0 is 1, and 0 to -5 is
// -4. A width of 1 is 0.567 twips, which is cut to 0.
TEST(RtfWriter, PicturesWithoutANaturalSizeAreLeftOut) {
  const std::vector<std::vector<std::uint8_t>> metafiles = {
      report_test::MakeMetafile(0, 0, 0, 99),   // frame 1 wide: goal width 0
      report_test::MakeMetafile(0, 0, 99, -5),  // negative height
      {1, 2, 3},                                // not a metafile: the item holds nothing
  };
  for (const auto& metafile : metafiles) {
    CReport report;
    CReportDataEnhancedMetafile* picture = report.section->AddParagraph()->AddEnhancedMetafile(metafile);
    // Fitting and a requested width both need the natural width as divisor, so a picture without
    // one has to be dropped before any scale is worked out.
    picture->m_properties.GetEnhancedMetafileProperties()->SetFitToWidth(true);
    picture->m_properties.GetEnhancedMetafileProperties()->SetWidth(1000);
    const std::string rtf = Write(report.document);
    EXPECT_EQ(rtf.find("\\pict"), std::string::npos);
    // Only the picture goes; its paragraph is still written and ended.
    EXPECT_NE(rtf.find(kCharacters + std::string("\\par")), std::string::npos);
  }
}

TEST(RtfWriter, WritesTheFileAtomically) {
  const std::filesystem::path folder = std::filesystem::path(KELVOR_BINARY_DIR) / "test-artefacts" / "reports";
  // Succeeds quietly if the folder is left from an earlier run.
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "rtf_writer_atomic.rtf").string();
  CReport report;
  report.section->AddParagraph("saved");
  ASSERT_TRUE(WriteReportRtfFile(report.document, path));
  std::string bytes;
  ASSERT_TRUE(kelvor::ReadWholeFile(path, bytes));
  // The file must hold the same bytes as the string writer gives, with no line end changed on the
  // way to disk.
  EXPECT_EQ(bytes, WriteReportRtf(report.document));
  // A missing folder is reported as a failure and not created.
  EXPECT_FALSE(WriteReportRtfFile(report.document, (folder / "no such folder" / "x.rtf").string()));
  std::remove(path.c_str());
}
