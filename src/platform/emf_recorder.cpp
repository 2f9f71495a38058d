/*
 * Turns the state changes and drawing calls of a device context into the bytes of an enhanced
 * metafile. State changes come in through OnStateChanged, which compares the context with the
 * values last written and emits a record only for a real difference. Pens, brushes and fonts go
 * through a table of reusable slots before they are selected. Records are appended to one body
 * buffer, and Close puts the header in front of it last, because the header holds the record
 * count, table size and total size that are known only then. After Close nothing more is recorded.
 */
#include "platform/emf_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/text_encoding.h"

// One record being built: little-endian fields, padded to four bytes, size filled in at the end.
class CEmfRecorder::CRecord {
public:
  // The second field is a placeholder for the record size, which Finish writes into bytes 4 to 7.
  explicit CRecord(std::uint32_t type) {
    U32(type);
    U32(0);
  }
  // Shifting the bytes out makes the order independent of the host: 0x464D4520 is stored as 20 45
  // 4D 46.
  CRecord& U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(v >> (8 * i)));
    return *this;
  }
  CRecord& I32(std::int32_t v) { return U32(std::uint32_t(v)); }
  CRecord& U16(std::uint16_t v) {
    bytes.push_back(std::uint8_t(v));
    bytes.push_back(std::uint8_t(v >> 8));
    return *this;
  }
  CRecord& U8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  CRecord& F32(float f) {
    std::uint32_t v;
    static_assert(sizeof v == sizeof f);
    // Copies the bit pattern, not the value: 1.0f goes out as 0x3F800000.
    std::memcpy(&v, &f, sizeof v);
    return U32(v);
  }
  CRecord& Rect(const CRect& r) { return I32(r.left).I32(r.top).I32(r.right).I32(r.bottom); }
  CRecord& Point(CPoint p) { return I32(p.x).I32(p.y); }
  // UTF-16 text in a field of 'units' code units (0: just the text), zero filled.
  CRecord& Wide(const std::u16string& s, std::size_t units) {
    // A fixed field keeps its last unit for the terminating zero, so a 40-unit name in a 32-unit
    // field is cut to 31. With units 0 the whole text is written and no terminator is added.
    const std::size_t n = units == 0 ? s.size() : std::min(s.size(), units - 1);
    for (std::size_t i = 0; i < n; ++i) U16(s[i]);
    for (std::size_t i = n; i < units; ++i) U16(0);
    return *this;
  }
  CRecord& Pad() {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    return *this;
  }
  // Pads before measuring, since the size field must include the padding. The returned reference
  // is to this record's own buffer and lives no longer than the record.
  const std::vector<std::uint8_t>& Finish() {
    Pad();
    const auto size = std::uint32_t(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[4 + i] = std::uint8_t(size >> (8 * i));
    return bytes;
  }
  std::vector<std::uint8_t> bytes;
};

namespace {

// Tests every point, because a poly record has one coordinate width for all of them: a single x of
// 40000 (above 32767) makes the result false.
bool FitsIn16(const CPoint* points, int count) {
  for (int i = 0; i < count; ++i)
    if (points[i].x < std::numeric_limits<std::int16_t>::min() || points[i].x > std::numeric_limits<std::int16_t>::max() ||
        points[i].y < std::numeric_limits<std::int16_t>::min() || points[i].y > std::numeric_limits<std::int16_t>::max())
      return false;
  return true;
}

}  // namespace

// The table starts with one slot so that index 0 is taken from the beginning. Real objects
// therefore start at 1, and AcquireSlot can use 0 to mean that no victim has been found yet.
CEmfRecorder::CEmfRecorder(std::string description) : m_description(std::move(description)), m_slots(1) {}

CEmfRecorder::~CEmfRecorder() = default;

// Works on a copy because Finish changes the record while callers pass temporaries or constant
// references. The count covers body records only; Close adds one for the header.
void CEmfRecorder::Emit(const CRecord& record) {
  if (m_closed) return;
  auto r = record;
  const auto& bytes = r.Finish();
  m_body.insert(m_body.end(), bytes.begin(), bytes.end());
  ++m_records;
}

// ---- state ----

