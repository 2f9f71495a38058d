/*
 * Works out where settings and temporary files live from Qt's standard per-user locations.
 * SettingsEnvironment gathers the folders for the settings load and, through PrivateCacheFolder,
 * also creates the cache folder on disk.
 */
#include "app/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <sys/stat.h>

namespace app_paths {

QString UserSettingsFile() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Dravemoor"),
                   QStringLiteral("Kelvor 2"))
      .fileName();
}

QString MachineSettingsFile() {
  return QFileInfo(UserSettingsFile()).absolutePath() + QStringLiteral("/AppData.ini");
}

bool MakePrivateFolder(const QString& folder) {
  if (!QDir().mkpath(folder)) return false;
  // mkpath also succeeds on a folder that exists, so an old one is narrowed too; parents it
  // creates keep the default mode.
  return ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

QString PrivateCacheFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (folder.isEmpty()) return {};
  // The closing slash matters: callers append names directly, as in tempFolder + "Transyt/".
  folder += QStringLiteral("/Dravemoor/Kelvor 2/");
  return MakePrivateFolder(folder) ? folder : QString();
}

QString DefaultTransytFolder() { return QStringLiteral(KELVOR_TRANSYT_FOLDER); }
QString DefaultTransytExeName() { return QStringLiteral("transyt.exe"); }

CSettingsEnvironment SettingsEnvironment() {
  CSettingsEnvironment env;
  env.tempFolder = PrivateCacheFolder().toStdString();
  env.transytProgramFolder = DefaultTransytFolder().toStdString();
  env.transytExeName = DefaultTransytExeName().toStdString();
  return env;
}

}  // namespace app_paths
