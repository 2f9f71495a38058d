/*
 * Records drawings as enhanced metafiles in memory and takes the bytes apart to check them field
 * by field. Close ends a recording and hands over its bytes; Records then cuts them into CRec
 * values and OfType picks out those of one type. The tests read fields at fixed offsets within a
 * record, and often compare one record with another, such as a selection with the creation it
 * refers to. The tests named after emf2svg write the bytes to a temporary folder and run an
 * external converter over them, and are skipped where it is not installed.
 */
#include "platform/emf_recorder.h"

#include <gtest/gtest.h>


#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/pen_ext.h"
#include "platform/renderer.h"
#include "platform/sample_drawing.h"

namespace {

// Offsets count from the start of the record, whose first eight bytes are its type and size, so
// the first field proper is at 8. The readers do not check bounds: the caller must know that the
// record is long enough.
struct CRec {
  std::uint32_t type;
  std::vector<std::uint8_t> data;  // the whole record
  std::uint32_t U32(std::size_t at) const {
    // The bytes are little-endian: 20 45 4D 46 reads as 0x464D4520. The top byte is made unsigned
    // before the shift because a value of 0x80 or more would not fit a signed int.
    return data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (std::uint32_t(data[at + 3]) << 24);
  }
  std::int32_t I32(std::size_t at) const { return std::int32_t(U32(at)); }
  // The cast brings back the sign: bytes 00 80 make 0x8000, which reads as -32768.
  std::int16_t I16(std::size_t at) const { return std::int16_t(data[at] | (data[at + 1] << 8)); }
};

// Splits a metafile into records, checking the framing on the way.
std::vector<CRec> Records(const std::vector<std::uint8_t>& emf) {
  std::vector<CRec> out;
  std::size_t at = 0;
  while (at < emf.size()) {
    EXPECT_LE(at + 8, emf.size());
    // Holds just the type and size at first, so that U32 can read the size before the rest of the
    // record is taken.
    CRec r{0, {emf.begin() + at, emf.begin() + at + 8}};
    const std::uint32_t size = r.U32(4);
    EXPECT_EQ(size % 4, 0u) << "record at " << at;
    EXPECT_GE(size, 8u);
    // A size below 8 might never move the loop forward, and one beyond the end would copy bytes
    // that are not there. The records found so far are still returned.
    if (size < 8 || at + size > emf.size()) {
      ADD_FAILURE() << "record at " << at << " runs past the end";
      break;
    }
    r.type = r.U32(0);
    r.data.assign(emf.begin() + at, emf.begin() + at + size);
    out.push_back(std::move(r));
    at += size;
  }
  return out;
}

// Keeps the order of the stream, so the first creation record found belongs to the first object
// made.
std::vector<CRec> OfType(const std::vector<CRec>& records, std::uint32_t type) {
  std::vector<CRec> out;
  for (const auto& r : records)
    if (r.type == type) out.push_back(r);
  return out;
}

std::vector<std::uint8_t> RecordSample() {
  CEmfRecorder recorder("Sample");
  DrawSampleDrawing(recorder);
  return recorder.Close();
}

// A private folder for the files of one test.
std::filesystem::path TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvor-emf-XXXXXX").string();
  // mkdtemp replaces the six X's in the buffer it is given, so pattern holds the real path
  // afterwards. The caller has to remove the folder.
  const char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  return pattern;
}

}  // namespace

