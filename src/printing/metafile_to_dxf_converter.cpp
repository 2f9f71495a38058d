/*
 * Converts a metafile's drawing records to DXF text by overriding the parser's handlers. Each
 * handler takes the pen, brush, font and position in force from the base class, maps its
 * coordinates with ToDevice() and passes the shape to m_writer, which collects the output. The
 * header record opens the DXF and the end-of-file record closes it. Convert() runs the whole parse
 * in memory, and ExportToFile() puts a successful result on disk.
 */
#include "printing/metafile_to_dxf_converter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

CMetaFileToDxfConverter::CMetaFileToDxfConverter(std::span<const std::uint8_t> metafile,
                                                 const CMetafileReference* reference)
    : CMetaFileParser(metafile, false, reference) {
  // Device y grows downwards and DXF y upwards, hence the negative y scale. The offsets are
  // provisional until OnHeader() knows the bounds.
  m_writer.SetScale(1.0, -1.0);
  m_writer.SetOffsets(0.0, 0.0);
}

CMetafilePen CMetaFileToDxfConverter::DevicePen() const {
  CMetafilePen pen = CurrentPen();
  // Widths 0 and 1 are one device pixel whatever the mapping; wider pens are in logical units.
  const double scale = LengthScale();
  // The result is cut to a whole number: width 3 at scale 2.5 gives 7. The clamp keeps the product
  // inside the int range, where the cast is defined.
  if (scale != 1.0 && pen.width > 1) pen.width = static_cast<int>(std::clamp(pen.width * scale, -2e9, 2e9));
  return pen;
}

bool CMetaFileToDxfConverter::OnHeader(const CEmfHeader& header) {
  // Points are written relative to the drawing's bounds, with y turned upwards.
  m_writer.SetOffsets(-static_cast<double>(header.bounds.left), static_cast<double>(header.bounds.bottom));
  m_writer.WriteFileStart(CDxfWriter::ViewFromBounds(header.bounds));
  // The base handler still has to run, as it sizes the object table.
  return CMetaFileParser::OnHeader(header);
}

// The framing check demands an end-of-file record, so a conversion that succeeds has passed
// through here.
bool CMetaFileToDxfConverter::OnEndOfFile() {
  m_writer.WriteFileEnd();
  return true;
}

bool CMetaFileToDxfConverter::OnPoly(const CEmfPoly& poly, bool closed) {
  // The platform draws nothing for fewer than two points; a one-vertex polyline is not valid DXF.
  if (poly.points.size() < 2) return true;
  std::vector<CDblPoint> points;
  points.reserve(poly.points.size());
  for (const CPoint& p : poly.points) points.push_back(ToDevice(p));
  m_writer.WritePolyline(kGraphicsLayer, closed, points, 0, DevicePen(), CurrentBrush());
  return true;
}

void CMetaFileToDxfConverter::WriteRectangle(const CRect& box, const CMetafilePen& pen,
                                             const CMetafileBrush& brush) {
  // The corners are mapped one by one because a rotating or shearing transform turns the box into
  // a tilted shape that no CRect could hold. They run round the outline; another order would make
  // the sides cross.
  const std::array<CDblPoint, 4> corners{ToDevice(box.left, box.top), ToDevice(box.right, box.top),
                                         ToDevice(box.right, box.bottom), ToDevice(box.left, box.bottom)};
  m_writer.WritePolyline(kGraphicsLayer, true, corners, 0, pen, brush);
}

bool CMetaFileToDxfConverter::OnRectangle(const CRect& box) {
  WriteRectangle(box, DevicePen(), CurrentBrush());
  return true;
}

bool CMetaFileToDxfConverter::OnEllipse(const CRect& box) {
  // The circle of the ellipse's smaller axis. The box may come with its corners swapped; the
  // platform normalises it, and a negative radius would make an invalid circle.
  const double width = std::fabs(static_cast<double>(box.right) - box.left);
  const double height = std::fabs(static_cast<double>(box.bottom) - box.top);
  const double radius = std::min(width, height) / 2 * LengthScale();
  const CDblPoint centre = ToDevice((static_cast<double>(box.left) + box.right) / 2,
                                    (static_cast<double>(box.top) + box.bottom) / 2);
  m_writer.WriteCircle(kGraphicsLayer, centre.x, centre.y, radius, DevicePen(), CurrentBrush());
  return true;
}

