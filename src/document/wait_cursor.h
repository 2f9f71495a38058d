#pragma once
// The wait cursor for as long as the object lives, also when an exception passes; nothing when
// there is no widget application (and so no cursor).
#include <QApplication>
#include <QCoreApplication>

class CScopedWaitCursor {
public:
  CScopedWaitCursor() : m_active(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    if (m_active) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~CScopedWaitCursor() {
    if (m_active) QApplication::restoreOverrideCursor();
  }
  CScopedWaitCursor(const CScopedWaitCursor&) = delete;
  CScopedWaitCursor& operator=(const CScopedWaitCursor&) = delete;

private:
  bool m_active;
};
