#pragma once
// Where the program keeps its files: settings in the user's config folder, temporary
// files (TRANSYT runs, recovery copies) in the user's private cache folder.
#include <QString>

#include "model/preferences.h"

namespace app_paths {

// The per-user settings file and the machine-wide one beside it.
QString UserSettingsFile();
QString MachineSettingsFile();

// The user's private cache folder, made with mode 0700 when missing and narrowed to
// 0700 when it exists; ends with '/'. Empty when it cannot be made.
QString PrivateCacheFolder();

// Makes a folder (and its parents) and gives it mode 0700. False when that fails.
bool MakePrivateFolder(const QString& folder);

// The default TRANSYT program folder (the stand-in's) and executable name.
QString DefaultTransytFolder();
QString DefaultTransytExeName();

// Everything the settings load needs; makes the cache folder.
CSettingsEnvironment SettingsEnvironment();

}  // namespace app_paths