void CEmfRecorder::OnStateChanged(EDcState what) {
  if (m_closed) return;
  switch (what) {
    case EDcState::Mapping: SyncMapping(); break;
    case EDcState::Pen: SyncPen(); break;
    case EDcState::Brush: SyncBrush(); break;
    case EDcState::Font: SyncFont(); break;
    case EDcState::TextColor:
      if (GetTextColor() != m_textColor) Emit(CRecord(kEmrSetTextColor).U32(m_textColor = GetTextColor()));
      break;
    case EDcState::BkColor:
      if (GetBkColor() != m_bkColor) Emit(CRecord(kEmrSetBkColor).U32(m_bkColor = GetBkColor()));
      break;
    case EDcState::BkMode:
      if (GetBkMode() != m_bkMode) Emit(CRecord(kEmrSetBkMode).U32(std::uint32_t(m_bkMode = GetBkMode())));
      break;
    case EDcState::TextAlign:
      if (GetTextAlign() != m_textAlign) Emit(CRecord(kEmrSetTextAlign).U32(m_textAlign = GetTextAlign()));
      break;
    case EDcState::Rop2:
      if (GetROP2() != m_rop2) Emit(CRecord(kEmrSetROP2).U32(std::uint32_t(m_rop2 = GetROP2())));
      break;
    // Intersecting can only narrow a clip, so an earlier rectangle has to be reset before a new
    // one is written, or a widened clip would stay narrow. Without an earlier rectangle there is
    // nothing to reset.
    case EDcState::Clip:
      // The clip is written as a reset followed by the one rectangle it now is.
      if (m_clipWritten) Emit(CRecord(kEmrExtSelectClipRgn).U32(0).U32(5));  // RGN_COPY of no region
      m_clipWritten = HasClip();
      if (HasClip()) {
        // The record takes logical coordinates, so the device clip is converted with the current
        // mapping. An axis that runs the other way swaps the edges, which Normalized puts back in
        // order.
        CRect logical = GetDeviceClip();
        DPtoLP(logical);
        Emit(CRecord(kEmrIntersectClipRect).Rect(logical.Normalized()));
      }
      break;
  }
}

// The order matters on playback: GDI ignores extents unless the mapping mode is isotropic or
// anisotropic, so the mode goes first, and isotropic mapping needs the window extent before the
// viewport extent.
void CEmfRecorder::SyncMapping() {
  if (GetMapMode() != m_mapMode) Emit(CRecord(kEmrSetMapMode).U32(std::uint32_t(m_mapMode = GetMapMode())));
  if (!(GetWindowExt() == m_windowExt)) {
    m_windowExt = GetWindowExt();
    Emit(CRecord(kEmrSetWindowExtEx).I32(m_windowExt.cx).I32(m_windowExt.cy));
  }
  if (!(GetViewportExt() == m_viewportExt)) {
    m_viewportExt = GetViewportExt();
    Emit(CRecord(kEmrSetViewportExtEx).I32(m_viewportExt.cx).I32(m_viewportExt.cy));
  }
  if (!(GetWindowOrg() == m_windowOrg)) Emit(CRecord(kEmrSetWindowOrgEx).Point(m_windowOrg = GetWindowOrg()));
  if (!(GetViewportOrg() == m_viewportOrg)) Emit(CRecord(kEmrSetViewportOrgEx).Point(m_viewportOrg = GetViewportOrg()));
}

// Stock handles carry the high bit, so they never equal a table index and protect no slot.
bool CEmfRecorder::IsSelected(std::uint32_t index) const {
  return index == m_selPen || index == m_selBrush || index == m_selFont;
}

// A free index of the object table: a never used one while the table is below its limit,
// else the least recently used object that is not selected, deleted first.
std::uint32_t CEmfRecorder::AcquireSlot() {
  for (std::uint32_t i = 1; i < m_slots.size(); ++i)
    if (m_slots[i].kind == EKind::None) return i;
  // Slot 0 counts in the size, so growth stops with indexes 1 to 48 in use.
  if (m_slots.size() <= std::size_t(kMaxObjects)) {
    m_slots.emplace_back();
    return std::uint32_t(m_slots.size() - 1);
  }
  // At most three slots can be selected, one for each kind, so a full table of 48 always yields a
  // victim. Deleting a selected object would pull it from under the drawing that follows.
  std::uint32_t victim = 0;
  for (std::uint32_t i = 1; i < m_slots.size(); ++i)
    if (!IsSelected(i) && (victim == 0 || m_slots[i].lastUse < m_slots[victim].lastUse)) victim = i;
  Emit(CRecord(kEmrDeleteObject).U32(victim));
  m_slots[victim] = CSlot{};
  return victim;
}

