// The metafile parser: which handlers the records reach, the drawing state they leave behind,
// and clean errors for truncated or damaged metafiles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "emf_test_builder.h"
#include "platform/device_context.h"
#include "platform/text_metrics.h"
#include "printing/metafile_parser.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Logs a name for each handler reached and copies the parser's state at that moment, because later
// records go on changing it. OnHeader and OnLineTo also pass on to the base class, so its own
// handling of those records still takes place.
class CRecordingParser : public CMetaFileParser {
 public:
  // The tests keep the bytes in a variable that outlives the parser, so they do not depend on
  // whether the base class copies the vector.
  CRecordingParser(const Bytes& bytes, bool twoPass = false) : CMetaFileParser(bytes, twoPass) {}

  std::vector<std::string> calls;
  std::vector<CMetafilePen> pens;  // the current pen at each rectangle
  std::vector<CMetafileBrush> brushes;
  std::vector<CDblPoint> devicePoints;  // first point of each polyline, in device units
  std::vector<std::string> texts;
  bool stopAtRectangle = false;

  using CMetaFileParser::CurrentBrush;
  using CMetaFileParser::CurrentFont;
  using CMetaFileParser::CurrentPen;
  using CMetaFileParser::CurrentPosition;
  using CMetaFileParser::LengthScale;
  using CMetaFileParser::TextMetrics;
  using CMetaFileParser::ToDevice;

 protected:
  // In a two-pass run the entry carries its pass, as in "1:rectangle" and "2:rectangle"; in a
  // single pass it is the bare name.
  void Log(const std::string& name) { calls.push_back(IsTwoPass() ? (IsFirstPass() ? "1:" : "2:") + name : name); }
  bool OnHeader(const CEmfHeader& h) override {
    Log("header");
    return CMetaFileParser::OnHeader(h);
  }
  bool OnExtTextOutA(const CEmfText& t) override {
    Log("textA");
    texts.push_back(t.text);
    return true;
  }
  bool OnExtTextOutW(const CEmfText& t) override {
    Log("textW");
    texts.push_back(t.text);
    return true;
  }
  bool OnPolyline16(const CEmfPoly& p) override { return Poly("polyline16", p); }
  bool OnPolygon16(const CEmfPoly& p) override { return Poly("polygon16", p); }
  bool OnPolyline(const CEmfPoly& p) override { return Poly("polyline", p); }
  bool OnPolygon(const CEmfPoly& p) override { return Poly("polygon", p); }
  bool OnEllipse(const CRect&) override {
    Log("ellipse");
    return true;
  }
  bool OnBitBlt(const CEmfBitBlt&) override {
    Log("bitblt");
    return true;
  }
  bool OnLineTo(CPoint p) override {
    Log("lineto");
    return CMetaFileParser::OnLineTo(p);
  }
  // In a single pass, entry n of pens and brushes belongs to rectangle record n, so a test puts a
  // rectangle wherever it wants to sample the selected objects. The samples are taken even when
  // the run stops here.
  bool OnRectangle(const CRect&) override {
    Log("rectangle");
    pens.push_back(CurrentPen());
    brushes.push_back(CurrentBrush());
    return !stopAtRectangle;
  }
  bool OnEndOfFile() override {
    Log("eof");
    return true;
  }

 private:
  bool Poly(const std::string& name, const CEmfPoly& p) {
    Log(name + ":" + std::to_string(p.points.size()));
    // The conversion uses the mapping in force at this record. A poly without points adds no
    // entry, so indexes here count only those that have some.
    if (!p.points.empty()) devicePoints.push_back(ToDevice(p.points.front()));
    return true;
  }
};

