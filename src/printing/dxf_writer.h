#pragma once
// Writes the DXF drawings the program exports: a fixed AutoCAD 2000 (AC1015) skeleton with header,
// tables, blocks and objects, and in its ENTITIES section LWPOLYLINE, SOLID, CIRCLE and TEXT
// entities. Output is the file's bytes: Windows-1252 text with CR LF line ends.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/geometry_types.h"
#include "printing/metafile_gdi_objects.h"

// The view a DXF file opens with: centre, height and width/height ratio of the drawing.
struct CDxfView {
  double centreX = 0.0;
  double centreY = 0.0;
  int height = 1;
  double aspect = 1.0;
};

class CDxfWriter {
 public:
  // Writes single group-code/value pairs and applies the coordinate transform to every point:
  // x' = x * xScale + xOffset, y' = y * yScale + yOffset.
  class CDxfSyntaxWriter {
   public:
    CDxfSyntaxWriter() = default;
    virtual ~CDxfSyntaxWriter() = default;

    void WriteGroupCode(int code);
    // Text values are UTF-8 in memory and Windows-1252 in the file. Control characters would end
    // the value line early and break the file's group structure, so they become blanks.
    void WriteString(std::string_view utf8);
    void WriteInt(int value);
    void WriteDouble(double value);
    void WritePoint(int code, double x, double y);
    void WritePoint(int code, CPoint p) { WritePoint(code, p.x, p.y); }
    void WritePoint(int code, CDblPoint p) { WritePoint(code, p.x, p.y); }

    void SetScale(double xScale, double yScale) { m_xScale = xScale; m_yScale = yScale; }
    void SetOffsets(double xOffset, double yOffset) { m_xOffset = xOffset; m_yOffset = yOffset; }
    double TransformX(double x) const { return x * m_xScale + m_xOffset; }
    double TransformY(double y) const { return y * m_yScale + m_yOffset; }

    const std::string& Output() const { return m_out; }
    std::string& Output() { return m_out; }

   private:
    void WriteLine(std::string_view text);

    std::string m_out;
    double m_xScale = 1.0;
    double m_yScale = 1.0;
    double m_xOffset = 0.0;
    double m_yOffset = 0.0;
  };

  static constexpr int kFirstEntityHandle = 0x2000;
  static constexpr int kDefaultHandleSeed = 0x16000;

  CDxfWriter() = default;
  virtual ~CDxfWriter() = default;

  CDxfSyntaxWriter& Syntax() { return m_syntax; }
  const std::string& Output() const { return m_syntax.Output(); }
  std::string TakeOutput() { return std::move(m_syntax.Output()); }

  void WriteGroupInt(int code, int value);
  void WriteGroupDouble(int code, double value);
  void WriteGroupString(int code, std::string_view value);
  void WriteEntityStart(std::string_view name) { WriteGroupString(0, name); }
  // Group 5 with the next entity handle in upper-case hexadecimal, then advances it.
  void WriteHandle();

  void SetOffsets(double xOffset, double yOffset) { m_syntax.SetOffsets(xOffset, yOffset); }
  void SetScale(double xScale, double yScale) { m_syntax.SetScale(xScale, yScale); }

  // The view settings for a drawing whose bounds are given (left, top, right, bottom as in the
  // metafile header). Empty or flat bounds give a height of at least 1 so the view stays finite.
  static CDxfView ViewFromBounds(const CRect& bounds);

  // HEADER, TABLES and BLOCKS sections and the start of the ENTITIES section.
  void WriteFileStart(const CDxfView& view);
  // End of the ENTITIES section, the OBJECTS section and the end of file. Keeps the header's
  // handle seed above every handle written.
  void WriteFileEnd();

  // Entities. Points are transformed; lengths (widths, radius, text height) are written as given.
  // A closed polyline is first filled with the brush (as SOLIDs), then outlined with the pen.
  void WritePolyline(std::string_view layer, bool closed, std::span<const CDblPoint> points, int bulge,
                     const CMetafilePen& pen, const CMetafileBrush& brush);
  void WriteLine(std::string_view layer, double x1, double y1, double x2, double y2, const CMetafilePen& pen);
  void WriteCircle(std::string_view layer, double cx, double cy, double radius, const CMetafilePen& pen,
                   const CMetafileBrush& brush);
  // A text at its reference point with the metafile's alignment bits. lengthScale turns the font's
  // logical sizes into the units of the reference point (1 when they are the same).
  void WriteText(std::string_view layer, std::string_view text, const CMetafileFont& font,
                 const CMetafileTextMetrics& metrics, std::uint32_t alignment, CDblPoint reference,
                 std::string_view styleName, std::uint32_t textColour, double lengthScale = 1.0);
  void WriteSolid(std::string_view layer, CDblPoint p1, CDblPoint p2, CDblPoint p3, CDblPoint p4,
                  const CMetafileBrush& brush);
  // The brush fill of a polygon: quadrilaterals stripped from both ends towards the middle.
  void WriteFill(std::string_view layer, std::span<const CDblPoint> points, const CMetafileBrush& brush);

  static bool IsPenVisible(const CMetafilePen& pen);
  static bool IsBrushVisible(const CMetafileBrush& brush);
  // The nearest of the drawing colour numbers 1..255 to a 0x00BBGGRR colour.
  static int GetColourIndex(std::uint32_t colour);
  // The line type name of a pen's dash style, or empty for a continuous line.
  static std::string_view LineTypeName(const CMetafilePen& pen);
  // Group 6 with the pen's line type; nothing for a continuous line.
  void WriteLineType(const CMetafilePen& pen);

 private:
  void WriteLwPolyline(std::string_view layer, bool closed, std::span<const CDblPoint> points, int bulge,
                       const CMetafilePen& pen);
  void WriteSkeleton(std::string_view items, const CDxfView* view);

  int m_nextHandle = kFirstEntityHandle;
  std::size_t m_handleSeedOffset = std::string::npos;
  CDxfSyntaxWriter m_syntax;
};
