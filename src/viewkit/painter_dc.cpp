#include "viewkit/painter_dc.h"

#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPrinter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text_encoding.h"
#include "platform/text_metrics.h"
#include "viewkit/painter_glyphs.h"
#include "viewkit/painter_lines.h"
#include "viewkit/painter_shapes.h"
#include "viewkit/painter_text_cache.h"

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Dash patterns of thin ordinary pens, in device pixels, as the platform draws them.
QList<qreal> CosmeticPattern(std::uint32_t style) {
  switch (style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

// Dash patterns of geometric pens of the standard styles, in pen widths.
QList<qreal> GeometricPattern(std::uint32_t style) {
  switch (style) {
    case PS_DASH: return {3, 1};
    case PS_DOT: return {1, 1};
    case PS_DASHDOT: return {3, 1, 1, 1};
    case PS_DASHDOTDOT: return {3, 1, 1, 1, 1, 1};
    default: return {};
  }
}

// A Qt dash pattern must have an even number of entries, each above zero.
QList<qreal> Even(QList<qreal> pattern) {
  for (auto& v : pattern) v = std::max(v, 0.01);
  if (pattern.size() % 2 != 0) pattern += QList<qreal>(pattern);
  return pattern;
}

bool IsArial(const std::string& face) {
  std::string f = face;
  std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return f.empty() || f == "arial" || f == "system" || f == "liberation sans";
}

}  // namespace

QFont FontFaceOf(const CFontDesc& f) {
  if (kelvor::IsFixedPitchFace(f)) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
  return QFont(IsArial(f.faceName) ? QStringLiteral("Liberation Sans") : QString::fromStdString(f.faceName));
}

CPainterDC::CPainterDC(QPainter* painter) : m_painter(painter) {
  // What is drawn here shows on the device: its extent is not asked for.
  SetKeepsBounds(false);
  m_painter->save();
  m_baseClipping = m_painter->hasClipping();
  if (m_baseClipping) m_baseClip = m_painter->clipRegion();
  if (QPaintDevice* device = m_painter->device(); device && device->devType() == QInternal::Image) {
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    // A screen at two or three times the pixels gives the picture a whole ratio: Qt then scales
    // every point by it, exactly.
    const qreal ratio = image->devicePixelRatio();
    if ((format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) && ratio >= 1.0 &&
        ratio <= 4.0 && ratio == std::floor(ratio)) {
      m_lineImage = image;
      m_lineScale = int(ratio);
    }
  }
  UpdateCullRect();
  m_painter->setRenderHint(QPainter::Antialiasing, false);
  m_painter->setRenderHint(QPainter::TextAntialiasing, true);
  m_baseComposition = int(m_painter->compositionMode());
  ApplyBackground();
  if (QPaintDevice* device = m_painter->device()) {
    const int type = device->devType();
    m_pixelDevice = type == QInternal::Image || type == QInternal::Pixmap || type == QInternal::Widget;
    m_dpiX = device->logicalDpiX();
    m_dpiY = device->logicalDpiY();
    m_width = device->width();
    m_height = device->height();
    m_widthMM = device->widthMM();
    m_heightMM = device->heightMM();
    if (const auto* paged = dynamic_cast<const QPagedPaintDevice*>(device)) {
      // The painter's origin is the printable area's corner unless a printer prints the full page.
      const auto* printer = dynamic_cast<const QPrinter*>(device);
      const QPageLayout layout = paged->pageLayout();
      const QRect paper = layout.fullRectPixels(m_dpiX);
      const QRect printable = printer && printer->fullPage() ? paper : layout.paintRectPixels(m_dpiX);
      m_physicalWidth = paper.width();
      m_physicalHeight = paper.height();
      m_offsetX = printable.left() - paper.left();
      m_offsetY = printable.top() - paper.top();
    }
  }
}

CPainterDC::~CPainterDC() {
  FlushLines();
  m_painter->restore();
}

int CPainterDC::GetDeviceCaps(int index) const {
  switch (index) {
    case LOGPIXELSX: return m_dpiX;
    case LOGPIXELSY: return m_dpiY;
    case HORZRES: return m_width;
    case VERTRES: return m_height;
    case HORZSIZE: return m_widthMM;
    case VERTSIZE: return m_heightMM;
    case PHYSICALWIDTH: return m_physicalWidth;
    case PHYSICALHEIGHT: return m_physicalHeight;
    case PHYSICALOFFSETX: return m_offsetX;
    case PHYSICALOFFSETY: return m_offsetY;
    default: return 0;
  }
}

// In opaque mode the gaps of hatched brushes and styled pens show the background colour.
// Items switch the mode back and forth around every text: the painter is told just before Qt
// draws, and only of a change.
void CPainterDC::ApplyBackground() { ApplyBackground(GetBkMode(), GetBkColor()); }

void CPainterDC::ApplyBackground(int mode, COLORREF colour) {
  if (!m_backgroundApplied || m_appliedBkMode != mode)
    m_painter->setBackgroundMode(mode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  if (!m_backgroundApplied || m_appliedBkColor != colour) m_painter->setBackground(QBrush(ToQColor(colour)));
  m_appliedBkMode = mode;
  m_appliedBkColor = colour;
  m_backgroundApplied = true;
}

void CPainterDC::OnStateChanged(EDcState what) {
  // Items change one setting after another around every shape and text: one jump by the
  // setting, rather than a test for each.
  switch (what) {
    case EDcState::Mapping:
      // Pen widths on the device follow the mapping.
      for (CMadePen& made : m_madePens) made.key = 0;
      m_penDirty = true;
      break;
    case EDcState::Pen: {
      // Making Qt pens and brushes is a good part of drawing many small shapes: they are made
      // again only when what they are made from changes (items select the same few over and over).
      const CPenDesc& pen = GetCurrentPen();
      if (pen == m_madePens[m_penIndex].desc) break;
      // A line and its arrowhead take two pens by turns: the made pen drawn with before this one
      // is taken back at once, as CurrentPen would find it.
      const CMadePen& other = m_madePens[m_otherPenIndex];
      if (other.key != 0 && other.desc == pen) {
        std::swap(m_penIndex, m_otherPenIndex);
        m_penVersion = other.version;
        m_penSolid = other.solid;
        m_penThin = other.thin;
        m_penDirty = false;
        break;
      }
      m_penDirty = true;
      break;
    }
    case EDcState::Brush:
      if (!(GetCurrentBrush() == m_madeBrush)) m_brushDirty = true;
      break;
    // Lines waiting in a batch are drawn under the settings they were drawn with.
    case EDcState::BkMode:
    case EDcState::BkColor:
      FlushLines();
      break;
    case EDcState::Clip:
      FlushLines();
      if (m_baseClipping) m_painter->setClipRegion(m_baseClip);
      else m_painter->setClipping(false);
      if (HasClip()) {
        const CRect c = GetDeviceClip();
        m_painter->setClipRect(QRect(c.left, c.top, c.Width(), c.Height()),
                               m_baseClipping ? Qt::IntersectClip : Qt::ReplaceClip);
      }
      UpdateCullRect();
      break;
    case EDcState::Rop2:
      FlushLines();
      ApplyRop2();
      break;
    default:
      break;
  }
}

void CPainterDC::ApplyRop2() {
  if (GetROP2() != R2_NOTXORPEN) {
    m_painter->setCompositionMode(QPainter::CompositionMode(m_baseComposition));
    return;
  }
  // Pixel devices invert the pen colour and exclusive-or it in. Paper has no such operation:
  // multiplying gives the same light tint over white and leaves what is below visible.
  const QPaintDevice* device = m_painter->device();
  const int type = device ? device->devType() : 0;
  const bool pixels = type == QInternal::Image || type == QInternal::Pixmap || type == QInternal::Widget;
  m_painter->setCompositionMode(pixels ? QPainter::RasterOp_NotSourceXorDestination
                                       : QPainter::CompositionMode_Multiply);
}

bool CPainterDC::ShownDeviceBox(CRect& box) const {
  if (!m_culling) return false;
  box = {m_cullRect.left(), m_cullRect.top(), m_cullRect.right(), m_cullRect.bottom()};
  return true;
}

void CPainterDC::UpdateCullRect() {
  m_culling = m_painter->hasClipping();
  if (m_culling) {
    m_cullRect = m_painter->clipBoundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
  } else if (const QPaintDevice* device = m_painter->device();
             device != nullptr && device->devType() == QInternal::Image && Unmoved()) {
    // Without a clip, an image shows what falls on it: shapes wholly beyond it are left out as
    // beyond a clip (a view's items at its edges reach past them). Every image is culled alike,
    // so that batches of lines break at the same shapes whatever the image's format.
    const auto* image = static_cast<const QImage*>(device);
    const qreal ratio = std::max<qreal>(image->devicePixelRatio(), 1.0);
    m_culling = true;
    m_cullRect = QRect(0, 0, int(std::ceil(image->width() / ratio)), int(std::ceil(image->height() / ratio)))
                     .adjusted(-2, -2, 2, 2);
  }
  ShownBoxChanged();
  m_lineClipKnown = false;
  if (m_lineImage == nullptr || !Unmoved()) return;
  m_lineClip = m_lineImage->rect();
  if (m_painter->hasClipping()) {
    const QRegion clip = m_painter->clipRegion();
    if (clip.rectCount() > 1) return;
    const QRect box = clip.boundingRect();
    m_lineClip &= QRect(box.topLeft() * m_lineScale, box.size() * m_lineScale);
  }
  m_lineClipKnown = true;
}

QPen CPainterDC::MakePen() const {
  const CPenDesc& p = GetCurrentPen();
  const std::uint32_t style = p.BaseStyle();
  if (style == PS_NULL) return QPen(Qt::NoPen);
  QPen pen(ToQColor(p.color));
  const int width = DevicePenWidth();
  if (!p.IsGeometric()) {
    // Thin pens: one pixel, with the platform's pixel patterns. An ordinary pen wider than a
    // pixel draws solid with round ends, whatever its style.
    if (width <= 1 || p.IsExtended()) {
      pen.setWidth(1);
      pen.setCosmetic(true);
      pen.setCapStyle(Qt::FlatCap);
      QList<qreal> pattern = CosmeticPattern(style);
      if (style == PS_USERSTYLE)
        for (auto d : p.dashes) pattern.push_back(qreal(d));
      if (!pattern.isEmpty()) pen.setDashPattern(Even(pattern));
    } else {
      pen.setWidth(width);
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
  }
  if (width <= 1 && GeometricPattern(style).isEmpty() && style != PS_USERSTYLE) {
    // A solid pen one pixel wide covers the same pixels whatever its ends and joins: Qt draws it
    // on its fast path only when it is cosmetic.
    pen.setWidth(1);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
  }
  pen.setWidth(width);
  switch (p.style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_FLAT: pen.setCapStyle(Qt::FlatCap); break;
    case PS_ENDCAP_SQUARE: pen.setCapStyle(Qt::SquareCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
  }
  switch (p.style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: pen.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: pen.setJoinStyle(Qt::MiterJoin); break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
  }
  if (style == PS_USERSTYLE) {
    // User dashes are logical lengths; Qt counts them in pen widths.
    QList<qreal> pattern;
    for (auto d : p.dashes) pattern.push_back(d * std::abs(ScaleX()) / width);
    pen.setDashPattern(Even(pattern));
  } else if (!GeometricPattern(style).isEmpty()) {
    pen.setDashPattern(GeometricPattern(style));
  }
  return pen;
}

QBrush CPainterDC::MakeBrush() const {
  const CBrushDesc& b = GetCurrentBrush();
  if (b.style == BS_NULL) return QBrush(Qt::NoBrush);
  if (b.style == BS_HATCHED) {
    static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return QBrush(ToQColor(b.color), b.hatch < 6 ? hatches[b.hatch] : Qt::SolidPattern);
  }
  return QBrush(ToQColor(b.color));
}

const QPen& CPainterDC::CurrentPen() {
  if (!m_penDirty) return m_madePens[m_penIndex].pen;
  const CPenDesc& desc = GetCurrentPen();
  // Items select pens by turns around every shape: the search compares one word first.
  const std::uint64_t key = MadePenKey(desc);
  const auto made = std::find_if(m_madePens.begin(), m_madePens.end(),
                                 [&](const CMadePen& m) { return m.key == key && m.desc == desc; });
  const std::size_t before = m_penIndex;
  if (made != m_madePens.end()) {
    m_penIndex = std::size_t(made - m_madePens.begin());
  } else {
    const QPen pen = MakePen();
    m_penIndex = m_nextMadePen;
    m_madePens[m_penIndex] = {desc, pen, key, ++m_lastPenVersion, pen.style() == Qt::SolidLine,
                              pen.isCosmetic() && pen.width() <= 1};
    m_nextMadePen = (m_nextMadePen + 1) % m_madePens.size();
  }
  if (m_penIndex != before) m_otherPenIndex = before;
  const CMadePen& current = m_madePens[m_penIndex];
  m_penVersion = current.version;
  m_penSolid = current.solid;
  m_penThin = current.thin;
  m_penDirty = false;
  return current.pen;
}

void CPainterDC::Prepare(bool withBrush) {
  FlushLines();
  ApplyBackground();
  m_painter->setPen(CurrentPen());
  if (!withBrush) {
    m_painter->setBrush(Qt::NoBrush);
    return;
  }
  m_painter->setBrush(CurrentBrush());
}

const QBrush& CPainterDC::CurrentBrush() {
  if (m_brushDirty) {
    m_brush = MakeBrush();
    m_madeBrush = GetCurrentBrush();
    m_brushDirty = false;
  }
  return m_brush;
}

QPoint CPainterDC::Device(CPoint p) const {
  p = LPtoDPPoint(p);
  return {p.x, p.y};
}

// The points of a shape on the device; the few points of arrowheads, bands and boxes are kept
// on the stack, as the diagram draws thousands of them.
class CPainterDC::CDevicePoints {
public:
  // From the points the context has mapped for the shape being drawn.
  CDevicePoints(const CPoint* device, int count) {
    QPoint* out = m_local;
    if (count > kLocal) {
      m_heap.resize(std::size_t(count));
      out = m_heap.data();
    }
    for (int i = 0; i < count; ++i) out[i] = {device[i].x, device[i].y};
    m_data = out;
  }
  const QPoint* Data() const { return m_data; }

private:
  static constexpr int kLocal = 8;
  QPoint m_local[kLocal];
  std::vector<QPoint> m_heap;
  const QPoint* m_data = nullptr;
};

void CPainterDC::BeginShapeBatch() { ++m_batchDepth; }

void CPainterDC::EndShapeBatch() {
  if (m_batchDepth == 0) return;
  if (--m_batchDepth == 0) FlushLines();
}

bool CPainterDC::BatchesLines() {
  // Exclusive-or and other ways of combining would treat a pixel that two lines of one call
  // share differently from two calls.
  if (m_batchDepth == 0 || GetROP2() == R2_NOTXORPEN ||
      m_baseComposition != int(QPainter::CompositionMode_SourceOver))
    return false;
  if (m_penDirty) CurrentPen();  // brings m_penSolid up to date
  return m_penSolid;
}

bool CPainterDC::DrawsAsRows(int width, int height) {
  constexpr int kMostPixels = 4;
  if (!m_pixelDevice || width > kMostPixels || height > kMostPixels || width < 1 || height < 1) return false;
  if (!BatchesLines() || !m_penThin) return false;
  const CBrushDesc& brush = GetCurrentBrush();
  if (brush.style == BS_NULL) return width <= 2 && height <= 2;
  return brush.style == BS_SOLID && brush.color == GetCurrentPen().color;
}

void CPainterDC::AddLine(QPoint from, QPoint to) {
  // The next line of the pen the last one had joins the batch at once.
  if (!m_lines.empty() && m_linesPenVersion == m_penVersion) {
    m_lines.emplace_back(from, to);
    return;
  }
  // Lines and rows of one colour cover the same pixels in any order.
  const QPen& pen = m_madePens[m_penIndex].pen;
  if (pen.color() != m_batchColour || (!m_lines.empty() && !(m_linesPen == pen))) FlushLines();
  m_linesPen = pen;
  m_linesPenVersion = m_penVersion;
  m_batchColour = pen.color();
  // A change of background mode draws the batch first, so its lines all have this one.
  m_linesOpaque = GetBkMode() == OPAQUE;
  m_lines.emplace_back(from, to);
}

void CPainterDC::AddRow(int left, int right, int y) {
  if (m_rows.empty() || m_rowsPenVersion != m_penVersion) {
    const QColor& colour = m_madePens[m_penIndex].pen.color();
    if (colour != m_batchColour) FlushLines();
    m_batchColour = colour;
    m_rowsPenVersion = m_penVersion;
  }
  // A row just below the last one and as wide extends it: a dot or an upright arrowhead of a few
  // pixels is one rectangle rather than one for each row.
  if (!m_rows.empty()) {
    QRect& last = m_rows.back();
    if (last.left() == left && last.right() == right && y >= last.top() && y <= last.bottom() + 1) {
      if (y > last.bottom()) last.setBottom(y);
      return;
    }
  }
  m_rows.emplace_back(left, y, right - left + 1, 1);
}

namespace {

// An edge's x at a height given in half pixels, rounded half-way away from zero: worked out in
// whole numbers, which gives what rounding the quotient in floating point gives for shapes of a
// few pixels, without the library call. In 32 bits where the shape's points allow (a 64-bit
// division takes several times as long, and a diagram's arrowheads and dots make tens of
// thousands a drawing).
template <class Int>
int EdgeXAt(QPoint a, QPoint b, Int twiceY) {
  const Int dy = Int(b.y() - a.y()), dx = Int(b.x() - a.x());
  Int d = 2 * dy, n = 2 * Int(a.x()) * dy + (twiceY - 2 * Int(a.y())) * dx;
  if (d < 0) {
    d = -d;
    n = -n;
  }
  return int(n >= 0 ? (2 * n + d) / (2 * d) : -((d - 2 * n) / (2 * d)));
}

}  // namespace

void CPainterDC::AddRows(const QPoint* points, int count) {
  int top = points[0].y(), bottom = top, leftmost = points[0].x(), rightmost = leftmost;
  for (int i = 1; i < count; ++i) {
    top = std::min(top, points[i].y());
    bottom = std::max(bottom, points[i].y());
    leftmost = std::min(leftmost, points[i].x());
    rightmost = std::max(rightmost, points[i].x());
  }
  // A shape within one row or one column (an arrowhead at a small zoom) lights all of it.
  if (top == bottom || leftmost == rightmost) {
    for (int y = top; y <= bottom; ++y) AddRow(leftmost, rightmost, y);
    return;
  }
  // Every sum in EdgeXAt fits 32 bits for a shape this small this near the origin.
  constexpr int kNear = 1 << 20, kSmall = 64;
  const bool small = top > -kNear && bottom < kNear && leftmost > -kNear && rightmost < kNear &&
                     bottom - top <= kSmall && rightmost - leftmost <= kSmall;
  for (int y = top; y <= bottom; ++y) {
    int left = INT_MAX, right = INT_MIN;
    for (int i = 0; i < count; ++i) {
      const QPoint a = points[i], b = points[i + 1 < count ? i + 1 : 0];
      const int low = std::min(a.y(), b.y()), high = std::max(a.y(), b.y());
      if (y < low || y > high) continue;
      int x1 = a.x(), x2 = b.x();
      if (low != high) {
        // Where the edge runs within the row's half pixel above and below: every pixel its
        // outline could light in this row.
        if (small) {
          x1 = EdgeXAt<std::int32_t>(a, b, std::max(2 * y - 1, 2 * low));
          x2 = EdgeXAt<std::int32_t>(a, b, std::min(2 * y + 1, 2 * high));
        } else {
          x1 = EdgeXAt<std::int64_t>(a, b, std::max(2 * std::int64_t(y) - 1, 2 * std::int64_t(low)));
          x2 = EdgeXAt<std::int64_t>(a, b, std::min(2 * std::int64_t(y) + 1, 2 * std::int64_t(high)));
        }
      }
      left = std::min(left, std::min(x1, x2));
      right = std::max(right, std::max(x1, x2));
    }
    if (left <= right) AddRow(left, right, y);
  }
}

bool CPainterDC::Unmoved() const {
  return m_painter->transform().isIdentity() && !m_painter->viewTransformEnabled();
}

bool CPainterDC::SetsOwnPixels() const {
  return m_lineClipKnown && m_painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
         m_painter->opacity() == 1.0;
}

std::uint32_t* CPainterDC::OwnPixels() const {
  // The pixels the painter draws into: it took them when it began.
  return reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(m_lineImage->constBits()));
}

bool CPainterDC::SetsOwnAliasedPixels() const {
  return SetsOwnPixels() && !m_painter->testRenderHint(QPainter::Antialiasing) && Unmoved();
}

bool CPainterDC::PixelTarget(const QColor& colour, painter_lines::CPixelTarget& target) const {
  if (colour.alpha() != 255 || !SetsOwnAliasedPixels()) return false;
  // A gradient or picture brush puts Qt's painter on another way of drawing, even for lines.
  if (m_painter->brush().style() > Qt::DiagCrossPattern) return false;
  target.pixels = OwnPixels();
  target.stride = int(m_lineImage->bytesPerLine() / 4);
  target.width = m_lineImage->width();
  target.height = m_lineImage->height();
  target.clip = m_lineClip;
  target.scale = m_lineScale;
  target.colour = colour.rgba();
  target.asPaths = m_linesOpaque;
  return true;
}

bool CPainterDC::SetLinesIntoPixels() {
  const QPen& pen = m_linesPen;
  if (pen.style() != Qt::SolidLine || !pen.isCosmetic() || pen.widthF() > 1.0 ||
      pen.brush().style() != Qt::SolidPattern)
    return false;
  painter_lines::CPixelTarget target;
  if (!PixelTarget(pen.color(), target)) return false;
  painter_lines::DrawLines(target, m_lines.data(), int(m_lines.size()));
  return true;
}

bool CPainterDC::SetRowsIntoPixels() {
  painter_lines::CPixelTarget target;
  if (!PixelTarget(m_batchColour, target)) return false;
  painter_lines::FillRects(target, m_rows.data(), int(m_rows.size()));
  return true;
}

void CPainterDC::FlushLines() {
  if (!m_lines.empty()) {
    if (!SetLinesIntoPixels()) {
      ApplyBackground(m_linesOpaque ? OPAQUE : TRANSPARENT, GetBkColor());
      m_painter->setPen(m_linesPen);
      m_painter->drawLines(m_lines.data(), int(m_lines.size()));
    }
    m_lines.clear();
  }
  if (!m_rows.empty()) {
    if (!SetRowsIntoPixels()) {
      m_painter->setPen(Qt::NoPen);
      m_painter->setBrush(m_batchColour);
      m_painter->drawRects(m_rows.data(), int(m_rows.size()));
    }
    m_rows.clear();
  }
  m_batchColour = QColor();
}

void CPainterDC::DoLineTo(CPoint, CPoint, const CRect& deviceBounds) {
  if (IsCulled(deviceBounds)) return;
  const CPoint* ends = DevicePoints();
  const QPoint from(ends[0].x, ends[0].y), to(ends[1].x, ends[1].y);
  if (BatchesLines()) {
    AddLine(from, to);
    return;
  }
  Prepare(false);
  m_painter->drawLine(from, to);
}

void CPainterDC::DoPolyline(const CPoint*, int count, const CRect& deviceBounds) {
  if (IsCulled(deviceBounds)) return;
  const CDevicePoints device(DevicePoints(), count);
  if (BatchesLines()) {
    // Each segment leaves out its last point, which the next one draws first.
    for (int i = 0; i + 1 < count; ++i) AddLine(device.Data()[i], device.Data()[i + 1]);
    return;
  }
  Prepare(false);
  m_painter->drawPolyline(device.Data(), count);
}

void CPainterDC::DoPolygon(const CPoint*, int count, const CRect& deviceBounds) {
  if (IsCulled(deviceBounds)) return;
  const CDevicePoints device(DevicePoints(), count);
  if (count >= 3) {
    int left = device.Data()[0].x(), right = left, top = device.Data()[0].y(), bottom = top;
    for (int i = 1; i < count; ++i) {
      left = std::min(left, device.Data()[i].x());
      right = std::max(right, device.Data()[i].x());
      top = std::min(top, device.Data()[i].y());
      bottom = std::max(bottom, device.Data()[i].y());
    }
    // An arrowhead of a few pixels: any hollow in its outline is smaller than a pixel.
    if (DrawsAsRows(right - left + 1, bottom - top + 1)) {
      AddRows(device.Data(), count);
      return;
    }
  }
  painter_shapes::CShapeTarget target;
  if (ShapeTarget(target) &&
      painter_shapes::DrawPolygon(target, device.Data(), count, Qt::OddEvenFill, CurrentPen(), CurrentBrush()))
    return;
  Prepare(true);
  m_painter->drawPolygon(device.Data(), count, Qt::OddEvenFill);
}

namespace {

// The box a rectangle or ellipse is drawn in: the right and bottom edges are left out, and
// without a pen the filled area is one pixel smaller still, as on the platform. An inside-frame
// pen keeps the whole line inside the box.
QRectF ShapeBox(const CRect& device, bool hasPen, bool insideFrame, int penWidth) {
  const CRect d = device.Normalized();
  // A one-pixel outline of this box covers left..right-1; its fill alone covers left..right-2.
  QRectF box(d.left, d.top, d.Width() - 1, d.Height() - 1);
  if (hasPen && insideFrame && penWidth > 1) {
    const qreal h = penWidth / 2.0;
    box.adjust(h, h, -h, -h);
  }
  return box;
}

}  // namespace

void CPainterDC::DoRectangle(const CRect& r, const CRect&) {
  Prepare(true);
  CRect d = r;
  LPtoDP(d);
  const bool hasPen = GetCurrentPen().BaseStyle() != PS_NULL;
  if (!hasPen) {
    d.Normalize();
    // The fill alone covers the pixels left..right-2 and top..bottom-2.
    m_painter->fillRect(QRect(d.left, d.top, d.Width() - 1, d.Height() - 1), m_painter->brush());
    return;
  }
  m_painter->drawRect(ShapeBox(d, true, GetCurrentPen().BaseStyle() == PS_INSIDEFRAME, DevicePenWidth()));
}

void CPainterDC::DoEllipse(const CRect& r, const CRect& deviceBounds) {
  if (IsCulled(deviceBounds)) return;
  CRect d = r;
  LPtoDP(d);
  d.Normalize();
  // A dot of up to three pixels a side (a line's end marker seen from afar) is its box: the
  // outline covers all but its corners.
  // Its outline runs from the left to one short of the right; a box that the mapping made no
  // wider than that runs back to the pixel before the left (and so for the height).
  const int left = std::min(d.left, d.right - 1), right = std::max(d.left, d.right - 1);
  const int top = std::min(d.top, d.bottom - 1), bottom = std::max(d.top, d.bottom - 1);
  if (right - left < 3 && bottom - top < 3 && DrawsAsRows(right - left + 1, bottom - top + 1)) {
    for (int y = top; y <= bottom; ++y) AddRow(left, right, y);
    return;
  }
  const bool hasPen = GetCurrentPen().BaseStyle() != PS_NULL;
  const QRectF box = ShapeBox(d, hasPen, GetCurrentPen().BaseStyle() == PS_INSIDEFRAME, DevicePenWidth());
  if (SetEllipseIntoPixels(box)) return;
  Prepare(true);
  m_painter->drawEllipse(box);
}

bool CPainterDC::ShapeTarget(painter_shapes::CShapeTarget& target) {
  if (!painter_shapes::IsEnabled() || !SetsOwnAliasedPixels()) return false;
  target.image = m_lineImage;
  target.pixels = OwnPixels();
  target.clip = m_lineClip;
  target.painter = m_painter;
  // What was drawn before lies below; the painter has the settings Qt would draw with.
  FlushLines();
  ApplyBackground();
  return true;
}

bool CPainterDC::SetEllipseIntoPixels(const QRectF& box) {
  painter_shapes::CShapeTarget target;
  return ShapeTarget(target) && painter_shapes::DrawEllipse(target, box, CurrentPen(), CurrentBrush());
}

void CPainterDC::DoArc(const CRect& r, CPoint start, CPoint end, const CRect& deviceBounds) {
  if (IsCulled(deviceBounds)) return;
  Prepare(false);
  CRect d = r;
  LPtoDP(d);
  d.Normalize();
  const QRectF box(d.left, d.top, d.Width() - 1, d.Height() - 1);
  const QPointF c = box.center();
  const QPoint s = Device(start), e = Device(end);
  // Angles anticlockwise on the device; the same radial twice is the whole ellipse.
  const double a0 = std::atan2(-(s.y() - c.y()), s.x() - c.x()) * 180.0 / M_PI;
  const double a1 = std::atan2(-(e.y() - c.y()), e.x() - c.x()) * 180.0 / M_PI;
  double span = a1 - a0;
  while (span <= 0) span += 360.0;
  m_painter->drawArc(box, int(std::lround(a0 * 16)), int(std::lround(span * 16)));
}

QRawFont CPainterDC::RawFont(double pixelSize) {
  const CFontDesc& f = GetCurrentFont();
  if (m_rawFontSize == pixelSize && f.faceName == m_rawFontDesc.faceName && f.weight == m_rawFontDesc.weight &&
      f.italic == m_rawFontDesc.italic && kelvor::IsFixedPitchFace(f) == kelvor::IsFixedPitchFace(m_rawFontDesc))
    return m_rawFont;
  m_rawFont = painter_text_cache::MakeRawFont(f, pixelSize);
  m_rawFontDesc = f;
  m_rawFontSize = pixelSize;
  return m_rawFont;
}

void CPainterDC::DoTextOut(CPoint, unsigned options, const CRect* rect, std::string_view utf8,
                           const CTextPlacement& placement, const CRect& deviceBounds) {
  if (IsCulled(deviceBounds)) return;
  FlushLines();
  // A plain text (no box, no background) takes its glyph run from those kept, and sets and puts
  // back only the little it changes of the painter's state.
  if (!utf8.empty() && GetBkMode() != OPAQUE && (rect == nullptr || !(options & (ETO_OPAQUE | ETO_CLIPPED)))) {
    const CFontDesc& font = GetCurrentFont();
    const double sx = std::abs(ScaleX()), sy = std::abs(ScaleY());
    const double pixelSize = kelvor::FontEmHeight(font) * sy;
    // Set into the pixels from the text's shape at any size; else the run kept for this size.
    if (DrawShapedText(font, pixelSize, sx, utf8, placement)) return;
    if (const auto* run = painter_text_cache::FindGlyphRun(font, pixelSize, sx, utf8)) {
      DrawKeptText(*run, placement);
      return;
    }
  }
  m_painter->save();
  if (rect != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
    CRect d = *rect;
    LPtoDP(d);
    d.Normalize();
    const QRect box(d.left, d.top, d.Width(), d.Height());
    if (options & ETO_OPAQUE) m_painter->fillRect(box, ToQColor(GetBkColor()));
    if (options & ETO_CLIPPED) m_painter->setClipRect(box, Qt::IntersectClip);
  }
  if (!utf8.empty()) {
    // The text cell's background is filled here, not by Qt.
    m_painter->setBackgroundMode(Qt::TransparentMode);
    const double sx = std::abs(ScaleX()), sy = std::abs(ScaleY());
    if (GetBkMode() == OPAQUE) {
      QPolygonF cell;
      for (const auto& c : placement.corners) {
        const CDblPoint d = LPtoDPExact(c);
        cell << QPointF(d.x, d.y);
      }
      m_painter->setPen(Qt::NoPen);
      m_painter->setBrush(ToQColor(GetBkColor()));
      m_painter->drawPolygon(cell);
    }
    const CFontDesc& font = GetCurrentFont();
    const QGlyphRun run = painter_text_cache::MakeGlyphRun(RawFont(kelvor::FontEmHeight(font) * sy), font, sx, utf8);
    const CDblPoint origin = LPtoDPExact(placement.baselineStart);
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->translate(origin.x, origin.y);
    m_painter->rotate(-font.escapement / 10.0);
    m_painter->setPen(ToQColor(GetTextColor()));
    m_painter->drawGlyphRun(QPointF(0, 0), run);
  }
  m_painter->restore();
}

namespace {

// The turn of a text of the escapement (tenths of a degree), as QTransform::rotate makes it from
// no transform, kept by escapement: a diagram's texts share a few thousand angles, and working out
// a turn costs more than setting a short text's glyphs.
const QTransform& TurnOf(int escapement) {
  static thread_local std::unordered_map<int, QTransform> turns;
  // The texts of a line share its angle: the last turn is looked at first.
  static thread_local const QTransform* last = nullptr;
  static thread_local int lastEscapement = 0;
  if (last != nullptr && lastEscapement == escapement) return *last;
  const auto found = turns.find(escapement);
  if (found != turns.end()) {
    last = &found->second;
  } else {
    if (turns.size() >= 16384) turns.clear();
    QTransform turn;
    turn.rotate(-escapement / 10.0);
    last = &turns.emplace(escapement, turn).first->second;
  }
  lastEscapement = escapement;
  return *last;
}

}  // namespace

CPainterDC::CTextPose CPainterDC::PoseOf(double pixelSize, const CTextPlacement& placement) const {
  CTextPose pose;
  pose.base = m_painter->worldTransform();
  // Glyphs from Qt's glyph cache are drawn the same with or without antialiasing; glyphs too big
  // for it are filled as outlines, and lines under or through a text are drawn, both following
  // the hint. Setting it costs more than drawing a short text, so it is set only where it counts.
  const CFontDesc& font = GetCurrentFont();
  const double determinant =
      m_painter->viewTransformEnabled() ? m_painter->combinedTransform().determinant() : pose.base.determinant();
  pose.hinted = font.underline || font.strikeOut || pixelSize * pixelSize * std::abs(determinant) >= 48.0 * 48.0;
  pose.origin = LPtoDPExact(placement.baselineStart);
  // A level text of glyphs from the glyph cache, on a painter that draws in device pixels, is drawn
  // at its place: Qt adds the place to each glyph's position, the same sum that moving the painter
  // there makes, and takes the same glyph images. On a moved or scaled painter the sums would be
  // rounded in another order, so such a painter is turned as before. Setting and putting back the
  // painter's transform costs more than drawing a short text.
  pose.level = font.escapement == 0 && !pose.hinted && pose.base.type() == QTransform::TxNone &&
               m_painter->deviceTransform().type() == QTransform::TxNone;
  // The transform a save, translate and rotate would make.
  if (!pose.level && pose.base.type() == QTransform::TxNone) {
    // On an unmoved painter that transform is the place and the turn as Qt makes a turn.
    const QTransform& turn = TurnOf(font.escapement);
    pose.turned = QTransform(turn.m11(), turn.m12(), turn.m21(), turn.m22(), pose.origin.x, pose.origin.y);
  } else if (!pose.level) {
    pose.turned = pose.base;
    pose.turned.translate(pose.origin.x, pose.origin.y);
    pose.turned.rotate(-font.escapement / 10.0);
  }
  return pose;
}

bool CPainterDC::DrawShapedText(const CFontDesc& font, double pixelSize, double advanceScale, std::string_view utf8,
                                const CTextPlacement& placement) {
  if (!painter_glyphs::IsEnabled() || !SetsOwnPixels()) return false;
  const painter_text_cache::CKeptFont* kept = painter_text_cache::FindFont(font, pixelSize);
  if (kept == nullptr) return false;
  const double size = kept->raw.pixelSize();
  const CTextPose pose = PoseOf(size, placement);
  if (pose.hinted) return false;
  const painter_text_cache::CTextShape* shape = painter_text_cache::FindShape(font, *kept, utf8);
  if (shape == nullptr || shape->glyphs.empty()) return false;
  // The glyphs along the baseline from (0, 0), each at its advances scaled, as MakeGlyphRun places them.
  const std::size_t count = shape->glyphs.size();
  constexpr std::size_t kLocal = 32;
  // Room for a short text's places, left unset: each is set before it is read (setting all of
  // them to zero first cost a good part of drawing a short text).
  alignas(QPointF) unsigned char local[kLocal * sizeof(QPointF)];
  std::vector<QPointF> heap;
  QPointF* positions = reinterpret_cast<QPointF*>(local);
  if (count > kLocal) {
    heap.resize(count);
    positions = heap.data();
  }
  double x = 0;
  for (std::size_t i = 0; i < count; ++i) {
    new (&positions[i]) QPointF(x, 0);
    if (i < shape->advances.size()) x += shape->advances[i] * advanceScale;
  }
  painter_glyphs::CRun run;
  run.font = &kept->raw;
  run.pixelSize = size;
  run.fontSerial = kept->serial;
  run.glyphs = shape->glyphs.data();
  run.positions = positions;
  run.count = int(count);
  const QPointF position = pose.level ? QPointF(pose.origin.x, pose.origin.y) : QPointF(0, 0);
  return SetOwnGlyphsIntoPixels(run, pose.level ? QTransform() : pose.turned, position, GetTextColor());
}

void CPainterDC::DrawKeptText(const painter_text_cache::CKeptRun& kept, const CTextPlacement& placement) {
  const QGlyphRun& run = kept.run;
  // The run's font's size, without copying the font.
  const CTextPose pose = PoseOf(kept.pixelSize, placement);
  const COLORREF colour = GetTextColor();
  const QPointF position = pose.level ? QPointF(pose.origin.x, pose.origin.y) : QPointF(0, 0);
  if (!pose.hinted) {
    painter_glyphs::CRun own;
    own.font = &kept.font;
    own.pixelSize = kept.pixelSize;
    own.fontSerial = kept.fontSerial;
    own.glyphs = kept.glyphs.data();
    own.positions = kept.positions.data();
    own.count = int(std::min(kept.glyphs.size(), kept.positions.size()));
    if (SetGlyphsIntoPixels(own, pose.level ? QTransform() : pose.turned, position, colour)) return;
  }

  const bool antialiased = m_painter->testRenderHint(QPainter::Antialiasing);
  // Texts between items mostly find the painter transparent already.
  const Qt::BGMode mode = m_painter->backgroundMode();
  if (mode != Qt::TransparentMode) m_painter->setBackgroundMode(Qt::TransparentMode);
  if (pose.hinted && !antialiased) m_painter->setRenderHint(QPainter::Antialiasing, true);
  if (!m_textPenMade || colour != m_textPenColour) {
    m_textPen = QPen(ToQColor(colour));
    m_textPenColour = colour;
    m_textPenMade = true;
  }
  m_painter->setPen(m_textPen);
  if (pose.level) {
    m_painter->drawGlyphRun(QPointF(pose.origin.x, pose.origin.y), run);
  } else {
    m_painter->setWorldTransform(pose.turned);
    m_painter->drawGlyphRun(QPointF(0, 0), run);
    m_painter->setWorldTransform(pose.base);
  }
  if (pose.hinted && !antialiased) m_painter->setRenderHint(QPainter::Antialiasing, false);
  if (mode != Qt::TransparentMode) m_painter->setBackgroundMode(mode);
}

bool CPainterDC::SetGlyphsIntoPixels(const painter_glyphs::CRun& run, const QTransform& world, QPointF position,
                                     COLORREF colour) {
  if (!painter_glyphs::IsEnabled() || !SetsOwnPixels()) return false;
  return SetOwnGlyphsIntoPixels(run, world, position, colour);
}

bool CPainterDC::SetOwnGlyphsIntoPixels(const painter_glyphs::CRun& run, const QTransform& world, QPointF position,
                                        COLORREF colour) {
  if (m_painter->testRenderHint(QPainter::VerticalSubpixelPositioning)) return false;
  // The matrix Qt would draw with: the painter's world transform, then the screen's ratio.
  QTransform matrix = world;
  const QTransform& device = m_painter->deviceTransform();
  if (device.type() != QTransform::TxNone) {
    if (device.type() != QTransform::TxScale || device.m11() != m_lineScale || device.m22() != m_lineScale ||
        device.dx() != 0 || device.dy() != 0)
      return false;
    matrix *= device;
  }
  painter_glyphs::CTextTarget target;
  target.pixels = OwnPixels();
  target.stride = int(m_lineImage->bytesPerLine() / 4);
  target.format = int(m_lineImage->format());
  target.clip = m_lineClip;
  target.colour = 0xFF000000u | (std::uint32_t(GetRValue(colour)) << 16) | (std::uint32_t(GetGValue(colour)) << 8) |
                  std::uint32_t(GetBValue(colour));
  return painter_glyphs::DrawRun(target, run, matrix, position);
}

void CPainterDC::DoPatBlt(const CRect& r, std::uint32_t rop, const CRect&) {
  if (rop != PATCOPY) return;
  FlushLines();
  ApplyBackground();
  CRect d = r;
  LPtoDP(d);
  d.Normalize();
  m_painter->fillRect(QRect(d.left, d.top, d.Width(), d.Height()), MakeBrush());
}
