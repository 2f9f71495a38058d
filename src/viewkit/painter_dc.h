#pragma once
// The device context on a QPainter: widgets, images, printers, SVG and PDF. It draws by the
// rules the drawing code was written for: thin pens are one device pixel whatever the mapping,
// wider ordinary pens draw solid, geometric pens keep their end caps and dash patterns,
// rectangles and ellipses leave out their right and bottom edges, texts turn by their
// escapement and align to their top, baseline or bottom, and text is laid out with the fixed
// metrics of its face so that it falls where it falls in a metafile.
#include <QBrush>
#include <QPen>
#include <QRawFont>
#include <QRectF>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/device_context.h"

class QFont;
class QGlyphRun;
class QImage;
namespace painter_lines {
struct CPixelTarget;
}
namespace painter_text_cache {
struct CKeptRun;
}
namespace painter_glyphs {
struct CRun;
}
namespace painter_shapes {
struct CShapeTarget;
}
class QPainter;

// The desktop font that draws a font description's face: the desktop's fixed-pitch font for the
// fixed-pitch face, Liberation Sans for "Arial", else the named face. Its glyphs are placed by the
// fixed metrics; size, weight and style are the caller's.
QFont FontFaceOf(const CFontDesc& font);

class CPainterDC : public CDeviceContext {
public:
  // Draws through the painter (not owned) in its current coordinate system, which is taken as
  // the device; the painter's state is put back when the context is destroyed. On a printer
  // or PDF writer the paper and its unprintable margins come from the page layout.
  explicit CPainterDC(QPainter* painter);
  ~CPainterDC() override;

  int GetDeviceCaps(int index) const override;

  // The Qt pen and brush that the selected pen and brush draw with (exposed for tests).
  QPen MakePen() const;
  QBrush MakeBrush() const;

  // Solid lines of one pen, and on pixel devices filled shapes of at most four pixels a side
  // drawn in their pen's colour, are gathered and drawn together: lines in one call, shapes as rows in another.
  void BeginShapeBatch() override;
  void EndShapeBatch() override;

  // A text's font and colour are read as it is drawn (DoTextOut).
  bool SelectsTextStateUnrecorded() const override { return true; }

protected:
  void OnStateChanged(EDcState what) override;
  void DoLineTo(CPoint from, CPoint to, const CRect& deviceBounds) override;
  void DoPolyline(const CPoint* points, int count, const CRect& deviceBounds) override;
  void DoPolygon(const CPoint* points, int count, const CRect& deviceBounds) override;
  void DoRectangle(const CRect& r, const CRect& deviceBounds) override;
  void DoEllipse(const CRect& r, const CRect& deviceBounds) override;
  void DoArc(const CRect& r, CPoint start, CPoint end, const CRect& deviceBounds) override;
  void DoTextOut(CPoint ref, unsigned options, const CRect* rect, std::string_view utf8,
                 const CTextPlacement& placement, const CRect& deviceBounds) override;
  void DoPatBlt(const CRect& r, std::uint32_t rop, const CRect& deviceBounds) override;
  bool ShownDeviceBox(CRect& box) const override;

private:
  class CDevicePoints;
  QPoint Device(CPoint p) const;
  // Shapes wholly outside the painter's clip (or, without one, the image) are not handed to Qt:
  // a view repaints only the strip a pan uncovers, and laying out a turned text costs far more
  // than testing its box. Every shape is tested, so the test is inline.
  void UpdateCullRect();
  bool IsCulled(const CRect& b) const {
    return m_culling &&
           (std::max(b.left, b.right) < m_cullRect.left() || std::min(b.left, b.right) > m_cullRect.right() ||
            std::max(b.top, b.bottom) < m_cullRect.top() || std::min(b.top, b.bottom) > m_cullRect.bottom());
  }
  void Prepare(bool withBrush);
  // Gives the painter the context's background mode and colour (or these) if it has others.
  void ApplyBackground();
  void ApplyBackground(int mode, COLORREF colour);
  QRawFont RawFont(double pixelSize);
  // How a text of a pixel size goes on the painter (see DrawKeptText).
  struct CTextPose {
    bool hinted = false;  // drawn by Qt, following the antialiasing hint
    bool level = false;   // drawn at its place on an unturned painter
    QTransform base;      // the painter's world transform
    QTransform turned;    // the world transform a save, translate and rotate would make
    CDblPoint origin;     // the baseline's start on the device
  };
  CTextPose PoseOf(double pixelSize, const CTextPlacement& placement) const;
  // Sets a plain text's glyphs straight into the image's pixels from its shape (see
  // painter_text_cache.h), with no run kept for its size; false where it cannot (Qt draws it).
  bool DrawShapedText(const CFontDesc& font, double pixelSize, double advanceScale, std::string_view utf8,
                      const CTextPlacement& placement);
  // Draws a kept glyph run at the text's place (see painter_text_cache.h).
  void DrawKeptText(const painter_text_cache::CKeptRun& kept, const CTextPlacement& placement);
  // Sets the run's glyphs straight into the image's pixels where Qt would draw them the same (see
  // painter_glyphs.h), drawn from position under the world transform; false where Qt must draw.
  bool SetGlyphsIntoPixels(const painter_glyphs::CRun& run, const QTransform& world, QPointF position,
                           COLORREF colour);
  // The same where glyphs are known to be set here (painter_glyphs::IsEnabled and SetsOwnPixels).
  bool SetOwnGlyphsIntoPixels(const painter_glyphs::CRun& run, const QTransform& world, QPointF position,
                              COLORREF colour);
  void ApplyRop2();
  const QPen& CurrentPen();
  const QBrush& CurrentBrush();
  // Where shapes drawn here before may be set straight into the image's pixels (see
  // painter_shapes.h), what they are set into, with the lines waiting drawn first; false where Qt
  // must draw them.
  bool ShapeTarget(painter_shapes::CShapeTarget& target);
  // Sets an ellipse drawn here before straight into the image's pixels; false where Qt must draw it.
  bool SetEllipseIntoPixels(const QRectF& box);
  // Style, colour and width in one word, never 0.
  static std::uint64_t MadePenKey(const CPenDesc& desc) {
    return (std::uint64_t(desc.color & 0xFFFFFF) << 32) ^ (std::uint64_t(std::uint32_t(desc.width)) << 20) ^ desc.style ^
           (std::uint64_t(1) << 63);
  }
  // Whether lines of the current pen may wait in the batch: solid, drawn over what is below.
  bool BatchesLines();
  // A filled shape in its pen's colour that is small enough on a pixel device to be drawn as
  // rows: the pen one pixel, the brush solid and of the pen's colour (or none, for a shape of
  // two pixels a side, which its outline covers).
  bool DrawsAsRows(int width, int height);
  void AddLine(QPoint from, QPoint to);
  void AddRow(int left, int right, int y);
  // Rows of a small convex shape: in each pixel row, from the leftmost to the rightmost pixel its
  // outline could light.
  void AddRows(const QPoint* points, int count);
  void FlushLines();
  // Sets the waiting lines and rows straight into the image's pixels where Qt would draw them
  // the same (see painter_lines.h); false where Qt must draw them.
  bool SetLinesIntoPixels();
  bool SetRowsIntoPixels();
  // The painter neither moved, turned nor scaled by the caller (a screen's ratio aside).
  bool Unmoved() const;
  // Whether pixels may be set into the image here: its clip is known, and the painter draws
  // opaquely over what is below. The image's pixels.
  bool SetsOwnPixels() const;
  // And shapes are drawn aliased on the painter neither moved nor turned: where lines, rows and
  // ellipses may be set here.
  bool SetsOwnAliasedPixels() const;
  std::uint32_t* OwnPixels() const;
  // The image's pixels as the painter stands, in the colour; false if Qt must draw.
  bool PixelTarget(const QColor& colour, painter_lines::CPixelTarget& target) const;

