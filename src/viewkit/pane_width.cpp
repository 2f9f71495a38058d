/*
 * Adds the page's minimum hint, the frame on both sides and the upright bar's hinted width.
 */
#include "viewkit/pane_width.h"

#include <QScrollArea>
#include <QScrollBar>

int PaneWidthForPage(const QScrollArea* pane) {
  const QWidget* page = pane != nullptr ? pane->widget() : nullptr;
  if (page == nullptr) return 0;
  return page->minimumSizeHint().width() + 2 * pane->frameWidth() + pane->verticalScrollBar()->sizeHint().width();
}
