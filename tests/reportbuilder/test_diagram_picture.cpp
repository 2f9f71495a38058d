// Diagram pictures: a drawing in 0.1 mm units recorded as a metafile whose frame is the drawn
// extent, and put into a report sized by the diagram scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../reports/report_test_support.h"
#include "platform/renderer.h"
#include "reportbuilder/diagram_picture.h"
#include "reportbuilder/report_fragment_components.h"
#include "reports/report_document.h"
#include "reports/report_rtf_writer.h"

namespace {

std::int32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(bytes[offset + std::size_t(i)]) << (8 * i);
  return std::int32_t(v);
}

// The header's frame (left, top, right, bottom) in hundredths of a millimetre.
CRect FrameOf(const std::vector<std::uint8_t>& metafile) {
  return {Int32At(metafile, 24), Int32At(metafile, 28), Int32At(metafile, 32), Int32At(metafile, 36)};
}

// The header's description, its second string, as ASCII.
std::string DescriptionOf(const std::vector<std::uint8_t>& metafile) {
  const std::size_t chars = std::size_t(Int32At(metafile, 60)), at = std::size_t(Int32At(metafile, 64));
  std::string text;
  for (std::size_t i = 0; i < chars; ++i) text += char(metafile[at + 2 * i]);
  const std::size_t second = text.find('\0') + 1;
  return text.substr(second, text.find('\0', second) - second);
}

// A renderer that draws one rectangle and checks the context it draws into.
class CBoxRenderer : public CRenderer {
public:
  explicit CBoxRenderer(const CRect& box) : CRenderer(box) {}
  void Draw() override {
    drawnMapMode = m_pDC->GetMapMode();
    m_pDC->Rectangle(m_area);
  }
  void GetBounds(CRect& bounds) override { bounds = m_area; }
  int drawnMapMode = -1;
};

// Ten hundredths of a millimetre to a unit of 0.1 mm; an edge lands on a pixel of the 96 dpi
// reference device (26.5 hundredths), whose rounding may cost another.
constexpr int kPixel = 55;

}  // namespace

