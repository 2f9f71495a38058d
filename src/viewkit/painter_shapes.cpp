#include "viewkit/painter_shapes.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace painter_shapes {

namespace {

// A view's nodes and arrowheads at a few zooms and places; beyond it all are forgotten together.
constexpr std::size_t kMostShapes = 40000;

bool g_enabled = true;

// What Qt draws a shape from, but its colours and the shape's own numbers (which follow it in the
// key); the same bytes for the same drawing.
struct CKey {
  std::int32_t kind;  // an ellipse or a polygon
  std::int32_t fillRule;
  double penWidth, miterLimit;
  std::int32_t penStyle, penCap, penJoin, cosmetic, filled;
  std::int32_t imageWidth, imageHeight, stride;
  double ratio;
};
enum EKind : std::int32_t { kEllipse = 1, kPolygon = 2 };

struct CKept {
  enum EState { kSeen, kTaken, kQts } state = kSeen;
  // The pixels the fill and the outline set, as places in the image.
  std::vector<std::uint32_t> fill, outline;
};

struct CCache {
  std::unordered_map<std::string, CKept> kept;
  std::size_t keptPixels = 0;  // the places in every kept shape's lists
  // The clear image Qt draws the shapes alone on: the target's size, in memory that is zero
  // until written (only the pages shapes touch are ever used), cleared again after each. One
  // painter stays on it from one shape to the next (beginning a painter costs more than the
  // drawing of a small circle); each shape sets every setting it draws with.
  std::uint32_t* buffer = nullptr;
  int width = 0, height = 0, stride = 0;
  double ratio = 0;
  QImage scratch;
  std::unique_ptr<QPainter> painter;
  std::string key;  // reused
};

CCache& Cache() {
  static CCache cache;
  return cache;
}

void Forget(CCache& c) {
  c.kept.clear();
  c.keptPixels = 0;
}

void FreeBuffer(CCache& c) {
  c.painter.reset();
  c.scratch = QImage();
  std::free(c.buffer);
  c.buffer = nullptr;
  c.width = c.height = c.stride = 0;
  c.ratio = 0;
}

// The painter on the clear image for the target (its size, rows and ratio), the image's memory
// made anew when the size differs; null when there is none.
QPainter* ClearImageFor(CCache& c, const QImage& target) {
  const int stride = int(target.bytesPerLine() / 4);
  if (c.buffer == nullptr || c.width != target.width() || c.height != target.height() || c.stride != stride ||
      c.ratio != target.devicePixelRatio()) {
    FreeBuffer(c);
    c.buffer = static_cast<std::uint32_t*>(std::calloc(std::size_t(stride) * std::size_t(target.height()), 4));
    if (c.buffer == nullptr) return nullptr;
    c.width = target.width();
    c.height = target.height();
    c.stride = stride;
    c.ratio = target.devicePixelRatio();
    c.scratch = QImage(reinterpret_cast<uchar*>(c.buffer), c.width, c.height, qsizetype(stride) * 4,
                       QImage::Format_ARGB32_Premultiplied);
    c.scratch.setDevicePixelRatio(c.ratio);
  }
  if (!c.painter) c.painter = std::make_unique<QPainter>(&c.scratch);
  return c.painter->isActive() ? c.painter.get() : nullptr;
}

constexpr std::uint32_t kOutlineColour = 0xFF000000u, kFillColour = 0xFF0000FFu;

// Collects the pixels Qt set in the area, outline and fill apart by their colours, and clears
// them; false if one is neither (the drawing is not the plain one this is for).
bool Collect(CCache& c, const QRect& area, int border, CKept& kept) {
  const QRect inner = area.adjusted(border, border, -border, -border);
  bool plain = true;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    std::uint32_t* row = c.buffer + std::ptrdiff_t(y) * c.stride;
    for (int x = area.left(); x <= area.right(); ++x) {
      const std::uint32_t pixel = row[x];
      if (pixel == 0) continue;
      row[x] = 0;
      // Reaching the area's border, the drawing may go on beyond it.
      if (!plain || !inner.contains(x, y)) {
        plain = false;
        continue;
      }
      const std::uint32_t at = std::uint32_t(y) * std::uint32_t(c.stride) + std::uint32_t(x);
      if (pixel == kOutlineColour)
        kept.outline.push_back(at);
      else if (pixel == kFillColour)
        kept.fill.push_back(at);
      else
        plain = false;
    }
  }
  return plain;
}

