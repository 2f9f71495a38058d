// The whole DXF export of a diagram: the sample drawing recorded as a metafile, read back by the
// parser, converted to DXF; and the export command with its save dialog.
#include "printing/renderer_to_dxf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "dxf_structure_check.h"
#include "platform/emf_recorder.h"
#include "platform/renderer.h"
#include "platform/sample_drawing.h"
#include "printing/metafile_to_dxf_converter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class CSampleRenderer : public CRenderer {
 public:
  CSampleRenderer() : CRenderer(CRect{0, 0, sample::kWidth, sample::kHeight}) {}
  void Draw() override {
    ++draws;
    DrawSampleDrawing(*m_pDC);
  }
  void GetBounds(CRect& bounds) override { bounds = m_area; }
  void OnDCChanged() override { ++changes; }
  int draws = 0;
  int changes = 0;
};

// Keeps what the parser hands to its handlers.
class CCollectingParser : public CMetaFileParser {
 public:
  explicit CCollectingParser(const Bytes& bytes) : CMetaFileParser(bytes, false) {}
  CEmfHeader header;
  std::vector<CRect> rectangles, ellipses;
  std::vector<CEmfPoly> polygons;
  std::vector<std::pair<CEmfText, CMetafileFont>> texts;
  int lines = 0;
  bool ended = false;

 protected:
  bool OnHeader(const CEmfHeader& h) override {
    header = h;
    return CMetaFileParser::OnHeader(h);
  }
  bool OnRectangle(const CRect& box) override { return rectangles.push_back(box), true; }
  bool OnEllipse(const CRect& box) override { return ellipses.push_back(box), true; }
  bool OnPolygon16(const CEmfPoly& poly) override { return polygons.push_back(poly), true; }
  bool OnPolygon(const CEmfPoly& poly) override { return polygons.push_back(poly), true; }
  bool OnExtTextOutW(const CEmfText& text) override { return texts.emplace_back(text, CurrentFont()), true; }
  bool OnLineTo(CPoint point) override {
    ++lines;
    return CMetaFileParser::OnLineTo(point);
  }
  bool OnEndOfFile() override { return ended = true; }
};

// One entity of the ENTITIES section: its name and its groups by code (the last of a code).
struct CEntity {
  std::string name;
  std::map<int, std::string> groups;
  double Number(int code) const { return std::stod(groups.at(code)); }
};

std::vector<CEntity> Entities(const std::string& dxf) {
  std::vector<CEntity> entities;
  for (const dxftest::Group& g : dxftest::Section(dxftest::ReadGroups(dxf), "ENTITIES")) {
    if (g.code == 0) entities.push_back({g.value, {}});
    else if (!entities.empty()) entities.back().groups[g.code] = g.value;
  }
  return entities;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CFakeSaveDialog : public CSaveFileDialog {
 public:
  std::optional<std::string> answer;
  std::vector<CSaveFileRequest> asked;
  std::optional<std::string> AskSaveFileName(const CSaveFileRequest& request) override {
    asked.push_back(request);
    return answer;
  }
};

class RendererToDxf : public testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("kelvor-dxf-export-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
  CSampleRenderer renderer;
  CFakeSaveDialog dialog;
};

}  // namespace

// The sample drawing through the recorder and back through the parser: every shape arrives with
// the coordinates it was drawn at, and the header's bounds hold the whole drawing.
TEST(SampleDrawingDxf, TheRecordedMetafileReadsBackAsDrawn) {
  CSampleRenderer renderer;
  const Bytes emf = renderer.RecordMetafile("DXFMetafile");
  CCollectingParser parser(emf);
  ASSERT_TRUE(parser.Parse()) << parser.Error();
  EXPECT_TRUE(parser.ended);

  // Drawn with the default mapping, the device bounds are the drawing's measured extent.
  EXPECT_EQ(parser.header.bounds, renderer.MeasureDrawing());

  ASSERT_EQ(parser.rectangles.size(), 1u);
  EXPECT_EQ(parser.rectangles[0], sample::kRectangle);
  ASSERT_EQ(parser.ellipses.size(), 2u);
  EXPECT_EQ(parser.ellipses[0], sample::kFilledCircle);
  EXPECT_EQ(parser.ellipses[1], sample::kOpenCircle);
  ASSERT_EQ(parser.polygons.size(), 2u);  // the triangle and the arrowhead
  EXPECT_EQ(parser.polygons[0].points,
            (std::vector<CPoint>(std::begin(sample::kTriangle), std::end(sample::kTriangle))));
  // Five thin style lines, 12 dashes, 16 dash-dot pieces and the arrowed line.
  EXPECT_EQ(parser.lines, 34);

  ASSERT_EQ(parser.texts.size(), 3u);
  EXPECT_EQ(parser.texts[0].first.text, sample::kUpwardTextString);
  EXPECT_EQ(parser.texts[0].first.reference, sample::kUpwardText);
  EXPECT_EQ(parser.texts[0].second.escapement, 900);
  EXPECT_EQ(parser.texts[0].second.height, sample::kTextHeight);
  EXPECT_EQ(parser.texts[1].first.text, sample::kHorizontalTextString);
  EXPECT_EQ(parser.texts[1].first.reference, sample::kHorizontalText);
  EXPECT_EQ(parser.texts[1].second.escapement, 0);
  EXPECT_EQ(parser.texts[2].first.text, "Link 1/2");
  EXPECT_EQ(parser.texts[2].second.escapement, 300);
}

