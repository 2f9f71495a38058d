// RTF files read by an independent reader: a report built by hand is written, converted to PDF by
// LibreOffice (headless, in a private profile under the build folder) and the PDF is checked with
// poppler's tools: pages and orientation, text, fonts, and where a picture's red frame lands.
// Skipped when LibreOffice is not installed (scripts/setup.sh installs it).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/emf_recorder.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "libreoffice_test_support.h"
#include "report_test_support.h"
#include "reports/report_rtf_writer.h"

namespace fs = std::filesystem;
using report_test::FindProgram;
using report_test::PageSizes;
using report_test::RunForOutput;

namespace {

// A picture of 100 mm by 50 mm in 0.1 mm units, outlined by a red frame 1 mm wide, with a cross
// and a text inside. The frame is filled without a pen, so that its outer edges are the edges of
// the metafile's frame.
std::vector<std::uint8_t> FramedPicture() {
  CEmfRecorder recorder("Report test picture");
  recorder.SetMapMode(MM_ANISOTROPIC);
  recorder.SetWindowExt(254, 254);
  recorder.SetViewportExt(96, 96);
  recorder.FillSolidRect(CRect{0, 0, 1000, 10}, RGB(255, 0, 0));
  recorder.FillSolidRect(CRect{0, 490, 1000, 500}, RGB(255, 0, 0));
  recorder.FillSolidRect(CRect{0, 0, 10, 500}, RGB(255, 0, 0));
  recorder.FillSolidRect(CRect{990, 0, 1000, 500}, RGB(255, 0, 0));
  CPen black(PS_SOLID, 3, RGB(0, 0, 0));
  recorder.SelectObject(black);
  recorder.MoveTo(100, 100);
  recorder.LineTo(900, 400);
  recorder.MoveTo(100, 400);
  recorder.LineTo(900, 100);
  CFontDesc font;
  font.height = 60;
  recorder.SelectObject(CFont(font));
  recorder.TextOut(420, 220, "Stage 1");
  return recorder.Close();
}

void AddHeader(CReportSection& section) {
  CReportParagraph* line = section.AddHeaderFooter()->AddParagraph("Sample report \xE2\x80\x93 ");
  line->AddField(kReportFieldDate, "\\@ \"d MMMM yyyy\"", "14 December 2026");
  line->AddText("\tPage ");
  line->AddSpecialChar(kReportPageNumber);
}

// Portrait, landscape and portrait sections: headings and text, a frame table with two heading
// rows over a nested 2 x 3 table, shaded cells, lines of 5-point Courier New; a landscape table;
// two pictures, one fitted to the width and one at half size.
void BuildSample(CReportDocument& document, const std::vector<std::uint8_t>& picture) {
  document.m_properties.GetDocumentProperties()->SetPaperSize(0);
  report_test::ApplyDefaults(document);

  CReportSection* first = document.AddSection();
  first->m_properties.GetSectionProperties()->SetLandscape(false);
  AddHeader(*first);
  CReportParagraph* title = first->AddParagraph("Junction 12 signal timings");
  title->m_properties.GetDataProperties()->SetFontSize(14);
  title->m_properties.GetParagraphProperties()->SetAlignment(2);
  first->AddParagraph();
  first->AddParagraph("Escapes: a\\b {c} and a price of \xC2\xA3" "5.");
  CReportParagraph* mixed = first->AddParagraph();
  mixed->AddText("Bold")->m_properties.GetDataProperties()->SetBold(true);
  mixed->AddText(" and ");
  CReportDataProperties& redItalic = *mixed->AddText("red italic")->m_properties.GetDataProperties();
  redItalic.SetItalic(true);
  redItalic.SetColor(RGB(192, 0, 0));
  mixed->AddText(" text.");
  first->AddParagraph();

  CReportTable* frame = first->AddTable();
  CReportTableRow* heading = frame->AddRow();
  heading->m_properties.GetTableRowProperties()->SetHeader(true);
  CReportTableCell* headingCell = heading->AddCell(1, 1);
  headingCell->m_properties.GetTableCellProperties()->SetShading(RGB(200, 220, 255));
  headingCell->AddParagraph("Flow group 1 results")->m_properties.GetDataProperties()->SetBold(true);
  CReportTableCell* subheading = frame->AddRow()->AddCell(1, 1);
  subheading->AddParagraph("Cycle time 90 s");
  CReportTable* results = frame->AddRow()->AddCell(1, 1)->AddTable();
  results->m_properties.GetDataProperties()->SetFontSize(10);
  const char* cells[2][3] = {{"Link", "Flow", "Delay"}, {"101", "600", "12.5"}};
  for (int r = 0; r < 2; ++r) {
    CReportTableRow* row = results->AddRow();
    for (int c = 0; c < 3; ++c) {
      CReportTableCell* cell = row->AddCell(1, 1);
      if (r == 0) cell->m_properties.GetTableCellProperties()->SetShading(RGB(230, 230, 230));
      cell->AddParagraph(cells[r][c]);
    }
  }
  first->AddParagraph();
  CReportProperties courier;
  courier.GetDataProperties()->SetFont("Courier New", 1, 0x30);
  courier.GetDataProperties()->SetFontSize(5);
  first->AddParagraphs(
      " LINK   FLOW   SAT   DELAY   STOPS\n"
      "  101    600   45%    12.5    8.1\n"
      "  102   1250   93%    41.0   22.7\n"
      "  103     80    7%     3.2    0.4",
      &courier);

  CReportSection* second = document.AddSection();
  second->m_properties.GetSectionProperties()->SetLandscape(true);
  AddHeader(*second);
  second->AddParagraph("A landscape page");
  CReportTableRow* wide = second->AddTable()->AddRow();
  for (int c = 0; c < 8; ++c) {
    CReportTableCell* cell = wide->AddCell(1, 1);
    if (c % 2 == 0) cell->m_properties.GetTableCellProperties()->SetShading(RGB(255, 255, 180));
    cell->AddParagraph("Stage " + std::to_string(c + 1));
  }

  CReportSection* third = document.AddSection();
  third->m_properties.GetSectionProperties()->SetLandscape(false);
  AddHeader(*third);
  third->AddParagraph("Pictures");
  third->AddParagraph()->AddEnhancedMetafile(picture)->m_properties.GetEnhancedMetafileProperties()->SetFitToWidth(true);
  third->AddParagraph();
  third->AddParagraph()->AddEnhancedMetafile(picture)->m_properties.GetEnhancedMetafileProperties()->SetScale({50, 50});
}

// A3 paper turned: one landscape section with a table.
void BuildA3(CReportDocument& document) {
  document.m_properties.GetDocumentProperties()->SetPaperSize(1);
  report_test::ApplyDefaults(document);
  CReportSection* section = document.AddSection();
  section->m_properties.GetSectionProperties()->SetLandscape(true);
  section->AddParagraph("An A3 page");
  CReportTableRow* row = section->AddTable()->AddRow();
  for (int c = 0; c < 4; ++c) row->AddCell(1, 1)->AddParagraph(std::to_string(c));
}

struct CBox {
  int left, top, right, bottom;  // pixels, inclusive
};

// The boxes of red pixels of a binary PPM image, one per band of rows that hold red.
std::vector<CBox> RedBoxes(const std::string& ppm) {
  std::istringstream in(ppm);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  in.get();
  if (magic != "P6" || maxValue != 255) return {};
  const std::size_t start = std::size_t(in.tellg());
  std::vector<CBox> boxes;
  bool inBand = false;
  for (int y = 0; y < height; ++y) {
    int left = width, right = -1;
    for (int x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + start + 3 * (std::size_t(y) * width + x));
      // Red, also where the edge of a red area only partly covers the pixel.
      if (p[0] - std::max(p[1], p[2]) > 60) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    if (right < 0) {
      inBand = false;
      continue;
    }
    if (!inBand) boxes.push_back({left, y, right, y});
    CBox& box = boxes.back();
    box.left = std::min(box.left, left);
    box.right = std::max(box.right, right);
    box.bottom = y;
    inBand = true;
  }
  return boxes;
}

}  // namespace

