#pragma once
// A second base of views that build their context menu at the moment it is asked for.
#include "platform/geometry_types.h"

class QMenu;

class CPopupMenuBuilderView {
public:
  virtual ~CPopupMenuBuilderView() = default;
  // Adds the items of the context menu for a click at the point (logical units of the view).
  virtual void BuildPopupMenu(QMenu& menu, CPoint logical) {
    (void)menu;
    (void)logical;
  }
  // Builds the menu for a click at the client point (pixels) and shows it there, owned by the
  // view's top-level window; a menu without items is not shown. Nothing happens unless the
  // object is a widget.
  void ShowPopupMenu(CPoint client);
};