TEST(EmfRecorder, HeaderDescribesTheRecordStream) {
  const auto emf = RecordSample();
  const auto records = Records(emf);
  ASSERT_GE(records.size(), 3u);
  const CRec& h = records.front();
  ASSERT_EQ(h.type, std::uint32_t(kEmrHeader));
  EXPECT_EQ(h.U32(40), 0x464D4520u);  // " EMF"
  EXPECT_EQ(h.U32(44), 0x10000u);
  // The totals of bytes and records at 48 and 52 cover the whole stream, the header and the end
  // record included.
  EXPECT_EQ(h.U32(48), emf.size());
  EXPECT_EQ(h.U32(52), records.size());
  EXPECT_EQ(records.back().type, std::uint32_t(kEmrEof));
  EXPECT_EQ(records.back().data.size(), 20u);

  // Bounds in device units (here the logical units), inclusive, around the whole drawing.
  const CRect bounds{h.I32(8), h.I32(12), h.I32(16), h.I32(20)};
  EXPECT_LE(bounds.left, 20);
  EXPECT_LE(bounds.top, sample::kStyleLinesY);
  EXPECT_GE(bounds.right, 580);
  EXPECT_GE(bounds.bottom, sample::kUpwardText.y);
  // The bounds include their last pixel, so the furthest value still on the drawing is kWidth - 1.
  EXPECT_LT(bounds.right, sample::kWidth);
  EXPECT_LT(bounds.bottom, sample::kHeight);
  // The frame is the same box in hundredths of a millimetre (96 pixels per inch), to the far
  // side of the last pixel.
  // (A pixel is about 26 hundredths of a millimetre.)
  EXPECT_NEAR(h.I32(24), bounds.left * 2540.0 / 96, 12);
  EXPECT_NEAR(h.I32(32), (bounds.right + 1) * 2540.0 / 96, 12);
  EXPECT_NEAR(h.I32(36), (bounds.bottom + 1) * 2540.0 / 96, 12);
  // A pixel is 2540 / 96, about 26.5 units. A frame ending at the near side of the last pixel
  // would give about 0 here and one ending at the far side about 26, so 13 tells them apart.
  EXPECT_GT(h.I32(32) - bounds.right * 2540.0 / 96, 13);
  EXPECT_GT(h.I32(36) - bounds.bottom * 2540.0 / 96, 13);

  // Description: the program and the picture's name.
  const std::uint32_t n = h.U32(60), off = h.U32(64);
  std::string description;
  // The text is stored in 16-bit units, with n counting units and off running from the start of
  // the record. Taking the low byte of each is enough for plain ASCII.
  for (std::uint32_t i = 0; i < n; ++i) description += char(h.data[off + 2 * i]);
  // The length is given because the text contains zero characters: 8 + 1 + 6 + 2 = 17.
  EXPECT_EQ(description, std::string("Kelvor 2\0Sample\0\0", 17));

  // Every object index used lies inside the handle count; index 0 is never used.
  const std::uint32_t handles = h.data[56] | (h.data[57] << 8);
  for (const auto& r : records) {
    // A selection with the stock flag carries the number of a stock object, not an index into the
    // table, so it is left out.
    if (r.type == kEmrCreatePen || r.type == kEmrExtCreatePen || r.type == kEmrCreateBrushIndirect ||
        r.type == kEmrExtCreateFontIndirectW || r.type == kEmrDeleteObject ||
        (r.type == kEmrSelectObject && !(r.U32(8) & kEmfStockObject))) {
      EXPECT_GT(r.U32(8), 0u);
      EXPECT_LT(r.U32(8), handles);
    }
  }
}

TEST(EmfRecorder, EmptyDrawing) {
  CEmfRecorder recorder;
  const auto records = Records(recorder.Close());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].I32(16), -1);  // empty bounds: right below left
  EXPECT_EQ(records[0].I32(20), -1);
  // The handle count is a 16-bit field, hence the mask. It is 1 with no objects made, because the
  // reserved index 0 is counted.
  EXPECT_EQ(records[0].U32(56) & 0xFFFF, 1u);
  EXPECT_EQ(records[0].U32(60), 0u);  // no description
  EXPECT_TRUE(recorder.IsClosed());
  // The first Close has handed over the bytes, so a second one returns nothing.
  EXPECT_TRUE(recorder.Close().empty());
}

