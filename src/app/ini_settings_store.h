#pragma once
// A settings store in an INI file through QSettings. Sections become INI groups
// ("LinkDisplayFormats/1001" is the group "LinkDisplayFormats" with sub-group "1001").
#include <QSettings>

#include "platform/settings_store.h"

class CIniSettingsStore : public kelvor::CSettingsStore {
public:
  explicit CIniSettingsStore(const QString& fileName);

  kelvor::SettingsResult OpenForRead(const std::string& section) override;
  kelvor::SettingsResult OpenForWrite(const std::string& section) override;
  kelvor::SettingsResult Read(const std::string& section, const std::string& key,
                              std::string& value) override;
  kelvor::SettingsResult Write(const std::string& section, const std::string& key,
                               const std::string& value) override;
  std::vector<std::string> ChildSections(const std::string& section) override;
  void RemoveSection(const std::string& section) override;
  kelvor::SettingsResult Flush() override;

  QString FileName() const { return settings_.fileName(); }

private:
  kelvor::SettingsResult StatusResult() const;
  QSettings settings_;
};
