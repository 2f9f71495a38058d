// Metafile to DXF: the file skeleton and the entity sequences of the drawing records, from
// hand-made metafiles. Every converted file also passes the structural check.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sys/stat.h>

#include "../platform/golden_files.h"
#include "dxf_structure_check.h"
#include "emf_test_builder.h"
#include "printing/metafile_to_dxf_converter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks with EXPECT because gtest's fatal ASSERT macros need a function that returns void. After
// a failed conversion the code therefore runs on, and the caller compares whatever text came back.
std::string Convert(const Bytes& emf) {
  const CDxfConversion result = CMetaFileToDxfConverter::Convert(emf);
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(dxftest::CheckDxfStructure(result.dxf), "");
  return result.dxf;
}

// Binary mode keeps the CR LF pairs as they are on disk, so the result can be compared byte for
// byte. A file that can't be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DxfConversion, AnEmptyDrawingIsExactlyTheSkeletonWithTheLayerHandles) {
  // Right and bottom of -1 are the bounds of a metafile in which nothing was drawn, so the view
  // settings have to cope with a negative size here.
  const std::string dxf = Convert(CEmfTestBuilder(0, 0, -1, -1).Finish());
  const std::string golden = golden_files::Golden(KELVOR_TEST_DATA "/dxf/empty_drawing.dxf", dxf);
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(dxf, golden);
  EXPECT_TRUE(dxftest::Section(dxftest::ReadGroups(dxf), "ENTITIES").empty());
  // The two layers use up handles 2000 and 2001. That is why the first entity in the expected
  // strings of the later tests has handle 2002; another handle given out in the skeleton would
  // shift them all.
  EXPECT_NE(dxf.find("  0\r\nLAYER\r\n  5\r\n2000\r\n330\r\n2\r\n100\r\nAcDbSymbolTableRecord\r\n100\r\n"
                     "AcDbLayerTableRecord\r\n  2\r\nText\r\n"),
            std::string::npos);
  EXPECT_NE(dxf.find("  5\r\n2001\r\n330\r\n2\r\n100\r\nAcDbSymbolTableRecord\r\n100\r\nAcDbLayerTableRecord\r\n"
                     "  2\r\nGraphics\r\n"),
            std::string::npos);
}

TEST(DxfConversion, ADrawingInWhiteOnlyGivesNoEntities) {
  // Stock objects 6 and 0 are the GDI white pen and white brush. The text is white as well, and
  // its opaque box takes the background colour, which nothing here changes from its default.
  CEmfTestBuilder b(0, 0, 200, 100);
  b.SelectStock(6).SelectStock(0).Rectangle(0, 0, 50, 50).Polyline16({{0, 0}, {10, 10}}).Ellipse(0, 0, 20, 20)
      .MoveTo(0, 0).LineTo(100, 100).SetTextColour(0xFFFFFF).TextOutW(5, 5, u"", 2, {0, 0}, {10, 10});
  EXPECT_EQ(dxftest::EntitiesOf(Convert(b.Finish())), "");
}

TEST(DxfConversion, TheViewportIsMadeFromTheHeaderBounds) {
  const std::string dxf = Convert(CEmfTestBuilder(100, 50, 500, 250).Finish());
  const std::string tables = dxftest::Compact(dxftest::Section(dxftest::ReadGroups(dxf), "TABLES"));
  // The centre is the middle of the bounds: (100 + 500) / 2 = 300 and (50 + 250) / 2 = 150.
  EXPECT_NE(tables.find("; 12 300.000000; 22 150.000000; 13 0; 23 0;"), std::string::npos);
  // Group 40 is the view height, 250 - 50 = 200, and group 41 the width over the height, 400 / 200
  // = 2.
  EXPECT_NE(tables.find("; 40 200; 41 2.000000; 42 50;"), std::string::npos);
}