// Returns the table index of an object equal to the context's current one, creating it when no
// slot matches. Reuse refreshes lastUse and writes nothing, so switching between two pens costs
// only select records.
std::uint32_t CEmfRecorder::FindOrCreate(EKind kind) {
  const CPenDesc& pen = GetCurrentPen();
  const CBrushDesc& brush = GetCurrentBrush();
  const CFontDesc& font = GetCurrentFont();
  for (std::uint32_t i = 1; i < m_slots.size(); ++i) {
    const CSlot& s = m_slots[i];
    if (s.kind == kind && ((kind == EKind::Pen && s.pen == pen) || (kind == EKind::Brush && s.brush == brush) ||
                           (kind == EKind::Font && s.font == font))) {
      m_slots[i].lastUse = ++m_useClock;
      return i;
    }
  }
  const std::uint32_t index = AcquireSlot();
  // The reference is taken only after AcquireSlot, which may grow the vector and move its
  // elements.
  CSlot& slot = m_slots[index];
  slot.kind = kind;
  slot.lastUse = ++m_useClock;
  // The highest index ever used, not the number of live objects; Close derives the header's table
  // size from it.
  m_maxHandle = std::max(m_maxHandle, index);
  if (kind == EKind::Pen) {
    slot.pen = pen;
    if (pen.IsExtended()) {
      CRecord r(kEmrExtCreatePen);
      r.U32(index).U32(0).U32(0).U32(0).U32(0);  // no brush bitmap
      r.U32(pen.style).U32(std::uint32_t(pen.width)).U32(BS_SOLID).U32(pen.color).U32(0);
      r.U32(std::uint32_t(pen.dashes.size()));
      for (auto d : pen.dashes) r.U32(d);
      if (pen.dashes.empty()) r.U32(0);  // the description's one-entry dash array, as Windows writes it
      Emit(r);
    } else {
      // The format stores the pen width as a point of which only x counts, hence the extra zero.
      Emit(CRecord(kEmrCreatePen).U32(index).U32(pen.style).I32(pen.width).I32(0).U32(pen.color));
    }
  } else if (kind == EKind::Brush) {
    slot.brush = brush;
    Emit(CRecord(kEmrCreateBrushIndirect).U32(index).U32(brush.style).U32(brush.color).U32(brush.hatch));
  } else {
    slot.font = font;
    // The full-size font record: the font description, full name, style and script, and an
    // empty design vector.
    CRecord r(kEmrExtCreateFontIndirectW);
    r.U32(index);
    r.I32(font.height).I32(font.width).I32(font.escapement).I32(font.orientation).I32(font.weight);
    r.U8(font.italic).U8(font.underline).U8(font.strikeOut).U8(font.charSet);
    r.U8(font.outPrecision).U8(font.clipPrecision).U8(font.quality).U8(font.pitchAndFamily);
    const std::u16string face = kelvor::Utf8ToUtf16(font.faceName);
    // The name is written twice: first as the 32-unit face name that ends the font description,
    // then as the 64-unit full name.
    r.Wide(face, 32);
    r.Wide(face, 64);
    r.Wide(font.weight >= 600 ? u"Bold" : u"Regular", 32);
    r.Wide(u"", 32);
    r.U32(0x08007664).U32(0);
    Emit(r);
  }
  return index;
}

// Takes either a table index or a stock handle. The selection is remembered for each kind, so
// selecting the same object again writes no record.
void CEmfRecorder::Select(EKind kind, std::uint32_t handle) {
  std::uint32_t& selected = kind == EKind::Pen ? m_selPen : kind == EKind::Brush ? m_selBrush : m_selFont;
  if (selected == handle) return;
  selected = handle;
  Emit(CRecord(kEmrSelectObject).U32(handle));
}

// A stock number of 0 or more needs no table slot: stock pen 7 becomes handle 0x80000007. A
// negative number means an ordinary pen, looked up or created in the table.
void CEmfRecorder::SyncPen() {
  const int stock = GetCurrentPen().stock;
  Select(EKind::Pen, stock >= 0 ? kEmfStockObject | std::uint32_t(stock) : FindOrCreate(EKind::Pen));
}

void CEmfRecorder::SyncBrush() {
  const int stock = GetCurrentBrush().stock;
  Select(EKind::Brush, stock >= 0 ? kEmfStockObject | std::uint32_t(stock) : FindOrCreate(EKind::Brush));
}

void CEmfRecorder::SyncFont() {
  const int stock = GetCurrentFont().stock;
  Select(EKind::Font, stock >= 0 ? kEmfStockObject | std::uint32_t(stock) : FindOrCreate(EKind::Font));
}

// ---- drawing ----

void CEmfRecorder::DoMoveTo(CPoint p) { Emit(CRecord(kEmrMoveToEx).Point(p)); }

