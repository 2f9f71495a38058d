#pragma once
// Dialogs as wide as their titles: the desktop cuts a title that does not fit the window's
// caption ("Edit Card ... e"). Installed on the application, the filter widens every dialog
// that is shown narrower than its title needs.
#include <QObject>

class QWidget;

class CDialogTitleWidth : public QObject {
  Q_OBJECT
public:
  explicit CDialogTitleWidth(QObject* parent = nullptr);
  // The width a window needs to show its title whole: the text in a bold face of the window's
  // font, and room for the caption's icon and buttons.
  static int TitleWidth(const QWidget& window);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