TEST(DxfConversion, AFilledRectangleGivesOneSolidAndAClosedOutline) {
  CEmfTestBuilder b(0, 0, 100, 50);
  b.CreateBrush(1, kBrushSolid, 0x808080).SelectObject(1).Rectangle(10, 10, 90, 40);
  // DXF has y upwards, so a device y comes out as the lower bound minus y: 10 becomes 50 - 10 =
  // 40, and 40 becomes 10. A SOLID lists its corners in a zigzag, left pair and then right pair,
  // whereas the polyline walks round the edge; corners in walking order would draw a bow tie. The
  // fill comes first so that the outline lies on top. The pen is the default one, black (62 7)
  // with width 0 (43 0).
  EXPECT_EQ(dxftest::EntitiesOf(Convert(b.Finish())),
            "0 SOLID; 5 2002; 100 AcDbEntity; 8 Graphics; 62 8; 100 AcDbTrace; "
            "10 10.000000; 20 10.000000; 11 10.000000; 21 40.000000; 12 90.000000; 22 10.000000; 13 90.000000; 23 40.000000; "
            "0 LWPOLYLINE; 5 2003; 100 AcDbEntity; 8 Graphics; 62 7; 100 AcDbPolyline; 90 4; 70 1; 43 0; "
            "10 10.000000; 20 40.000000; 42 0; 10 90.000000; 20 40.000000; 42 0; "
            "10 90.000000; 20 10.000000; 42 0; 10 10.000000; 20 10.000000; 42 0");
}

TEST(DxfConversion, ATriangleGivesASolidWithEqualThirdAndFourthCorners) {
  CEmfTestBuilder b(0, 0, 100, 80);
  // Colours are 0x00BBGGRR, so the pen 0xFF0000 is blue (62 5) and the brush 0x0000FF is red (62
  // 1).
  b.CreatePen(1, kPenSolid, 2, 0xFF0000).CreateBrush(2, kBrushSolid, 0x0000FF).SelectObject(1).SelectObject(2)
      .Polygon16({{0, 0}, {100, 0}, {50, 80}});
  // With three points there is (3 - 1) / 2 = 1 solid, taken as P2 P0 P1 P1. Both ends of the strip
  // meet in P1, which is how the last corner comes to be repeated.
  EXPECT_EQ(dxftest::EntitiesOf(Convert(b.Finish())),
            "0 SOLID; 5 2002; 100 AcDbEntity; 8 Graphics; 62 1; 100 AcDbTrace; "
            "10 50.000000; 20 0.000000; 11 0.000000; 21 80.000000; 12 100.000000; 22 80.000000; 13 100.000000; 23 80.000000; "
            "0 LWPOLYLINE; 5 2003; 100 AcDbEntity; 8 Graphics; 62 5; 100 AcDbPolyline; 90 3; 70 1; 43 2; "
            "10 0.000000; 20 80.000000; 42 0; 10 100.000000; 20 80.000000; 42 0; 10 50.000000; 20 0.000000; 42 0");
}

TEST(DxfConversion, PolygonsAreStrippedFromBothEndsTowardsTheMiddle) {
  CEmfTestBuilder b(0, 0, 100, 100);
  // Each x is ten times the index of its point and every y is 0, so the x values alone tell which
  // points a solid was made from. Stock pen 8 draws nothing and stock brush 4 is black.
  b.SelectStock(8).SelectStock(4).Polygon({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}});
  const std::vector<dxftest::Group> groups = dxftest::Section(dxftest::ReadGroups(Convert(b.Finish())), "ENTITIES");
  std::vector<std::string> corners;  // x of the four corners of each SOLID
  // Codes 10 to 13 hold the x of the four corners and 20 to 23 the y. Cutting at the point turns
  // "50.000000" into "50".
  for (const auto& g : groups)
    if (g.code >= 10 && g.code <= 13) corners.push_back(g.value.substr(0, g.value.find('.')));
  // Six points: (6 - 1) / 2 = 2 quadrilaterals, P5 P0 P4 P1 and P4 P1 P3 P2; no outline (null pen).
  EXPECT_EQ(corners, (std::vector<std::string>{"50", "0", "40", "10", "40", "10", "30", "20"}));
  // Finish runs a second time on the same builder here, so it must be repeatable and give a
  // complete metafile again.
  EXPECT_EQ(dxftest::EntityNames(Convert(b.Finish())), (std::vector<std::string>{"SOLID", "SOLID"}));
}

