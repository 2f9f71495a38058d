#include <QApplication>

#include "app/kelvor_app.h"
#include "model/flow_groups.h"

int main(int argc, char* argv[]) {
  QApplication qapp(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Dravemoor"));
  QApplication::setApplicationName(QStringLiteral("Kelvor 2"));
  // No display name: the desktop would add it to every window's title, and the main window's
  // title already begins with the program's name.
  QApplication::setDesktopFileName(QStringLiteral("kelvor"));

  CKelvorApp app(CKelvorAppBase::DesktopServices());
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  if (!app.InitInstance(arguments)) return 1;
  const int code = QApplication::exec();
  return app.ExitInstance(code);
}
