#include "app/dialog_title_width.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

CDialogTitleWidth::CDialogTitleWidth(QObject* parent) : QObject(parent) {}

int CDialogTitleWidth::TitleWidth(const QWidget& window) {
  QFont font = window.font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  // The caption's icon and its close, maximise and minimise buttons, each about a line high,
  // with a margin at either end.
  return metrics.horizontalAdvance(window.windowTitle()) + 6 * metrics.height();
}

bool CDialogTitleWidth::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    // Dialogs of a fixed size (message boxes) size themselves.
    if (dialog && dialog->isWindow() && dialog->minimumWidth() != dialog->maximumWidth()) {
      const int wanted = std::min(TitleWidth(*dialog), dialog->maximumWidth());
      if (dialog->width() < wanted) dialog->resize(wanted, dialog->height());
    }
  }
  return QObject::eventFilter(watched, event);
}
