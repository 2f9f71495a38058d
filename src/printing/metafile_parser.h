#pragma once
// Walks the records of an enhanced metafile in order, keeps the drawing state the records set
// (current position, pen, brush, font, text alignment, colours, mapping, the metafile's object
// table) and hands each drawing record to a virtual handler. It draws nothing itself; a derived
// class decides what the drawing records mean (the DXF converter).
//
// The bytes are checked before any handler runs: a truncated or damaged metafile makes Parse()
// return false with a message in Error(), and no byte outside the data is ever read.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "printing/emf_records.h"
#include "printing/metafile_gdi_objects.h"

// The reference device that measures fonts for the parser.
class CMetafileReference {
 public:
  virtual ~CMetafileReference() = default;
  virtual CMetafileTextMetrics MeasureFont(const CMetafileFont& font) const = 0;
};

// Measures every font with the program's fixed "Arial" metric table, the one every device context
// measures text with: a converted drawing's texts have the heights they have on screen, and come
// out the same on every machine.
class CMetafileFixedReference : public CMetafileReference {
 public:
  CMetafileTextMetrics MeasureFont(const CMetafileFont& font) const override;
};

class CMetaFileParser {
 public:
  // The data must outlive the parser. Without a reference the fixed "Arial" metrics are used.
  CMetaFileParser(std::span<const std::uint8_t> metafile, bool twoPass,
                  const CMetafileReference* reference = nullptr);
  virtual ~CMetaFileParser() = default;
  CMetaFileParser(const CMetaFileParser&) = delete;
  CMetaFileParser& operator=(const CMetaFileParser&) = delete;

  // Runs over all records (twice with the two-pass flag; the state is not reset between
  // passes). False when the data is not a sound metafile or a handler stopped the run.
  bool Parse();
  const std::string& Error() const { return m_error; }

  virtual void ResetState();

 protected:
  // Handlers: true goes on with the next record.
  virtual bool OnHeader(const CEmfHeader& header);  // sizes the object table
  virtual bool OnExtTextOutA(const CEmfText&) { return true; }
  virtual bool OnExtTextOutW(const CEmfText&) { return true; }
  virtual bool OnPolyline16(const CEmfPoly&) { return true; }
  virtual bool OnPolygon16(const CEmfPoly&) { return true; }
  virtual bool OnEllipse(const CRect&) { return true; }
  virtual bool OnBitBlt(const CEmfBitBlt&) { return true; }
  virtual bool OnLineTo(CPoint point);  // moves the current position
  virtual bool OnPolygon(const CEmfPoly&) { return true; }
  virtual bool OnPolyline(const CEmfPoly&) { return true; }
  virtual bool OnRectangle(const CRect&) { return true; }
  virtual bool OnEndOfFile() { return true; }

  // Drawing state, for the handlers.
  CPoint CurrentPosition() const { return m_state.position; }
  const CMetafilePen& CurrentPen() const { return m_state.pen; }
  const CMetafileBrush& CurrentBrush() const { return m_state.brush; }
  const CMetafileFont& CurrentFont() const { return m_state.font; }
  const CMetafileTextMetrics& TextMetrics() const { return m_state.metrics; }
  std::uint32_t TextAlign() const { return m_state.textAlign; }
  std::uint32_t BackgroundColour() const { return m_state.backgroundColour; }
  std::uint32_t TextColour() const { return m_state.textColour; }
  bool IsFirstPass() const { return m_firstPass; }
  bool IsTwoPass() const { return m_twoPass; }
  const CMetafileGdiObjects& Objects() const { return m_objects; }
  const CEmfHeader& Header() const { return m_header; }

  // Logical coordinates of the records to device units (those of the header's bounds) through
  // the world transform and the mapping mode, window and viewport in force.
  CDblPoint ToDevice(double x, double y) const;
  CDblPoint ToDevice(CPoint p) const { return ToDevice(p.x, p.y); }
  // How much a logical length grows on the way to device units (1 with the default mapping).
  double LengthScale() const;

 private:
  struct CDcState {
    CPoint position;
    CMetafilePen pen;
    CMetafileBrush brush;
    CMetafileFont font;
    CMetafileTextMetrics metrics;
    std::uint32_t textAlign = 0;
    std::uint32_t backgroundMode = 0;
    std::uint32_t backgroundColour = 0xFFFFFF;
    std::uint32_t textColour = 0;
    std::uint32_t mapMode = 1;
    CDblPoint windowOrg, viewportOrg;
    CDblPoint windowExt{1, 1}, viewportExt{1, 1};
    double world[6] = {1, 0, 0, 1, 0, 0};  // m11 m12 m21 m22 dx dy
  };

  bool CheckFraming();
  bool Enumerate();
  bool Dispatch(std::uint32_t type, std::span<const std::uint8_t> record);
  bool Fail(std::string message);
  void SelectObject(std::uint32_t index);
  void SetMapMode(std::uint32_t mode);
  void UpdateReferenceFont();

  std::span<const std::uint8_t> m_data;
  CMetafileGdiObjects m_objects;
  CMetafileFixedReference m_fixedReference;
  const CMetafileReference* m_reference;
  CEmfHeader m_header;
  CDcState m_state;
  std::vector<CDcState> m_saved;
  bool m_twoPass;
  bool m_firstPass = true;
  std::string m_error;
};