TEST(EmfRecorder, ObjectsAreCreatedOnceAndStockObjectsSelectedByNumber) {
  CEmfRecorder rec;
  const CPen red(PS_SOLID, 1, RGB(255, 0, 0)), blue(PS_DASH, 1, RGB(0, 0, 255));
  // Each pen comes round twice, with the other in between, so the second selection must find the
  // object already made and not create it again.
  for (const CPen* p : {&red, &blue, &red, &blue}) {
    rec.SelectObject(*p);
    rec.LineTo(10, 10);
  }
  rec.SelectStockObject(NULL_BRUSH);
  rec.SelectStockObject(NULL_BRUSH);  // no change: no record
  rec.Rectangle(0, 0, 5, 5);
  const auto records = Records(rec.Close());
  const auto creates = OfType(records, kEmrCreatePen);
  ASSERT_EQ(creates.size(), 2u);
  // Twelve bytes of type, size and index, then the pen: style at 12, width as a point at 16,
  // colour at 24.
  EXPECT_EQ(creates[0].data.size(), 28u);
  EXPECT_EQ(creates[0].U32(12), std::uint32_t(PS_SOLID));
  EXPECT_EQ(creates[0].U32(24), RGB(255, 0, 0));
  EXPECT_EQ(creates[1].U32(12), std::uint32_t(PS_DASH));
  const auto selects = OfType(records, kEmrSelectObject);
  // red, blue, red, blue, the null brush, then at the end the stock pen and brush back.
  ASSERT_GE(selects.size(), 5u);
  EXPECT_EQ(selects[0].U32(8), creates[0].U32(8));
  EXPECT_EQ(selects[1].U32(8), creates[1].U32(8));
  EXPECT_EQ(selects[2].U32(8), creates[0].U32(8));
  // A stock object needs no creation record: its number is joined with a flag in place of a table
  // index.
  EXPECT_EQ(selects[4].U32(8), kEmfStockObject | NULL_BRUSH);
  EXPECT_EQ(OfType(records, kEmrDeleteObject).size(), 2u);  // both pens, after they are deselected
}

TEST(EmfRecorder, WidePensFontsAndBrushesInFullSizeRecords) {
  CEmfRecorder rec;
  const std::uint32_t dashes[] = {40, 10};
  CPen dashed;
  ASSERT_TRUE(dashed.CreatePen(int(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT), 3, RGB(1, 2, 3), 2, dashes));
  rec.SelectObject(dashed);
  rec.SelectObject(CBrush(RGB(7, 8, 9)));
  CFontDesc f;
  f.height = 40;
  f.escapement = 450;
  f.weight = FW_BOLD;
  f.faceName = "Arial";
  rec.SelectObject(CFont(f));
  const auto records = Records(rec.Close());
  const auto pens = OfType(records, kEmrExtCreatePen);
  ASSERT_EQ(pens.size(), 1u);
  // The fixed part takes 52 bytes and each dash length 4 more, so two dashes make 60. Their count
  // is at 48 and the lengths follow.
  EXPECT_EQ(pens[0].data.size(), 60u);
  EXPECT_EQ(pens[0].U32(28), std::uint32_t(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT));
  EXPECT_EQ(pens[0].U32(32), 3u);
  EXPECT_EQ(pens[0].U32(40), RGB(1, 2, 3));
  EXPECT_EQ(pens[0].U32(48), 2u);
  EXPECT_EQ(pens[0].U32(52), 40u);
  EXPECT_EQ(pens[0].U32(56), 10u);
  const auto brushes = OfType(records, kEmrCreateBrushIndirect);
  ASSERT_EQ(brushes.size(), 1u);
  EXPECT_EQ(brushes[0].U32(16), RGB(7, 8, 9));
  const auto fonts = OfType(records, kEmrExtCreateFontIndirectW);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].data.size(), 368u);
  EXPECT_EQ(fonts[0].I32(12), 40);
  // Escapement is in tenths of a degree, so 450 is 45 degrees.
  EXPECT_EQ(fonts[0].I32(20), 450);
  EXPECT_EQ(fonts[0].I32(28), FW_BOLD);
  EXPECT_EQ(fonts[0].data[40], 'A');
  // The face name starts at 40 with two bytes per character, so the fifth letter is at 40 + 2 * 4
  // = 48 and the closing zero at 50.
  EXPECT_EQ(fonts[0].data[48], 'l');
  EXPECT_EQ(fonts[0].data[50], 0);
  EXPECT_EQ(fonts[0].U32(360), 0x08007664u);  // the design vector's signature
}

