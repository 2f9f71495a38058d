#pragma once
// Turns an enhanced metafile into a DXF drawing: every drawing record becomes DXF entities
// (graphics on layer "Graphics", texts on layer "Text"). The whole file is written during one run
// over the records: the opening sections at the header record, the closing ones at the end.
//
// The one call for "EMF bytes in, DXF text out" is CMetaFileToDxfConverter::Convert.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "printing/dxf_writer.h"
#include "printing/metafile_parser.h"

// The result of a conversion: on success the DXF file's bytes (Windows-1252, CR LF), otherwise a
// message saying why the metafile could not be read.
struct CDxfConversion {
  bool ok = false;
  std::string dxf;
  std::string error;
};

class CMetaFileToDxfConverter : public CMetaFileParser {
 public:
  static constexpr std::string_view kGraphicsLayer = "Graphics";
  static constexpr std::string_view kTextLayer = "Text";
  static constexpr std::string_view kTextStyle = "Arial";

  // The metafile's bytes must outlive the converter; without a reference device fonts are
  // measured with the fixed "Arial" metrics.
  explicit CMetaFileToDxfConverter(std::span<const std::uint8_t> metafile,
                                   const CMetafileReference* reference = nullptr);

  // After a successful Parse(): the DXF file's bytes.
  std::string TakeDxf() { return m_writer.TakeOutput(); }

  // EMF bytes in, DXF bytes out. A damaged metafile gives no DXF text and an error message.
  static CDxfConversion Convert(std::span<const std::uint8_t> metafile,
                                const CMetafileReference* reference = nullptr);
  // Converts and saves atomically: the file at the path is replaced only by a complete drawing.
  static bool ExportToFile(std::span<const std::uint8_t> metafile, const std::string& path,
                           std::string& error, const CMetafileReference* reference = nullptr);

 protected:
  bool OnHeader(const CEmfHeader& header) override;
  bool OnExtTextOutA(const CEmfText& text) override { return OnText(text); }
  bool OnExtTextOutW(const CEmfText& text) override { return OnText(text); }
  bool OnPolyline16(const CEmfPoly& poly) override { return OnPoly(poly, false); }
  bool OnPolygon16(const CEmfPoly& poly) override { return OnPoly(poly, true); }
  bool OnEllipse(const CRect& box) override;
  bool OnBitBlt(const CEmfBitBlt& blt) override;
  bool OnLineTo(CPoint point) override;
  bool OnPolygon(const CEmfPoly& poly) override { return OnPoly(poly, true); }
  bool OnPolyline(const CEmfPoly& poly) override { return OnPoly(poly, false); }
  bool OnRectangle(const CRect& box) override;
  bool OnEndOfFile() override;

 private:
  bool OnPoly(const CEmfPoly& poly, bool closed);
  bool OnText(const CEmfText& text);
  // The rectangle (left, top), (right, top), (right, bottom), (left, bottom) filled and outlined.
  void WriteRectangle(const CRect& box, const CMetafilePen& pen, const CMetafileBrush& brush);
  // The current pen with its width in device units.
  CMetafilePen DevicePen() const;

  CDxfWriter m_writer;
};

// The file name a DXF export proposes: the document name without a three-letter extension,
// then "_", the suffix and ".dxf" (Net1.kvr with the suffix Stages gives Net1_Stages.dxf).
std::string DxfExportFileName(std::string_view documentName, std::string_view suffix);