TEST(MetafileParser, DrawingRecordsReachTheirHandlersInOrderAndOthersAreSkipped) {
  CEmfTestBuilder b;
  // 100000 does not fit into 16 bits, so it goes into the 32-bit polyline and would come out wrong
  // if that record were read as shorts. The -4 needs the 16-bit values read as signed.
  b.Polyline16({{1, 2}, {3, -4}})
      .Polygon16({{0, 0}, {5, 0}, {5, 5}})
      .Polyline({{100000, 2}, {3, 4}})
      .Polygon({{0, 0}, {7, 0}, {7, 7}, {0, 7}})
      .Rectangle(0, 0, 10, 10)
      .Ellipse(0, 0, 10, 10)
      .MoveTo(5, 6)
      .LineTo(50, 60)
      .PatBlt(0, 0, 10, 10)
      .PolyBezier16({{0, 0}, {1, 1}, {2, 2}, {3, 3}})
      .Record(45, {0, 0, 10, 10, 0, 0, 10, 10})  // arc
      .Record(70, {1, 2})                         // a comment-like record of no interest
      .TextOutA(1, 1, "ab")
      .TextOutW(1, 1, u"cd");
  const Bytes bytes = b.Finish();
  CRecordingParser parser(bytes);
  ASSERT_TRUE(parser.Parse()) << parser.Error();
  // The move, the Bezier, the arc and record 70 leave no entry, while PatBlt arrives as "bitblt".
  // Skipped records must not end the run: the texts after them are still reported.
  EXPECT_EQ(parser.calls, (std::vector<std::string>{"header", "polyline16:2", "polygon16:3", "polyline:2", "polygon:4",
                                                    "rectangle", "ellipse", "lineto", "bitblt", "textA", "textW", "eof"}));
  EXPECT_EQ(parser.CurrentPosition(), (CPoint{50, 60}));
  ASSERT_EQ(parser.devicePoints.size(), 4u);
  EXPECT_EQ(parser.devicePoints[0].y, 2);
  EXPECT_EQ(parser.devicePoints[2].x, 100000);
  EXPECT_EQ(parser.texts, (std::vector<std::string>{"ab", "cd"}));
}

TEST(MetafileParser, ABezierOnlyMetafileCallsOnlyHeaderAndEnd) {
  const Bytes bytes = CEmfTestBuilder().PolyBezier16({{0, 0}, {10, 10}, {20, 0}, {30, 10}}).Finish();
  CRecordingParser parser(bytes);
  ASSERT_TRUE(parser.Parse());
  EXPECT_EQ(parser.calls, (std::vector<std::string>{"header", "eof"}));
}

TEST(MetafileParser, TwoPassesCallEveryHandlerTwiceTheFirstTimeWithTheFirstPassFlag) {
  const Bytes bytes = CEmfTestBuilder().Rectangle(0, 0, 1, 1).LineTo(3, 3).Finish();
  CRecordingParser parser(bytes, true);
  ASSERT_TRUE(parser.Parse());
  // The second pass starts again at the header after the first has reached the end, so a handler
  // sees the whole metafile before any record comes a second time.
  EXPECT_EQ(parser.calls, (std::vector<std::string>{"1:header", "1:rectangle", "1:lineto", "1:eof", "2:header",
                                                    "2:rectangle", "2:lineto", "2:eof"}));
}

TEST(MetafileParser, AHandlerReturningFalseStopsTheRun) {
  const Bytes bytes = CEmfTestBuilder().Rectangle(0, 0, 1, 1).LineTo(3, 3).Finish();
  CRecordingParser parser(bytes);
  parser.stopAtRectangle = true;
  // The metafile itself is sound, so a false result does not by itself mean damage. Neither the
  // line nor the end-of-file handler is reached.
  EXPECT_FALSE(parser.Parse());
  EXPECT_EQ(parser.calls, (std::vector<std::string>{"header", "rectangle"}));
}