TEST(EmfRecorder, ObjectTableReusesIndexesBeyondItsLimit) {
  CEmfRecorder rec;
  const int count = CEmfRecorder::kMaxObjects + 5;
  for (int i = 0; i < count; ++i) {
    // The changing red value makes each pen differ from the one before, so it cannot be served by
    // the object just selected.
    rec.SelectObject(CPen(PS_SOLID, 1, RGB(i, 0, 0)));
    rec.LineTo(i, i);
  }
  const auto records = Records(rec.Close());
  EXPECT_EQ(OfType(records, kEmrCreatePen).size(), std::size_t(count));
  // One more than the limit, because index 0 is counted although no object uses it.
  EXPECT_EQ(records[0].U32(56) & 0xFFFF, std::uint32_t(CEmfRecorder::kMaxObjects + 1));
  // Five pens were deleted to make room, each before its index was made again.
  std::size_t deletesBeforeEnd = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].type != kEmrDeleteObject) continue;
    // Only a deletion directly followed by a creation made room for a pen. The clean-up deletions
    // at the end are followed by other records and do not count.
    if (i + 1 < records.size() && records[i + 1].type == kEmrCreatePen) {
      EXPECT_EQ(records[i + 1].U32(8), records[i].U32(8));
      ++deletesBeforeEnd;
    }
  }
  EXPECT_EQ(deletesBeforeEnd, 5u);
}

TEST(EmfRecorder, PointsIn16BitsWhereTheyFit) {
  CEmfRecorder rec;
  // -32768 and 32767 are the outermost values that 16 bits can hold. In the other array the single
  // 40000 is enough to put all its points in a 32-bit record.
  const CPoint small[3] = {{0, 0}, {-32768, 32767}, {100, 5}};
  const CPoint large[2] = {{0, 0}, {40000, 5}};
  rec.Polyline(small, 3);
  rec.Polygon(small, 3);
  rec.Polyline(large, 2);
  rec.Polygon(large, 2);
  const auto records = Records(rec.Close());
  const auto l16 = OfType(records, kEmrPolyline16);
  ASSERT_EQ(l16.size(), 1u);
  EXPECT_EQ(l16[0].U32(24), 3u);
  // Points start at 28, after the count. The second is at 32 with 16-bit coordinates and, in the
  // wide record below, at 36 with 32-bit ones.
  EXPECT_EQ(l16[0].I16(32), -32768);
  EXPECT_EQ(l16[0].I16(34), 32767);
  EXPECT_EQ(OfType(records, kEmrPolygon16).size(), 1u);
  const auto l32 = OfType(records, kEmrPolyline);
  ASSERT_EQ(l32.size(), 1u);
  EXPECT_EQ(l32[0].I32(36), 40000);
  EXPECT_EQ(OfType(records, kEmrPolygon).size(), 1u);
}

