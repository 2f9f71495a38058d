/*
 * Enlarges and places file and print preview dialogs as they show. The event filter acts on a
 * dialog's first Show event, asks RoomySize for the size, centres the dialog over its window, and
 * for a file dialog puts off WidenNameColumn to the next turn of the event loop. Events are passed
 * on, never swallowed.
 */
#include "app/roomy_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {

// Marks a dialog already handled, so that one shown again keeps the size the user gave it.
constexpr char kSizedProperty[] = "kelvorRoomySized";

// The detail list's name column takes what the size, type and date columns leave.
void WidenNameColumn(QFileDialog& dialog) {
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!list || !list->header() || list->header()->count() < 2) return;
  QHeaderView* header = list->header();
  int others = 0;
  for (int column = 1; column < header->count(); ++column) {
    list->resizeColumnToContents(column);
    header->resizeSection(column, std::max(header->sectionSize(column), header->sectionSizeHint(column)));
    others += header->sectionSize(column);
  }
  // With a 900 pixel view and 350 for the others, a name column of 200 grows to 550; it is never
  // narrowed, even if the others fill the view.
  header->resizeSection(0, std::max(header->sectionSize(0), list->viewport()->width() - others));
}

}  // namespace

CRoomyDialogs::CRoomyDialogs(QObject* parent) : QObject(parent) {}

QSize CRoomyDialogs::RoomySize(const QSize& mainWindow, const QRect& available) {
  const QSize base = mainWindow.isEmpty() ? available.size() : mainWindow;
  // The order decides: 1600 x 1000 gives 1200 x 750, 1000 x 700 gives 750 x 525 and is raised to
  // 800 x 560, and the screen's limit comes last, so it wins over that minimum.
  QSize size(base.width() * 3 / 4, base.height() * 3 / 4);
  size = size.expandedTo(QSize(800, 560));
  return size.boundedTo(available.size());
}

bool CRoomyDialogs::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    auto* files = qobject_cast<QFileDialog*>(watched);
    const bool roomy = files != nullptr || qobject_cast<QPrintPreviewDialog*>(watched) != nullptr;
    if (roomy && dialog->isWindow() && !dialog->property(kSizedProperty).toBool()) {
      dialog->setProperty(kSizedProperty, true);
      const QWidget* over = dialog->parentWidget() ? dialog->parentWidget()->window() : QApplication::activeWindow();
      QScreen* screen = over ? over->screen() : dialog->screen();
      const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
      const QSize size = RoomySize(over ? over->size() : QSize(), available);
      if (dialog->width() < size.width() || dialog->height() < size.height()) {
        // A side already larger is kept: 1300 x 500 with a roomy size of 1200 x 750 becomes 1300 x
        // 750.
        dialog->resize(size.expandedTo(dialog->size()).boundedTo(available.size()));
        // Centred over the window it belongs to, inside the screen.
        const QPoint centre = over ? over->frameGeometry().center() : available.center();
        QRect placed(QPoint(0, 0), dialog->size());
        placed.moveCenter(centre);
        // The inner max keeps clamp's upper bound from falling below its lower one, which clamp
        // does not allow: a 1920 wide dialog on a screen from 0 to 1919 would give -1.
        placed.moveLeft(std::clamp(placed.left(), available.left(), std::max(available.left(), available.right() - placed.width())));
        placed.moveTop(std::clamp(placed.top(), available.top(), std::max(available.top(), available.bottom() - placed.height())));
        dialog->move(placed.topLeft());
      }
      // The list has its width once the dialog is laid out.
      if (files) QTimer::singleShot(0, files, [files] { WidenNameColumn(*files); });
    }
  }
  return QObject::eventFilter(watched, event);
}