// A filled circle is a closed polyline of two points joined by half circles (bulge 1), with a line
// so wide that it reaches the centre. For the box 100 by 60 the points lie 15 either side of x =
// 50, at 35 and 65, and the width 30 covers radius 0 to 30, half the box height. The ring works in
// whole numbers: a box of 51 gives width 25 with points at 12 and 38, while the CIRCLE keeps its
// radius of 25.5.
TEST(DxfConversion, CirclesFilledAndOpen) {
  struct Case {
    const char* name;
    std::uint32_t penColour, brushColour;
    // With a hollow brush the brushColour of the case has no effect, so those cases leave it 0.
    bool hollow;
    CRect box;
    const char* entities;
  };
  const std::vector<Case> cases{
      {"filled in the pen's colour: only the ring", 0x0000FF, 0x0000FF, false, {0, 0, 100, 60},
       "0 LWPOLYLINE; 5 2002; 100 AcDbEntity; 8 Graphics; 62 1; 100 AcDbPolyline; 90 2; 70 1; 43 30; "
       "10 35.000000; 20 970.000000; 42 1; 10 65.000000; 20 970.000000; 42 1"},
      {"filled in another colour: ring, then outline", 0x000000, 0x00FF00, false, {0, 0, 51, 51},
       "0 LWPOLYLINE; 5 2002; 100 AcDbEntity; 8 Graphics; 62 3; 100 AcDbPolyline; 90 2; 70 1; 43 25; "
       "10 12.000000; 20 975.000000; 42 1; 10 38.000000; 20 975.000000; 42 1; "
       "0 CIRCLE; 5 2003; 100 AcDbEntity; 8 Graphics; 62 7; 100 AcDbCircle; 10 25.500000; 20 974.500000; 40 25.500000"},
      {"open: the outline only", 0x000000, 0, true, {100, 200, 300, 400},
       "0 CIRCLE; 5 2002; 100 AcDbEntity; 8 Graphics; 62 7; 100 AcDbCircle; 10 200.000000; 20 700.000000; 40 100.000000"},
      {"corners given the wrong way round", 0x000000, 0, true, {300, 400, 100, 200},
       "0 CIRCLE; 5 2002; 100 AcDbEntity; 8 Graphics; 62 7; 100 AcDbCircle; 10 200.000000; 20 700.000000; 40 100.000000"},
  };
  for (const Case& c : cases) {
    // A new builder for each case makes the handles start at 2002 again.
    CEmfTestBuilder b;
    b.CreatePen(1, kPenSolid, 0, c.penColour).CreateBrush(2, c.hollow ? kBrushHollow : kBrushSolid, c.brushColour)
        .SelectObject(1).SelectObject(2).Ellipse(c.box.left, c.box.top, c.box.right, c.box.bottom);
    EXPECT_EQ(dxftest::EntitiesOf(Convert(b.Finish())), c.entities) << c.name;
  }
}

TEST(DxfConversion, RotatedTextsSitOnTheirAlignmentPoint) {
  struct Case {
    std::uint32_t align;
    int escapement;
    // Kept as the text between the two group codes, so that one string supplies x and y for both
    // points.
    const char* point;  // 10/20 and 11/21
    int horizontal, vertical;
  };
  // Font height 40: internal leading 4, text height 36. The point moves half the leading across
  // the baseline for top and bottom alignment.
  const std::vector<Case> cases{
      {8, 900, "198.000000; 20 499.999993", 0, 1},     // bottom left, turned a quarter
      {6, 900, "202.000000; 20 500.000007", 1, 3},     // top centre
      {24 | 2, 900, "200.000000; 20 500.000000", 2, 0},  // baseline right: not moved
      {0, 0, "200.000000; 20 498.000000", 0, 3},       // top left, level
  };
  // In the first case half the leading, 4 / 2 = 2, is turned by 90 degrees and so moves x from 200
  // to 198 instead of moving y. The 0.000007 by which y misses 500 is the rounding of the
  // converter's angle; a more exact angle would change these strings. In the level case the same 2
  // units act on y and give 498.
  for (const Case& c : cases) {
    CEmfTestBuilder b;
    // The escapement is in tenths of a degree, so 900 has to come out as 90.000000 in group 50.
    b.CreateFont(1, 40, c.escapement).SelectObject(1).SetTextAlign(c.align).SetTextColour(0x0000FF).TextOutW(200, 500, u"Stage 1");
    const std::string point = c.point;
    // Groups 11 and 21 must repeat the point in 10 and 20, because DXF readers place a text with
    // other than left baseline alignment by the second point. The part before the first semicolon
    // is x and the part after the last space is y: "198.000000" and "499.999993" in the first
    // case.
    const std::string expected = "0 TEXT; 5 2002; 100 AcDbEntity; 8 Text; 62 1; 100 AcDbText; 10 " + point +
                                 "; 40 36; 1 Stage 1; 50 " + (c.escapement ? "90.000000" : "0.000000") +
                                 "; 7 Arial; 72 " + std::to_string(c.horizontal) + "; 11 " +
                                 point.substr(0, point.find(';')) + "; 21 " + point.substr(point.rfind(' ') + 1) +
                                 "; 100 AcDbText; 73 " + std::to_string(c.vertical);
    EXPECT_EQ(dxftest::EntitiesOf(Convert(b.Finish())), expected) << c.align;
  }
}

