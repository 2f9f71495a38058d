/*
 * Maps a click from pixels to logical units with the view's own mapping, has the view fill a menu
 * for that point, and runs the menu at the click's screen position.
 */
#include "viewkit/popup_menu_builder_view.h"

#include <QMenu>
#include <QWidget>

#include "viewkit/resizeable_view.h"
#include "viewkit/widget_dc.h"

void CPopupMenuBuilderView::ShowPopupMenu(CPoint client) {
  auto* view = dynamic_cast<CResizeableViewPart*>(this);
  // An object without the view part can still serve as the widget itself.
  QWidget* widget = view ? view->GetClientWidget() : dynamic_cast<QWidget*>(this);
  if (!widget) return;
  CWidgetDC dc(widget);
  if (view) view->OnPrepareDC(dc);
  CPoint logical = client;
  dc.DPtoLP(&logical);
  QMenu menu(widget->window());
  BuildPopupMenu(menu, logical);
  if (menu.actions().isEmpty()) return;
  menu.exec(widget->mapToGlobal(QPoint(client.x, client.y)));
}