TEST(MetafileParser, StockObjectsSetPenAndBrushAndUnknownStockNumbersChangeNothing) {
  CEmfTestBuilder b;
  // Pens and brushes are chosen by one and the same record, so the number alone decides which of
  // them changes. Each rectangle samples the state after the selections before it.
  b.Rectangle(0, 0, 1, 1)  // initial: black pen, white brush
      .SelectStock(8)
      .SelectStock(5)
      .Rectangle(0, 0, 1, 1)  // null pen, hollow brush
      .SelectStock(15)        // a palette
      .SelectStock(9)         // no such stock object
      .Rectangle(0, 0, 1, 1)
      .SelectStock(6)
      .SelectStock(2)
      .Rectangle(0, 0, 1, 1);  // white pen, grey brush
  const Bytes bytes = b.Finish();
  CRecordingParser parser(bytes);
  ASSERT_TRUE(parser.Parse());
  ASSERT_EQ(parser.pens.size(), 4u);
  EXPECT_EQ(parser.pens[0], (CMetafilePen{kPenSolid, 0, 0, {}}));
  EXPECT_EQ(parser.brushes[0], (CMetafileBrush{kBrushSolid, 0xFFFFFF, 0}));
  EXPECT_EQ(parser.pens[1].style, kPenNull);
  EXPECT_EQ(parser.brushes[1].style, kBrushHollow);
  EXPECT_EQ(parser.pens[2], parser.pens[1]);
  EXPECT_EQ(parser.brushes[2], parser.brushes[1]);
  EXPECT_EQ(parser.pens[3], (CMetafilePen{kPenSolid, 0, 0xFFFFFF, {}}));
  EXPECT_EQ(parser.brushes[3], (CMetafileBrush{kBrushSolid, 0x808080, 0}));
}

TEST(MetafileParser, SelectedObjectsAreCopiesAndBadIndexesSelectNothing) {
  // The last argument gives the object table 4 entries, so index 9 below falls outside it, while 3
  // lies inside but is empty.
  CEmfTestBuilder b(0, 0, 1000, 1000, 4);
  b.CreatePen(1, kPenDash, 3, 0x0000FF)
      .CreateBrush(2, kBrushSolid, 0x00FF00)
      .SelectObject(1)
      .SelectObject(2)
      .DeleteObject(1)
      .DeleteObject(2)
      .Rectangle(0, 0, 1, 1)   // the deleted objects stay selected
      .CreatePen(9, kPenDot, 1, 0)  // outside the table of 4: ignored
      .SelectObject(9)
      .SelectObject(1)  // empty entry
      .SelectObject(3)  // never created
      .Rectangle(0, 0, 1, 1);
  const Bytes bytes = b.Finish();
  CRecordingParser parser(bytes);
  ASSERT_TRUE(parser.Parse());
  ASSERT_EQ(parser.pens.size(), 2u);
  const CMetafilePen red{kPenDash, 3, 0x0000FF, {}};
  EXPECT_EQ(parser.pens[0], red);
  // Between the two samples come a creation outside the table and three selections with nothing
  // behind them. The pen must still be the deleted one, not the initial black.
  EXPECT_EQ(parser.pens[1], red);
  EXPECT_EQ(parser.brushes[1], (CMetafileBrush{kBrushSolid, 0x00FF00, 0}));
}

TEST(MetafileParser, ExtendedPensBecomeOrdinaryPensByTheirDashPattern) {
  // These bits share one word with the line style, so the parser has to separate them from it
  // before the style can be compared.
  constexpr std::uint32_t kGeometric = 0x10000, kFlat = 0x200;
  struct Case {
    std::uint32_t style;
    std::vector<std::uint32_t> dashes;
    std::uint32_t expected;
  };
  // The entries alternate between mark and gap. A pair of 40, 10 counts as a dash and an equal 10,
  // 10 as a dot; after the dash, one or two further 10, 10 pairs give dash-dot or dash-dot-dot.
  // 30, 5 matches none of these and stays a user style, while a user style without entries becomes
  // solid.
  const std::vector<Case> cases{
      {kGeometric | kFlat | kPenSolid, {}, kPenSolid},
      {kGeometric | kFlat | kPenUserStyle, {40, 10}, kPenDash},
      {kGeometric | kFlat | kPenUserStyle, {10, 10}, kPenDot},
      {kGeometric | kFlat | kPenUserStyle, {40, 10, 10, 10}, kPenDashDot},
      {kGeometric | kFlat | kPenUserStyle, {40, 10, 10, 10, 10, 10}, kPenDashDotDot},
      {kGeometric | kFlat | kPenUserStyle, {30, 5}, kPenUserStyle},
      {kGeometric | kFlat | kPenUserStyle, {}, kPenSolid},
      // Without dash entries the pen's own style holds: a null or dashed pen stays so.
      {kGeometric | kPenNull, {}, kPenNull},
      {kGeometric | kPenDash, {}, kPenDash},
  };
  for (const Case& c : cases) {
    const Bytes bytes = CEmfTestBuilder().ExtCreatePen(1, c.style, 6, 0x123456, c.dashes).SelectObject(1).Rectangle(0, 0, 1, 1).Finish();
    CRecordingParser parser(bytes);
    ASSERT_TRUE(parser.Parse()) << parser.Error();
    ASSERT_EQ(parser.pens.size(), 1u);
    EXPECT_EQ(parser.pens[0].style, c.expected) << std::hex << c.style;
    EXPECT_EQ(parser.pens[0].width, 6);
    EXPECT_EQ(parser.pens[0].colour, 0x123456u);
    EXPECT_EQ(parser.pens[0].dashes, c.dashes);
  }
}

