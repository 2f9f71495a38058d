/*
 * Builds icons from SVG paths in Qt's compiled-in resource tree.
 */
#include "resources/resources.h"

#include <QString>

QIcon KelvorIcon(const char* folder, const char* name) {
  return QIcon(QStringLiteral(":/%1/%2.svg").arg(QLatin1String(folder), QLatin1String(name)));
}
