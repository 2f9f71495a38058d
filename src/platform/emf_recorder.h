#pragma once
// A device context that records what is drawn as an enhanced metafile: the record stream that
// the clipboard, the DXF export and report pictures take. It writes the records the drawing
// calls stand for (state, object creation and selection, drawing), with a header holding the
// bounds of the drawing in device units and the size of the object table.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "platform/emf_format.h"

class CEmfRecorder : public CDeviceContext {
public:
  // The description is stored in the header, e.g. "ClipboardMetafile". The reference device
  // (whose pixels are the device units of the metafile) is 96 pixels per inch, 1920 x 1080.
  explicit CEmfRecorder(std::string description = {});
  ~CEmfRecorder() override;

  // Ends the recording (selects the stock objects back, deletes the recorder's objects, writes
  // the end record) and returns the whole metafile. Drawing after Close is not recorded.
  std::vector<std::uint8_t> Close();
  bool IsClosed() const { return m_closed; }

  // Writes the closed metafile to a file; false when the file cannot be written.
  static bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& metafile);

  // At most this many objects live in the metafile's object table at once; beyond it the
  // least recently used object that is not selected is deleted and its index reused.
  static constexpr int kMaxObjects = 48;

protected:
  void OnStateChanged(EDcState what) override;
  void DoMoveTo(CPoint p) override;
  void DoLineTo(CPoint from, CPoint to, const CRect& deviceBounds) override;
  void DoPolyline(const CPoint* points, int count, const CRect& deviceBounds) override;
  void DoPolygon(const CPoint* points, int count, const CRect& deviceBounds) override;
  void DoRectangle(const CRect& r, const CRect& deviceBounds) override;
  void DoEllipse(const CRect& r, const CRect& deviceBounds) override;
  void DoArc(const CRect& r, CPoint start, CPoint end, const CRect& deviceBounds) override;
  void DoTextOut(CPoint ref, unsigned options, const CRect* rect, std::string_view utf8,
                 const CTextPlacement& placement, const CRect& deviceBounds) override;
  void DoPatBlt(const CRect& r, std::uint32_t rop, const CRect& deviceBounds) override;

private:
  enum class EKind { None, Pen, Brush, Font };
  struct CSlot {
    EKind kind = EKind::None;
    CPenDesc pen;
    CBrushDesc brush;
    CFontDesc font;
    std::uint64_t lastUse = 0;
  };
  class CRecord;

  void Emit(const CRecord& record);
  void EmitPoly(std::uint32_t type16, std::uint32_t type32, const CPoint* points, int count, const CRect& bounds);
  void SyncMapping();
  void SyncPen();
  void SyncBrush();
  void SyncFont();
  void Select(EKind kind, std::uint32_t handle);
  std::uint32_t AcquireSlot();
  std::uint32_t FindOrCreate(EKind kind);
  bool IsSelected(std::uint32_t index) const;

  std::string m_description;
  std::vector<std::uint8_t> m_body;
  std::uint32_t m_records = 0;
  bool m_closed = false;
  std::vector<CSlot> m_slots;  // index 0 is reserved, as in the format
  std::uint32_t m_maxHandle = 0;
  std::uint64_t m_useClock = 0;
  std::uint32_t m_selPen = kEmfStockObject | BLACK_PEN;
  std::uint32_t m_selBrush = kEmfStockObject | WHITE_BRUSH;
  std::uint32_t m_selFont = kEmfStockObject | SYSTEM_FONT;
  // The state as last written to the metafile.
  int m_mapMode = MM_TEXT;
  CPoint m_windowOrg, m_viewportOrg;
  CSize m_windowExt{1, 1}, m_viewportExt{1, 1};
  COLORREF m_textColor = 0, m_bkColor = RGB(255, 255, 255);
  int m_bkMode = OPAQUE;
  unsigned m_textAlign = 0;
  int m_rop2 = R2_COPYPEN;
  bool m_clipWritten = false;
};