// The same metafile converted to DXF: a sound file whose entities, layers, colours and texts are
// those of the drawing, placed relative to the bounds with y turned upwards.
TEST(SampleDrawingDxf, TheConvertedDrawingHasTheExpectedEntities) {
  CSampleRenderer renderer;
  const Bytes emf = renderer.RecordMetafile("DXFMetafile");
  const CDxfConversion conversion = CMetaFileToDxfConverter::Convert(emf);
  ASSERT_TRUE(conversion.ok) << conversion.error;
  EXPECT_EQ(dxftest::CheckDxfStructure(conversion.dxf), "");

  CCollectingParser parser(emf);
  ASSERT_TRUE(parser.Parse());
  const int left = parser.header.bounds.left, bottom = parser.header.bounds.bottom;
  auto expectAt = [&](const CEntity& e, int code, CPoint logical) {
    EXPECT_NEAR(e.Number(code), logical.x - left, 1e-6) << e.name << " " << e.groups.at(1);
    EXPECT_NEAR(e.Number(code + 10), bottom - logical.y, 1e-6) << e.name << " " << e.groups.at(1);
  };

  const std::vector<CEntity> entities = Entities(conversion.dxf);
  std::map<std::string, int> counts;
  std::map<std::string, int> layers;
  std::set<std::string> colours;
  std::vector<const CEntity*> texts, circles, solids;
  for (const CEntity& e : entities) {
    ++counts[e.name];
    ++layers[e.groups.at(8)];
    colours.insert(e.groups.at(62));
    if (e.name == "TEXT") texts.push_back(&e);
    if (e.name == "CIRCLE") circles.push_back(&e);
    if (e.name == "SOLID") solids.push_back(&e);
  }
  // 34 lines, the rectangle's and the triangle's outlines, the filled circle's ring and the
  // arrowhead's outline; fills of the rectangle, the triangle and the arrowhead; the open circle.
  EXPECT_EQ(counts, (std::map<std::string, int>{{"LWPOLYLINE", 38}, {"SOLID", 3}, {"CIRCLE", 1}, {"TEXT", 3}}));
  EXPECT_EQ(layers, (std::map<std::string, int>{{"Graphics", 42}, {"Text", 3}}));
  // Black, navy, grey, red, blue and the triangle's green.
  EXPECT_EQ(colours, (std::set<std::string>{"7", "172", "8", "1", "5", "92"}));

  int dashed = 0, dashDotted = 0;
  for (const CEntity& e : entities) {
    if (e.groups.count(6) == 0) continue;
    dashed += e.groups.at(6) == "Dashed";
    dashDotted += e.groups.at(6) == "Dash Dotted";
  }
  EXPECT_EQ(dashed, 1);      // the thin dashed line; the wide one is drawn dash by dash
  EXPECT_EQ(dashDotted, 1);

  ASSERT_EQ(circles.size(), 1u);
  expectAt(*circles[0], 10, sample::kOpenCircle.CenterPoint());
  EXPECT_EQ(circles[0]->Number(40), 40.0);
  EXPECT_EQ(circles[0]->groups.at(62), "5");

  // The rectangle's fill spans its corners.
  ASSERT_GE(solids.size(), 1u);
  expectAt(*solids[0], 10, {sample::kRectangle.left, sample::kRectangle.bottom});
  expectAt(*solids[0], 13, {sample::kRectangle.right, sample::kRectangle.top});

  // Text heights are the font heights less the internal leading of the screen's metrics.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->groups.at(1), "HHHHH");
  expectAt(*texts[0], 10, sample::kUpwardText);
  EXPECT_EQ(texts[0]->Number(50), 90.0);
  EXPECT_EQ(texts[0]->Number(40), 36.0);
  EXPECT_EQ(texts[0]->groups.at(73), "0");  // baseline
  EXPECT_EQ(texts[1]->groups.at(1), "Stage 1");
  EXPECT_EQ(texts[1]->Number(50), 0.0);
  EXPECT_EQ(texts[1]->groups.at(73), "3");  // top: moved down by half the internal leading
  expectAt(*texts[1], 10, {sample::kHorizontalText.x, sample::kHorizontalText.y + 2});
  EXPECT_EQ(texts[2]->groups.at(1), "Link 1/2");
  EXPECT_EQ(texts[2]->Number(50), 30.0);
  EXPECT_EQ(texts[2]->Number(40), 21.0);
  for (const CEntity* t : texts) EXPECT_EQ(t->groups.at(8), "Text");
}

