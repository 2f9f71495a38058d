#include "cards/update_notice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <stdexcept>

#include "cards/card.h"
#include "cards/card_stream.h"
#include "model/preferences.h"
#include "platform/text_encoding.h"

namespace {

// The five-column tag of a stored line; short lines are padded with blanks, so a "TEXT"
// card whose trailing blank an editor removed still reads as one.
std::string Tag(const std::string& record) {
  std::string tag = record.substr(0, 5);
  tag.resize(5, ' ');
  return tag;
}

CProgramVersion Version(const CCardFields& card, int column) {
  CProgramVersion v{};
  for (int i = 0; i < 4; ++i) v[i] = card.Int(column + 5 * i, 5);
  return v;
}

// The notice that follows an applying APPLY card; none when a card is missing or misplaced.
std::optional<CUpdateNotice> ReadNotice(CCardStream& cards) {
  CUpdateNotice notice;
  std::string record;
  if (!cards.ReadRecord(record) || Tag(record) != "UPDID") return std::nullopt;
  notice.updateId = CCardFields(record).Int(6, 10);
  if (!cards.ReadRecord(record) || Tag(record) != "LATVR") return std::nullopt;
  notice.latestVersion = Version(CCardFields(record), 6);
  if (!cards.ReadRecord(record) || Tag(record) != "MSGHD") return std::nullopt;
  const CCardFields header(record);
  const int textCards = header.Int(6, 5);
  notice.header = header.Text(11);
  std::string text;  // stored bytes
  for (int i = 0; i < textCards; ++i) {
    if (!cards.ReadRecord(record) || Tag(record) != "TEXT ") return std::nullopt;
    text += CCardFields(record).StoredText(6);
  }
  // The not-sign (0xAC in Windows-1252) stands for a line break.
  for (char& c : text)
    if (static_cast<unsigned char>(c) == 0xAC) c = '\n';
  notice.text = kelvor::Cp1252ToUtf8(text);
  return notice;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (std::size_t i = 0; prefix[i]; ++i)
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool IsFolder(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool UpdateNoticeApplies(const CCardFields& apply, const CUpdateNoticeVersionSource& program) {
  if (apply.Int(6, 5) != program.productCode) return false;
  // Versions compare part by part, major first.
  if (program.version < Version(apply, 11)) return false;
  if (program.version > Version(apply, 31)) return false;
  // The audience fields are read as the notice format defines them: A excludes 0, B excludes 1.
  const int audienceA = apply.Int(51, 5);
  const int audienceB = apply.Int(56, 5);
  return (audienceA < 0 || audienceA != 0) && (audienceB < 0 || audienceB != 1);
}

std::optional<CUpdateNotice> ReadUpdateNotice(CCardStream& cards,
                                              const CUpdateNoticeVersionSource& program) {
  std::string record;
  // Lines before the list, and lists of other schemas, are passed over.
  do {
    if (!cards.ReadRecord(record)) return std::nullopt;
  } while (Tag(record) != "UPSCM" || CCardFields(record).Int(6, 5) != 1);

  if (!cards.ReadRecord(record) || Tag(record) != "APPLH") return std::nullopt;
  const int blocks = CCardFields(record).Int(6, 5);
  // Lines between APPLY cards (the notices of blocks that do not apply) are passed over.
  for (int examined = 0; examined < blocks;) {
    if (!cards.ReadRecord(record)) return std::nullopt;
    if (Tag(record) != "APPLY") continue;
    ++examined;
    if (UpdateNoticeApplies(CCardFields(record), program)) return ReadNotice(cards);
  }
  return std::nullopt;
}

std::optional<std::string> UpdateNoticeLocalPath(const std::string& location) {
  if (location.starts_with('/')) return location;
  if (!StartsWithNoCase(location, "file:")) return std::nullopt;
  std::string rest = location.substr(5);
  if (rest.starts_with("//")) {
    const std::size_t slash = rest.find('/', 2);
    const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    // Only this machine: a notice on another host would need the network.
    const bool local = host.empty() || (host.size() == 9 && StartsWithNoCase(host, "localhost"));
    if (!local || slash == std::string::npos) return std::nullopt;
    rest = rest.substr(slash);
  }
  if (!rest.starts_with('/')) return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && HexDigit(rest[i + 1]) >= 0 && HexDigit(rest[i + 2]) >= 0) {
      path += static_cast<char>(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

CUpdateNoticeFile ReadUpdateNoticeFile(const std::string& location) {
  CUpdateNoticeFile result;
  const std::optional<std::string> path = UpdateNoticeLocalPath(location);
  if (!path) return result;
  const std::string folder = path->substr(0, path->rfind('/') + 1);
  if (!IsFolder(folder)) return result;  // the shared drive is not there

  // Non-blocking, so that a pipe or device put in the file's place cannot stall start-up.
  const int fd = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result.reached = errno == ENOENT;  // no notice has been published
    return result;
  }
  result.reached = true;
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::size_t>(st.st_size) <= CUpdateNoticeFile::kMaxBytes) {
    std::string bytes(CUpdateNoticeFile::kMaxBytes + 1, '\0');
    std::size_t used = 0;
    for (;;) {
      const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      used += static_cast<std::size_t>(n);
      if (used == bytes.size()) break;
    }
    // A file that grew past the limit while being read is no notice either.
    if (used <= CUpdateNoticeFile::kMaxBytes) {
      bytes.resize(used);
      result.bytes = std::move(bytes);
    }
  }
  ::close(fd);
  return result;
}

long NotificationPeriodSeconds(int frequency) {
  switch (frequency) {
    case kCheckDaily: return 86400;
    case kCheckWeekly: return 604800;
    case kCheckMonthly: return 2592000;
    default: return 0;  // at every start, or off
  }
}

std::string FormatNotificationTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char buffer[16];
  const std::size_t n = std::strftime(buffer, sizeof buffer, "%d%m%y%H%M%S", &local);
  return std::string(buffer, n);
}

std::optional<std::time_t> ParseNotificationTime(const std::string& text) {
  if (text.size() != 12) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  auto two = [&](int at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  std::tm local{};
  local.tm_mday = two(0);
  local.tm_mon = two(2) - 1;
  local.tm_year = 2000 + two(4) - 1900;
  local.tm_hour = two(6);
  local.tm_min = two(8);
  local.tm_sec = two(10);
  local.tm_isdst = -1;
  const std::time_t time = std::mktime(&local);
  if (time == static_cast<std::time_t>(-1)) return std::nullopt;
  return time;
}

bool CUpdateNotificationChecker::CheckNow(const CUpdateNoticeVersionSource& program, bool interactive,
                                          CUpdateNotificationPrompts& prompts) {
  int step = 1;
  try {
    step = 2;
    m_updateId = 0;
    m_latestVersion = {};
    m_header.clear();
    m_text.clear();
    step = 3;
    const CUpdateNoticeFile file = ReadUpdateNoticeFile(m_url);
    std::optional<CUpdateNotice> notice;
    if (file.reached) {
      step = 6;
      CCardStreamMemory cards(file.bytes);
      notice = ReadUpdateNotice(cards, program);
    }
    step = 7;
    if (notice) {
      step = 9;
      m_updateId = notice->updateId;
      m_latestVersion = notice->latestVersion;
      m_header = notice->header;
      m_text = notice->text;
      prompts.ShowNotice(m_header, m_text);
      step = 10;
    } else if (file.reached) {
      step = 11;
      if (interactive) prompts.ShowMessage(kNoUpdates);
    } else {
      step = 12;
      prompts.ShowMessage(kUnableToConnect);
    }
    step = 13;
    return notice.has_value();
  } catch (const std::exception&) {
    prompts.ShowMessage(
        "An attempt was made to check for program updates from the Dravemoor website, but this "
        "failed.  Error Code 01-" +
        std::to_string(step) + ".");
    return false;
  }
}

void CUpdateNotificationChecker::StartupCheck(const CUpdateNoticeVersionSource& program,
                                              CUpdateNotificationPrompts& prompts) {
  // Without a notice location there is nothing to check and nothing to ask.
  if (!IsConfigured()) return;
  int frequency = m_frequency;
  try {
    const std::time_t now = m_clock();
    if (!m_nextCheckTime) {
      m_frequency = prompts.AskAutomaticCheck() ? kCheckMonthly : kCheckNever;
      ScheduleNextCheck();
      frequency = m_frequency;
    }
    if (m_frequency != kCheckNever && now >= *m_nextCheckTime) {
      // Stored as off while the check runs, so that a check that never returns is not
      // started again at the next start.
      m_frequency = kCheckNever;
      Save();
      CheckNow(program, false, prompts);
      m_frequency = frequency;
      ScheduleNextCheck();
    }
  } catch (const std::exception&) {
    prompts.ShowMessage(
        "An attempt was made to check for program updates from the Dravemoor website, but this "
        "failed.  Error Code 02.");
  }
  m_frequency = frequency;
  Save();
}

void CUpdateNotificationChecker::ScheduleNextCheck() {
  m_nextCheckTime = m_clock() + NotificationPeriodSeconds(m_frequency);
}

void CUpdateNotificationChecker::Load(const CPreferences& prefs) {
  m_url = prefs.UpdateNotificationURL;
  m_nextCheckTime = ParseNotificationTime(prefs.NextNotificationTime);
  m_frequency = prefs.NotificationFrequency;
}

void CUpdateNotificationChecker::Save() {
  if (m_preferences) {
    m_preferences->UpdateNotificationURL = m_url;
    m_preferences->NextNotificationTime =
        m_nextCheckTime ? FormatNotificationTime(*m_nextCheckTime) : kNotificationTimeNotSet;
    m_preferences->NotificationFrequency = m_frequency;
  }
  if (m_persist) m_persist();
}