TEST(DxfConversion, OpaqueTextFillsItsBoxWithTheBackgroundColourAndEmptyTextStopsThere) {
  CEmfTestBuilder b;
  // Option 2 asks for an opaque box. The first box is yellow and gives the SOLID; the second is
  // white, and white fills are not drawn, so only its TEXT follows.
  b.SetBkColour(0x00FFFF).TextOutW(10, 10, u"", 2, {0, 0}, {40, 20}).SetBkColour(0xFFFFFF)
      .TextOutW(10, 10, u"x", 2, {0, 0}, {40, 20});
  EXPECT_EQ(dxftest::EntityNames(Convert(b.Finish())), (std::vector<std::string>{"SOLID", "TEXT"}));
}

TEST(DxfConversion, DashedLinesCarryTheirLineTypeAndSolidOnesNone) {
  CEmfTestBuilder b;
  // The low four bits of the style, 7, mean a user pattern. The pattern 40, 10 is the one
  // recognised as a dashed line, hence the group 6 with Dashed.
  b.ExtCreatePen(1, 0x10207, 3, 0x000000, {40, 10})  // geometric, flat ends, user dashes
      .CreatePen(2, kPenDashDot, 1, 0x0000FF)
      .CreatePen(3, kPenSolid, 1, 0x000000)
      .SelectObject(1).MoveTo(0, 0).LineTo(95, 0)
      .SelectObject(2).LineTo(95, 50)
      .SelectObject(3).LineTo(0, 50);
  // Every LineTo becomes an open polyline of its own (90 2, 70 0) with the pen width in group 43.
  // Changing the pen keeps the current position, so each line starts where the last one ended.
  EXPECT_EQ(dxftest::EntitiesOf(Convert(b.Finish())),
            "0 LWPOLYLINE; 5 2002; 100 AcDbEntity; 8 Graphics; 6 Dashed; 62 7; 100 AcDbPolyline; 90 2; 70 0; 43 3; "
            "10 0.000000; 20 1000.000000; 42 0; 10 95.000000; 20 1000.000000; 42 0; "
            "0 LWPOLYLINE; 5 2003; 100 AcDbEntity; 8 Graphics; 6 Dash Dotted; 62 1; 100 AcDbPolyline; 90 2; 70 0; 43 1; "
            "10 95.000000; 20 1000.000000; 42 0; 10 95.000000; 20 950.000000; 42 0; "
            "0 LWPOLYLINE; 5 2004; 100 AcDbEntity; 8 Graphics; 62 7; 100 AcDbPolyline; 90 2; 70 0; 43 1; "
            "10 95.000000; 20 950.000000; 42 0; 10 0.000000; 20 950.000000; 42 0");
}

TEST(DxfConversion, PatternFillsBecomeSolidsAndPicturesAreLeftOut) {
  CEmfTestBuilder b;
  // The second call uses the raster operation SRCCOPY, which copies a source picture instead of
  // the brush and so must add no entity.
  b.SelectStock(4).PatBlt(10, 20, 5, 4).PatBlt(0, 0, 50, 50, 0x00CC0020);
  // The right and lower edges are not part of the area: x runs from 10 to 10 + 5 - 1 = 14, and y
  // from 20 to 23, which becomes 980 to 977 in a drawing 1000 high.
  EXPECT_EQ(dxftest::EntitiesOf(Convert(b.Finish())),
            "0 SOLID; 5 2002; 100 AcDbEntity; 8 Graphics; 62 7; 100 AcDbTrace; "
            "10 10.000000; 20 977.000000; 11 10.000000; 21 980.000000; 12 14.000000; 22 977.000000; "
            "13 14.000000; 23 980.000000");
}