// The record holds only the end point, as the line starts at the current position on playback.
// Line, rectangle, ellipse and arc records have no bounds field, so the bounds argument is left
// unused in each.
void CEmfRecorder::DoLineTo(CPoint, CPoint to, const CRect&) { Emit(CRecord(kEmrLineTo).Point(to)); }

// Uses the compact 16-bit record when every point fits and the 32-bit one otherwise. The two
// differ only in type and in the width of the coordinates.
void CEmfRecorder::EmitPoly(std::uint32_t type16, std::uint32_t type32, const CPoint* points, int count,
                            const CRect& bounds) {
  const bool small = FitsIn16(points, count);
  CRecord r(small ? type16 : type32);
  r.Rect(bounds).U32(std::uint32_t(count));
  for (int i = 0; i < count; ++i) {
    // The casts keep the two's complement form, so -2 is stored as 0xFFFE.
    if (small) r.U16(std::uint16_t(std::int16_t(points[i].x))).U16(std::uint16_t(std::int16_t(points[i].y)));
    else r.Point(points[i]);
  }
  Emit(r);
}

void CEmfRecorder::DoPolyline(const CPoint* points, int count, const CRect& bounds) {
  EmitPoly(kEmrPolyline16, kEmrPolyline, points, count, bounds);
}

void CEmfRecorder::DoPolygon(const CPoint* points, int count, const CRect& bounds) {
  EmitPoly(kEmrPolygon16, kEmrPolygon, points, count, bounds);
}

void CEmfRecorder::DoRectangle(const CRect& r, const CRect&) { Emit(CRecord(kEmrRectangle).Rect(r)); }

void CEmfRecorder::DoEllipse(const CRect& r, const CRect&) { Emit(CRecord(kEmrEllipse).Rect(r)); }

void CEmfRecorder::DoArc(const CRect& r, CPoint start, CPoint end, const CRect&) {
  Emit(CRecord(kEmrArc).Rect(r).Point(start).Point(end));
}

// Writes the text as UTF-16 with an explicit advance for each code unit, measured with the current
// font, so that a reader spaces the characters as they were laid out here.
void CEmfRecorder::DoTextOut(CPoint ref, unsigned options, const CRect* rect, std::string_view utf8,
                             const CTextPlacement&, const CRect& deviceBounds) {
  const std::u32string text32 = kelvor::Utf8ToUtf32(utf8);
  const std::vector<int> advances = kelvor::GetCharAdvances(GetCurrentFont(), text32);
  std::u16string text;
  std::vector<int> dx;
  for (std::size_t i = 0; i < text32.size(); ++i) {
    const char32_t cp = text32[i];
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      // A code point above 0xFFFF becomes a surrogate pair: U+1F600 leaves 0xF600 after the
      // subtraction and gives D83D DE00. The first unit carries the whole advance and the second
      // zero, so the array matches the unit count and the text keeps its width.
      text += char16_t(0xD800 + ((cp - 0x10000) >> 10));
      text += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
      dx.push_back(advances[i]);
      dx.push_back(0);
    } else {
      text += char16_t(cp > 0xFFFF ? 0xFFFD : cp);
      dx.push_back(advances[i]);
    }
  }
  // Bytes from the start of the record to the text, including type and size. It must change if a
  // field before the text is added or removed.
  const std::uint32_t fixed = 76;
  // The text is rounded up to four bytes so that the advances after it are aligned: 3 units are 6
  // bytes, padded to 8, which puts the advances at offset 84.
  const std::uint32_t stringBytes = std::uint32_t((text.size() * 2 + 3) / 4 * 4);
  // Scale of a logical unit in hundredths of a millimetre on the reference device.
  const double mmPerPixel = double(GetDeviceCaps(HORZSIZE)) / GetDeviceCaps(HORZRES);
  CRecord r(kEmrExtTextOutW);
  r.Rect(deviceBounds).U32(1);  // compatible graphics mode
  r.F32(float(100.0 * mmPerPixel * std::abs(ScaleX()))).F32(float(100.0 * mmPerPixel * std::abs(ScaleY())));
  r.Point(ref).U32(std::uint32_t(text.size())).U32(fixed).U32(options);
  r.Rect(rect != nullptr ? *rect : CRect{});
  r.U32(fixed + stringBytes);
  r.Wide(text, 0).Pad();
  for (int d : dx) r.I32(d);
  Emit(r);
}

