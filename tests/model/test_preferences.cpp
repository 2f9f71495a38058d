/*
 * Checks that preferences load from and save to two settings stores, one for the user and one for
 * the machine, with the right defaults, fallbacks and error messages. Stores bundles two in-memory
 * stores with the messages that loading and saving report. Its Load fills a fresh CPreferences and
 * its Save writes one back, so most tests put raw text in, run one or both, and read raw text out.
 * The expected table says which store, section, key and default belong to each setting. Link
 * display formats are tested apart, on a single store.
 */
#include "model/preferences.h"

#include <gtest/gtest.h>

#include "expected_settings.h"
#include "platform/settings_store.h"

using kelvor::CMemorySettingsStore;
using kelvor::SettingsStatus;

namespace {

// Messages from Load and Save gather in one vector and are not cleared between calls, so a test
// that counts them must count both.
struct Stores {
  CMemorySettingsStore user, machine;
  std::vector<std::string> messages;
  kelvor::CSettingsStore& For(const expected::Setting& s) {
    return s.machine ? static_cast<kelvor::CSettingsStore&>(machine) : user;
  }
  CPreferences Load() {
    CPreferences p;
    p.LoadSettings(user, machine, expected::Environment(),
                   [this](const std::string& m) { messages.push_back(m); });
    return p;
  }
  void Save(const CPreferences& p) {
    p.SaveSettings(user, machine, [this](const std::string& m) { messages.push_back(m); });
  }
};

}  // namespace

TEST(Preferences, NetworkDefaultsAsShipped) {
  const CPreferences p;
  EXPECT_EQ(p.TranVersion, 2);
  EXPECT_EQ(p.DefCycleTime, 60);
  EXPECT_EQ(p.DefValDelay, 1420);
  EXPECT_EQ(p.DefValStops, 260);
  EXPECT_EQ(p.DefStandardLaneSatFlow, 1850);
  EXPECT_EQ(p.DefPCULengthx100, 575);
  EXPECT_EQ(p.DefNodeDiameter, 150);
  EXPECT_EQ(p.TransytTimeoutSeconds, 10);
}

TEST(Preferences, GlobalObjectIsShared) {
  Preferences().TranVersion = 1;
  EXPECT_EQ(Preferences().TranVersion, 1);
  // Preferences() returns one object that outlives the test, so the value is put back to its
  // default of 2 here. EXPECT_EQ above does not leave the test on failure, so this line still
  // runs.
  Preferences().TranVersion = 2;
}

// An empty store loads every default, and saving writes each setting under its section
// and key with its default, and nothing else.
TEST(PreferencesSettings, EveryDefaultIsStoredUnderItsSectionAndKey) {
  Stores s;
  s.Save(s.Load());
  EXPECT_TRUE(s.messages.empty());
  // Each expected entry is found and counted per store. If a store's size equals its count, no
  // extra key can have been written.
  size_t userCount = 0, machineCount = 0;
  for (const auto& e : expected::Settings()) {
    SCOPED_TRACE(std::string(e.section) + "/" + e.key);
    std::string value;
    ASSERT_TRUE(s.For(e).Read(e.section, e.key, value).ok());
    EXPECT_EQ(value, e.defaultText);
    ++(e.machine ? machineCount : userCount);
  }
  EXPECT_EQ(s.user.Values().size(), userCount);
  EXPECT_EQ(s.machine.Values().size(), machineCount);
}

TEST(PreferencesSettings, EveryStoredValueIsReadAndWrittenBack) {
  Stores in;
  int i = 0;
  // Every setting is given a value from OtherValue, so one that is skipped in loading or saving
  // shows up as a difference between the stores.
  for (const auto& e : expected::Settings()) in.For(e).Write(e.section, e.key, expected::OtherValue(e, i++));
  const CPreferences loaded = in.Load();
  Stores out;
  out.Save(loaded);
  EXPECT_EQ(out.user.Values(), in.user.Values());
  EXPECT_EQ(out.machine.Values(), in.machine.Values());
  // Matching stores do not show by themselves which field a value went to, so two fields are
  // looked at directly.
  EXPECT_EQ(loaded.TranVersion, 1);
  EXPECT_EQ(loaded.ShowLinkConnectors, 0);
}

