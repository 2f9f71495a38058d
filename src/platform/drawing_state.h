#pragma once
// Puts a context's pen, brush, font, text colour, background mode and text alignment back as they
// were when it was made, so that a drawing leaves nothing of its own selected for the next one.
// Only what has changed is selected again. A null context is allowed (measuring draws nothing).
#include "platform/device_context.h"

class CKeepDrawingState {
public:
  explicit CKeepDrawingState(CDeviceContext* dc)
      : m_dc(dc),
        m_pen(dc ? dc->GetCurrentPen() : CPenDesc{}),
        m_brush(dc ? dc->GetCurrentBrush() : CBrushDesc{}),
        m_font(dc ? dc->GetCurrentFont() : CFontDesc{}),
        m_textColor(dc ? dc->GetTextColor() : 0),
        m_bkMode(dc ? dc->GetBkMode() : 0),
        m_textAlign(dc ? dc->GetTextAlign() : 0) {}
  CKeepDrawingState(const CKeepDrawingState&) = delete;
  CKeepDrawingState& operator=(const CKeepDrawingState&) = delete;

  ~CKeepDrawingState() {
    if (m_dc == nullptr) return;
    if (!(m_dc->GetCurrentPen() == m_pen)) m_dc->SelectObject(CPen(m_pen));
    if (!(m_dc->GetCurrentBrush() == m_brush)) m_dc->SelectObject(CBrush(m_brush));
    if (!(m_dc->GetCurrentFont() == m_font)) m_dc->SelectObject(CFont(m_font));
    if (m_dc->GetTextColor() != m_textColor) m_dc->SetTextColor(m_textColor);
    if (m_dc->GetBkMode() != m_bkMode) m_dc->SetBkMode(m_bkMode);
    if (m_dc->GetTextAlign() != m_textAlign) m_dc->SetTextAlign(m_textAlign);
  }

private:
  CDeviceContext* m_dc;
  CPenDesc m_pen;
  CBrushDesc m_brush;
  CFontDesc m_font;
  COLORREF m_textColor;
  int m_bkMode;
  unsigned m_textAlign;
};