// Has Qt draw the shape alone, its outline and fill in colours of their own (Qt draws both
// together, the fill within the outline, and alone each would come out otherwise), and keeps
// their pixels. It draws within the area (in the painter's units), which nothing of the shape
// should reach the border of: where something does, the shape is left to Qt (a very flat ellipse
// or a sharp corner's mitre can reach well past its points), and nothing is drawn on the clear
// image beyond it.
template <class Draw>
bool Take(CCache& c, const CShapeTarget& target, const QPen& pen, const QBrush& brush, const QRect& area, CKept& kept,
          Draw draw) {
  QPainter* on = ClearImageFor(c, *target.image);
  if (on == nullptr) return false;
  QPainter& painter = *on;
  // The settings that may choose Qt's way of drawing, as the painter on the image has them (a new
  // painter's where there is none).
  const QPainter* like = target.painter;
  painter.setRenderHints(QPainter::RenderHints::fromInt(0xffff), false);
  painter.setRenderHints(like != nullptr ? like->renderHints() : QPainter::TextAntialiasing);
  painter.setBackgroundMode(like != nullptr ? like->backgroundMode() : Qt::TransparentMode);
  painter.setBackground(like != nullptr ? like->background() : QBrush(Qt::white));
  painter.setBrushOrigin(like != nullptr ? like->brushOrigin() : QPointF());
  painter.setClipRect(area);
  if (pen.style() != Qt::NoPen) {
    QPen outline(pen);
    outline.setColor(QColor::fromRgba(kOutlineColour));
    painter.setPen(outline);
  } else {
    painter.setPen(Qt::NoPen);
  }
  painter.setBrush(brush.style() != Qt::NoBrush ? QBrush(QColor::fromRgba(kFillColour)) : QBrush(Qt::NoBrush));
  draw(painter);
  const int ratio = int(target.image->devicePixelRatio());
  const QRect pixels(area.topLeft() * ratio, area.size() * ratio);
  if (Collect(c, pixels, 2 * ratio, kept)) return true;
  kept.fill.clear();
  kept.outline.clear();
  return false;
}

bool OnApplicationThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

// Sets the shape Qt draws with draw(painter) where it was drawn before, its outline reaching no
// further than reach beyond bounds (the painter's units); the key's header is filled in here, the
// shape's own numbers are given.
template <class Draw>
bool DrawKept(const CShapeTarget& target, const QRectF& bounds, double reach, const QPen& pen, const QBrush& brush,
              CKey k, const void* shape, std::size_t shapeBytes, Draw draw) {
  if (!g_enabled || target.image == nullptr) return false;
  const bool outlined = pen.style() != Qt::NoPen;
  const bool filled = brush.style() != Qt::NoBrush;
  if (!outlined && !filled) return false;
  if (outlined &&
      (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.color().alpha() != 255))
    return false;
  if (filled && (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255 || !brush.transform().isIdentity()))
    return false;
  // The area the shape is drawn in on the clear image (painter units): room for its outline and
  // more, all inside the clip, so that the clip cuts none of it here or there.
  const double ratio = target.image->devicePixelRatio();
  const double left = std::floor(bounds.left() - reach), top = std::floor(bounds.top() - reach);
  const double right = std::ceil(bounds.right() + reach), bottom = std::ceil(bounds.bottom() + reach);
  if (!(left * ratio >= target.clip.left() && top * ratio >= target.clip.top() &&
        (right + 1) * ratio - 1 <= target.clip.right() && (bottom + 1) * ratio - 1 <= target.clip.bottom()))
    return false;
  if (!OnApplicationThread()) return false;
  // A large shape is few on a view, and Qt fills its rows faster than its pixels could be set one
  // by one from a list as long as the shape.
  if ((right - left + 1) * (bottom - top + 1) * ratio * ratio > double(kLargestArea)) return false;
  const QRect area{QPoint(int(left), int(top)), QPoint(int(right), int(bottom))};

  CCache& c = Cache();
  if (outlined) {
    k.penWidth = pen.widthF();
    k.miterLimit = pen.joinStyle() == Qt::MiterJoin ? pen.miterLimit() : 0;
    k.penStyle = int(pen.style());
    k.penCap = int(pen.capStyle());
    k.penJoin = int(pen.joinStyle());
    k.cosmetic = pen.isCosmetic();
  }
  k.filled = filled;
  k.imageWidth = target.image->width();
  k.imageHeight = target.image->height();
  k.stride = int(target.image->bytesPerLine() / 4);
  k.ratio = ratio;
  c.key.assign(reinterpret_cast<const char*>(&k), sizeof k);
  c.key.append(static_cast<const char*>(shape), shapeBytes);

  auto it = c.kept.find(c.key);
  if (it == c.kept.end()) {
    // Met for the first time: Qt draws it (zooming and panning meet every shape anew).
    if (c.kept.size() >= kMostShapes || c.keptPixels >= kMostKeptPixels) Forget(c);
    c.kept.emplace(c.key, CKept{});
    return false;
  }
  CKept& kept = it->second;
  if (kept.state == CKept::kQts) return false;
  if (kept.state == CKept::kSeen) {
    if (!Take(c, target, pen, brush, area, kept, draw)) {
      kept = CKept{CKept::kQts, {}, {}};
      return false;
    }
    kept.state = CKept::kTaken;
    c.keptPixels += kept.fill.size() + kept.outline.size();
  }
  std::uint32_t* pixels = target.pixels;
  if (filled) {
    const std::uint32_t colour = brush.color().rgba();
    for (const std::uint32_t at : kept.fill) pixels[at] = colour;
  }
  if (outlined) {
    const std::uint32_t colour = pen.color().rgba();
    for (const std::uint32_t at : kept.outline) pixels[at] = colour;
  }
  return true;
}