TEST(DxfConversion, MappedDrawingsComeOutInTheUnitsOfTheBounds) {
  // Logical units of a tenth of a millimetre mapped to half-size device units with y upwards.
  CEmfTestBuilder b(0, 0, 500, 500);
  // Logical (1000, 1000) maps to device (500, 0) and then, with y turned upwards again, to (500,
  // 500). Pen width 4 is halved to 2. Stock brush 5 is hollow, so the circle has no fill. Ellipse
  // leaves the current position alone, which is why the last line starts at (500, 500).
  b.SetMapMode(8).SetWindowExt(1000, 1000).SetViewportExt(500, -500).SetViewportOrg(0, 500)
      .CreatePen(1, kPenSolid, 4, 0).SelectObject(1).MoveTo(0, 0).LineTo(1000, 1000).SelectStock(5)
      .Ellipse(0, 0, 200, 200).CreatePen(2, kPenSolid, 1, 0).SelectObject(2).LineTo(0, 1000);
  EXPECT_EQ(dxftest::EntitiesOf(Convert(b.Finish())),
            "0 LWPOLYLINE; 5 2002; 100 AcDbEntity; 8 Graphics; 62 7; 100 AcDbPolyline; 90 2; 70 0; 43 2; "
            "10 0.000000; 20 0.000000; 42 0; 10 500.000000; 20 500.000000; 42 0; "
            "0 CIRCLE; 5 2003; 100 AcDbEntity; 8 Graphics; 62 7; 100 AcDbCircle; 10 50.000000; 20 50.000000; 40 50.000000; "
            // a one-pixel pen stays one pixel wide
            "0 LWPOLYLINE; 5 2004; 100 AcDbEntity; 8 Graphics; 62 7; 100 AcDbPolyline; 90 2; 70 0; 43 1; "
            "10 500.000000; 20 500.000000; 42 0; 10 0.000000; 20 500.000000; 42 0");
}

TEST(DxfConversion, ADamagedMetafileGivesAnErrorAndNoDxf) {
  Bytes bytes = CEmfTestBuilder().Rectangle(0, 0, 10, 10).Finish();
  // Cuts into the last record, so the drawing records before it are still whole. The converter
  // must nevertheless hand back nothing of them.
  bytes.resize(bytes.size() - 8);
  const CDxfConversion result = CMetaFileToDxfConverter::Convert(bytes);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.dxf.empty());
  EXPECT_NE(result.error.find("truncated"), std::string::npos) << result.error;
}

// A metafile with one record of every kind the converter draws, pens and fonts included.
Bytes Everything() {
  // Pens, brush and font are created first, since selecting them refers to their numbers. Later
  // calls rely on the objects selected before them, so reordering changes the entity count
  // expected below.
  CEmfTestBuilder b(-20, -10, 600, 400, 6);
  b.CreatePen(1, kPenDash, 2, 0xFF).ExtCreatePen(2, 0x10207, 3, 0, {40, 10}).CreateBrush(3, kBrushSolid, 0x808080)
      .CreateFont(4, 40, 450).SelectObject(1).SelectObject(3).SelectObject(4).SetMapMode(8).SetWindowExt(100, 100)
      .SetViewportExt(50, 50).Record(36, {0x3F800000, 0, 0, 0x3F800000, 0x41200000, 0, 2})
      .Rectangle(0, 0, 100, 50).SelectObject(2).Polygon16({{0, 0}, {10, 0}, {5, 8}}).Polyline({{0, 0}, {10, 10}})
      .Ellipse(0, 0, 40, 30).MoveTo(1, 1).LineTo(50, 50).PatBlt(0, 0, 4, 4).SetTextAlign(6)
      .TextOutW(5, 5, u"Hello", 2, {0, 0}, {40, 20}).TextOutA(5, 5, "Hi");
  return b.Finish();
}

