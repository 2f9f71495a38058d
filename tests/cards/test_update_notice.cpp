/*
 * Tests the update notice from its stored card lines to what the user is shown: picking the first
 * block that applies to a program, resolving the file's location, reading it within a size limit
 * and running scheduled checks. Small helpers build the lines, and Read parses them from memory.
 * The checker tests run on CheckerFixture, whose settings, clock and saved copies the test
 * controls, while FakeUpdatePrompts plays the user. For a start-up check the order matters: the
 * settings are filled, Load hands them to the checker, then StartupCheck decides whether to ask,
 * check and save.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include "cards/card.h"
#include "cards/card_stream.h"
#include "cards/update_notice.h"
#include "model/preferences.h"

namespace {

namespace fs = std::filesystem;

// Right-aligns each value in five columns. The width is a minimum, so a value of six characters
// would push the later fields along; callers keep within five. The buffer holds the longest 32-bit
// int, 11 characters and the terminator.
std::string Fields(std::initializer_list<int> values) {
  std::string s;
  char buffer[16];
  for (int v : values) {
    std::snprintf(buffer, sizeof buffer, "%5d", v);
    s += buffer;
  }
  return s;
}

// Eleven fields follow the tag: the product, four parts of the lowest version, four of the
// highest, then the audience fields A and B. The default of -1 for both excludes nobody.
std::string Apply(int product, CProgramVersion low, CProgramVersion high, int a = -1, int b = -1) {
  return "APPLY" + Fields({product, low[0], low[1], low[2], low[3], high[0], high[1], high[2], high[3], a, b});
}

// A notice block: UPDID, LATVR, MSGHD and the TEXT cards (stored bytes).
std::vector<std::string> Notice(int id, const std::string& header, std::vector<std::string> texts) {
  // The update id takes ten columns, unlike the five-column numbers made by Fields.
  char updid[16];
  std::snprintf(updid, sizeof updid, "%10d", id);
  std::vector<std::string> lines{"UPDID" + std::string(updid), "LATVR" + Fields({2, 5, 0, 0}),
                                 "MSGHD" + Fields({int(texts.size())}) + header};
  // TEXT is four letters, so a blank fills the tag to five columns. The text begins right after
  // it, and a leading blank of its own is kept as content.
  for (const auto& t : texts) lines.push_back("TEXT " + t);
  return lines;
}

// Ends each line with CR LF, the last one included. An empty list gives an empty string, which
// serves as the empty file.
std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

const CUpdateNoticeVersionSource kProgram{3, {2, 4, 5, 0}};

// Gives no value when the cards hold no complete notice that applies to the program.
std::optional<CUpdateNotice> Read(const std::string& bytes, const CUpdateNoticeVersionSource& program = kProgram) {
  CCardStreamMemory cards(bytes);
  return ReadUpdateNotice(cards, program);
}

// A complete file with a single block, so the APPLY line passed in alone decides whether there is
// a notice. Later tests look for its id 7, its header and its text.
std::string OneBlock(const std::string& apply) {
  std::vector<std::string> lines{"UPSCM    1", "APPLH    1", apply};
  for (auto& l : Notice(7, "Kelvor 2.5", {"A newer version is available."})) lines.push_back(l);
  return Join(lines);
}

// Records what would be shown instead of showing it. The question counter lets a test tell "not
// asked" from "answered no", which the return value alone could not.
class FakeUpdatePrompts : public CUpdateNotificationPrompts {
public:
  void ShowNotice(const std::string& header, const std::string& text) override {
    notices.push_back({header, text});
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskAutomaticCheck() override {
    ++questions;
    // Calling front or pop_front on an empty deque is undefined, so both are guarded. With no
    // answer queued the reply is no.
    bool a = answers.empty() ? false : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
  std::vector<std::pair<std::string, std::string>> notices;
  std::vector<std::string> messages;
  int questions = 0;
  std::deque<bool> answers;
};

class NoticeFolder {
public:
  NoticeFolder() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/kelvor-notice-XXXXXX";
    folder_ = ::mkdtemp(pattern);
  }
  // Removes the whole tree, including the subfolder and the pipe that one test makes inside it.
  ~NoticeFolder() { fs::remove_all(folder_); }
  // Builds the path without creating anything, so it also serves for files that must be missing.
  std::string File(const std::string& name = "updatenotifier.txt") const { return (folder_ / name).string(); }
  std::string Write(const std::string& bytes, const std::string& name = "updatenotifier.txt") const {
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before its path is returned, so a reader sees all the bytes.
    std::ofstream(File(name), std::ios::binary) << bytes;
    return File(name);
  }

private:
  fs::path folder_;
};

// A checker on a fixed clock that saves into its own settings object.
struct CheckerFixture {
  CPreferences prefs;
  CUpdateNotificationChecker checker;
  FakeUpdatePrompts prompts;
  // Time stands still unless a test changes this member; the checker's clock reads it at each
  // call.
  std::time_t now = 1800000000;
  std::vector<CPreferences> persisted;  // the settings each time they were made permanent
  CheckerFixture() {
    // The checker keeps a pointer to this object's settings, and both lambdas capture this. A
    // copied or moved fixture would still use the original's members, so build each one in place.
    checker.m_preferences = &prefs;
    checker.m_clock = [this] { return now; };
    checker.m_persist = [this] { persisted.push_back(prefs); };
  }
};

}  // namespace

TEST(UpdateNotice, VersionBoundsCompareEachPartInTurn) {
  struct Case {
    int product;
    CProgramVersion low, high;
    bool applies;
  } cases[] = {
      {3, {2, 0, 0, 0}, {2, 4, 4, 9}, false},    // 2.4.5.0 is above the highest version
      {3, {2, 4, 5, 0}, {2, 4, 5, 0}, true},     // exactly this version
      {3, {2, 4, 5, 1}, {2, 9, 0, 0}, false},    // below the lowest by the revision
      {3, {2, 4, 4, 99}, {3, 0, 0, 0}, true},    // parts compare as numbers, not digits
      {3, {2, 10, 0, 0}, {2, 20, 0, 0}, false},  // minor 4 is below minor 10
      {4, {0, 0, 0, 0}, {9, 9, 9, 9}, false},    // another program's notice
  };
  for (const Case& c : cases) {
    const std::string apply = Apply(c.product, c.low, c.high);
    EXPECT_EQ(UpdateNoticeApplies(CCardFields(apply), kProgram), c.applies) << apply;
    EXPECT_EQ(Read(OneBlock(apply)).has_value(), c.applies) << apply;
  }
}

TEST(UpdateNotice, AudienceFieldsAExcludeZeroAndBExcludeOne) {
  struct Case {
    int a, b;
    bool applies;
  } cases[] = {{0, -1, false}, {-1, -1, true}, {1, -1, true}, {5, 0, true}, {-1, 1, false}, {1, 2, true}};
  for (const Case& c : cases) {
    const std::string apply = Apply(3, {2, 0, 0, 0}, {2, 9, 9, 9}, c.a, c.b);
    EXPECT_EQ(UpdateNoticeApplies(CCardFields(apply), kProgram), c.applies) << "A " << c.a << " B " << c.b;
  }
}

TEST(UpdateNotice, TheFirstApplyingBlockIsReadPastOtherSchemasAndOtherBlocks) {
  std::vector<std::string> lines{"Notices for Dravemoor programs", "UPSCM    2", "APPLH    1",
                                 Apply(3, {0, 0, 0, 0}, {9, 9, 9, 9}), "UPSCM    1", "APPLH    3",
                                 Apply(3, {2, 0, 0, 0}, {2, 4, 4, 9})};
  for (auto& l : Notice(11, "Old notice", {"for older versions"})) lines.push_back(l);
  lines.push_back(Apply(3, {2, 4, 0, 0}, {2, 4, 9, 9}));
  for (auto& l : Notice(12, "Kelvor 2.5 \xA3 release", {"Line one\xACLine two", " and more"})) lines.push_back(l);
  // This block would match as well, but notice 12 comes first in the file and ends the search.
  lines.push_back(Apply(3, {0, 0, 0, 0}, {9, 9, 9, 9}));
  for (auto& l : Notice(13, "Later notice", {"never read"})) lines.push_back(l);

  const auto notice = Read(Join(lines));
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->updateId, 12);
  EXPECT_EQ(notice->latestVersion, (CProgramVersion{2, 5, 0, 0}));
  // The header is stored with the single Windows-1252 byte A3 and comes back as UTF-8.
  EXPECT_EQ(notice->header, "Kelvor 2.5 \u00A3 release");
  // The not-sign breaks the line; the TEXT pieces join without separators.
  EXPECT_EQ(notice->text, "Line one\nLine two and more");
}

TEST(UpdateNotice, IncompleteOrMisplacedCardsGiveNoNotice) {
  const std::string apply = Apply(3, {2, 0, 0, 0}, {2, 9, 9, 9});
  // Indexes 0 to 4 are UPDID, LATVR, MSGHD announcing two texts, and the two TEXT cards. The cases
  // below leave out or swap these by index.
  const auto notice = Notice(1, "Header", {"one", "two"});
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  } cases[] = {
      {"no schema-1 list", {"UPSCM    2", "APPLH    1", apply, notice[0], notice[1], notice[2], notice[3], notice[4]}},
      {"no APPLH after UPSCM", {"UPSCM    1", apply, notice[0], notice[1], notice[2], notice[3], notice[4]}},
      {"APPLH counts only APPLY cards",
       {"UPSCM    1", "APPLH    1", Apply(4, {0, 0, 0, 0}, {9, 9, 9, 9}), apply, notice[0], notice[1],
        notice[2], notice[3], notice[4]}},
      {"APPLH 0", {"UPSCM    1", "APPLH    0", apply, notice[0], notice[1], notice[2], notice[3], notice[4]}},
      {"fewer TEXT cards than MSGHD says", {"UPSCM    1", "APPLH    1", apply, notice[0], notice[1], notice[2], notice[3]}},
      {"LATVR before UPDID", {"UPSCM    1", "APPLH    1", apply, notice[1], notice[0], notice[2], notice[3], notice[4]}},
      {"APPLY without its notice", {"UPSCM    1", "APPLH    1", apply}},
      {"empty file", {}},
  };
  // In the APPLH 1 case with two APPLY cards, the one counted is for product 4. The matching card
  // after it lies beyond the count and must not be used.
  for (const Case& c : cases) EXPECT_FALSE(Read(Join(c.lines)).has_value()) << c.what;
}

TEST(UpdateNotice, LocationsAreLocalPathsOrFileUrlsOnly) {
  struct Case {
    const char* location;
    std::optional<std::string> path;
  } cases[] = {
      {"/srv/notices/kelvor.txt", "/srv/notices/kelvor.txt"},
      {"file:///srv/shared%20drive/kelvor.txt", "/srv/shared drive/kelvor.txt"},
      {"FILE://localhost/srv/kelvor.txt", "/srv/kelvor.txt"},
      {"file:/srv/kelvor.txt", "/srv/kelvor.txt"},
      {"file://fileserver/srv/kelvor.txt", std::nullopt},
      {"http://updates.example/updatenotifer/updatenotifier.txt", std::nullopt},
      {"https://updates.example/n.txt", std::nullopt},
      {"notices/kelvor.txt", std::nullopt},
      {"file:///srv/a%00b", std::nullopt},
  };
  // An empty optional means the location is refused. Accepted URLs have no host or localhost, the
  // scheme may be in capitals, and %20 is decoded. A decoded %00 is refused, since a zero byte
  // would end the path early in C calls.
  for (const Case& c : cases) EXPECT_EQ(UpdateNoticeLocalPath(c.location), c.path) << c.location;
}

TEST(UpdateNotice, CheckNowSaysWhatItFoundOnlyWhenAskedButAlwaysWhenUnreachable) {
  NoticeFolder folder;
  struct Case {
    const char* what;
    std::string url;
    bool interactive;
    std::vector<std::string> messages;
  } cases[] = {
      {"no notice file, menu", folder.File(), true, {CUpdateNotificationChecker::kNoUpdates}},
      {"no notice file, schedule", folder.File(), false, {}},
      {"missing folder, menu", folder.File("gone/notice.txt"), true, {CUpdateNotificationChecker::kUnableToConnect}},
      {"missing folder, schedule", folder.File("gone/notice.txt"), false, {CUpdateNotificationChecker::kUnableToConnect}},
      {"http location", "http://127.0.0.1:9/updatenotifier.txt", false, {CUpdateNotificationChecker::kUnableToConnect}},
  };
  // A missing file in an existing folder means there is no update, which is worth a message just
  // for a user who asked. A missing folder or a web address counts as unreachable and is reported
  // in both modes.
  for (const Case& c : cases) {
    CheckerFixture f;
    f.checker.m_url = c.url;
    EXPECT_FALSE(f.checker.CheckNow(kProgram, c.interactive, f.prompts)) << c.what;
    EXPECT_EQ(f.prompts.messages, c.messages) << c.what;
    EXPECT_TRUE(f.prompts.notices.empty());
  }
}

TEST(UpdateNotice, OversizedOrSpecialNoticeFilesAreNoNotice) {
  NoticeFolder folder;
  const std::string valid = OneBlock(Apply(3, {2, 0, 0, 0}, {2, 9, 9, 9}));
  // Starts with a valid notice but is longer than the limit by the length of that notice. A reader
  // that merely cut the file at the limit would still find the notice, and this test would fail.
  std::string padded = valid + std::string(CUpdateNoticeFile::kMaxBytes, ' ');
  folder.Write(padded, "big.txt");
  folder.Write(valid, "small.txt");
  fs::create_directory(folder.File("folder.txt"));
  // Nothing ever writes to this pipe, so an ordinary blocking open for reading would wait for ever
  // and hang the test.
  ASSERT_EQ(::mkfifo(folder.File("pipe.txt").c_str(), 0600), 0);

  EXPECT_EQ(ReadUpdateNoticeFile(folder.File("small.txt")).bytes, valid);
  for (const char* name : {"big.txt", "folder.txt", "pipe.txt"}) {
    const CUpdateNoticeFile file = ReadUpdateNoticeFile(folder.File(name));
    // Reached but empty is what separates these files from a missing folder: the user is told
    // there are no updates, not that the connection failed.
    EXPECT_TRUE(file.reached) << name;
    EXPECT_TRUE(file.bytes.empty()) << name;
    CheckerFixture f;
    f.checker.m_url = folder.File(name);
    EXPECT_FALSE(f.checker.CheckNow(kProgram, true, f.prompts));
    EXPECT_EQ(f.prompts.messages, std::vector<std::string>{CUpdateNotificationChecker::kNoUpdates}) << name;
  }
  CheckerFixture f;
  // The path starts with a slash, so the result has three slashes and an empty host, one of the
  // accepted forms.
  f.checker.m_url = "file://" + folder.File("small.txt");
  EXPECT_TRUE(f.checker.CheckNow(kProgram, true, f.prompts));
  ASSERT_EQ(f.prompts.notices.size(), 1u);
  EXPECT_EQ(f.prompts.notices[0].first, "Kelvor 2.5");
  EXPECT_EQ(f.checker.m_updateId, 7);
}

TEST(UpdateNotice, FrequenciesScheduleTheNextCheckAndStoreTwelveDigits) {
  // A day is 86400 seconds, a week 7 x 86400 = 604800 and a month a fixed 30 x 86400 = 2592000.
  // Frequencies 0 and 1 and the values outside the range give no period.
  const std::pair<int, long> periods[] = {{0, 0}, {1, 0}, {2, 86400}, {3, 604800}, {4, 2592000}, {7, 0}, {-1, 0}};
  for (auto [frequency, seconds] : periods) EXPECT_EQ(NotificationPeriodSeconds(frequency), seconds) << frequency;

  CheckerFixture f;
  f.checker.m_frequency = kCheckWeekly;
  f.checker.ScheduleNextCheck();
  ASSERT_TRUE(f.checker.m_nextCheckTime);
  EXPECT_EQ(*f.checker.m_nextCheckTime - f.now, 604800);
  f.checker.Save();
  const std::string stored = f.prefs.NextNotificationTime;
  EXPECT_EQ(stored.size(), 12u);
  EXPECT_EQ(stored.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(f.prefs.NotificationFrequency, 3);
  // The stored text must give back the same second, or the schedule would drift with each save and
  // load.
  EXPECT_EQ(ParseNotificationTime(stored), f.checker.m_nextCheckTime);
  ASSERT_EQ(f.persisted.size(), 1u);

  // No time set is stored as the first second of 2000, which reads back as a time in the past.
  f.checker.m_nextCheckTime.reset();
  f.checker.Save();
  EXPECT_EQ(f.prefs.NextNotificationTime, kNotificationTimeNotSet);
  // tm_year counts from 1900, so 100 is the year 2000, and the month stays 0 for January. A
  // tm_isdst of -1 lets mktime work out daylight saving for local time.
  std::tm first{};
  first.tm_mday = 1;
  first.tm_year = 100;
  first.tm_isdst = -1;
  EXPECT_EQ(ParseNotificationTime(kNotificationTimeNotSet), std::mktime(&first));
  // Refused are an empty string, ten digits, fourteen digits, and twelve characters with a letter
  // O in place of a zero.
  for (const char* unset : {"", "0101000000", "01010000000000", "01O100000000"})
    EXPECT_FALSE(ParseNotificationTime(unset).has_value()) << unset;
}

TEST(UpdateNotice, FirstStartAsksOnceAndNoStoresFrequencyZeroDueNow) {
  NoticeFolder folder;
  CheckerFixture f;
  f.prefs.UpdateNotificationURL = folder.File();
  f.checker.Load(f.prefs);
  ASSERT_FALSE(f.checker.m_nextCheckTime);
  f.prompts.answers = {false};
  f.checker.StartupCheck(kProgram, f.prompts);
  EXPECT_EQ(f.prompts.questions, 1);
  EXPECT_EQ(f.prefs.NotificationFrequency, 0);
  // The current time is stored although checks are off. A time left unset is what triggers the
  // question, so without this the user would be asked at the next start again.
  EXPECT_EQ(f.prefs.NextNotificationTime, FormatNotificationTime(f.now));
  EXPECT_TRUE(f.prompts.messages.empty());

  // The next start reads the stored values and does not ask again, nor check.
  CheckerFixture next;
  // Copying the settings into a new fixture plays a restart of the program: nothing else carries
  // over from the first run.
  next.prefs = f.prefs;
  next.checker.Load(next.prefs);
  next.now = f.now + 3600;
  next.checker.StartupCheck(kProgram, next.prompts);
  EXPECT_EQ(next.prompts.questions, 0);
  EXPECT_TRUE(next.prompts.messages.empty());

  // Yes chooses monthly checks, the first one a month later.
  CheckerFixture yes;
  yes.prefs.UpdateNotificationURL = folder.File();
  yes.checker.Load(yes.prefs);
  yes.prompts.answers = {true};
  yes.checker.StartupCheck(kProgram, yes.prompts);
  EXPECT_EQ(yes.prefs.NotificationFrequency, 4);
  EXPECT_EQ(*yes.checker.m_nextCheckTime - yes.now, 2592000);
  EXPECT_TRUE(yes.prompts.messages.empty());
}

TEST(UpdateNotice, ADueCheckIsStoredAsOffWhileItRunsThenRescheduled) {
  NoticeFolder folder;
  CheckerFixture f;
  f.prefs.UpdateNotificationURL = folder.Write(OneBlock(Apply(3, {2, 0, 0, 0}, {2, 9, 9, 9})));
  // With a time in the past and a daily frequency the check is due at once, and since a time is
  // set no question is asked.
  f.prefs.NextNotificationTime = kNotificationTimeNotSet;  // long past
  f.prefs.NotificationFrequency = kCheckDaily;
  f.checker.Load(f.prefs);
  // Replaces the fixture's own function so that the moment of the first save can be examined as
  // well as its contents.
  f.checker.m_persist = [&] {
    f.persisted.push_back(f.prefs);
    // Saved before the notice is shown: a check that hangs is not repeated at the next start.
    if (f.persisted.size() == 1) {
      EXPECT_TRUE(f.prompts.notices.empty());
    }
  };
  f.checker.StartupCheck(kProgram, f.prompts);
  EXPECT_EQ(f.prompts.questions, 0);
  ASSERT_EQ(f.prompts.notices.size(), 1u);
  EXPECT_EQ(f.prompts.notices[0].second, "A newer version is available.");
  ASSERT_EQ(f.persisted.size(), 2u);
  // The first save holds frequency 0 and the second the daily frequency with the new time. A
  // program that ended between the two would therefore start next time with checks off.
  EXPECT_EQ(f.persisted[0].NotificationFrequency, 0);
  EXPECT_EQ(f.persisted[1].NotificationFrequency, kCheckDaily);
  EXPECT_EQ(f.persisted[1].NextNotificationTime, FormatNotificationTime(f.now + 86400));

  // Not yet due: nothing is shown, the schedule stays.
  f.prompts = {};
  f.now += 3600;
  f.checker.StartupCheck(kProgram, f.prompts);
  EXPECT_TRUE(f.prompts.notices.empty());
  // One hour has passed, so the next check is still 23 hours away. Taking the 3600 back off gives
  // the time set by the first check, which must not have moved.
  EXPECT_EQ(f.prefs.NextNotificationTime, FormatNotificationTime(f.now - 3600 + 86400));
}

TEST(UpdateNotice, WithoutALocationStartUpNeitherAsksNorChecksNorSaves) {
  CheckerFixture f;
  // This frequency would ask for a check at every start, so the missing location is what holds it
  // back.
  f.prefs.NotificationFrequency = kCheckAtStartup;
  f.checker.Load(f.prefs);
  f.checker.StartupCheck(kProgram, f.prompts);
  EXPECT_EQ(f.prompts.questions, 0);
  EXPECT_TRUE(f.prompts.messages.empty());
  EXPECT_TRUE(f.persisted.empty());
}

TEST(UpdateNotice, FailuresDuringACheckNameTheStepReached) {
  NoticeFolder folder;
  // Fails in one chosen prompt and otherwise records like its base. ShowMessage is left working,
  // because the failure itself is reported through it.
  struct ThrowingPrompts : FakeUpdatePrompts {
    bool throwOnNotice = false, throwOnQuestion = false;
    void ShowNotice(const std::string& h, const std::string& t) override {
      if (throwOnNotice) throw std::runtime_error("no display");
      FakeUpdatePrompts::ShowNotice(h, t);
    }
    bool AskAutomaticCheck() override {
      if (throwOnQuestion) throw std::runtime_error("no display");
      return FakeUpdatePrompts::AskAutomaticCheck();
    }
  };
  const std::string failed =
      "An attempt was made to check for program updates from the Dravemoor website, but this failed.  Error Code ";
  {
    CheckerFixture f;
    ThrowingPrompts prompts;
    prompts.throwOnNotice = true;
    f.checker.m_url = folder.Write(OneBlock(Apply(3, {2, 0, 0, 0}, {2, 9, 9, 9})));
    // The exception must not leave CheckNow: it becomes a return of false and one message, whose
    // code 01-9 marks a failure while showing the notice.
    EXPECT_FALSE(f.checker.CheckNow(kProgram, true, prompts));
    EXPECT_EQ(prompts.messages, std::vector<std::string>{failed + "01-9."});
  }
  // The first-start question fails: the frequency stays as it was and is saved.
  CheckerFixture f;
  ThrowingPrompts prompts;
  prompts.throwOnQuestion = true;
  f.prefs.UpdateNotificationURL = folder.File();
  // A frequency is set but no next time, so start-up still asks. The code 02 marks the failed
  // question, and weekly survives, whereas an answer of no would have stored 0.
  f.prefs.NotificationFrequency = kCheckWeekly;
  f.checker.Load(f.prefs);
  f.checker.StartupCheck(kProgram, prompts);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{failed + "02."});
  ASSERT_EQ(f.persisted.size(), 1u);
  EXPECT_EQ(f.persisted[0].NotificationFrequency, kCheckWeekly);
}
