/*
 * Decodes an enhanced metafile in two stages: CheckFraming() validates each record's size and
 * variable part and cuts m_data to the declared length, then Enumerate() feeds the records to
 * Dispatch(), which reads fields at fixed offsets without range checks of its own. Dispatch()
 * either updates m_state, the object table and the saved states, or decodes a drawing record and
 * calls its virtual handler, which sees the state left by the records before it. ToDevice() and
 * LengthScale() turn logical values into device units from that same state. A field newly read in
 * Dispatch() needs a matching limit in MinimumSize() or ContentProblem().
 */
#include "printing/metafile_parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/device_context.h"
#include "platform/text_encoding.h"
#include "platform/text_metrics.h"

namespace {

// Little-endian readers. Callers check the record size first; offsets are always in range.
std::uint32_t U32(std::span<const std::uint8_t> r, std::size_t offset) {
  // Each byte is widened to unsigned before the shift; a plain byte would be promoted to int, and
  // shifting 0x80 or more by 24 would reach the sign bit.
  return static_cast<std::uint32_t>(r[offset]) | (static_cast<std::uint32_t>(r[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(r[offset + 2]) << 16) | (static_cast<std::uint32_t>(r[offset + 3]) << 24);
}
std::int32_t I32(std::span<const std::uint8_t> r, std::size_t offset) {
  return static_cast<std::int32_t>(U32(r, offset));
}
std::uint16_t U16(std::span<const std::uint8_t> r, std::size_t offset) {
  return static_cast<std::uint16_t>(r[offset] | (r[offset + 1] << 8));
}
float F32(std::span<const std::uint8_t> r, std::size_t offset) {
  const std::uint32_t bits = U32(r, offset);
  float value;
  // Copying the bits reinterprets them as a float without breaking the aliasing rules that a
  // pointer cast would.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
CRect RectAt(std::span<const std::uint8_t> r, std::size_t offset) {
  return CRect{I32(r, offset), I32(r, offset + 4), I32(r, offset + 8), I32(r, offset + 12)};
}
CPoint PointAt(std::span<const std::uint8_t> r, std::size_t offset) {
  return CPoint{I32(r, offset), I32(r, offset + 4)};
}

// Picks the shortest UTF-8 form, so 0x20AC becomes the three bytes E2 82 AC. Surrogates must be
// replaced before the call, since nothing here rejects them.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16LE text of count units at the offset; stops at a NUL when stopAtNul. Unpaired
// surrogates become '?'.
std::string Utf16ToUtf8(std::span<const std::uint8_t> r, std::size_t offset, std::size_t count, bool stopAtNul) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t unit = U16(r, offset + 2 * i);
    if (unit == 0 && stopAtNul) break;
    // The test on i + 1 keeps the look-ahead inside the text: a high surrogate in the last unit
    // has no partner and falls through to the replacement below.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count) {
      const std::uint32_t low = U16(r, offset + 2 * (i + 1));
      if (low >= 0xDC00 && low < 0xE000) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        // The extra ++i skips the low half that was just used.
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    // Only the one bad unit is consumed, so a high surrogate followed by 'A' comes out as "?A".
    if (unit >= 0xD800 && unit < 0xE000) unit = '?';
    AppendUtf8(out, unit);
  }
  return out;
}

// Both tests are negated so that NaN, which fails every comparison, returns the minimum instead of
// reaching the cast, where it would be undefined behaviour.
int ClampToInt(double value) {
  if (!(value > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (!(value < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

// Smallest record size of each type the parser reads; other types only need the 8-byte frame.
std::size_t MinimumSize(std::uint32_t type) {
  switch (type) {
    case kEmrHeader: return 88;
    case kEmrPolygon: case kEmrPolyline: case kEmrPolygon16: case kEmrPolyline16: return 28;
    case kEmrSetMapMode: case kEmrSetBkMode: case kEmrSetTextAlign: case kEmrSetTextColor:
    case kEmrSetBkColor: case kEmrRestoreDC: case kEmrSelectObject: case kEmrDeleteObject: return 12;
    case kEmrMoveToEx: case kEmrLineTo: case kEmrSetWindowExtEx: case kEmrSetWindowOrgEx:
    case kEmrSetViewportExtEx: case kEmrSetViewportOrgEx: return 16;
    case kEmrSetWorldTransform: return 32;
    case kEmrModifyWorldTransform: return 36;
    case kEmrCreatePen: return 28;
    case kEmrCreateBrushIndirect: case kEmrEllipse: case kEmrRectangle: return 24;
    case kEmrBitBlt: return 100;
    // The face name's 32 UTF-16 units start at byte 40, and 40 + 64 = 104.
    case kEmrExtCreateFontIndirectW: return 104;
    case kEmrExtTextOutA: case kEmrExtTextOutW: return 60;  // 76 unless the clipping rectangle is left out
    case kEmrExtCreatePen: return 52;
    default: return 8;
  }
}

// Why a record's variable part does not fit inside it (points, dash entries, text), or empty.
const char* ContentProblem(std::uint32_t type, std::span<const std::uint8_t> r) {
  // Sizes are compared in 64 bits because counts come straight from the file: 0x20000001 points of
  // 8 bytes would wrap to 8 in 32 bits and pass. MinimumSize() must have accepted the record
  // first, or the subtractions below would wrap and the reads of the counts would leave the
  // record.
  const std::uint64_t size = r.size();
  switch (type) {
    case kEmrPolygon: case kEmrPolyline: case kEmrPolygon16: case kEmrPolyline16: {
      const std::uint64_t pointSize = (type == kEmrPolygon || type == kEmrPolyline) ? 8 : 4;
      return U32(r, 24) * pointSize > size - 28 ? "has more points than it holds" : nullptr;
    }
    case kEmrExtCreatePen:
      return U32(r, 48) * std::uint64_t{4} > size - 52 ? "has more dash entries than it holds" : nullptr;
    case kEmrExtTextOutA: case kEmrExtTextOutW: {
      if (!(U32(r, 52) & kEmfTextNoRect) && size < 76) return "is too short for its clipping rectangle";
      const std::uint64_t bytes = U32(r, 44) * std::uint64_t{type == kEmrExtTextOutW ? 2u : 1u};
      const std::uint64_t offset = U32(r, 48);
      // The offset is tested first so that size - offset cannot wrap. Text that ends exactly at
      // the record's end is accepted.
      return offset > size || bytes > size - offset ? "has its text outside the record" : nullptr;
    }
    default:
      return nullptr;
  }
}

CMetafilePen EmfStockPen(std::uint32_t colour, std::uint32_t style = kPenSolid) {
  CMetafilePen pen;
  pen.style = style;
  pen.colour = colour;
  return pen;
}

CMetafileBrush EmfStockBrush(std::uint32_t colour, std::uint32_t style = kBrushSolid) {
  CMetafileBrush brush;
  brush.style = style;
  brush.colour = colour;
  return brush;
}

CMetafileFont EmfStockFont(int height, int weight, const char* face, std::uint8_t pitchAndFamily) {
  CMetafileFont font;
  font.height = height;
  font.weight = weight;
  font.faceName = face;
  font.pitchAndFamily = pitchAndFamily;
  return font;
}

const CMetafileFont& SystemFont() {
  // Built once on first use; callers copy it into the state, so the shared instance stays
  // unchanged.
  static const CMetafileFont font = EmfStockFont(16, 700, "System", 0x22);
  return font;
}

// Row-vector affine product: applying a then b.
void Multiply(const double a[6], const double b[6], double out[6]) {
  // The result is built in a local array because out may be one of the inputs: Dispatch() passes
  // m_state.world as both. The order of the factors matters: doubling and then moving by 10 gives
  // an offset of 10, while moving first and then doubling gives 20.
  double r[6];
  r[0] = a[0] * b[0] + a[1] * b[2];
  r[1] = a[0] * b[1] + a[1] * b[3];
  r[2] = a[2] * b[0] + a[3] * b[2];
  r[3] = a[2] * b[1] + a[3] * b[3];
  r[4] = a[4] * b[0] + a[5] * b[2] + b[4];
  r[5] = a[4] * b[1] + a[5] * b[3] + b[5];
  std::copy(r, r + 6, out);
}

}  // namespace

CMetafileTextMetrics CMetafileFixedReference::MeasureFont(const CMetafileFont& font) const {
  // Heights this large come only from damaged metafiles; they are held to a size whose metrics
  // still fit in an int.
  constexpr int kLargestHeight = 1 << 24;
  CFontDesc desc;
  // The limit holds for both signs, so a negative height stays negative.
  desc.height = std::clamp(font.height, -kLargestHeight, kLargestHeight);
  desc.width = font.width;
  desc.escapement = font.escapement;
  desc.orientation = font.orientation;
  desc.weight = font.weight;
  desc.italic = font.italic != 0;
  desc.faceName = font.faceName;
  desc.pitchAndFamily = font.pitchAndFamily;
  const CTextMetrics m = kelvor::GetFontTextMetrics(desc);
  CMetafileTextMetrics out;
  out.height = m.height;
  out.ascent = m.ascent;
  out.descent = m.descent;
  out.internalLeading = m.internalLeading;
  return out;
}

// Without a caller's reference, m_reference points at this object's own m_fixedReference, so a
// copied parser would point into the original. A caller's reference is not owned and must outlive
// the parser. m_reference has to be set before the body runs, because ResetState() measures the
// system font through it.
CMetaFileParser::CMetaFileParser(std::span<const std::uint8_t> metafile, bool twoPass,
                                 const CMetafileReference* reference)
    : m_data(metafile), m_reference(reference ? reference : &m_fixedReference), m_twoPass(twoPass) {
  // Virtual calls do not reach derived classes during construction; the qualified name makes that
  // plain.
  CMetaFileParser::ResetState();
}

// Restores the default drawing state and drops the saved ones, but leaves the object table, the
// header and the error message alone. Parse() does not call it, so a caller who wants a fresh
// start has to.
void CMetaFileParser::ResetState() {
  m_state = CDcState{};
  m_state.pen = EmfStockPen(0);
  m_state.brush = EmfStockBrush(0xFFFFFF);
  m_state.font = SystemFont();
  UpdateReferenceFont();
  m_saved.clear();
  m_firstPass = true;
}

// Must follow every change of m_state.font, because the handlers read the cached metrics. They
// live in the state beside the font, so a restored state brings its matching metrics back without
// a new measurement.
void CMetaFileParser::UpdateReferenceFont() {
  CMetafileFont measured = m_state.font;
  // A copy with a fixed escapement is measured, so the metrics do not vary with the text's angle
  // while the state's font keeps its own.
  measured.escapement = 1;
  m_state.metrics = m_reference->MeasureFont(measured);
}

// Keeps the first message and always returns false, so that callers can write "return Fail(...)".
bool CMetaFileParser::Fail(std::string message) {
  if (m_error.empty()) m_error = std::move(message);
  return false;
}

// A handler that returns false stops the run without setting a message, so Error() can be empty
// after a failure; the framing checks always set one.
bool CMetaFileParser::Parse() {
  m_error.clear();
  if (!CheckFraming()) return false;
  m_firstPass = true;
  if (!Enumerate()) return false;
  if (m_twoPass) {
    m_firstPass = false;
    if (!Enumerate()) return false;
  }
  return true;
}

// Checks that the data is a metafile whose records lie end to end inside it and finish with an
// end-of-file record, before any handler sees a record.
bool CMetaFileParser::CheckFraming() {
  const auto data = m_data;
  // The size test has to come first: the reads after it go up to byte 43.
  if (data.size() < 88 || U32(data, 0) != kEmrHeader || U32(data, 40) != kEmfSignature) {
    return Fail("The data is not an enhanced metafile.");
  }
  const std::size_t declared = U32(data, 48);
  if (declared > data.size()) {
    return Fail("The metafile is truncated: it declares " + std::to_string(declared) + " bytes but only " +
                std::to_string(data.size()) + " are present.");
  }
  if (declared < 88) return Fail("The metafile is damaged: its header gives a size that is too small.");
  // Narrowing the member itself makes the later passes ignore whatever follows the declared size.
  m_data = data.first(declared);
  std::size_t offset = 0;
  for (std::size_t index = 0;; ++index) {
    auto where = [&] { return "record " + std::to_string(index + 1) + " (offset " + std::to_string(offset) + ")"; };
    // The subtraction cannot wrap, since offset grows only by sizes that were found to fit. Eight
    // bytes are the type and size fields read next.
    if (m_data.size() - offset < 8) {
      return Fail("The metafile is truncated: it ends before its end-of-file record.");
    }
    const std::uint32_t type = U32(m_data, offset);
    const std::uint32_t size = U32(m_data, offset + 4);
    // A size below 8 has to be refused here, as a size of 0 would leave offset in place and the
    // loop would never end.
    if (size < 8 || size % 4 != 0) return Fail("The metafile is damaged: " + where() + " has an invalid size.");
    if (size > m_data.size() - offset) {
      return Fail("The metafile is truncated: " + where() + " runs past the end of the data.");
    }
    if (index == 0 && type != kEmrHeader) return Fail("The data is not an enhanced metafile.");
    if (index != 0 && type == kEmrHeader) return Fail("The metafile is damaged: " + where() + " is a second header.");
    // This check must precede ContentProblem(), which reads counts and offsets from the fixed part
    // without testing that they are there.
    if (size < MinimumSize(type)) {
      return Fail("The metafile is damaged: " + where() + " is too short for its type " + std::to_string(type) + ".");
    }
    if (const char* problem = ContentProblem(type, m_data.subspan(offset, size))) {
      return Fail("The metafile is damaged: " + where() + " " + problem + ".");
    }
    offset += size;
    // Bytes between the end-of-file record and the declared size are neither checked nor visited.
    if (type == kEmrEof) break;
  }
  return true;
}

// Needs no bounds test because CheckFraming() has proved that the sizes lead from record to record
// up to an end-of-file record. That last record is dispatched too, so OnEndOfFile() runs before
// the loop ends.
bool CMetaFileParser::Enumerate() {
  std::size_t offset = 0;
  for (;;) {
    const std::uint32_t type = U32(m_data, offset);
    const std::uint32_t size = U32(m_data, offset + 4);
    if (!Dispatch(type, m_data.subspan(offset, size))) return false;
    offset += size;
    if (type == kEmrEof) return true;
  }
}

// Turns one record into a state change or a handler call. Records that only change state return
// true, as do unknown types, so only a handler can stop the run.
bool CMetaFileParser::Dispatch(std::uint32_t type, std::span<const std::uint8_t> r) {
  // The framing check has made sure that every part read here lies inside the record.
  auto poly = [&](std::size_t pointSize, CEmfPoly& out) {
    out.bounds = RectAt(r, 8);
    const std::size_t count = U32(r, 24);
    // The allocation is bounded by the record's size, because ContentProblem() has already matched
    // the count against the bytes present.
    out.points.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      // The points follow the 28 fixed bytes, so the third 16-bit point lies at 28 + 2 * 4 = 36.
      // The 16-bit coordinates are signed: 0xFFFF has to become -1, not 65535.
      const std::size_t at = 28 + i * pointSize;
      out.points[i] = pointSize == 8 ? PointAt(r, at)
                                     : CPoint{static_cast<std::int16_t>(U16(r, at)), static_cast<std::int16_t>(U16(r, at + 2))};
    }
  };

  switch (type) {
    case kEmrHeader: {
      CEmfHeader header;
      header.bounds = RectAt(r, 8);
      header.frame = RectAt(r, 24);
      header.version = U32(r, 44);
      header.bytes = U32(r, 48);
      header.records = U32(r, 52);
      header.handles = U16(r, 56);
      header.device = {I32(r, 72), I32(r, 76)};
      header.millimetres = {I32(r, 80), I32(r, 84)};
      // Stored before the handler runs, so that Header() already answers inside OnHeader().
      // SetMapMode() reads the device sizes from it later.
      m_header = header;
      return OnHeader(header);
    }
    case kEmrEof:
      return OnEndOfFile();
    case kEmrPolygon: case kEmrPolyline: case kEmrPolygon16: case kEmrPolyline16: {
      CEmfPoly p;
      const bool wide = type == kEmrPolygon || type == kEmrPolyline;
      poly(wide ? 8 : 4, p);
      switch (type) {
        case kEmrPolygon: return OnPolygon(p);
        case kEmrPolyline: return OnPolyline(p);
        case kEmrPolygon16: return OnPolygon16(p);
        default: return OnPolyline16(p);
      }
    }
    case kEmrSetBkMode: m_state.backgroundMode = U32(r, 8); return true;
    case kEmrSetTextAlign: m_state.textAlign = U32(r, 8); return true;
    case kEmrSetTextColor: m_state.textColour = U32(r, 8); return true;
    case kEmrSetBkColor: m_state.backgroundColour = U32(r, 8); return true;
    case kEmrMoveToEx: m_state.position = PointAt(r, 8); return true;
    // The position is not moved here but in the base OnLineTo(). An override can thus still read
    // the line's start from CurrentPosition(), and must call the base afterwards.
    case kEmrLineTo: return OnLineTo(PointAt(r, 8));
    case kEmrSelectObject: SelectObject(U32(r, 8)); return true;
    case kEmrCreatePen: {
      CMetafilePen pen;
      pen.style = U32(r, 12);
      pen.width = I32(r, 16);
      pen.colour = U32(r, 24);
      m_objects.CreatePen(U32(r, 8), pen);
      return true;
    }
    case kEmrExtCreatePen: {
      const std::size_t count = U32(r, 48);
      std::vector<std::uint32_t> dashes(count);
      for (std::size_t i = 0; i < count; ++i) dashes[i] = U32(r, 52 + 4 * i);
      // The width is unsigned in the record, so a value above the int range is held at the largest
      // int instead of turning negative.
      m_objects.CreateExtPen(U32(r, 8), U32(r, 28), ClampToInt(U32(r, 32)), U32(r, 40), std::move(dashes));
      return true;
    }
    case kEmrCreateBrushIndirect:
      m_objects.CreateBrush(U32(r, 8), CMetafileBrush{U32(r, 12), U32(r, 16), U32(r, 20)});
      return true;
    case kEmrExtCreateFontIndirectW: {
      CMetafileFont font;
      font.height = I32(r, 12);
      font.width = I32(r, 16);
      font.escapement = I32(r, 20);
      font.orientation = I32(r, 24);
      font.weight = I32(r, 28);
      font.italic = r[32];
      font.underline = r[33];
      font.strikeOut = r[34];
      font.charSet = r[35];
      font.outPrecision = r[36];
      font.clipPrecision = r[37];
      font.quality = r[38];
      font.pitchAndFamily = r[39];
      // The name ends at the first NUL or after 32 units, so a name that fills the field needs no
      // terminator.
      font.faceName = Utf16ToUtf8(r, 40, 32, true);
      m_objects.CreateFont(U32(r, 8), font);
      return true;
    }
    case kEmrDeleteObject: m_objects.DeleteObject(U32(r, 8)); return true;
    case kEmrEllipse: return OnEllipse(RectAt(r, 8));
    case kEmrRectangle: return OnRectangle(RectAt(r, 8));
    case kEmrBitBlt: {
      CEmfBitBlt blt;
      blt.bounds = RectAt(r, 8);
      blt.x = I32(r, 24);
      blt.y = I32(r, 28);
      blt.width = I32(r, 32);
      blt.height = I32(r, 36);
      blt.rop = U32(r, 40);
      return OnBitBlt(blt);
    }
    case kEmrExtTextOutA: case kEmrExtTextOutW: {
      CEmfText text;
      text.bounds = RectAt(r, 8);
      text.graphicsMode = U32(r, 24);
      text.xScale = F32(r, 28);
      text.yScale = F32(r, 32);
      text.reference = PointAt(r, 36);
      const std::size_t chars = U32(r, 44);
      // Counted from the start of the record, not from the end of the fixed fields.
      const std::size_t stringOffset = U32(r, 48);
      text.options = U32(r, 52);
      if (!(text.options & kEmfTextNoRect)) text.clip = RectAt(r, 56);
      const bool wide = type == kEmrExtTextOutW;
      if (wide) {
        // The count alone sets the length here: a NUL inside the text does not end it, unlike in a
        // face name.
        text.text = Utf16ToUtf8(r, stringOffset, chars, false);
        return OnExtTextOutW(text);
      }
      // The bytes are always read as Windows-1252, whatever character set the selected font names.
      text.text = kelvor::Cp1252ToUtf8(
          std::string_view(reinterpret_cast<const char*>(r.data()) + stringOffset, chars));
      return OnExtTextOutA(text);
    }
    // Mapping: kept so that coordinates reach the DXF in the units of the header's bounds.
    case kEmrSetMapMode: SetMapMode(U32(r, 8)); return true;
    case kEmrSetWindowOrgEx: m_state.windowOrg = {double(I32(r, 8)), double(I32(r, 12))}; return true;
    case kEmrSetViewportOrgEx: m_state.viewportOrg = {double(I32(r, 8)), double(I32(r, 12))}; return true;
    case kEmrSetWindowExtEx: case kEmrSetViewportExtEx: {
      // Extents count only in the scalable modes, and a zero extent is refused as the platform does.
      const int cx = I32(r, 8), cy = I32(r, 12);
      // Window extents are divisors in ToDevice() and LengthScale(), so a zero let through here
      // would spoil every later coordinate.
      if ((m_state.mapMode == 7 || m_state.mapMode == 8) && cx != 0 && cy != 0) {
        (type == kEmrSetWindowExtEx ? m_state.windowExt : m_state.viewportExt) = {double(cx), double(cy)};
      }
      return true;
    }
    // Saves the whole state, including mapping, world transform and font metrics. The object table
    // is not part of it.
    case kEmrSaveDC: m_saved.push_back(m_state); return true;
    case kEmrRestoreDC: {
      // Negative: that many levels back; positive: the given level. Anything else fails quietly.
      const std::int64_t level = I32(r, 8);
      const std::int64_t depth = static_cast<std::int64_t>(m_saved.size());
      // With three saved states, level -1 gives index 2, the newest, and level 1 gives index 0,
      // the oldest; level -4 gives -1 and is ignored.
      const std::int64_t target = level < 0 ? depth + level : level - 1;
      if (level != 0 && target >= 0 && target < depth) {
        m_state = m_saved[static_cast<std::size_t>(target)];
        // Drops the restored level as well as all those above it, so each saved state can be
        // restored only once.
        m_saved.resize(static_cast<std::size_t>(target));
      }
      return true;
    }
    case kEmrSetWorldTransform: case kEmrModifyWorldTransform: {
      double x[6];
      for (int i = 0; i < 6; ++i) x[i] = F32(r, 8 + 4 * i);
      // Setting the transform is handled as mode 4, replacement. Its record may be only 32 bytes
      // long, so the mode field at byte 32 must not be read for it.
      const std::uint32_t mode = type == kEmrSetWorldTransform ? 4 : U32(r, 32);
      // Mode 1 resets to identity before the six values are judged, so their content does not
      // matter in that case.
      if (mode == 1) {
        const double identity[6] = {1, 0, 0, 1, 0, 0};
        std::copy(identity, identity + 6, m_state.world);
        return true;
      }
      // A transform that is not finite or cannot be inverted is refused as the platform does.
      const bool usable = std::all_of(x, x + 6, [](double v) { return std::isfinite(v); }) &&
                          x[0] * x[3] - x[1] * x[2] != 0;
      if (!usable) return true;
      // Mode 2 applies the new transform before the current one, mode 3 after it. Other modes
      // change nothing.
      if (mode == 2) Multiply(x, m_state.world, m_state.world);
      else if (mode == 3) Multiply(m_state.world, x, m_state.world);
      else if (mode == 4) std::copy(x, x + 6, m_state.world);
      return true;
    }
    default:
      return true;
  }
}

// Selects by copying the object into the state, so deleting or replacing the table entry later
// does not affect what is already selected. An index with the stock bit set never touches the
// table; stock numbers not listed leave the state as it is.
void CMetaFileParser::SelectObject(std::uint32_t index) {
  if (index & kEmfStockObject) {
    switch (index & ~kEmfStockObject) {
      case 0: m_state.brush = EmfStockBrush(0xFFFFFF); break;
      case 1: m_state.brush = EmfStockBrush(0xC0C0C0); break;
      case 2: m_state.brush = EmfStockBrush(0x808080); break;
      case 3: m_state.brush = EmfStockBrush(0x404040); break;
      case 4: m_state.brush = EmfStockBrush(0x000000); break;
      case 5: m_state.brush = EmfStockBrush(0, kBrushHollow); break;
      case 6: m_state.pen = EmfStockPen(0xFFFFFF); break;
      case 7: m_state.pen = EmfStockPen(0); break;
      case 8: m_state.pen = EmfStockPen(0, kPenNull); break;
      case 10: m_state.font = EmfStockFont(12, 400, "Terminal", 0x31); UpdateReferenceFont(); break;
      case 11: m_state.font = EmfStockFont(12, 400, "Courier", 0x31); UpdateReferenceFont(); break;
      case 12: m_state.font = EmfStockFont(13, 400, "MS Sans Serif", 0x22); UpdateReferenceFont(); break;
      case 13: m_state.font = SystemFont(); UpdateReferenceFont(); break;
      case 14: m_state.font = SystemFont(); UpdateReferenceFont(); break;
      case 16: m_state.font = EmfStockFont(15, 400, "Fixedsys", 0x31); UpdateReferenceFont(); break;
      default: break;
    }
    return;
  }
  const CMetafileGdiObjects::Object* object = m_objects.GetObject(index);
  // An index that yields no object keeps the current selection.
  if (!object) return;
  if (const auto* pen = std::get_if<CMetafilePen>(object)) {
    m_state.pen = *pen;
  } else if (const auto* brush = std::get_if<CMetafileBrush>(object)) {
    m_state.brush = *brush;
  } else if (const auto* font = std::get_if<CMetafileFont>(object)) {
    m_state.font = *font;
    UpdateReferenceFont();
  }
}

// Turns a mapping mode into window and viewport extents, so that ToDevice() needs just one formula
// for all modes. An unknown mode changes nothing.
void CMetaFileParser::SetMapMode(std::uint32_t mode) {
  if (mode < 1 || mode > 8) return;
  // Fixed modes scale by the reference device's pixels per millimetre (from the header).
  const double mmX = m_header.millimetres.cx, mmY = m_header.millimetres.cy;
  const double pxX = m_header.device.cx, pxY = m_header.device.cy;
  auto fixed = [&](double unitsPerMm) {
    if (mmX > 0 && mmY > 0 && pxX > 0 && pxY > 0) {
      // In mode 2, a device 320 mm and 1280 pixels wide gets a window extent of 3200, hence 1280 /
      // 3200 = 0.4 pixels per unit of 0.1 mm. The negative viewport height makes logical y grow
      // upwards.
      m_state.windowExt = {mmX * unitsPerMm, mmY * unitsPerMm};
      m_state.viewportExt = {pxX, -pxY};
    } else {
      // Without usable device sizes one unit becomes one pixel, still with y upwards; this also
      // keeps the window extents from being zero.
      m_state.windowExt = {1, 1};
      m_state.viewportExt = {1, -1};
    }
  };
  switch (mode) {
    case 1: m_state.windowExt = {1, 1}; m_state.viewportExt = {1, 1}; break;
    // Mode 7 starts from the extents of mode 2, but later extent records may replace them.
    case 2: case 7: fixed(10); break;
    case 3: fixed(100); break;
    // Inch-based modes divide by 25.4: 100 units per inch on a device 254 mm wide give a window
    // extent of 1000.
    case 4: fixed(100 / 25.4); break;
    case 5: fixed(1000 / 25.4); break;
    case 6: fixed(1440 / 25.4); break;
    default: break;  // anisotropic keeps the extents in force
  }
  m_state.mapMode = mode;
}

// The world transform comes first, then the window origin, the scale and the viewport origin. With
// an identity transform, window origin 10, scale 2 and viewport origin 5, x = 30 becomes (30 - 10)
// * 2 + 5 = 45.
CDblPoint CMetaFileParser::ToDevice(double x, double y) const {
  const double* w = m_state.world;
  const double wx = x * w[0] + y * w[2] + w[4];
  const double wy = x * w[1] + y * w[3] + w[5];
  double sx = m_state.viewportExt.x / m_state.windowExt.x;
  double sy = m_state.viewportExt.y / m_state.windowExt.y;
  if (m_state.mapMode == 7) {  // isotropic: the smaller scale serves both axes
    // Scales of 2 and -3 become 2 and -2: the size is shared, but each axis keeps its own
    // direction.
    const double s = std::min(std::fabs(sx), std::fabs(sy));
    sx = std::copysign(s, sx);
    sy = std::copysign(s, sy);
  }
  return {(wx - m_state.windowOrg.x) * sx + m_state.viewportOrg.x,
          (wy - m_state.windowOrg.y) * sy + m_state.viewportOrg.y};
}

// Gives one factor for all directions, the square root of the area scale, so scales of 2 and 8 on
// the two axes count as 4. Rotations, mirroring and origins have no effect. The mode 7 rule must
// stay in step with ToDevice().
double CMetaFileParser::LengthScale() const {
  const double* w = m_state.world;
  const double world = std::sqrt(std::fabs(w[0] * w[3] - w[1] * w[2]));
  double sx = std::fabs(m_state.viewportExt.x / m_state.windowExt.x);
  double sy = std::fabs(m_state.viewportExt.y / m_state.windowExt.y);
  if (m_state.mapMode == 7) sx = sy = std::min(sx, sy);
  return world * std::sqrt(sx * sy);
}

// The header is always the first record, so the table has its size before any record creates or
// selects an object. An override has to call this.
bool CMetaFileParser::OnHeader(const CEmfHeader& header) {
  m_objects.Resize(header.handles);
  return true;
}

bool CMetaFileParser::OnLineTo(CPoint point) {
  m_state.position = point;
  return true;
}
