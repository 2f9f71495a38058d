/*
 * Keeps settings as text in an INI file through a single QSettings object, with section and key
 * joined into one path. Reads check the object's status first and writes check that the file is
 * writable. Write changes only the values held in memory, so an error in reaching the disk shows
 * in the result of Flush.
 */
#include "app/ini_settings_store.h"

#include <QStringList>
#include <cerrno>

using kelvor::SettingsResult;
using kelvor::SettingsStatus;

namespace {
QString Path(const std::string& section, const std::string& key) {
  return QString::fromStdString(kelvor::SettingsPath(section, key));
}
}  // namespace

CIniSettingsStore::CIniSettingsStore(const QString& fileName)
    : settings_(fileName, QSettings::IniFormat) {}

SettingsResult CIniSettingsStore::StatusResult() const {
  switch (settings_.status()) {
    case QSettings::NoError:
      return {};
    case QSettings::AccessError:
      return {SettingsStatus::AccessDenied, EACCES};
    case QSettings::FormatError:
      // A malformed file shares the general failure below with any status not listed.
      break;
  }
  return {SettingsStatus::Failed, EINVAL};
}

SettingsResult CIniSettingsStore::OpenForRead(const std::string& section) {
  const SettingsResult status = StatusResult();
  if (!status.ok()) return status;
  settings_.beginGroup(QString::fromStdString(section));
  // allKeys looks into sub-groups too, so "LinkDisplayFormats" exists even if its only keys are
  // under "LinkDisplayFormats/1001". The group is closed before either return, as it would
  // otherwise prefix every later path.
  const bool exists = !settings_.allKeys().isEmpty();
  settings_.endGroup();
  if (!exists) return {SettingsStatus::Missing, 0};
  return {};
}

SettingsResult CIniSettingsStore::OpenForWrite(const std::string&) {
  if (!settings_.isWritable()) return {SettingsStatus::AccessDenied, EACCES};
  return {};
}

SettingsResult CIniSettingsStore::Read(const std::string& section, const std::string& key,
                                       std::string& value) {
  const SettingsResult status = StatusResult();
  if (!status.ok()) return status;
  const QString path = Path(section, key);
  // A missing key leaves the caller's value untouched.
  if (!settings_.contains(path)) return {SettingsStatus::Missing, 0};
  // For example, a line holding 1,2 arrives as two items and is returned as "1, 2", so the
  // original spacing is not kept.
  const QVariant v = settings_.value(path);
  // A hand-edited value with unquoted commas comes back as a list.
  if (v.typeId() == QMetaType::QStringList)
    value = v.toStringList().join(QStringLiteral(", ")).toStdString();
  else
    value = v.toString().toStdString();
  return {};
}

SettingsResult CIniSettingsStore::Write(const std::string& section, const std::string& key,
                                        const std::string& value) {
  if (!settings_.isWritable()) return {SettingsStatus::AccessDenied, EACCES};
  settings_.setValue(Path(section, key), QString::fromStdString(value));
  return {};
}

std::vector<std::string> CIniSettingsStore::ChildSections(const std::string& section) {
  settings_.beginGroup(QString::fromStdString(section));
  // Gives direct sub-groups only, by their own names: "1001", not "LinkDisplayFormats/1001".
  const QStringList groups = settings_.childGroups();
  settings_.endGroup();
  std::vector<std::string> result;
  for (const QString& g : groups) result.push_back(g.toStdString());
  return result;
}

void CIniSettingsStore::RemoveSection(const std::string& section) {
  // Takes the section's sub-groups with it.
  settings_.remove(QString::fromStdString(section));
}

SettingsResult CIniSettingsStore::Flush() {
  settings_.sync();
  return StatusResult();
}