TEST(DxfConversion, DamagedMetafilesGiveAnErrorOrASoundDrawingNeverABrokenOne) {
  const Bytes good = Everything();
  // Shows that the undamaged metafile really draws, as the loops below would also pass if every
  // input were refused. The 11 are two each for the rectangle, the polygon and the ellipse (fill
  // and outline) and one each for the polyline, the line, the pattern fill and the two texts.
  EXPECT_EQ(dxftest::EntityNames(Convert(good)).size(), 11u);
  // Damage may go unnoticed, as when it only alters a coordinate, so success is allowed. What is
  // ruled out is a broken file, a failure without a message, or a failure that still returns
  // output.
  auto check = [](const Bytes& bytes, const std::string& what) {
    const CDxfConversion result = CMetaFileToDxfConverter::Convert(bytes);
    if (result.ok) {
      EXPECT_EQ(dxftest::CheckDxfStructure(result.dxf), "") << what;
    } else {
      EXPECT_FALSE(result.error.empty()) << what;
      EXPECT_TRUE(result.dxf.empty()) << what;
    }
  };
  for (std::size_t offset = 0; offset < good.size(); ++offset) {
    // Zero, one, the top bit and all bits set push sizes, counts and indices to their extremes. A
    // value that equals the original byte just tests the good file again.
    for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
      Bytes bad = good;
      bad[offset] = value;
      check(bad, "byte " + std::to_string(offset) + " = " + std::to_string(value));
    }
  }
  // The fixed seed gives the same damaged files on each run. All rounds draw from one generator,
  // so repeating a failed round means running the earlier ones too.
  std::mt19937 random(12);
  for (int round = 0; round < 2000; ++round) {
    Bytes bad = good;
    // The same offset can come up twice, so a round changes at most four bytes.
    for (int n = 0; n < 4; ++n) bad[random() % bad.size()] = static_cast<std::uint8_t>(random());
    check(bad, "round " + std::to_string(round));
  }
}

TEST(DxfConversion, ExportToFileReplacesTheFileOnlyWithACompleteDrawing) {
  // mkdir makes one level at a time, so the parent comes first. Its result is ignored because the
  // folders exist already after the first run.
  const std::string folder = std::string(KELVOR_BINARY_DIR) + "/test-artefacts/dxf-export";
  ::mkdir((std::string(KELVOR_BINARY_DIR) + "/test-artefacts").c_str(), 0755);
  ::mkdir(folder.c_str(), 0755);
  const std::string path = folder + "/Net1_Stages.dxf";
  { std::ofstream(path, std::ios::binary) << "old"; }
  std::string error;
  Bytes damaged = CEmfTestBuilder().Finish();
  damaged.resize(damaged.size() - 4);
  EXPECT_FALSE(CMetaFileToDxfConverter::ExportToFile(damaged, path, error));
  EXPECT_FALSE(error.empty());
  // A failed export must leave the earlier file as it was, so the target can't be opened for
  // writing before the conversion has succeeded.
  EXPECT_EQ(ReadFile(path), "old");

  const Bytes good = CEmfTestBuilder().Rectangle(0, 0, 10, 10).Finish();
  ASSERT_TRUE(CMetaFileToDxfConverter::ExportToFile(good, path, error)) << error;
  // This also needs Convert to give the same bytes for the same input, so nothing such as the
  // current time may enter the drawing.
  EXPECT_EQ(ReadFile(path), CMetaFileToDxfConverter::Convert(good).dxf);
  // The export doesn't create a missing folder; it reports failure.
  EXPECT_FALSE(CMetaFileToDxfConverter::ExportToFile(good, folder + "/no such folder/x.dxf", error));
}

// The name is cut only if a dot stands fourth from the end: "Net1.kvr" becomes "Net1", then
// "_Stages" and ".dxf" are added. "Net.data" has four letters after the dot and stays whole. The
// folder part is kept, and ".kvr" leaves an empty stem, giving "_S.dxf".
TEST(DxfConversion, ExportFileNamesDropAThreeLetterExtensionOnly) {
  EXPECT_EQ(DxfExportFileName("Net1.kvr", "Stages"), "Net1_Stages.dxf");
  EXPECT_EQ(DxfExportFileName("/home/a/Net.kvr", "NetworkDiagram"), "/home/a/Net_NetworkDiagram.dxf");
  EXPECT_EQ(DxfExportFileName("Net", "Stages"), "Net_Stages.dxf");
  EXPECT_EQ(DxfExportFileName("Net.data", "Stages"), "Net.data_Stages.dxf");
  EXPECT_EQ(DxfExportFileName(".kvr", "S"), "_S.dxf");
}

}  // namespace
