#pragma once
// The main window and its child windows on the offscreen screens of the window tests: a small
// screen of 1024 x 768 where the program starts and a larger one of 1600 x 1000 beside it; the
// main window sized to either, and the captions of child windows pointed at and clicked as the
// mouse does it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTemporaryFile>
#include <QTest>

#include "document/multi_view_frames.h"

namespace window_test {

// A part of a child window's caption, as the style draws it (window coordinates).
inline QRect CaptionButton(QMdiSubWindow* child, QStyle::SubControl button) {
  return qobject_cast<CMultiViewChildFrame*>(child)->CaptionPartRect(button);
}

// The pointer comes to rest on a point of the caption: the caption presses what lies under
// the pointer. (The offscreen platform moves the pointer only when it changes its place.)
inline void Hover(QMdiSubWindow* child, const QPoint& point) {
  QMouseEvent move(QEvent::MouseMove, point, child->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(child, &move);
}

inline void ClickCaption(QMdiSubWindow* child, const QPoint& point) {
  Hover(child, point);
  QTest::mouseClick(child, Qt::LeftButton, {}, point);
  QApplication::processEvents();
}

inline void DoubleClickCaption(QMdiSubWindow* child, const QPoint& point) {
  Hover(child, point);
  QTest::mouseDClick(child, Qt::LeftButton, {}, point);
  QApplication::processEvents();
}

// A point on the caption's text, left of its buttons and the pushpin.
inline QPoint CaptionPoint(QMdiSubWindow* child) {
  const QRect label = CaptionButton(child, QStyle::SC_TitleBarLabel);
  return QPoint(label.left() + 10, label.center().y());
}

// Places the main window with its frame at the top left of the screen of that size (the small
// one, else the larger one beside it), its frame as large as the screen.
inline void SetFrameSize(QWidget* window, const QSize& size) {
  window->showNormal();
  QApplication::processEvents();
  QRect screen(0, 0, 1024, 768);
  for (QScreen* s : QGuiApplication::screens())
    if (s->geometry().size() == size) screen = s->geometry();
  const QRect frame = window->frameGeometry(), client = window->geometry();
  window->setGeometry(QRect(screen.topLeft() + (client.topLeft() - frame.topLeft()),
                            size - (frame.size() - client.size())));
  QApplication::processEvents();
}

// Runs the test object on the two offscreen screens.
template <class Test>
int RunOnTwoScreens(int argc, char** argv) {
  QTemporaryFile config(QDir::temp().filePath(QStringLiteral("kelvor-screen-XXXXXX.json")));
  if (!config.open()) return 2;
  config.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768,
                                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
                                {"name": "large", "x": 1024, "y": 0, "width": 1600, "height": 1000,
                                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  config.flush();
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config.fileName()));
  QApplication qapp(argc, argv);
  Test test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace window_test