TEST(RtfLibreOffice, ConvertsTheSampleReport) {
  const std::string soffice = FindProgram("soffice");
  if (soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup.sh installs it";
  for (const char* tool : {"pdfinfo", "pdftotext", "pdffonts", "pdftoppm"}) {
    ASSERT_FALSE(FindProgram(tool).empty()) << tool << " is not installed (poppler-utils)";
  }

  const fs::path folder = fs::path(KELVOR_BINARY_DIR) / "test-artefacts" / "reports";
  fs::create_directories(folder);
  const std::vector<std::uint8_t> picture = FramedPicture();
  CReportDocument sample;
  BuildSample(sample, picture);
  CReportDocument a3;
  BuildA3(a3);
  const std::pair<const char*, const CReportDocument*> files[] = {{"rtf_writer_sample", &sample},
                                                                   {"rtf_writer_a3", &a3}};
  std::vector<std::string> rtfFiles;
  for (const auto& [name, document] : files) {
    const std::string rtf = WriteReportRtf(*document);
    ASSERT_TRUE(report_test::CheckRtf(rtf)) << name;
    ASSERT_TRUE(WriteReportRtfFile(*document, (folder / (std::string(name) + ".rtf")).string()));
    fs::remove(folder / (std::string(name) + ".pdf"));
    rtfFiles.push_back((folder / (std::string(name) + ".rtf")).string());
  }

  ASSERT_TRUE(report_test::ConvertToPdf(soffice, folder, rtfFiles));
  const fs::path pdf = folder / "rtf_writer_sample.pdf";
  const fs::path a3Pdf = folder / "rtf_writer_a3.pdf";
  ASSERT_TRUE(fs::exists(pdf) && fs::file_size(pdf) > 0) << "LibreOffice wrote no " << pdf;
  ASSERT_TRUE(fs::exists(a3Pdf) && fs::file_size(a3Pdf) > 0) << "LibreOffice wrote no " << a3Pdf;
  const fs::path scratch = folder / "tool-output.txt";

  // Three A4 pages, the second turned.
  const std::string info = RunForOutput({"pdfinfo", "-f", "1", "-l", "9", pdf.string()}, scratch);
  const std::size_t pagesAt = info.find("Pages:");
  ASSERT_NE(pagesAt, std::string::npos) << info;
  EXPECT_EQ(std::atoi(info.c_str() + pagesAt + 6), 3) << info;
  const auto sizes = PageSizes(info);
  ASSERT_EQ(sizes.size(), 3u) << info;
  for (int i = 0; i < 3; ++i) {
    const bool landscape = i == 1;
    EXPECT_NEAR(sizes[i].first, landscape ? 841.9 : 595.3, 1.0) << "page " << i + 1;
    EXPECT_NEAR(sizes[i].second, landscape ? 595.3 : 841.9, 1.0) << "page " << i + 1;
  }
  const auto a3Sizes = PageSizes(RunForOutput({"pdfinfo", "-f", "1", "-l", "9", a3Pdf.string()}, scratch));
  ASSERT_EQ(a3Sizes.size(), 1u);
  EXPECT_NEAR(a3Sizes[0].first, 1190.6, 1.0);
  EXPECT_NEAR(a3Sizes[0].second, 841.9, 1.0);

  // Text: the pound sign as one character, the escaped characters as themselves, the fields.
  const std::string text = RunForOutput({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}, scratch);
  EXPECT_NE(text.find("a\\b {c} and a price of \xC2\xA3" "5."), std::string::npos) << text;
  EXPECT_EQ(text.find("\xC3\x82"), std::string::npos) << "a stray \"\xC3\x82\": the pound sign was written as UTF-8";
  EXPECT_NE(text.find("Flow group 1 results"), std::string::npos);
  EXPECT_NE(text.find("Delay"), std::string::npos);
  EXPECT_NE(text.find("Stage 8"), std::string::npos);
  EXPECT_NE(text.find("Page 3"), std::string::npos) << "the page number in the third page's header";
  EXPECT_NE(text.find("LINK"), std::string::npos);

  // Every font of the font table is used: Arial as Liberation Sans, Courier New as Liberation Mono.
  const std::string fonts = RunForOutput({"pdffonts", pdf.string()}, scratch);
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("LiberationMono"), std::string::npos) << fonts;

  // Pictures of every page for looking at, and the third page's pixels for measuring.
  RunForOutput({"pdftoppm", "-r", "60", "-png", pdf.string(), (folder / "rtf_writer_sample").string()}, scratch);
  const int dpi = 150;
  RunForOutput({"pdftoppm", "-r", std::to_string(dpi), "-f", "3", "-l", "3", "-singlefile", pdf.string(),
                (folder / "rtf_writer_sample_page3").string()},
               scratch);
  std::string ppm;
  ASSERT_TRUE(kelvor::ReadWholeFile((folder / "rtf_writer_sample_page3.ppm").string(), ppm));

  // The red frames: the fitted picture fills the printable width less 1 cm, the other is half
  // its natural size. Sizes in millimetres, from the goal size and the scale of the file.
  CReportDataEnhancedMetafile measured(nullptr);
  ASSERT_TRUE(measured.SetMetafile(picture));
  const double goalWidth = measured.GetFrameWidth() * 567 / 1000;
  const double goalHeight = measured.GetFrameHeight() * 567 / 1000;
  const int fitScale = (100 * 9028 - 56700) / int(goalWidth);
  const double twipsToMm = 25.4 / 1440.0;
  const std::pair<double, double> expected[] = {
      {goalWidth * fitScale / 100 * twipsToMm, goalHeight * fitScale / 100 * twipsToMm},
      {goalWidth * 50 / 100 * twipsToMm, goalHeight * 50 / 100 * twipsToMm},
  };
  const std::vector<CBox> boxes = RedBoxes(ppm);
  ASSERT_EQ(boxes.size(), 2u) << "red frames found on page 3";
  for (int i = 0; i < 2; ++i) {
    const double width = (boxes[i].right - boxes[i].left + 1) * 25.4 / dpi;
    const double height = (boxes[i].bottom - boxes[i].top + 1) * 25.4 / dpi;
    EXPECT_NEAR(width, expected[i].first, 1.0) << "picture " << i + 1;
    EXPECT_NEAR(height, expected[i].second, 1.0) << "picture " << i + 1;
  }
  fs::remove(scratch);
}

