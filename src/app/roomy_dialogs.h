#pragma once
// The file chooser and the print preview open large enough to use: Qt opens them at a small
// default size in which the file list's columns and the preview's page are cut. Installed on the
// application, the filter gives each such dialog, when it first shows, three quarters of the
// main window (at least 800 x 560, never more than the screen's free area) and the file list's
// name column the width its other columns leave.
#include <QObject>
#include <QRect>
#include <QSize>

class CRoomyDialogs : public QObject {
  Q_OBJECT
public:
  explicit CRoomyDialogs(QObject* parent = nullptr);
  // The size for a dialog over a main window of the given size on a screen with the given free
  // area (an empty window size: the screen's).
  static QSize RoomySize(const QSize& mainWindow, const QRect& available);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
