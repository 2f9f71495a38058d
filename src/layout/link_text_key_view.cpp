/*
 * Draws a small legend: a heading, then a link sample and a connector sample in the current link
 * text format. The format is fetched at each paint, so nothing about it is stored here. Hiding the
 * pane is left to the parent window, which is told by signal after the preference has been
 * cleared.
 */
#include "layout/link_text_key_view.h"

#include <QMenu>
#include <QMouseEvent>

#include "document/command_router.h"
#include "document/multi_view_app.h"
#include "model/link_text_key_graphics.h"
#include "model/preferences.h"
#include "platform/drawing_state.h"
#include "platform/pen_ext.h"
#include "viewcore/command_table.h"

CLinkTextKeyView::CLinkTextKeyView(QWidget* parent) : COSBView(parent) {}

void CLinkTextKeyView::OnPrepareDC(CDeviceContext& dc) {
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(254, 254);
  // One inch of pixels maps to 254 units: at 96 dots per inch, a text height of 40 becomes about
  // 15 pixels.
  dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
  dc.SetWindowOrg(0, 0);
  dc.SetViewportOrg(0, 0);
}

const CLinkTextDisplayFormat* CLinkTextKeyView::CurrentFormat() {
  const CMultiViewApp* app = CMultiViewApp::Instance();
  return app ? app->GetLinkTextFormat() : nullptr;
}

void CLinkTextKeyView::OnDraw(CDeviceContext& dc) {
  CRect client = ToCRect(GetClientWidget()->rect());
  dc.DPtoLP(client);
  const int L = client.left, T = client.top, R = client.right, B = client.bottom;
  {
    // The heading in the titles' own face and height: the platform's stock text font keeps its
    // size in logical units, which at true size would be too small to read.
    const CKeepDrawingState keep(&dc);
    dc.SelectObject(CBearingFont(90, kTextHeight, true));
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut((L + R) / 2, T, "KEY");
  }
  // Below 61 units, about 6 mm, only the heading is drawn.
  if (R - L < 61) return;
  // Whatever the diagram shows, the pane explains the connector texts too.
  const CLinkTextDisplayFormat* format = CurrentFormat();
  // With T at 0 and B at 600, the samples are placed at 200 and 450.
  DrawLinkTextKeySample(&dc, format, false, L, R, (T + B) / 3, kTextHeight, 16);
  DrawLinkTextKeySample(&dc, format, true, L, R, 3 * (T + B) / 4, kTextHeight, 11);
}

void CLinkTextKeyView::BuildPopupMenu(QMenu& menu, CPoint) {
  QAction* hide = CCommandRouter::AddPopupItem(menu, kelvor::cmd::HideLinkTextKeyPane);
  connect(hide, &QAction::triggered, this, &CLinkTextKeyView::OnHideThisKey);
}

void CLinkTextKeyView::OnHideThisKey() {
  // Cleared before the signal, so a directly connected receiver already reads the new setting.
  Preferences().ShowLinkTextKeyInWindow = 0;
  emit CommandToParent(kelvor::cmd::LayOutLinkTextKeyPane);
}

void CLinkTextKeyView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    const QPoint p = event->position().toPoint();
    ShowPopupMenu({p.x(), p.y()});
  }
  COSBView::mousePressEvent(event);
}