TEST(MetafileParser, FontsAreReadAndMeasuredWithTheFixedArialMetrics) {
  const Bytes bytes = CEmfTestBuilder().CreateFont(1, 40, 900, "Arial").SelectObject(1).Finish();
  CRecordingParser parser(bytes);
  EXPECT_EQ(parser.CurrentFont().faceName, "System");  // before any record
  ASSERT_TRUE(parser.Parse());
  EXPECT_EQ(parser.CurrentFont().faceName, "Arial");
  EXPECT_EQ(parser.CurrentFont().height, 40);
  EXPECT_EQ(parser.CurrentFont().escapement, 900);
  EXPECT_EQ(parser.CurrentFont().outPrecision, 7);
  EXPECT_EQ(parser.CurrentFont().pitchAndFamily, 4);
  // The values are height, ascent, descent and internal leading. A positive font height is the
  // cell height itself, and ascent and descent add up to it: 32 + 8 = 40.
  EXPECT_EQ(parser.TextMetrics(), (CMetafileTextMetrics{40, 32, 8, 4}));

  // The metrics are those the device contexts measure with, so exported texts are as high as
  // on screen.
  CMetafileFixedReference reference;
  CMetafileFont font;
  font.height = -36;  // a character height: the cell grows by the internal leading
  EXPECT_EQ(reference.MeasureFont(font), (CMetafileTextMetrics{41, 33, 8, 5}));
  font.height = 100;
  EXPECT_EQ(reference.MeasureFont(font).internalLeading, 10);
  for (int height : {-36, 0, 12, 40, 100, -250}) {
    for (int weight : {400, 700}) {
      CFontDesc desc;
      desc.height = font.height = height;
      desc.weight = font.weight = weight;
      const CTextMetrics screen = kelvor::GetFontTextMetrics(desc);
      EXPECT_EQ(reference.MeasureFont(font),
                (CMetafileTextMetrics{screen.height, screen.ascent, screen.descent, screen.internalLeading}))
          << height << " " << weight;
    }
  }
  // Heights only a damaged metafile holds are measured without overflowing.
  font.height = std::numeric_limits<int>::min();
  // The lowest int has no positive counterpart, so plainly negating this character height would
  // overflow.
  EXPECT_GT(reference.MeasureFont(font).height, 0);
}

TEST(MetafileParser, TextsBecomeUtf8FromBothWideAndWindows1252Strings) {
  // 0xD83D and 0xDE00 together form one character, which becomes the four bytes F0 9F 98 80. The
  // 0xDC00 at the end is a second half without a first and comes out as "?".
  const std::u16string wide{u'C', u'a', u'f', 0x00E9, u' ', 0x20AC, u' ', 0xD83D, 0xDE00, u' ', 0xDC00};
  // In Windows-1252 the byte 0x80 is the euro sign, so it must give the same E2 82 AC as 0x20AC in
  // the wide string.
  const Bytes bytes = CEmfTestBuilder().TextOutW(0, 0, wide).TextOutA(0, 0, "Caf\xE9 \x80").Finish();
  CRecordingParser parser(bytes);
  ASSERT_TRUE(parser.Parse()) << parser.Error();
  EXPECT_EQ(parser.texts, (std::vector<std::string>{"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 ?", "Caf\xC3\xA9 \xE2\x82\xAC"}));
}