bool CMetaFileToDxfConverter::OnLineTo(CPoint point) {
  // The start has to be read before the base handler moves the current position to the end point.
  const CDblPoint from = ToDevice(CurrentPosition());
  const CDblPoint to = ToDevice(point);
  m_writer.WriteLine(kGraphicsLayer, from.x, from.y, to.x, to.y, DevicePen());
  return CMetaFileParser::OnLineTo(point);
}

bool CMetaFileToDxfConverter::OnBitBlt(const CEmfBitBlt& blt) {
  // Only pattern copies (fills with the current brush) are drawings; other transfers are pictures.
  if (blt.rop != kEmfPatCopy) return true;
  CMetafilePen nullPen;
  nullPen.style = kPenNull;
  // The far edges are inclusive: x = 10 with width 5 ends at 14. The sum is formed in long long so
  // that it cannot overflow on the way.
  const CRect box{blt.x, blt.y, static_cast<int>(static_cast<long long>(blt.x) + blt.width - 1),
                  static_cast<int>(static_cast<long long>(blt.y) + blt.height - 1)};
  WriteRectangle(box, nullPen, CurrentBrush());
  return true;
}

bool CMetaFileToDxfConverter::OnText(const CEmfText& text) {
  // The background goes out before the text so that it lies beneath it.
  if (text.options & kEmfTextOpaque) {
    CMetafilePen nullPen;
    nullPen.style = kPenNull;
    CMetafileBrush background;
    background.style = kBrushSolid;
    background.colour = BackgroundColour();
    WriteRectangle(text.clip, nullPen, background);
  }
  // Tested only after the background, because an opaque record with no characters still fills its
  // rectangle.
  if (text.text.empty()) return true;
  m_writer.WriteText(kTextLayer, text.text, CurrentFont(), TextMetrics(), TextAlign(), ToDevice(text.reference),
                     kTextStyle, TextColour(), LengthScale());
  return true;
}

CDxfConversion CMetaFileToDxfConverter::Convert(std::span<const std::uint8_t> metafile,
                                                const CMetafileReference* reference) {
  CDxfConversion result;
  CMetaFileToDxfConverter converter(metafile, reference);
  if (!converter.Parse()) {
    result.error = converter.Error();
    return result;
  }
  result.ok = true;
  result.dxf = converter.TakeDxf();
  return result;
}

// On failure before or at the rename, the target keeps its earlier content and error holds the
// reason.
bool CMetaFileToDxfConverter::ExportToFile(std::span<const std::uint8_t> metafile, const std::string& path,
                                           std::string& error, const CMetafileReference* reference) {
  CDxfConversion conversion = Convert(metafile, reference);
  if (!conversion.ok) {
    error = conversion.error;
    return false;
  }
  // Write a temporary file beside the target, then rename it over the target.
  std::string temporary = path + ".XXXXXX";
  // mkstemp() fills in the X's in place, so temporary holds the real name from here on. It creates
  // the file for its owner alone, which is why the mode is widened next.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = "Cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  fchmod(fd, 0644);
  const std::string& bytes = conversion.dxf;
  std::size_t written = 0;
  bool ok = true;
  // write() may take only part of the data, so the loop goes on from what was accepted, and a
  // signal merely causes a retry.
  while (ok && written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else written += static_cast<std::size_t>(n);
  }
  // Synced before the rename, so that the target's name does not come to stand for data that has
  // not reached the disk.
  if (ok && ::fsync(fd) != 0) ok = false;
  const int savedErrno = errno;
  // close() stands first in the condition so that the descriptor is released even after an earlier
  // failure.
  if (::close(fd) != 0 && ok) ok = false;
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    error = "Cannot write " + path + ": " + std::strerror(errno ? errno : savedErrno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::string DxfExportFileName(std::string_view documentName, std::string_view suffix) {
  std::string name(documentName);
  // Only an extension of exactly three characters is removed: "plan.emf" with suffix "1" gives
  // "plan_1.dxf", while "plan.jpeg" gives "plan.jpeg_1.dxf".
  if (name.size() > 3 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
  name += '_';
  name += suffix;
  name += ".dxf";
  return name;
}
