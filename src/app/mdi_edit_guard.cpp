#include "app/mdi_edit_guard.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWindow>
#include <QWidget>

#include "document/committing_edit.h"

CKelvorMDIClient::CKelvorMDIClient(QMdiArea* area) : QObject(area), area_(area) {
  qApp->installEventFilter(this);
}

CKelvorMDIClient::~CKelvorMDIClient() { qApp->removeEventFilter(this); }

QMdiSubWindow* CKelvorMDIClient::ChildOf(QObject* object) const {
  for (QObject* o = object; o; o = o->parent())
    if (auto* child = qobject_cast<QMdiSubWindow*>(o); child && child->mdiArea() == area_) return child;
  return nullptr;
}

// Presses are judged where they enter the program, at the window, before the widget under
// the pointer takes the focus from the edit field.
bool CKelvorMDIClient::eventFilter(QObject* watched, QEvent* event) {
  // Every event of the program passes here, also while the MDI area is being destroyed: the
  // pointer is tested without casting it (isNull) and only for events of windows.
  if (!watched->isWindowType() || area_.isNull()) return false;
  if (event->type() == QEvent::MouseButtonRelease && swallowRelease_) {
    swallowRelease_ = false;
    return true;  // the release that ends a swallowed press
  }
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) return false;
  QWidget* top = area_->window();
  if (top->windowHandle() != watched) return false;
  auto* press = static_cast<QMouseEvent*>(event);
  QMdiSubWindow* target = ChildOf(top->childAt(press->position().toPoint()));
  if (!target) return false;
  QWidget* focus = QApplication::focusWidget();
  auto* edit = dynamic_cast<CCommittingEdit*>(focus);
  // A press inside the field's own window is the field's own business.
  if (!edit || ChildOf(focus) == target) return false;
  if (edit->Commit()) return false;
  ++swallowed_;
  swallowRelease_ = true;
  return true;
}