TEST(MetafileParser, TextRecordsWithoutAClippingRectangleAreRead) {
  // 60 bytes of fixed part (no rectangle), then the string "ab" at offset 60.
  CEmfTestBuilder b;
  // The words follow 8 bytes of type and size, which puts the count 2 at byte 44, the string
  // offset 60 at 48 and the flags 0x100 at 52. 0x00620061 is stored low byte first and so reads as
  // the UTF-16 units "a" and "b".
  b.Record(84, {0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 1, 0x3F800000, 0x3F800000, 7, 8, 2, 60, 0x100, 0, 0x00620061});
  const Bytes bytes = b.Finish();
  CRecordingParser parser(bytes);
  ASSERT_TRUE(parser.Parse()) << parser.Error();
  EXPECT_EQ(parser.texts, (std::vector<std::string>{"ab"}));
  Bytes withoutFlag = bytes;
  // 88 skips the header and 52 reaches the flag word. Without the flag the record is expected to
  // hold a rectangle, for which it has no room before its string.
  CEmfTestBuilder::Patch(withoutFlag, 88 + 52, 0);
  CRecordingParser refused(withoutFlag);
  EXPECT_FALSE(refused.Parse());
  EXPECT_NE(refused.Error().find("clipping rectangle"), std::string::npos) << refused.Error();
}

TEST(MetafileParser, MappingRecordsTakeLogicalPointsToDeviceUnits) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    CDblPoint device;  // of the logical point (100, 200)
    // Where the axes differ, this is the root of the product of their scales without signs: 0.5
    // and -0.25 in the anisotropic case give the root of 0.125.
    double lengthScale;
  };
  auto mapped = [](auto build) {
    CEmfTestBuilder b;
    build(b);
    // The polyline comes after the mapping records, so its device point and the LengthScale read
    // after Parse both reflect the finished mapping.
    b.Polyline16({{100, 200}});
    return b.Finish();
  };
  // Text mode ignores the window extent: 100 - 10 + 1 = 91 and 200 - 20 + 2 = 182. Anisotropic:
  // 100 * 500 / 1000 = 50 and 200 * -250 / 1000 = -50. Isotropic: of 0.5 and 2 the smaller serves
  // both axes, and y keeps its minus, hence -100. World transform: 2 * 100 + 10 = 210.
  // RestoreDC(-2) goes back two saves; with only one saved it does nothing, so the viewport origin
  // of 7 still gives 107 and 207.
  const std::vector<Case> cases{
      {"default", mapped([](CEmfTestBuilder&) {}), {100, 200}, 1},
      {"text mode origins", mapped([](CEmfTestBuilder& b) { b.SetWindowOrg(10, 20).SetViewportOrg(1, 2).SetWindowExt(5, 5); }),
       {91, 182}, 1},
      {"anisotropic", mapped([](CEmfTestBuilder& b) { b.SetMapMode(8).SetWindowExt(1000, 1000).SetViewportExt(500, -250); }),
       {50, -50}, std::sqrt(0.125)},
      {"isotropic takes the smaller scale",
       mapped([](CEmfTestBuilder& b) { b.SetMapMode(7).SetWindowExt(100, 100).SetViewportExt(50, -200); }), {50, -100}, 0.5},
      {"zero extent refused", mapped([](CEmfTestBuilder& b) { b.SetMapMode(8).SetWindowExt(0, 10).SetViewportExt(2, 0); }),
       {100, 200}, 1},
      {"tenths of a millimetre at 10 pixels per millimetre", mapped([](CEmfTestBuilder& b) { b.SetMapMode(2); }),
       {100, -200}, 1},
      {"restored mapping",
       mapped([](CEmfTestBuilder& b) { b.SaveDC().SetMapMode(8).SetViewportExt(3, 3).SaveDC().SetWindowOrg(5, 5).RestoreDC(-2); }),
       {100, 200}, 1},
      {"restore beyond the saved levels is ignored",
       mapped([](CEmfTestBuilder& b) { b.SaveDC().SetViewportOrg(7, 7).RestoreDC(-2).RestoreDC(5); }), {107, 207}, 1},
      {"world transform scale and shift",
       mapped([](CEmfTestBuilder& b) { b.Record(35, {0x40000000, 0, 0, 0x40000000, 0x41200000, 0}); }), {210, 400}, 2},
      {"singular world transform refused", mapped([](CEmfTestBuilder& b) { b.Record(35, {0, 0, 0, 0, 0x41200000, 0}); }),
       {100, 200}, 1},
  };
  for (const Case& c : cases) {
    CRecordingParser parser(c.bytes);
    ASSERT_TRUE(parser.Parse()) << c.name << ": " << parser.Error();
    ASSERT_EQ(parser.devicePoints.size(), 1u) << c.name;
    EXPECT_DOUBLE_EQ(parser.devicePoints[0].x, c.device.x) << c.name;
    EXPECT_DOUBLE_EQ(parser.devicePoints[0].y, c.device.y) << c.name;
    EXPECT_DOUBLE_EQ(parser.LengthScale(), c.lengthScale) << c.name;
  }
}