TEST_F(RendererToDxf, ExportAsksForTheFileAndWritesTheRenderersDrawing) {
  CEmfRecorder screen;
  renderer.SetDC(&screen);
  dialog.answer = (folder / "Net1_Stages.dxf").string();
  CRendererToDxf exporter(renderer, dialog);
  EXPECT_EQ(exporter.Export("Net1.kvr", "Stages"), CRendererToDxf::EResult::Written);

  ASSERT_EQ(dialog.asked.size(), 1u);
  const CSaveFileRequest& request = dialog.asked[0];
  EXPECT_EQ(request.title, "DXF Export As");
  EXPECT_EQ(request.proposedName, "Net1_Stages.dxf");
  EXPECT_EQ(request.filter, "DXF Files (*.dxf)");
  EXPECT_EQ(request.defaultExtension, "dxf");
  EXPECT_TRUE(request.overwritePrompt);
  EXPECT_TRUE(request.hideReadOnly);

  // Drawn once into the metafile, told of both switches, and given its own target back.
  EXPECT_EQ(renderer.draws, 1);
  EXPECT_EQ(renderer.changes, 2);
  EXPECT_EQ(renderer.GetDC(), &screen);

  EXPECT_EQ(exporter.Path(), dialog.answer);
  const std::string written = ReadFile(folder / "Net1_Stages.dxf");
  EXPECT_EQ(written, CMetaFileToDxfConverter::Convert(CSampleRenderer().RecordMetafile("DXFMetafile")).dxf);
  EXPECT_EQ(dxftest::CheckDxfStructure(written), "");
}

TEST_F(RendererToDxf, CancellingWritesNothingAndDrawsNothing) {
  CRendererToDxf exporter(renderer, dialog);
  EXPECT_EQ(exporter.Export("Net", "Stages"), CRendererToDxf::EResult::Cancelled);
  dialog.answer = "";
  EXPECT_EQ(exporter.Export("Net", "Stages"), CRendererToDxf::EResult::Cancelled);
  EXPECT_EQ(dialog.asked.size(), 2u);
  EXPECT_EQ(dialog.asked[0].proposedName, "Net_Stages.dxf");  // no three-letter extension to drop
  EXPECT_EQ(renderer.draws, 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// A name typed without an extension gets ".dxf"; one with an extension is kept as typed.
TEST_F(RendererToDxf, ANameWithoutExtensionGetsTheDefaultOne) {
  const std::pair<std::string, std::string> cases[] = {
      {"plan", "plan.dxf"}, {"plan.dxf", "plan.dxf"}, {"plan.DXF", "plan.DXF"}, {"v1.0/plan", "v1.0/plan.dxf"}};
  for (const auto& [typed, saved] : cases) {
    std::filesystem::create_directories(folder / "v1.0");
    dialog.answer = (folder / typed).string();
    CRendererToDxf exporter(renderer, dialog);
    EXPECT_EQ(exporter.Export("Net.kvr", "Stages"), CRendererToDxf::EResult::Written) << typed;
    EXPECT_EQ(exporter.Path(), (folder / saved).string());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / saved)) << saved;
  }
}

TEST_F(RendererToDxf, AFileThatCannotBeWrittenIsReported) {
  dialog.answer = (folder / "missing" / "plan.dxf").string();
  CRendererToDxf exporter(renderer, dialog);
  EXPECT_EQ(exporter.Export("Net.kvr", "Stages"), CRendererToDxf::EResult::Failed);
  EXPECT_NE(exporter.Error().find("plan.dxf"), std::string::npos) << exporter.Error();
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}
