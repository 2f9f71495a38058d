// The DXF writer on its own: number and code formats, colour numbers, visibility, line types,
// view settings of empty drawings, handle seed, and texts that cannot break the file.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "dxf_structure_check.h"
#include "printing/dxf_writer.h"

namespace {

// Codes are padded to three places, so 0 becomes "  0", while 1000 simply takes four. Doubles have
// six decimals and no exponent, even for a value as large as 1e9 / 3.
TEST(DxfWriter, GroupCodesAreRightAlignedBelowOneThousandAndValuesUseCrLf) {
  CDxfWriter w;
  w.WriteGroupInt(0, 1);
  w.WriteGroupInt(62, -7);
  w.WriteGroupDouble(100, 0.5);
  w.WriteGroupString(999, "x");
  w.WriteGroupDouble(1000, -2.25);
  w.WriteGroupDouble(40, 1e9 / 3);
  EXPECT_EQ(w.Output(),
            "  0\r\n1\r\n 62\r\n-7\r\n100\r\n0.500000\r\n999\r\nx\r\n1000\r\n-2.250000\r\n 40\r\n333333333.333333\r\n");
}

TEST(DxfWriter, NumbersIgnoreTheProcessLocale) {
  // A null argument only asks for the current locale. The name is copied because a later setlocale
  // call may overwrite the returned string.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  // A failed setlocale leaves the locale unchanged, so skipping here needs no restoring.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  CDxfWriter w;
  w.WriteGroupDouble(10, 1.5);
  // Restored before the comparison, so the tests that follow run in the old locale whatever the
  // result.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(w.Output(), " 10\r\n1.500000\r\n");
}

// The scale is applied before the offset: x is 30 - 10 = 20 and y is 100 * -1 + 500 = 400. Eleven
// handles are drawn because the eleventh, 200A, is the first to show a hexadecimal letter.
TEST(DxfWriter, PointsAreTransformedAndHandlesCountUpInHex) {
  CDxfWriter w;
  w.SetScale(1.0, -1.0);
  w.SetOffsets(-10, 500);
  w.Syntax().WritePoint(10, CPoint{30, 100});
  w.WriteHandle();
  for (int i = 0; i < 9; ++i) w.WriteHandle();
  w.WriteHandle();
  EXPECT_EQ(dxftest::Compact(dxftest::ReadGroups(w.Output())),
            "10 20.000000; 20 400.000000; 5 2000; 5 2001; 5 2002; 5 2003; 5 2004; 5 2005; 5 2006; 5 2007; "
            "5 2008; 5 2009; 5 200A");
}

TEST(DxfWriter, ColourNumbersAreTheNearestTableEntryWithTheLowestIndexOnTies) {
  struct Case {
    // Red is in the lowest byte, so 0xFE6600 means red 0, green 102, blue 254.
    std::uint32_t colour;  // 0x00BBGGRR
    int index;
  };
  const Case cases[] = {
      {0x000000, 7},    // black: 7, not 250
      {0x0000FF, 1},    // red: 1, not 10
      {0x00FF00, 3},    // green
      {0xFF0000, 5},    // blue
      {0x00FFFF, 2},    // yellow
      {0x868686, 8},    // grey 134
      {0xAEAEAE, 255},  // grey 174
      {0xC8C8C8, 254},  // grey 200: nearest 204
      {0x6666FF, 11},   // (255,102,102)
      {0xFE6600, 142},  // (0,102,254): 142 is (0,102,253), distance 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CDxfWriter::GetColourIndex(c.colour), c.index) << std::hex << c.colour;
  }
  // White is never drawn; its nearest entry is the pale yellow 51 (255, 255, 102).
  EXPECT_EQ(CDxfWriter::GetColourIndex(0xFFFFFF), 51);
  // The high byte of a colour value is not part of the colour.
  EXPECT_EQ(CDxfWriter::GetColourIndex(0x010000FF), 1);
}

TEST(DxfWriter, NullAndWhitePensAndHollowAndWhiteBrushesAreInvisible) {
  EXPECT_TRUE(CDxfWriter::IsPenVisible(CMetafilePen{kPenSolid, 1, 0x000000, {}}));
  EXPECT_FALSE(CDxfWriter::IsPenVisible(CMetafilePen{kPenNull, 1, 0x000000, {}}));
  // A geometric pen carries flags above the style. Comparing the whole value with kPenNull would
  // take this one for visible.
  EXPECT_FALSE(CDxfWriter::IsPenVisible(CMetafilePen{0x10000 | kPenNull, 1, 0, {}}));  // low four bits count
  // White counts as invisible whatever the style or width, which is what leaves white drawings
  // without entities in the converter.
  EXPECT_FALSE(CDxfWriter::IsPenVisible(CMetafilePen{kPenDash, 3, 0xFFFFFF, {}}));
  EXPECT_TRUE(CDxfWriter::IsBrushVisible(CMetafileBrush{kBrushSolid, 0x808080, 0}));
  EXPECT_FALSE(CDxfWriter::IsBrushVisible(CMetafileBrush{kBrushHollow, 0x808080, 0}));
  EXPECT_FALSE(CDxfWriter::IsBrushVisible(CMetafileBrush{kBrushSolid, 0xFFFFFF, 0}));
}

TEST(DxfWriter, LineTypesFollowThePenStyleAndUserDashPatterns) {
  struct Case {
    CMetafilePen pen;
    // Empty means that no group 6 is written; a DXF entity without one takes the line type of its
    // layer.
    std::string_view name;
  };
  const Case cases[] = {
      {{kPenSolid, 1, 0, {}}, ""},
      {{kPenDash, 1, 0, {}}, "Dashed"},
      {{kPenDot, 1, 0, {}}, "Dotted"},
      {{kPenDashDot, 1, 0, {}}, "Dash Dotted"},
      {{kPenDashDotDot, 1, 0, {}}, "Dash Dot Dotted"},
      {{kPenInsideFrame, 1, 0, {}}, ""},
      {{kPenUserStyle, 3, 0, {40, 10}}, "Dashed"},
      {{kPenUserStyle, 3, 0, {40, 10, 10, 10, 10, 10}}, "Dash Dot Dotted"},
      {{kPenUserStyle, 3, 0, {40, 10, 10}}, ""},
      {{kPenUserStyle, 3, 0, {}}, ""},
  };
  // A user pattern gets the name of the standard style it matches: {40, 10} reads as Dashed just
  // like kPenDash. Patterns that match none, such as {40, 10, 10}, are drawn without a line type.
  for (const Case& c : cases) {
    EXPECT_EQ(CDxfWriter::LineTypeName(c.pen), c.name) << c.pen.style;
    CDxfWriter w;
    w.WriteLineType(c.pen);
    EXPECT_EQ(w.Output(), c.name.empty() ? std::string() : "  6\r\n" + std::string(c.name) + "\r\n");
  }
}

// The results are pen style numbers: 0 solid, 1 to 4 the dashed and dotted styles, and 7 the user
// style, returned when nothing matches. There is no tolerance, so 40, 11 is already unknown, and
// an empty pattern counts as solid.
TEST(DxfWriter, DashPatternsAreRecognisedOnlyWhenTheyMatchExactly) {
  using P = std::vector<std::uint32_t>;
  EXPECT_EQ(PenStyleFromDashPattern(P{}), 0);
  EXPECT_EQ(PenStyleFromDashPattern(P{40, 10}), 1);
  EXPECT_EQ(PenStyleFromDashPattern(P{10, 10}), 2);
  EXPECT_EQ(PenStyleFromDashPattern(P{40, 10, 10, 10}), 3);
  EXPECT_EQ(PenStyleFromDashPattern(P{40, 10, 10, 10, 10, 10}), 4);
  EXPECT_EQ(PenStyleFromDashPattern(P{40, 10, 10}), 7);
  EXPECT_EQ(PenStyleFromDashPattern(P{40, 11}), 7);
}

TEST(DxfWriter, ViewSettingsStayFiniteForEmptyAndFlatDrawings) {
  struct Case {
    CRect bounds;
    double cx, cy;
    int height;
    double aspect;
  };
  const Case cases[] = {
      {{0, 0, 400, 200}, 200, 100, 200, 2.0},
      {{-100, 50, 100, 150}, 0, 100, 100, 2.0},
      {{0, 0, 0, 0}, 0, 0, 1, 1.0},          // nothing recorded: no 0/0
      {{0, 0, -1, -1}, -0.5, -0.5, 1, 1.0},  // the platform's empty bounds
      {{0, 10, 300, 10}, 150, 10, 1, 300.0},  // a single horizontal line: no x/0
      {{5, 0, 5, 80}, 5, 40, 80, 1.0 / 80},
  };
  // Width and height are raised to at least 1 before the division, while the centre still comes
  // from the bounds as given. The flat line of width 300 thus has height 1 and aspect 300 / 1, and
  // the upright one 1 / 80.
  for (const Case& c : cases) {
    const CDxfView view = CDxfWriter::ViewFromBounds(c.bounds);
    EXPECT_DOUBLE_EQ(view.centreX, c.cx);
    EXPECT_DOUBLE_EQ(view.centreY, c.cy);
    EXPECT_EQ(view.height, c.height);
    EXPECT_DOUBLE_EQ(view.aspect, c.aspect);
    EXPECT_TRUE(std::isfinite(view.aspect));
  }
}

TEST(DxfWriter, HandleSeedStaysAboveTheLargestHandleOfAHugeDrawing) {
  CDxfWriter w;
  w.WriteFileStart(CDxfView{});
  const CMetafilePen pen{kPenSolid, 1, 0, {}};
  // This is 0x14005 lines. The layers hold 2000 and 2001, so the lines run from 2002 to 16006 and
  // the seed must be 16007.
  const int lines = 0x16000 - 0x2000 + 5;  // more entities than the default seed leaves room for
  for (int i = 0; i < lines; ++i) w.WriteLine("Graphics", 0, 0, i, 1, pen);
  w.WriteFileEnd();
  EXPECT_EQ(dxftest::CheckDxfStructure(w.Output()), "");
  // The seed stands in the header, but WriteFileStart isn't told how many entities will come. It
  // is therefore right only after WriteFileEnd.
  EXPECT_NE(w.Output().find("$HANDSEED\r\n  5\r\n16007\r\n"), std::string::npos);
}

TEST(DxfWriter, TextIsWindows1252AndControlCharactersCannotBreakTheGroupStructure) {
  CDxfWriter w;
  // The input is UTF-8. Unfiltered, the line breaks in it would start a group 0 with EOF and end
  // the drawing early.
  w.WriteGroupString(1, "Caf\xC3\xA9 \xE2\x82\xAC 5\r\n  0\r\nEOF\tx\xE4\xB8\x80");
  // CR, LF and tab each become one space, so the four spaces before the 0 are two from the line
  // break and two of the text's own. The e acute and the euro sign become the single bytes E9 and
  // 80, and a character that Windows-1252 lacks becomes a question mark.
  EXPECT_EQ(w.Output(), "  1\r\nCaf\xE9 \x80 5    0  EOF x?\r\n");
}

}  // namespace
