#include "app/mdi_edit_guard.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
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

bool CKelvorMDIClient::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) return false;
  if (!area_ || !watched->isWidgetType()) return false;
  QMdiSubWindow* target = ChildOf(watched);
  if (!target) return false;
  QWidget* focus = QApplication::focusWidget();
  auto* edit = dynamic_cast<CCommittingEdit*>(focus);
  // A press inside the field's own window is the field's own business.
  if (!edit || ChildOf(focus) == target) return false;
  if (edit->Commit()) return false;
  ++swallowed_;
  return true;
}
