/*
 * Settings are written through INI-backed stores and read back, so that the files rather than
 * objects in memory carry them between steps. The expected settings table drives the broad tests:
 * each entry gives section, key, default text and whether the value belongs to the machine's file
 * or the user's. Loading and saving take both stores and a callback for error messages, which
 * fails the test wherever no message is due. Each test works in its own temporary folder, and the
 * files are opened again with new stores before their contents are judged.
 */
#include "app/ini_settings_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../model/expected_settings.h"
#include "model/preferences.h"

using kelvor::SettingsStatus;

namespace {
// Both stores live only for this call, so a caller that opens the files afterwards sees what
// reached them. An empty result means that the save reported no error.
std::vector<std::string> SaveAndCollect(const CPreferences& p, const QString& userFile,
                                        const QString& machineFile) {
  std::vector<std::string> messages;
  CIniSettingsStore user(userFile), machine(machineFile);
  p.SaveSettings(user, machine, [&](const std::string& m) { messages.push_back(m); });
  return messages;
}
}  // namespace

// Every setting survives exit and the next start through the INI files, under its own
// section and key, also texts with commas, non-ASCII letters and '@'.
TEST(IniSettings, EverySettingRoundTripsThroughTheIniFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString userFile = dir.filePath("Kelvor 2.ini"), machineFile = dir.filePath("AppData.ini");
  {
    CIniSettingsStore user(userFile), machine(machineFile);
    int i = 0;
    for (const auto& e : expected::Settings()) {
      std::string value = expected::OtherValue(e, i++);
      // In QSettings' INI format an unquoted comma splits a value into a list and a leading '@'
      // marks an encoded type, so this text comes back whole only if both are escaped.
      if (std::string(e.key) == "DefAuthor") value = "@Renée, the author";
      (e.machine ? machine : user).Write(e.section, e.key, value);
    }
    // A failed write shows up here; otherwise the load below would meet missing keys and the cause
    // would be hidden.
    ASSERT_TRUE(user.Flush().ok());
    ASSERT_TRUE(machine.Flush().ok());
  }
  CPreferences loaded;
  {
    CIniSettingsStore user(userFile), machine(machineFile);
    loaded.LoadSettings(user, machine, expected::Environment(), [](const std::string& m) { FAIL() << m; });
  }
  EXPECT_EQ(loaded.DefAuthor, "@Renée, the author");
  EXPECT_EQ(loaded.TranVersion, 1);

  // The save goes to a second, empty folder: a setting that it leaves out is then missing there,
  // instead of being found as the old value in the first file.
  QTemporaryDir out;
  const QString userOut = out.filePath("Kelvor 2.ini"), machineOut = out.filePath("AppData.ini");
  EXPECT_TRUE(SaveAndCollect(loaded, userOut, machineOut).empty());
  CIniSettingsStore before(userFile), beforeMachine(machineFile);
  CIniSettingsStore after(userOut), afterMachine(machineOut);
  for (const auto& e : expected::Settings()) {
    SCOPED_TRACE(std::string(e.section) + "/" + e.key);
    auto& a = e.machine ? static_cast<kelvor::CSettingsStore&>(beforeMachine) : before;
    auto& b = e.machine ? static_cast<kelvor::CSettingsStore&>(afterMachine) : after;
    std::string stored, written;
    ASSERT_TRUE(a.Read(e.section, e.key, stored).ok());
    ASSERT_TRUE(b.Read(e.section, e.key, written).ok());
    // The stored texts are compared, not the parsed values, so a number or flag written back in
    // another form also fails.
    EXPECT_EQ(written, stored);
  }
}

// Neither file exists when the settings are loaded, so what is saved afterwards can only be the
// defaults, and they must be written although nobody changed them.
TEST(IniSettings, FreshInstallationWritesEveryDefaultInItsSection) {
  QTemporaryDir dir;
  const QString userFile = dir.filePath("Kelvor 2.ini"), machineFile = dir.filePath("AppData.ini");
  CPreferences p;
  {
    CIniSettingsStore user(userFile), machine(machineFile);
    p.LoadSettings(user, machine, expected::Environment(), [](const std::string& m) { FAIL() << m; });
  }
  EXPECT_TRUE(SaveAndCollect(p, userFile, machineFile).empty());
  // Plain QSettings reads the files here instead of the store: a wrong section or key that the
  // store used alike for writing and reading would otherwise go unnoticed.
  QSettings userIni(userFile, QSettings::IniFormat), machineIni(machineFile, QSettings::IniFormat);
  for (const auto& e : expected::Settings()) {
    SCOPED_TRACE(std::string(e.section) + "/" + e.key);
    QSettings& ini = e.machine ? machineIni : userIni;
    const QString path = QString::fromUtf8(e.section) + "/" + QString::fromUtf8(e.key);
    ASSERT_TRUE(ini.contains(path));
    EXPECT_EQ(ini.value(path).toString().toStdString(), e.defaultText);
  }
}

