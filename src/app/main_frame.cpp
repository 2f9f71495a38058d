#include "app/main_frame.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Kelvor 2"));
  resize(1024, 768);
}
