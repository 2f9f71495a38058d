#pragma once
// The base of the objects that draw one picture into whatever device context they are given:
// the screen during painting, a printer, a metafile for the clipboard or for DXF export. Views
// keep their drawing in a renderer so that one piece of code serves all of these.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device_context.h"

class CRenderer {
public:
  explicit CRenderer(const CRect& area) : m_area(area) {}
  virtual ~CRenderer() = default;

  // Draws the picture into the target context.
  virtual void Draw() = 0;
  // The extent of the picture, in logical units.
  virtual void GetBounds(CRect& bounds) = 0;
  // Called whenever the target context has been switched.
  virtual void OnDCChanged() {}

  CDeviceContext* GetDC() const { return m_pDC; }
  void SetDC(CDeviceContext* dc) { m_pDC = dc; }
  const CRect& GetArea() const { return m_area; }

  // Draws into the context in place of the target (telling the renderer of both switches) and
  // puts the previous target back.
  void DrawInto(CDeviceContext& dc);
  // The drawing recorded as an enhanced metafile with the description.
  std::vector<std::uint8_t> RecordMetafile(const std::string& description);
  // The extent of what Draw draws (logical units; empty when it draws nothing), found by
  // drawing into a measure-only context.
  CRect MeasureDrawing();

  // Title and further lines centred in the area, 40 units apart, the block centred vertically;
  // in place of a picture that cannot be drawn.
  void DrawCentredTextLines(const CRect& area, const std::vector<std::string>& lines, const std::string& title);

protected:
  CRect m_area;
  CDeviceContext* m_pDC = nullptr;
};
