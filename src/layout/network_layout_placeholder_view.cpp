/*
 * Keeps the layout mode and answers document updates with requests for the matching pane, while
 * drawing only a line of text that names the mode.
 */
#include "layout/network_layout_placeholder_view.h"

#include "document/change_hints.h"
#include "document/kelvor_doc.h"

CNetworkLayoutPlaceholderView::CNetworkLayoutPlaceholderView(QWidget* parent) : CResizeableView(parent) {
  setFocusPolicy(Qt::StrongFocus);
}

void CNetworkLayoutPlaceholderView::SetMode(int mode) {
  if (mode == m_mode) return;
  const int old = m_mode;
  m_mode = mode;
  // Mode 2 turns the document's animation flag on and every other mode clears it. This comes
  // before ModeChanged, so a listener finds both the mode and the document settled.
  if (auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument())) doc->GetDocData().m_bAnimationMode = mode == 2;
  emit ModeChanged(old, mode);
  update();
}

void CNetworkLayoutPlaceholderView::OnUpdate(QWidget* sender, unsigned hint) {
  CResizeableView::OnUpdate(sender, hint);
  auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument());
  if (!doc) return;
  const CKelvorDocData& d = doc->GetDocData();
  // In mode 4 only the print page hint matters; selection changes ask for no pane there.
  if (m_mode == 4) {
    if (hint & HintPrintPage) emit PaneRequested(d.GetCurrentPrintPage() ? 32946 : 32853);
    return;
  }
  if (hint & (HintNodeSelection | HintConnectorSelection | HintLinkSelection | HintLabelSelection)) {
    if (d.GetSelectedNodeNumber() != -1) emit PaneRequested(32846);
    else if (d.GetSelectedLinkNumber() != -1) emit PaneRequested(32848);
    else if (d.GetSelectedLabelId() != -1) emit PaneRequested(32851);
    else if (d.GetSelectedConnectorId() != -1) emit PaneRequested(32850);
    else emit PaneRequested(32853);
  }
}

void CNetworkLayoutPlaceholderView::OnDraw(CDeviceContext& dc) {
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  dc.TextOut(8, 8, "Network layout view (mode " + std::to_string(m_mode) + ")");
}

void CNetworkLayoutPlaceholderView::focusInEvent(QFocusEvent* event) {
  CResizeableView::focusInEvent(event);
  emit ViewActivated();
}