TEST(MetafileParser, SaveAndRestoreBringBackPenBrushAndPosition) {
  CEmfTestBuilder b;
  b.CreatePen(1, kPenDot, 1, 0xFF).SelectObject(1).MoveTo(3, 4).SaveDC().SelectStock(8).SelectStock(4).MoveTo(9, 9)
      .Rectangle(0, 0, 1, 1).RestoreDC(-1).Rectangle(0, 0, 1, 1);
  const Bytes bytes = b.Finish();
  CRecordingParser parser(bytes);
  ASSERT_TRUE(parser.Parse());
  ASSERT_EQ(parser.pens.size(), 2u);
  EXPECT_EQ(parser.pens[0].style, kPenNull);
  EXPECT_EQ(parser.brushes[0].colour, 0u);
  EXPECT_EQ(parser.pens[1], (CMetafilePen{kPenDot, 1, 0xFF, {}}));
  // No brush was selected before the save, so the restore has to bring back the initial white one.
  EXPECT_EQ(parser.brushes[1].colour, 0xFFFFFFu);
  EXPECT_EQ(parser.CurrentPosition(), (CPoint{3, 4}));
}

// ---- damaged input ----

Bytes Sample() {
  CEmfTestBuilder b;
  // The damage test patches fixed offsets in the first three records, so these must keep their
  // order and sizes. Put new records after them.
  b.CreatePen(1, kPenDash, 2, 0xFF)
      .SelectObject(1)
      .ExtCreatePen(2, 0x10207, 3, 0, {40, 10})
      .CreateFont(3, 40, 450)
      .SelectObject(3)
      .Rectangle(0, 0, 100, 50)
      .Polygon16({{0, 0}, {10, 0}, {5, 8}})
      .Polyline({{0, 0}, {10, 10}})
      .TextOutW(5, 5, u"Hello", 2, {0, 0}, {40, 20})
      .TextOutA(5, 5, "Hi")
      .PatBlt(0, 0, 4, 4)
      .Record(35, {0x3F800000, 0, 0, 0x3F800000, 0, 0});
  return b.Finish();
}