TEST(EmfRecorder, StateAndTextRecords) {
  CEmfRecorder rec;
  rec.SetMapMode(MM_ANISOTROPIC);
  rec.SetWindowExt(254, 254);
  rec.SetViewportExt(96, 96);
  rec.SetTextAlign(TA_CENTER | TA_BASELINE);
  rec.SetTextColor(RGB(0, 0, 255));
  rec.SetBkMode(TRANSPARENT);
  CFontDesc f;
  f.height = 40;
  rec.SelectObject(CFont(f));
  rec.TextOut(100, 200, "Stage 1");
  rec.FillSolidRect(CRect{0, 0, 50, 60}, RGB(200, 200, 200));
  const auto records = Records(rec.Close());
  std::vector<std::uint32_t> types;
  for (const auto& r : records) types.push_back(r.type);
  // State records come in the order of the calls, and the font is created and selected before the
  // text that uses it. The solid fill becomes a text record between two background colour records.
  // At the end another font is selected before the recorded one is deleted, since an object must
  // not be deleted while in use.
  const std::vector<std::uint32_t> expected = {
      kEmrHeader, kEmrSetMapMode, kEmrSetWindowExtEx, kEmrSetViewportExtEx, kEmrSetTextAlign,
      kEmrSetTextColor, kEmrSetBkMode, kEmrExtCreateFontIndirectW, kEmrSelectObject, kEmrExtTextOutW,
      kEmrSetBkColor, kEmrExtTextOutW, kEmrSetBkColor, kEmrSelectObject, kEmrDeleteObject, kEmrEof};
  EXPECT_EQ(types, expected);
  EXPECT_EQ(records[1].U32(8), std::uint32_t(MM_ANISOTROPIC));
  EXPECT_EQ(records[2].I32(8), 254);
  EXPECT_EQ(records[3].I32(8), 96);

  const CRec& text = records[9];
  EXPECT_EQ(text.I32(36), 100);  // reference point
  EXPECT_EQ(text.I32(40), 200);
  EXPECT_EQ(text.U32(44), 7u);   // characters
  const std::uint32_t offString = text.U32(48), offDx = text.U32(72);
  // Offsets within the record count from its start; 76 is the size of its fixed part, so the
  // characters follow directly. The "1" is the seventh of them, at 76 + 2 * 6.
  EXPECT_EQ(offString, 76u);
  EXPECT_EQ(text.data[offString], 'S');
  EXPECT_EQ(text.data[offString + 12], '1');
  int width = 0;
  // The spacing array holds one 32-bit advance per character, and their sum is the width of the
  // whole text.
  for (int i = 0; i < 7; ++i) width += text.I32(offDx + 4 * i);
  EXPECT_EQ(width, 123);

  const CRec& fill = records[11];
  // The fill has no characters: the opaque option paints the rectangle, whose right and bottom are
  // at 64 and 68, in the background colour set just before.
  EXPECT_EQ(fill.U32(44), 0u);
  EXPECT_EQ(fill.U32(52), std::uint32_t(ETO_OPAQUE));
  EXPECT_EQ(fill.I32(64), 50);
  EXPECT_EQ(fill.I32(68), 60);
  EXPECT_EQ(records[10].U32(8), RGB(200, 200, 200));
  // The background colour goes back to white after the fill, so later opaque text is not affected
  // by it.
  EXPECT_EQ(records[12].U32(8), RGB(255, 255, 255));
}

TEST(EmfRecorder, RasterOperationRecordsOnlyChanges) {
  CEmfRecorder rec;
  rec.SetROP2(R2_COPYPEN);  // already in force: nothing written
  rec.SetROP2(R2_NOTXORPEN);
  rec.Rectangle(0, 0, 10, 10);
  // The call returns the mode it replaces. A refused mode returns 0 and writes no record, so just
  // two changes are found below.
  EXPECT_EQ(rec.SetROP2(R2_COPYPEN), int(R2_NOTXORPEN));
  EXPECT_EQ(rec.SetROP2(99), 0);  // refused
  const auto records = Records(rec.Close());
  std::vector<std::uint32_t> rops;
  for (const auto& r : records)
    if (r.type == kEmrSetROP2) rops.push_back(r.U32(8));
  EXPECT_EQ(rops, (std::vector<std::uint32_t>{R2_NOTXORPEN, R2_COPYPEN}));
}

TEST(EmfRecorder, RendererRecordsItsDrawing) {
  struct CSample : CRenderer {
    CSample() : CRenderer(CRect{0, 0, sample::kWidth, sample::kHeight}) {}
    void Draw() override { DrawSampleDrawing(*m_pDC); }
    void GetBounds(CRect& b) override { b = m_area; }
  } renderer;
  // Comparing all bytes also shows that recording the same drawing twice gives the same result,
  // whether through the renderer or directly.
  EXPECT_EQ(renderer.RecordMetafile("Sample"), RecordSample());
}