void CEmfRecorder::DoPatBlt(const CRect& r, std::uint32_t rop, const CRect& deviceBounds) {
  // A bit-block transfer without a source bitmap, as pattern copies are recorded.
  CRecord rec(kEmrBitBlt);
  // The record wants the destination as origin and size, not as two corners.
  rec.Rect(deviceBounds).I32(r.left).I32(r.top).I32(r.Width()).I32(r.Height()).U32(rop);
  rec.I32(0).I32(0);                                          // source origin
  rec.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0);              // source transform (identity)
  rec.U32(0).U32(0);                                          // source background colour, usage
  rec.U32(0).U32(0).U32(0).U32(0);                            // no bitmap
  Emit(rec);
}

// ---- closing ----

std::vector<std::uint8_t> CEmfRecorder::Close() {
  if (m_closed) return {};
  // The stock objects are selected first so that none of the table's objects is still in use when
  // it is deleted below.
  Select(EKind::Pen, kEmfStockObject | BLACK_PEN);
  Select(EKind::Brush, kEmfStockObject | WHITE_BRUSH);
  Select(EKind::Font, kEmfStockObject | SYSTEM_FONT);
  for (std::uint32_t i = 1; i < m_slots.size(); ++i)
    if (m_slots[i].kind != EKind::None) Emit(CRecord(kEmrDeleteObject).U32(i));
  // The last field repeats the size of this record, five fields of four bytes, which lets a reader
  // find its start from the end of the file.
  Emit(CRecord(kEmrEof).U32(0).U32(16).U32(20));
  m_closed = true;

  const int pxX = GetDeviceCaps(HORZRES), pxY = GetDeviceCaps(VERTRES);
  const int mmX = GetDeviceCaps(HORZSIZE), mmY = GetDeviceCaps(VERTSIZE);
  // Bounds in device units, inclusive; the frame in hundredths of a millimetre, inclusive too:
  // it reaches to the far side of the last pixel column and row, so that a reader showing the
  // frame shows a line drawn there (the right edge of a box) whole.
  CRect bounds{0, 0, -1, -1}, frame{0, 0, -1, -1};
  // With nothing drawn, both rectangles keep right and bottom at -1, which is empty when edges are
  // inclusive.
  if (HasBounds()) {
    bounds = GetDeviceBounds();
    auto hx = [&](int v) { return int(std::floor(v * 100.0 * mmX / pxX + 0.5)); };
    auto hy = [&](int v) { return int(std::floor(v * 100.0 * mmY / pxY + 0.5)); };
    // If 1920 pixels span 508 mm, columns 0 to 95 give a frame from 0 to 2539: column 96 begins at
    // 2540, less one for the inclusive edge.
    frame = {hx(bounds.left), hy(bounds.top), hx(bounds.right + 1) - 1, hy(bounds.bottom + 1) - 1};
  }
  std::u16string description;
  if (!m_description.empty()) {
    // Two zero-terminated strings, application and description, closed by an extra zero. A
    // description of "Ab" makes 8 + 1 + 2 + 1 + 1 = 13 units.
    description = u"Kelvor 2";
    description += u'\0';
    description += kelvor::Utf8ToUtf16(m_description);
    description += u'\0';
    description += u'\0';
  }
  // Size of the fixed header fields, and so the offset at which the description starts.
  const std::uint32_t headerSize = 108;
  CRecord h(kEmrHeader);
  h.Rect(bounds).Rect(frame).U32(kEmfSignature).U32(0x10000);
  const std::size_t bytesAt = h.bytes.size();
  // The first zero is the file size, filled in below once the padded header length is known. The
  // record count adds the header itself, and the handle count adds the reserved index 0.
  h.U32(0).U32(m_records + 1).U16(std::uint16_t(m_maxHandle + 1)).U16(0);
  h.U32(std::uint32_t(description.size())).U32(description.empty() ? 0 : headerSize).U32(0);
  h.I32(pxX).I32(pxY).I32(mmX).I32(mmY);
  h.U32(0).U32(0).U32(0);
  // The device size again, in micrometres.
  h.I32(mmX * 1000).I32(mmY * 1000);
  h.Wide(description, 0);
  std::vector<std::uint8_t> out = h.Finish();
  const std::uint32_t total = std::uint32_t(out.size() + m_body.size());
  for (int i = 0; i < 4; ++i) out[bytesAt + i] = std::uint8_t(total >> (8 * i));
  out.insert(out.end(), m_body.begin(), m_body.end());
  m_body.clear();
  return out;
}

bool CEmfRecorder::WriteFile(const std::string& path, const std::vector<std::uint8_t>& metafile) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(metafile.data(), 1, metafile.size(), f) == metafile.size();
  // fclose comes first so that it runs even after a short write. Its result counts too, because
  // buffered data may fail to reach the file only at that point.
  return std::fclose(f) == 0 && ok;
}
