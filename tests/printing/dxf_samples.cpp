// Writes sample drawings as metafiles and their DXF conversions into a folder, for the checks
// with independent readers (ezdxf for the DXF, emf2svg for the metafiles): test_dxf_ezdxf.py.
// The program's sample drawing goes the whole way of a view's DXF export: its renderer records
// it, the converter turns it into DXF. (Its metafile is read by emf2svg in the recorder tests.)
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "emf_test_builder.h"
#include "platform/renderer.h"
#include "platform/sample_drawing.h"
#include "printing/metafile_to_dxf_converter.h"
#include "printing/renderer_to_dxf.h"

namespace {

bool Write(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& emf) {
  std::ofstream(folder + "/" + name + ".emf", std::ios::binary)
      .write(reinterpret_cast<const char*>(emf.data()), static_cast<std::streamsize>(emf.size()));
  std::string error;
  if (!CMetaFileToDxfConverter::ExportToFile(emf, folder + "/" + name + ".dxf", error)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    return false;
  }
  return true;
}

// Rectangle, triangle, filled and open circles, dashed lines and rotated texts: the shapes the
// diagrams are made of.
std::vector<std::uint8_t> Shapes() {
  CEmfTestBuilder b(0, 0, 1200, 800, 10);
  b.CreatePen(1, kPenSolid, 2, 0x000000)
      .CreateBrush(2, kBrushSolid, 0x808080)
      .SelectObject(1)
      .SelectObject(2)
      .Rectangle(50, 50, 350, 250)  // SOLID + LWPOLYLINE
      .CreatePen(3, kPenSolid, 1, 0xFF0000)
      .CreateBrush(4, kBrushSolid, 0x0000FF)
      .SelectObject(3)
      .SelectObject(4)
      .Polygon16({{400, 250}, {600, 250}, {500, 50}})  // SOLID + LWPOLYLINE
      .CreateBrush(5, kBrushSolid, 0x00FF00)
      .SelectObject(5)
      .Ellipse(650, 50, 850, 250)  // ring LWPOLYLINE + CIRCLE
      .SelectStock(5)
      .SelectStock(7)
      .Ellipse(900, 50, 1100, 250)  // CIRCLE
      .ExtCreatePen(6, 0x10207, 3, 0x000000, {40, 10})
      .SelectObject(6)
      .MoveTo(50, 350)
      .LineTo(1100, 350)  // LWPOLYLINE, Dashed
      .CreatePen(7, kPenDashDot, 1, 0x0000FF)
      .SelectObject(7)
      .LineTo(1100, 450)  // LWPOLYLINE, Dash Dotted
      .DeleteObject(6)
      .CreateFont(8, 40, 900)
      .SelectObject(8)
      .SetTextAlign(8)
      .SetTextColour(0x0000FF)
      .TextOutW(100, 700, u"Stage 1")  // TEXT
      .DeleteObject(8)
      .CreateFont(8, 40, 450)
      .SelectObject(8)
      .SetTextAlign(6)
      .SetTextColour(0x000000)
      .SetBkColour(0x00FFFF)
      .TextOutW(600, 600, std::u16string{u'C', u'a', u'f', 0x00E9, u' ', 0x20AC}, 2, {550, 550}, {700, 650});  // SOLID + TEXT
  return b.Finish();
}

std::vector<std::uint8_t> Empty() { return CEmfTestBuilder(0, 0, -1, -1).Finish(); }

class CSampleRenderer : public CRenderer {
 public:
  CSampleRenderer() : CRenderer(CRect{0, 0, sample::kWidth, sample::kHeight}) {}
  void Draw() override { DrawSampleDrawing(*m_pDC); }
  void GetBounds(CRect& bounds) override { bounds = m_area; }
};

// Answers the save dialog with a fixed path.
class CFixedSaveDialog : public CSaveFileDialog {
 public:
  explicit CFixedSaveDialog(std::string path) : m_path(std::move(path)) {}
  std::optional<std::string> AskSaveFileName(const CSaveFileRequest&) override { return m_path; }

 private:
  std::string m_path;
};

bool ExportSampleDrawing(const std::string& folder) {
  CSampleRenderer renderer;
  CFixedSaveDialog dialog(folder + "/sample_drawing.dxf");
  CRendererToDxf exporter(renderer, dialog);
  if (exporter.Export("Sample.kvr", "Drawing") == CRendererToDxf::EResult::Written) return true;
  std::fprintf(stderr, "sample_drawing: %s\n", exporter.Error().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dxf_samples FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const bool ok = Write(folder, "shapes", Shapes()) && Write(folder, "empty", Empty()) && ExportSampleDrawing(folder);
  return ok ? 0 : 1;
}
