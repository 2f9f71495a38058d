#pragma once
// Notices about newer versions of the program, read from a small card file that an
// administrator places on a shared drive. Nothing is fetched from a network: the notice
// location is a local path or a file: URL; any other scheme counts as unreachable.
//
// The notice file (Windows-1252 lines, five-column tag, five-column numbers unless stated):
//   UPSCM  6-10 schema (1)
//   APPLH  6-10 number n of applicability blocks that follow
//   APPLY  6-10 product code; 11-30 lowest version (major, minor, build, revision);
//          31-50 highest version; 51-55 audience A; 56-60 audience B
//   UPDID  6-15 update id
//   LATVR  6-25 latest version
//   MSGHD  6-10 number m of TEXT cards; 11- the caption
//   TEXT   6- a piece of the text; the not-sign stands for a line break
// Each APPLY card is followed directly by its notice (UPDID, LATVR, MSGHD, m TEXT cards).
#include <array>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

class CCardFields;
class CCardStream;
class CPreferences;

// Four-part program version: major, minor, build, revision.
using CProgramVersion = std::array<int, 4>;

// What a notice is matched against: the program's product code and version.
struct CUpdateNoticeVersionSource {
  int productCode = 3;
  CProgramVersion version{};
};

struct CUpdateNotice {
  int updateId = 0;
  CProgramVersion latestVersion{};
  std::string header;  // the caption of the notice dialog (UTF-8)
  std::string text;    // the notice, lines separated by '\n' (UTF-8)
};

// True when the APPLY card addresses this program and version.
bool UpdateNoticeApplies(const CCardFields& apply, const CUpdateNoticeVersionSource& program);
// The first notice addressed to the program; none when the file holds no schema-1 notice
// list, no applying block, or an incomplete notice.
std::optional<CUpdateNotice> ReadUpdateNotice(CCardStream& cards,
                                              const CUpdateNoticeVersionSource& program);

// Reading the notice file from its location.
struct CUpdateNoticeFile {
  static constexpr std::size_t kMaxBytes = 64 * 1024;
  // False when the location cannot be reached: another scheme than file:, a file: URL of
  // another host, a folder that does not exist or cannot be read.
  bool reached = false;
  // The file's bytes; empty when there is no notice file in the folder, or when it is not a
  // regular file or larger than kMaxBytes (no notice either way).
  std::string bytes;
};
CUpdateNoticeFile ReadUpdateNoticeFile(const std::string& location);
// The local path of a location: the path itself, or the path of a file: URL (local host,
// percent escapes decoded); none for anything else.
std::optional<std::string> UpdateNoticeLocalPath(const std::string& location);

// Check frequencies, as the options page lists them.
enum EUpdateCheckFrequency {
  kCheckNever = 0,
  kCheckAtStartup = 1,
  kCheckDaily = 2,
  kCheckWeekly = 3,
  kCheckMonthly = 4,
};
// Seconds between scheduled checks: 0, 0, 86400, 604800, 2592000; 0 for other values.
long NotificationPeriodSeconds(int frequency);

// The stored next check time: twelve digits "%d%m%y%H%M%S" of local time.
inline constexpr const char* kNotificationTimeNotSet = "010100000000";
std::string FormatNotificationTime(std::time_t time);
// Exactly twelve digits give a local time; anything else is "not set".
std::optional<std::time_t> ParseNotificationTime(const std::string& text);

// What the check shows; the program shows real dialogs, tests record.
class CUpdateNotificationPrompts {
public:
  virtual ~CUpdateNotificationPrompts() = default;
  // The "Announcement" dialog: caption and text, shown as plain text.
  virtual void ShowNotice(const std::string& header, const std::string& text) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  // The first-start question whether to check automatically; true for Yes.
  virtual bool AskAutomaticCheck() = 0;
};

// The update check: on demand or on the schedule at start-up. Without a notice location
// the program never checks and never asks.
class CUpdateNotificationChecker {
public:
  static constexpr const char* kNoUpdates = "There are no program updates available.";
  static constexpr const char* kUnableToConnect =
      "An attempt was made to check for program updates, but it was unable to connect to the "
      "Dravemoor server.";

  // Shows the first notice for the program; true when one was shown. interactive: the menu
  // command (which also says when there is none); false: the scheduled check.
  bool CheckNow(const CUpdateNoticeVersionSource& program, bool interactive,
                CUpdateNotificationPrompts& prompts);
  // The scheduled check at start-up, with the first-start question.
  void StartupCheck(const CUpdateNoticeVersionSource& program, CUpdateNotificationPrompts& prompts);
  // Next check time = now + the period of the current frequency.
  void ScheduleNextCheck();

  // The three stored values, from and into the settings object (m_preferences); Save then
  // makes them permanent at once through m_persist when it is set.
  void Load(const CPreferences& prefs);
  void Save();
  bool IsConfigured() const { return !m_url.empty(); }

  std::string m_url;
  std::optional<std::time_t> m_nextCheckTime;
  int m_frequency = kCheckNever;
  const int m_productCode = 3;
  // The last notice found.
  int m_updateId = 0;
  CProgramVersion m_latestVersion{};
  std::string m_header;
  std::string m_text;

  // The settings object the schedule is saved into, and how it is made permanent.
  CPreferences* m_preferences = nullptr;
  std::function<void()> m_persist;
  std::function<std::time_t()> m_clock = [] { return std::time(nullptr); };
};