// Runs Debian's independent reader over the metafile; returns the SVG it made, or fails the
// test when it complains.
std::string ReadWithEmf2svg(const std::vector<std::uint8_t>& emf) {
  const auto folder = TempFolder();
  const auto emfPath = folder / "drawing.emf", svgPath = folder / "drawing.svg", logPath = folder / "log.txt";
  EXPECT_TRUE(CEmfRecorder::WriteFile(emfPath.string(), emf));
  const std::string command = "emf2svg-conv -v -i '" + emfPath.string() + "' -o '" + svgPath.string() + "' > '" +
                              logPath.string() + "' 2>&1";
  // Both output streams of the converter go to the log, which is searched as well, because a
  // complaint need not change the exit status.
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::stringstream log, svg;
  log << std::ifstream(logPath).rdbuf();
  svg << std::ifstream(svgPath).rdbuf();
  EXPECT_EQ(log.str().find("corrupt"), std::string::npos) << log.str();
  // Without its first letter the word matches both "Error" and "error".
  EXPECT_EQ(log.str().find("rror"), std::string::npos) << log.str();
  // The log and the SVG are already in memory here. The checks above do not leave the function
  // when they fail, so the folder is removed in that case too.
  std::filesystem::remove_all(folder);
  return svg.str();
}

// The shell's "command -v" succeeds only when it finds the program; its output is thrown away.
bool HaveEmf2svg() { return std::system("command -v emf2svg-conv >/dev/null 2>&1") == 0; }

constexpr const char* kNoEmf2svg = "emf2svg-conv is not installed (Debian package emf2svg; scripts/setup.sh installs it)";

// The metafile must be read by an independent reader without complaint.
TEST(EmfRecorder, SampleReadBackByEmf2svg) {
  // GTEST_SKIP returns from the function it stands in, so it has to be in the test body and not in
  // a helper.
  if (!HaveEmf2svg()) GTEST_SKIP() << kNoEmf2svg;
  const std::string s = ReadWithEmf2svg(RecordSample());
  EXPECT_NE(s.find("HHHHH"), std::string::npos);
  EXPECT_NE(s.find("Stage 1"), std::string::npos);
  EXPECT_NE(s.find("rotate(-90"), std::string::npos);  // the upward text
  std::size_t ellipses = 0;
  // Each search starts one character after the last match, so the same element is not counted
  // twice.
  for (std::size_t at = s.find("<ellipse"); at != std::string::npos; at = s.find("<ellipse", at + 1)) ++ellipses;
  EXPECT_EQ(ellipses, 2u);
  EXPECT_NE(s.find("fill=\"#00A000\""), std::string::npos);  // the triangle
}

// The records the sample does not use: mapping, clipping, pattern copies, arcs, 32-bit points,
// opaque text and solid fills.
TEST(EmfRecorder, OtherRecordsReadBackByEmf2svg) {
  if (!HaveEmf2svg()) GTEST_SKIP() << kNoEmf2svg;
  CEmfRecorder rec("Other");
  rec.SetMapMode(MM_ANISOTROPIC);
  rec.SetWindowExt(254, 254);
  rec.SetViewportExt(96, 96);
  rec.SetWindowOrg(-100, -100);
  rec.IntersectClipRect(0, 0, 1000, 1000);
  rec.SelectObject(CBrush(RGB(200, 10, 10)));
  rec.PatBlt(10, 10, 100, 50);
  CPenExt(PS_DOT, 4, RGB(0, 0, 255)).DrawEllipse(&rec, CRect{100, 100, 400, 400});
  // The arc runs from the middle of the box's right side to the middle of its top.
  rec.Arc(CRect{0, 0, 200, 200}, {200, 100}, {100, 0});
  const CPoint far[2] = {{0, 0}, {40000, 10}};
  rec.Polyline(far, 2);
  rec.SelectClipRgn(nullptr);
  rec.SetBkMode(OPAQUE);
  rec.SetBkColor(RGB(255, 255, 0));
  // The accented letters are spelled as UTF-8 bytes. A hex escape takes in all the hex digits that
  // follow, but the "t" after the first one is not a hex digit and ends it.
  rec.TextOut(10, 500, "Opaque \xC3\xA9t\xC3\xA9");
  rec.FillSolidRect(CRect{0, 600, 100, 700}, RGB(0, 255, 0));
  const std::string s = ReadWithEmf2svg(rec.Close());
  EXPECT_NE(s.find("Opaque"), std::string::npos);
}