// A fragment's heading rows never end a page apart from its table: with the paragraphs before it
// filling the page to every depth around its end, the heading always shares a page with the
// table's first row.
TEST(RtfLibreOffice, AHeadingRowStaysWithTheRowAfterIt) {
  const std::string soffice = FindProgram("soffice");
  if (soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup.sh installs it";
  const fs::path folder = fs::path(KELVOR_BINARY_DIR) / "test-artefacts" / "reports";
  fs::create_directories(folder);
  std::vector<std::string> rtfFiles;
  const int kFirstFill = 40, kLastFill = 50;
  for (int fill = kFirstFill; fill <= kLastFill; ++fill) {
    CReportDocument document;
    CReportSection* section = document.AddSection();
    for (int i = 0; i < fill; ++i) section->AddParagraph("filler " + std::to_string(i));
    CReportTable* table = section->AddTable();
    for (const char* line : {"Heading One", "Heading Two"}) {
      CReportTableRow* row = table->AddRow();
      row->m_properties.GetTableRowProperties()->SetHeader(true);
      row->AddCell(1, 1)->AddParagraph(line);
    }
    for (int r = 0; r < 6; ++r) table->AddRow()->AddCell(1, 1)->AddParagraph("Row " + std::to_string(r));
    const fs::path rtf = folder / ("rtf_heading_rows_" + std::to_string(fill) + ".rtf");
    ASSERT_TRUE(WriteReportRtfFile(document, rtf.string()));
    fs::remove(fs::path(rtf).replace_extension(".pdf"));
    rtfFiles.push_back(rtf.string());
  }
  ASSERT_TRUE(report_test::ConvertToPdf(soffice, folder, rtfFiles));
  const fs::path scratch = folder / "tool-output-heading-rows.txt";
  for (const std::string& rtf : rtfFiles) {
    const std::string pdf = fs::path(rtf).replace_extension(".pdf").string();
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    for (const char* page : {"1", "2"}) {
      const std::string text = RunForOutput({"pdftotext", "-f", page, "-l", page, pdf, "-"}, scratch);
      const bool heading = text.find("Heading Two") != std::string::npos;
      const bool firstRow = text.find("Row 0") != std::string::npos;
      EXPECT_EQ(heading, firstRow) << pdf << " page " << page << ":\n" << text;
    }
  }
}
