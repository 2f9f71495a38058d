/*
 * Resets the mapping mode and both origins before drawing, so client is read as device pixels,
 * then centres the text vertically by its measured height.
 */
#include "timing/node_view_message.h"

void DrawNodeViewMessage(CDeviceContext& dc, const CRect& client, const char* message) {
  dc.SetMapMode(MM_TEXT);
  dc.SetWindowOrg(0, 0);
  dc.SetViewportOrg(0, 0);
  dc.FillSolidRect(client, RGB(255, 255, 255));
  dc.SelectStockObject(ANSI_VAR_FONT);
  dc.SetBkColor(RGB(255, 255, 255));
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetTextAlign(TA_CENTER | TA_TOP);
  const CSize extent = dc.GetTextExtent(message);
  dc.TextOut((client.left + client.right) / 2, (client.top + client.bottom - extent.cy) / 2, message);
}