TEST(IniSettings, HandEditedValues) {
  QTemporaryDir dir;
  const QString userFile = dir.filePath("u.ini");
  QFile f(userFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The address has an unquoted comma, which QSettings reads as a list of two parts; it must come
  // back as one text. The machine file is not made at all.
  f.write("[ProjectSettings]\nDefAddress=1 High Street, Town\nDefCompany=\n"
          "[StageTimings]\nTimeScaleInterval=0\n[Help]\nUserGuideFileName=\n");
  f.close();
  CIniSettingsStore user(userFile), machine(dir.filePath("m.ini"));
  CPreferences p;
  p.LoadSettings(user, machine, expected::Environment(), [](const std::string& m) { FAIL() << m; });
  EXPECT_EQ(p.DefAddress, "1 High Street, Town");
  // Empty values are not all treated alike: an empty company is a valid choice and stays, while an
  // empty guide name gives way to the standard one, as the interval 0 gives way to 5.
  EXPECT_EQ(p.DefCompany, "");
  EXPECT_EQ(p.TimeScaleInterval, 5);
  EXPECT_EQ(p.UserGuideFileName, "Kelvor V2 User Guide.pdf");
  EXPECT_EQ(p.TranV11Dir, expected::kProgramFolder);
}

// A machine-wide file that cannot be written (its folder cannot be made) gives the
// permission message once for each machine value; the user's file is still written.
TEST(IniSettings, UnwritableMachineFileReportsCode4) {
  QTemporaryDir dir;
  // A plain file takes the place of the folder, so making the folder fails for every user, even
  // one whom permission bits would not stop.
  QFile blocker(dir.filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const auto messages =
      SaveAndCollect(CPreferences(), dir.filePath("u.ini"), dir.filePath("not-a-folder/AppData.ini"));
  ASSERT_EQ(messages.size(), 7u);  // once for each machine value
  EXPECT_EQ(messages[0],
            "An error occurred while attempting to write to he Windows Registry. Code 4\n"
            "You do not have permissions to write a required Registry Key.");
  EXPECT_TRUE(QFile::exists(dir.filePath("u.ini")));
}

// An absent file is a normal state and not an error: section and key both answer Missing, and the
// list of sub-sections is just empty.
TEST(IniSettings, MissingFilesReadAsMissingWithoutMessages) {
  QTemporaryDir dir;
  CIniSettingsStore store(dir.filePath("absent.ini"));
  std::string value;
  EXPECT_EQ(store.OpenForRead("Kelvor/Transyt").status, SettingsStatus::Missing);
  EXPECT_EQ(store.Read("Layout", "DefGridSize", value).status, SettingsStatus::Missing);
  EXPECT_TRUE(store.ChildSections("LinkDisplayFormats").empty());
}

TEST(IniSettings, LinkDisplayFormatsAreSubSections) {
  QTemporaryDir dir;
  CIniSettingsStore store(dir.filePath("u.ini"));
  CStoredLinkTextFormat user;
  user.id = 1001;
  user.name = "Mine";
  CStoredLinkTextFormat builtIn;
  builtIn.id = 2;
  builtIn.selected = true;
  SaveLinkDisplayFormats(store, {builtIn, user});
  ASSERT_TRUE(store.Flush().ok());
  CIniSettingsStore again(dir.filePath("u.ini"));
  const auto loaded = LoadLinkDisplayFormats(again);
  ASSERT_EQ(loaded.size(), 2u);
  // The order in which the formats come back is left open. Only one of the two was given a name,
  // so joining the names gives "Mine" either way round, and the next check looks for id 2 in both
  // places.
  EXPECT_EQ(loaded[0].name + loaded[1].name, "Mine");
  EXPECT_TRUE(loaded[0].id == 2 ? loaded[0].selected : loaded[1].selected);
}