// A key with nothing of the drawing in it yet (its padding zero, so that equal drawings give
// equal bytes).
CKey EmptyKey(EKind kind) {
  CKey k;
  std::memset(&k, 0, sizeof k);
  k.kind = kind;
  return k;
}

}  // namespace

bool DrawEllipse(const CShapeTarget& target, const QRectF& box, const QPen& pen, const QBrush& brush) {
  const double outline = pen.style() != Qt::NoPen ? std::max(1.0, pen.widthF()) : 0.0;
  const double shape[4] = {box.x(), box.y(), box.width(), box.height()};
  return DrawKept(target, box, outline + 6.0 + std::max(box.width(), box.height()) / 8, pen, brush, EmptyKey(kEllipse),
                  shape, sizeof shape, [&box](QPainter& painter) { painter.drawEllipse(box); });
}

bool DrawPolygon(const CShapeTarget& target, const QPoint* points, int count, Qt::FillRule rule, const QPen& pen,
                 const QBrush& brush) {
  if (count < 1 || count > kMostPolygonPoints) return false;
  std::int32_t shape[2 * kMostPolygonPoints];
  int left = points[0].x(), right = left, top = points[0].y(), bottom = top;
  for (int i = 0; i < count; ++i) {
    shape[2 * i] = points[i].x();
    shape[2 * i + 1] = points[i].y();
    left = std::min(left, points[i].x());
    right = std::max(right, points[i].x());
    top = std::min(top, points[i].y());
    bottom = std::max(bottom, points[i].y());
  }
  // A mitred corner reaches up to the mitre limit's half-widths past its point.
  const bool outlined = pen.style() != Qt::NoPen;
  const double width = outlined ? std::max(1.0, pen.widthF()) : 0.0;
  const double mitre = outlined && pen.joinStyle() == Qt::MiterJoin ? std::max(1.0, pen.miterLimit()) : 1.0;
  CKey k = EmptyKey(kPolygon);
  k.fillRule = int(rule);
  return DrawKept(target, QRectF(QPointF(left, top), QPointF(right, bottom)), width * mitre + 6.0, pen, brush, k, shape,
                  sizeof(std::int32_t) * 2 * std::size_t(count),
                  [points, count, rule](QPainter& painter) { painter.drawPolygon(points, count, rule); });
}

void SetEnabled(bool enabled) { g_enabled = enabled; }
bool IsEnabled() { return g_enabled; }

void Clear() {
  CCache& c = Cache();
  Forget(c);
  FreeBuffer(c);
}

std::size_t KeptPixels() { return Cache().keptPixels; }

std::size_t KeptCount() {
  std::size_t n = 0;
  for (const auto& [key, kept] : Cache().kept) n += kept.state == CKept::kTaken;
  return n;
}

}  // namespace painter_shapes