// Text that is empty, unparsable or outside a setting's range falls back to the default. For
// TranVersion, " 1 " is trimmed to 1 and 0 is valid, while 7, -1 and "one" all become 2. For
// DefValDelay, "12abc" is refused as a whole instead of being read as 12, and 99999999999 is too
// large for a 32-bit int, so both give 1420.
TEST(PreferencesSettings, EmptyUnreadableAndOutOfRangeValues) {
  struct Case {
    bool machine;
    const char* section;
    const char* key;
    const char* stored;
    const char* readsAs;  // as written back at exit
  } cases[] = {
      {true, "Kelvor/Transyt", "TranVersion", "", "2"},
      {true, "Kelvor/Transyt", "TranVersion", "0", "0"},
      {true, "Kelvor/Transyt", "TranVersion", " 1 ", "1"},
      {true, "Kelvor/Transyt", "TranVersion", "7", "2"},
      {true, "Kelvor/Transyt", "TranVersion", "-1", "2"},
      {true, "Kelvor/Transyt", "TranVersion", "one", "2"},
      {true, "Kelvor/Transyt", "TranV12Dir", "", expected::kProgramFolder},
      {true, "Kelvor/Transyt", "TranV11ExeName", "", expected::kExeName},
      {false, "Transyt", "TranV10TempDir", "", "/home/u/.cache/Dravemoor/Kelvor 2/Transyt/"},
      {false, "AutoSave", "AutoSaveDirectory", "", expected::kTempFolder},
      {false, "Help", "UserGuideFileName", "", "Kelvor V2 User Guide.pdf"},
      {false, "Layout", "ShowStopLines", "7", "1"},
      {false, "Layout", "ShowStopLines", "0", "0"},
      {false, "Layout", "ShowStopLines", "", "1"},
      {false, "Network", "DefValDelay", "-5", "-5"},  // no range of its own
      {false, "Network", "DefValDelay", "12abc", "1420"},
      {false, "Network", "DefValDelay", "99999999999", "1420"},
      {false, "Layout", "DefGridSize", "0", "100"},
      {false, "StageTimings", "TimeScaleInterval", "0", "5"},
      {false, "StageTimings", "TimeScaleInterval", "-2", "5"},
      {false, "TimeDistanceDiagram", "NumberOfCycles", "0", "4"},
      {false, "TransytGraphs", "Size", "0", "1120"},
      {false, "PRTViewer", "FontSize", "0", "10"},
      {false, "Network", "DefNumSteps", "0", "60"},
      {false, "Network", "DefCycleTime", "0", "60"},
      {false, "Layout", "LinkMMQShadingColor", "16777215", "16777215"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=\"" + c.stored + "\"");
    Stores s;
    (c.machine ? static_cast<kelvor::CSettingsStore&>(s.machine) : s.user)
        .Write(c.section, c.key, c.stored);
    const CPreferences p = s.Load();
    // Saving into a second, empty store means the value read back comes from the loaded
    // preferences, not from the text written above.
    Stores out;
    out.Save(p);
    std::string value;
    ASSERT_TRUE((c.machine ? static_cast<kelvor::CSettingsStore&>(out.machine) : out.user)
                    .Read(c.section, c.key, value)
                    .ok());
    EXPECT_EQ(value, c.readsAs);
  }
}

TEST(PreferencesSettings, TransytTimeoutIsReadButNeverWritten) {
  Stores s;
  s.user.Write("Transyt", "TransytTimeoutSeconds", "25");
  CPreferences p = s.Load();
  EXPECT_EQ(p.TransytTimeoutSeconds, 25);
  // The save goes to the same store that was loaded. Had the timeout been written, 99 would
  // replace the stored 25.
  p.TransytTimeoutSeconds = 99;
  s.Save(p);
  EXPECT_EQ(s.user.ReadString("Transyt", "TransytTimeoutSeconds"), "25");
}

TEST(PreferencesSettings, TransientFlagIsNeitherLoadedNorStored) {
  Stores s;
  CPreferences p = s.Load();
  EXPECT_EQ(p.KeepTransytInitialSettingsForNow, 0);
  // The flag is set before saving, so the search for its key covers the case where there is
  // something to store.
  p.KeepTransytInitialSettingsForNow = 1;
  s.Save(p);
  for (const auto& [path, value] : s.user.Values())
    EXPECT_EQ(path.find("ForNow"), std::string::npos) << path;
}

// Each of the seven machine values reports its own failure, and loading carries on with defaults.
// Denied access gives Code 1 and leaves out the error number 13, while another failure gives Code
// 2 with its number. A missing section is not a failure and reports nothing.
TEST(PreferencesSettings, MachineReadFailuresAreReportedAndLeaveDefaults) {
  {
    Stores s;
    s.machine.Write("Kelvor/Transyt", "TranVersion", "1");
    s.machine.failOpenForRead = {SettingsStatus::AccessDenied, 13};
    const CPreferences p = s.Load();
    // The store holds 1, so getting 2 shows that the default was kept.
    EXPECT_EQ(p.TranVersion, 2);
    ASSERT_EQ(s.messages.size(), 7u);  // once per machine value
    EXPECT_EQ(s.messages[0],
              "An error occurred while attempting to read from the Windows Registry. Code 1\n"
              "You do not have permissions to read a required Registry Key");
  }
  {
    Stores s;
    s.machine.failOpenForRead = {SettingsStatus::Failed, 5};
    s.Load();
    ASSERT_EQ(s.messages.size(), 7u);
    EXPECT_EQ(s.messages[6],
              "An error occurred while attempting to read from the Windows Registry. Code 2\n"
              "Error 5");
  }
  {
    Stores s;  // a machine without the section at all: silent defaults
    const CPreferences p = s.Load();
    EXPECT_TRUE(s.messages.empty());
    EXPECT_EQ(p.TranV12Dir, expected::kProgramFolder);
  }
}