TEST(DiagramPicture, FrameIsTheDrawnExtentInTenthsOfAMillimetre) {
  struct Case {
    const char* what;
    CRect drawn;  // 0.1 mm
  };
  const Case cases[] = {
      {"a stage timings area of six links", {0, 0, 1500, 1025}},
      {"a drawing away from the origin", {300, 200, 1100, 900}},
      {"a graph tile of 80 mm", {0, 0, 800, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> metafile = RecordDiagramPicture("Stage Timings Metafile", [&](CDeviceContext& dc) {
      EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
      dc.Rectangle(c.drawn);
    });
    const CRect frame = FrameOf(metafile);
    // The frame starts where the drawing starts, ends at the far side of its last pixel (so the
    // right and bottom edges of a box show whole), and y grows downward (top above bottom).
    EXPECT_NEAR(frame.left, c.drawn.left * 10, kPixel);
    EXPECT_NEAR(frame.top, c.drawn.top * 10, kPixel);
    EXPECT_NEAR(frame.right, c.drawn.right * 10, 2 * kPixel);
    EXPECT_NEAR(frame.bottom, c.drawn.bottom * 10, 2 * kPixel);
    EXPECT_EQ(DescriptionOf(metafile), "Stage Timings Metafile");

    CReportDocument document;
    CReportDataEnhancedMetafile* picture =
        AddDiagramPicture(*document.AddSection()->AddParagraph(), metafile, FIT_TO_PAGE_WIDTH);
    EXPECT_NEAR(picture->GetFrameWidth(), c.drawn.Width() * 10, 2 * kPixel) << "the picture's natural size in mm";
    EXPECT_NEAR(picture->GetFrameHeight(), c.drawn.Height() * 10, 2 * kPixel);
    EXPECT_EQ(picture->GetByteCount(), int(metafile.size())) << "the bytes are copied whole";
  }

  // A drawing clipped to a zone shows the zone: what the clip hides does not widen the frame.
  const std::vector<std::uint8_t> clipped = RecordDiagramPicture("Network Diagram Metafile", [](CDeviceContext& dc) {
    dc.IntersectClipRect(200, 100, 1200, 600);
    dc.Rectangle(-500, -500, 3000, 3000);
    dc.MoveTo(-400, 300);
    dc.LineTo(5000, 300);
  });
  EXPECT_NEAR(FrameOf(clipped).left, 2000, kPixel);
  EXPECT_NEAR(FrameOf(clipped).top, 1000, kPixel);
  EXPECT_NEAR(FrameOf(clipped).right, 12000, kPixel);
  EXPECT_NEAR(FrameOf(clipped).bottom, 6000, kPixel);
  const std::vector<std::uint8_t> hidden = RecordDiagramPicture("", [](CDeviceContext& dc) {
    dc.Rectangle(0, 0, 100, 100);
    dc.IntersectClipRect(0, 0, 100, 100);
    dc.Rectangle(2000, 2000, 2100, 2100);
  });
  EXPECT_NEAR(FrameOf(hidden).right, 1000, kPixel) << "a shape wholly outside the clip adds nothing";

  // A renderer draws into the metafile and gets its own target back.
  CBoxRenderer renderer({0, 0, 1500, 700});
  CMeasureDC own;
  renderer.SetDC(&own);
  const std::vector<std::uint8_t> metafile = RecordDiagramPicture("Time Distance Diagram Metafile", renderer);
  EXPECT_EQ(renderer.drawnMapMode, MM_ANISOTROPIC);
  EXPECT_EQ(renderer.GetDC(), &own);
  EXPECT_FALSE(own.HasBounds());
  EXPECT_NEAR(FrameOf(metafile).right, 14990, kPixel);
  EXPECT_NEAR(FrameOf(metafile).bottom, 6990, kPixel);
  EXPECT_EQ(DescriptionOf(metafile), "Time Distance Diagram Metafile");
}

TEST(DiagramPicture, ScaleGivesTheSizingWords) {
  const std::vector<std::uint8_t> metafile =
      RecordDiagramPicture("TRANSYT Graph Metafile", [](CDeviceContext& dc) { dc.Rectangle(0, 0, 1500, 700); });
  struct Case {
    int scale;
    bool fit;
    int percent;  // written scale: the fit's from the page (0 here), else the scale
  };
  const Case cases[] = {{FIT_TO_PAGE_WIDTH, true, 0}, {50, false, 50}, {200, false, 200}, {100, false, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    CReportDocument document;
    report_test::ApplyDefaults(document);
    CReportDataEnhancedMetafile* picture = AddDiagramPicture(*document.AddSection()->AddParagraph(), metafile, c.scale);
    const CReportDataEnhancedMetafileProperties& sizing = *picture->m_properties.GetEnhancedMetafileProperties();
    EXPECT_EQ(sizing.HasFit() && sizing.GetFitToWidth(), c.fit);
    EXPECT_EQ(sizing.HasScale(), !c.fit);
    EXPECT_FALSE(sizing.HasSize());
    // Fitted: the printable width less 1 cm over the picture's width, both in twips (A4 portrait
    // with 1-inch margins: 9028 twips across, 150 mm is 8504).
    const int percent =
        c.fit ? (100 * (11908 - 2 * 1440) - 56700) / (picture->GetFrameWidth() * 567 / 1000) : c.percent;
    if (c.fit) {
      EXPECT_EQ(percent, 99);
    }
    const std::string rtf = WriteReportRtf(document);
    const std::string words =
        "\\picscalex" + std::to_string(percent) + "\\picscaley" + std::to_string(percent) + "\\picwgoal";
    EXPECT_NE(rtf.find("{\\pict\\emfblip\\picw"), std::string::npos);
    EXPECT_NE(rtf.find(words), std::string::npos) << rtf.substr(rtf.find("{\\pict"), 120);
    EXPECT_TRUE(report_test::CheckRtf(rtf));
  }
}
