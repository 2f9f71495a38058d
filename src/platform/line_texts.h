#pragma once
// Several texts beside one line in one height and colour (a link's display texts), drawn in turn
// as CDiagramLine::DrawTextAlongLine draws each. Where the context allows it
// (CDeviceContext::SelectsTextStateUnrecorded), the font and colour are selected at the first text
// drawn and put back when the object goes, rather than around every text.
#include <cstdint>
#include <string_view>

#include "platform/device_context.h"
#include "platform/diagram_line.h"
#include "platform/pen_ext.h"

class CLineTexts {
public:
  // The line, context and bounds as DrawTextAlongLine takes them; the line must outlive the object.
  CLineTexts(const CDiagramLine& line, CDeviceContext* dc, CRect* bounds, int fontHeight, std::uint32_t textColor,
             int offset);
  ~CLineTexts();
  CLineTexts(const CLineTexts&) = delete;
  CLineTexts& operator=(const CLineTexts&) = delete;

  void Draw(std::string_view text, int placement);

private:
  const CDiagramLine& m_line;
  CDeviceContext* m_dc;
  CRect* m_bounds;
  int m_fontHeight;
  std::uint32_t m_textColor;
  int m_offset;
  // Worked out at the first text: a line without texts costs nothing.
  bool m_started = false;
  bool m_grouped = false;  // the font and colour are selected once
  double m_bearing = 0, m_sine = 0, m_cosine = 1;  // the sine and cosine where grouped
  CFont m_font;            // the text's font; once selected, the one to put back
  bool m_selected = false;
  COLORREF m_oldColor = 0;
};
