/*
 * Fills the zoom submenu in the text table's order with the router's actions, looked up by id.
 */
#include "viewkit/zoom_commands.h"

#include <QAction>
#include <QMenu>

#include "document/command_ids.h"
#include "document/command_router.h"
#include "viewcore/zoom_pan.h"

// The two sets of ids must agree, or the build stops.
static_assert(kCmdZoomToFit == kelvor::cmd::ZoomToFit && kCmdZoomIn == kelvor::cmd::ZoomIn &&
              kCmdZoomOut == kelvor::cmd::ZoomOut && kCmdZoomMax == kelvor::cmd::MaximumZoom &&
              kCmdZoomMin == kelvor::cmd::MinimumZoom);

QAction* ZoomAction(CCommandRouter& router, int id) {
  // An action made earlier comes back as it is, its texts untouched.
  if (QAction* existing = router.FindAction(id)) return existing;
  const CZoomCommandText* text = FindZoomCommandText(id);
  // An id without zoom texts gets an action without them.
  if (!text) return router.Action(id);
  QAction* action = router.Action(id, QString::fromUtf8(text->label));
  action->setToolTip(QString::fromUtf8(text->toolTip));
  action->setStatusTip(QString::fromUtf8(text->statusText));
  return action;
}

QMenu* AddZoomMenu(CCommandRouter& router, QMenu* viewMenu) {
  QMenu* zoom = viewMenu->addMenu(QStringLiteral("&Zoom"));
  for (const CZoomCommandText& text : ZoomCommandTexts()) zoom->addAction(ZoomAction(router, text.id));
  return zoom;
}