// The code in the message tells where the write broke down: 4 for opening without permission, 5
// for another failure to open, 3 for a failure in the write itself. An empty result in a case
// means that step succeeds.
TEST(PreferencesSettings, MachineWriteFailuresAreReportedWithTheirCodes) {
  struct Case {
    kelvor::SettingsResult openFailure, writeFailure;
    const char* message;
  } cases[] = {
      {{SettingsStatus::AccessDenied, 13}, {},
       "An error occurred while attempting to write to he Windows Registry. Code 4\n"
       "You do not have permissions to write a required Registry Key."},
      {{SettingsStatus::Failed, 30}, {},
       "An error occurred while attempting to write to the Windows Registry. Code 5\nError 30"},
      {{}, {SettingsStatus::Failed, 28},
       "An error occurred while attempting to write to the Windows Registry. Code 3\nError 28"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Stores s;
    s.machine.failOpenForWrite = c.openFailure;
    s.machine.failWrite = c.writeFailure;
    s.Save(CPreferences());
    // A failure does not end the save: each of the seven machine values is still tried and
    // reported.
    ASSERT_EQ(s.messages.size(), 7u);
    EXPECT_EQ(s.messages.front(), c.message);
    EXPECT_TRUE(s.machine.Values().empty());
    EXPECT_FALSE(s.user.Values().empty());  // the user's settings are still saved
  }
}

TEST(PreferencesSettings, FailedFlushOfTheUserStoreIsReported) {
  Stores s;
  // The values themselves are accepted and the failure comes at the flush, so there is one message
  // for the whole store. It uses the same Code 3 as a failed write.
  s.user.failFlush = {SettingsStatus::Failed, 28};
  s.Save(CPreferences());
  ASSERT_EQ(s.messages.size(), 1u);
  EXPECT_EQ(s.messages[0],
            "An error occurred while attempting to write to the Windows Registry. Code 3\nError 28");
}

// The path is cut after its last slash and the folder keeps that slash. Without a slash both parts
// end up empty, name included. With a trailing slash, as in "/t/", the name is empty.
TEST(PreferencesSettings, ExecutablePathSplitsIntoFolderAndName) {
  CPreferences p;
  p.SetTranV12ExecutablePath("/opt/T12/Transyt.exe");
  EXPECT_EQ(p.TranV12Dir, "/opt/T12/");
  EXPECT_EQ(p.TranV12ExeName, "Transyt.exe");
  p.SetTranV10ExecutablePath("Transyt.exe");
  EXPECT_EQ(p.TranV10Dir, "");
  EXPECT_EQ(p.TranV10ExeName, "");
  p.SetTranV11ExecutablePath("/t/");
  EXPECT_EQ(p.TranV11Dir, "/t/");
  EXPECT_EQ(p.TranV11ExeName, "");
}

// Format 1002 is stored with its name and positions, while the built-in format 3 stores only that
// it is selected. A save replaces the whole set, so entries for formats not passed in, such as
// 7777, disappear.
TEST(LinkDisplayFormatSettings, UserFormatsRoundTripAndBuiltInOnesStoreOnlySelection) {
  CMemorySettingsStore store;
  store.Write("LinkDisplayFormats/7777", "Name", "stale");  // removed by the save
  CStoredLinkTextFormat builtIn;
  builtIn.id = 3;
  builtIn.selected = true;
  CStoredLinkTextFormat user;
  user.id = 1002;
  user.name = "Flows, delays";
  user.link = {1, 2, 3, 4, 5, 6};
  user.connector = {7, 8, 9, 10, 11, 12};
  SaveLinkDisplayFormats(store, {user, builtIn});

  EXPECT_FALSE(store.Has("LinkDisplayFormats/7777", "Name"));
  EXPECT_TRUE(store.Has("LinkDisplayFormats/3", "Selected"));
  EXPECT_FALSE(store.Has("LinkDisplayFormats/3", "Name"));
  EXPECT_EQ(store.ReadString("LinkDisplayFormats/1002", "LinkBelowCentre"), "6");

  const auto loaded = LoadLinkDisplayFormats(store);
  ASSERT_EQ(loaded.size(), 2u);
  // Formats are matched by id, so the test does not depend on the order in which they load.
  const auto& u = loaded[0].id == 1002 ? loaded[0] : loaded[1];
  const auto& b = loaded[0].id == 1002 ? loaded[1] : loaded[0];
  EXPECT_EQ(u.name, "Flows, delays");
  EXPECT_EQ(u.link, user.link);
  EXPECT_EQ(u.connector, user.connector);
  EXPECT_FALSE(u.selected);
  EXPECT_EQ(b.id, 3);
  EXPECT_TRUE(b.selected);
}

// A stored name is enough for a format to load. Missing link positions read as 0 and missing
// connector positions as 5.
TEST(LinkDisplayFormatSettings, MissingPositionsReadAsTheirDefaults) {
  CMemorySettingsStore store;
  store.Write("LinkDisplayFormats/1005", "Name", "bare");
  const auto loaded = LoadLinkDisplayFormats(store);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].link, (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(loaded[0].connector, (std::array<int, 6>{5, 5, 5, 5, 5, 5}));
}
