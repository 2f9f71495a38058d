/*
 * Runs a derived class's Draw against a temporary context; metafile recording and measuring both
 * go through DrawInto and so share its swap of m_pDC.
 */
#include "platform/renderer.h"

#include "platform/emf_recorder.h"
#include "platform/pen_ext.h"

void CRenderer::DrawInto(CDeviceContext& dc) {
  // Keeping the target in a local lets calls nest: each one puts back the context it found.
  CDeviceContext* const previous = m_pDC;
  m_pDC = &dc;
  OnDCChanged();
  Draw();
  m_pDC = previous;
  OnDCChanged();
}

std::vector<std::uint8_t> CRenderer::RecordMetafile(const std::string& description) {
  CEmfRecorder recorder(description);
  DrawInto(recorder);
  return recorder.Close();
}

CRect CRenderer::MeasureDrawing() {
  CMeasureDC measure;
  DrawInto(measure);
  return measure.HasBounds() ? measure.GetBounds() : CRect{};
}

void CRenderer::DrawCentredTextLines(const CRect& area, const std::vector<std::string>& lines,
                                     const std::string& title) {
  constexpr int kLineHeight = 40;
  const CBearingFont font(90, kLineHeight, true);
  const CFont oldFont = m_pDC->SelectObject(font);
  const unsigned oldAlign = m_pDC->SetTextAlign(TA_CENTER | TA_TOP);
  const COLORREF oldBk = m_pDC->SetBkColor(RGB(255, 255, 255));
  const int x = area.left + (area.right - area.left) / 2;
  // The title counts as one more line: for an area from 0 to 400 and 3 lines the block is 160
  // high, so the title goes at 120 and the lines at 160, 200 and 240.
  int y = area.top + (area.bottom - area.top) / 2 - (int(lines.size()) * kLineHeight + kLineHeight) / 2;
  m_pDC->TextOut(x, y, title);
  for (const auto& line : lines) {
    y += kLineHeight;
    m_pDC->TextOut(x, y, line);
  }
  m_pDC->SetTextAlign(oldAlign);
  m_pDC->SetBkColor(oldBk);
  m_pDC->SelectObject(oldFont);
}