  QPainter* m_painter;
  int m_baseComposition = 0;
  QRegion m_baseClip;
  bool m_baseClipping = false;
  QRect m_cullRect;
  bool m_culling = false;
  bool m_penDirty = true;
  // The made pen that draws the selected pen (CurrentPen), and its number (each made pen has its
  // own): a batch knows its pen is still the one without comparing.
  std::size_t m_penIndex = 0;
  std::size_t m_otherPenIndex = 0;  // the made pen current before it (see OnStateChanged)
  std::uint64_t m_penVersion = 0, m_lastPenVersion = 0;
  // Pens made lately: items select the same few over and over, in turn.
  struct CMadePen {
    CPenDesc desc;
    QPen pen;
    std::uint64_t key = 0;  // MadePenKey of desc; 0 for none
    std::uint64_t version = 0;
    bool solid = false, thin = false;  // solid style; cosmetic and one pixel wide
  };
  // What the batches ask of the current pen, known when it is made or found (Qt's getters are
  // calls).
  bool m_penSolid = false, m_penThin = false;
  std::array<CMadePen, 8> m_madePens;
  std::size_t m_nextMadePen = 0;
  int m_batchDepth = 0;
  bool m_pixelDevice = false;
  // Waiting to be drawn, all in one colour: lines with m_linesPen, rows filled.
  std::vector<QLine> m_lines;
  QPen m_linesPen;
  bool m_linesOpaque = false;  // the background mode the lines were drawn under
  std::uint64_t m_linesPenVersion = 0, m_rowsPenVersion = 0;  // 0: none yet
  std::vector<QRect> m_rows;
  QColor m_batchColour;
  // The image whose pixels lines may be set into (32-bit, a whole number of pixels a unit), and
  // the painter's clip on it in pixels when that is one rectangle (m_lineClipKnown).
  QImage* m_lineImage = nullptr;
  int m_lineScale = 1;
  QRect m_lineClip;
  bool m_lineClipKnown = false;
  bool m_brushDirty = true;
  QBrush m_brush;
  CBrushDesc m_madeBrush;
  // The background mode and colour the painter has (texts set and put back their own).
  int m_appliedBkMode = 0;
  COLORREF m_appliedBkColor = 0;
  bool m_backgroundApplied = false;
  // The pen of the last kept text's colour.
  QPen m_textPen;
  COLORREF m_textPenColour = 0;
  bool m_textPenMade = false;
  // The last font used for text, kept because making a font is slow next to drawing.
  QRawFont m_rawFont;
  CFontDesc m_rawFontDesc;
  double m_rawFontSize = -1;
  int m_dpiX = 96, m_dpiY = 96, m_width = 0, m_height = 0, m_widthMM = 0, m_heightMM = 0;
  int m_physicalWidth = 0, m_physicalHeight = 0, m_offsetX = 0, m_offsetY = 0;
};