TEST(MetafileParser, DamagedMetafilesGiveACleanErrorAndNoHandlerCall) {
  const Bytes good = Sample();
  auto with = [&](std::size_t offset, std::uint32_t value) {
    Bytes b = good;
    CEmfTestBuilder::Patch(b, offset, value);
    return b;
  };
  // Offsets into the sample: header 0..87, pen record at 88 (28 bytes), select at 116, ext pen at 128.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  // Byte 40 holds the signature, 48 the total size and 92 the size of the pen record. There 30 is
  // no multiple of four; 12 is one, but falls short of the pen's 28 bytes. The dash count
  // 0x40000001 times 4 is 0x100000004, which wraps to 4 in 32 bits and would then pass as a single
  // entry. Writing 1 at 88 turns the pen record into a header.
  const std::vector<Case> cases{
      {"empty", {}, "not an enhanced metafile"},
      {"not a metafile", Bytes(200, 0x41), "not an enhanced metafile"},
      {"wrong signature", with(40, 0x12345678), "not an enhanced metafile"},
      {"header size beyond the data", with(48, static_cast<std::uint32_t>(good.size() + 4)), "truncated"},
      {"header size below a header", with(48, 40), "damaged"},
      {"record size zero", with(92, 0), "invalid size"},
      {"record size not a multiple of four", with(92, 30), "invalid size"},
      {"record size past the end", with(92, 0x7FFFFFF0), "runs past the end"},
      {"record shorter than its type", with(92, 12), "too short"},
      {"dash entry count too large", with(128 + 48, 0x40000001), "more dash entries than it holds"},
      {"no end-of-file record", Bytes(good.begin(), good.end() - 20), "truncated"},
      {"a second header", with(88, 1), "second header"},
  };
  for (const Case& c : cases) {
    Bytes bytes = c.bytes;
    // With the last 20 bytes cut off, the old total size would already fail as lying beyond the
    // data. Patching it lets the parser get as far as the missing last record. The case is found
    // by its name, so change both strings together.
    if (std::string(c.name) == "no end-of-file record") CEmfTestBuilder::Patch(bytes, 48, static_cast<std::uint32_t>(bytes.size()));
    CRecordingParser parser(bytes);
    EXPECT_FALSE(parser.Parse()) << c.name;
    EXPECT_NE(parser.Error().find(c.message), std::string::npos) << c.name << ": " << parser.Error();
    // Not even the header is reported, so these checks have to be finished before the first
    // handler runs.
    EXPECT_TRUE(parser.calls.empty()) << c.name;
  }
}

TEST(MetafileParser, RecordContentsOutsideTheRecordAreReportedNotRead) {
  // A polyline claiming more points than it holds, and a text whose string lies beyond its record.
  Bytes poly = CEmfTestBuilder().Polyline16({{1, 1}, {2, 2}}).Finish();
  CEmfTestBuilder::Patch(poly, 88 + 24, 0x10000000);
  Bytes text = CEmfTestBuilder().TextOutW(0, 0, u"abc").Finish();
  CEmfTestBuilder::Patch(text, 88 + 48, 0xFFFFFFF0);
  Bytes count = CEmfTestBuilder().TextOutW(0, 0, u"abc").Finish();
  // Byte 44 is the character count. 0x80000000 units of two bytes make 0 in 32-bit arithmetic, so
  // a length computed that way would seem to fit.
  CEmfTestBuilder::Patch(count, 88 + 44, 0x80000000);
  for (const Bytes* bytes : {&poly, &text, &count}) {
    CRecordingParser parser(*bytes);
    EXPECT_FALSE(parser.Parse());
    EXPECT_NE(parser.Error().find("damaged"), std::string::npos) << parser.Error();
  }
}

TEST(MetafileParser, EveryTruncationAndEveryCorruptedByteIsHandledWithoutReadingOutside) {
  const Bytes good = Sample();
  {
    // The undamaged sample has to parse, or the failures below would say nothing about the damage.
    CRecordingParser parser(good);
    ASSERT_TRUE(parser.Parse()) << parser.Error();
  }
  for (std::size_t length = 0; length < good.size(); ++length) {
    Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    CRecordingParser parser(cut);
    EXPECT_FALSE(parser.Parse()) << length;
    EXPECT_FALSE(parser.Error().empty()) << length;
  }
  // Every byte set to values that make sizes, counts and offsets huge or tiny: the parser either
  // reads the metafile or reports why not (the sanitizer build checks that nothing outside is read).
  for (std::size_t offset = 0; offset < good.size(); ++offset) {
    for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0xFF}}) {
      Bytes bad = good;
      bad[offset] = value;
      CRecordingParser parser(bad);
      // Both outcomes are allowed: a changed coordinate or colour leaves a readable metafile, and
      // the byte may have held that value already. A refusal has to come with a message.
      if (!parser.Parse()) {
        EXPECT_FALSE(parser.Error().empty()) << offset;
      }
    }
  }
}

}  // namespace
