/*
 * Drives the logger through its public fields and checks the text that comes out, either in a log
 * file or in a memory stream set as the sink. A test makes a temporary folder, points one or more
 * loggers at a path in it, writes entries and then splits the lines read back into fields. The
 * folder object is declared before the loggers, so it is destroyed after them. Besides the line
 * format, the tests cover level filtering, nesting depth, failed opens, a locked file and several
 * writers at once.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/logger.h"

namespace {

namespace fs = std::filesystem;

// Gives a test its own new folder, so entries from other tests or runs can't mix in. The log file
// itself is not created here, which lets a test check whether the logger made it.
class LoggerFile {
public:
  LoggerFile() {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal. The path built from the result keeps its own copy of the name after
    // the array is gone.
    char pattern[] = "/tmp/kelvor-logger-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    path_ = folder_ / "program.log";
  }
  ~LoggerFile() { fs::remove_all(folder_); }
  const fs::path& Path() const { return path_; }
  // Reads the file again on each call, so it shows what had been written by that moment. A missing
  // file gives an empty list, because the stream fails to open and the loop never runs.
  std::vector<std::string> Lines() const {
    std::ifstream in(path_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

private:
  fs::path folder_, path_;
};

// The fields of a written line: time, thread, [level], indentation and text.
struct Entry {
  std::string time, thread, level, rest;
};
// Takes a line without its newline. The level must be exactly 12 characters wide, and the thread
// field keeps its leading blanks so that tests can check its width. Indentation stays at the front
// of rest. A line of another form gives empty fields, which then fail the caller's comparison.
Entry Split(const std::string& line) {
  static const std::regex form(R"(^(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)\t( *\d+)\t\[(.{12})\]\t(.*)$)");
  std::smatch m;
  if (!std::regex_match(line, m, form)) return {};
  return {m[1], m[2], m[3], m[4]};
}

// Asks the kernel for its numeric thread id, the number the log lines are compared with;
// std::thread::id has no such numeric value to compare.
unsigned ThisThreadId() { return static_cast<unsigned>(::syscall(SYS_gettid)); }

// A logger writing every level to the file.
void LogTo(CLogger& log, const LoggerFile& file, int threshold = 7) {
  log.m_fileName = file.Path();
  log.m_enabled = true;
  log.m_threshold = threshold;
}

}  // namespace

TEST(Logger, ThresholdThreeWritesLevelsZeroToThreeWithTheirPaddedNames) {
  LoggerFile file;
  CLogger log;
  LogTo(log, file, 3);
  const char* const names[] = {"Always      ", "Error       ", "Warning     ", "Information ",
                               "Verbose     ", "DebugError  ", "DebugInfo   ", "DebugVerbose"};
  for (int level = 0; level <= 7; ++level) {
    EXPECT_EQ(log.Write(level, "entry " + std::to_string(level)), level <= 3) << level;
    EXPECT_EQ(CLogger::LevelName(level), names[level]);
  }
  const auto lines = file.Lines();
  ASSERT_EQ(lines.size(), 4u);
  for (int level = 0; level <= 3; ++level) {
    const Entry e = Split(lines[level]);
    EXPECT_EQ(e.level, names[level]) << lines[level];
    EXPECT_EQ(e.rest, "entry " + std::to_string(level));
    // The number is padded on the left to 11 characters; std::stoul skips those blanks.
    EXPECT_EQ(e.thread.size(), 11u);
    EXPECT_EQ(std::stoul(e.thread), ThisThreadId());
  }
  // A level outside the table has a padded name of its own rather than none.
  EXPECT_EQ(CLogger::LevelName(9), "Level 9     ");
}

TEST(Logger, EachLineCarriesTheIdOfTheThreadThatWroteIt) {
  LoggerFile file;
  CLogger log;
  LogTo(log, file);
  unsigned workerId = 0;
  std::thread worker([&] {
    workerId = ThisThreadId();
    log.Write(CLogger::Information, "from the worker");
  });
  // Joining first fixes the order of the two lines and makes the worker's plain workerId variable
  // readable here without a data race.
  worker.join();
  log.Write(CLogger::Information, "from the main thread");
  const auto lines = file.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::stoul(Split(lines[0]).thread), workerId);
  EXPECT_EQ(std::stoul(Split(lines[1]).thread), ThisThreadId());
  EXPECT_NE(workerId, ThisThreadId());
}

TEST(Logger, TwentyFiveNestedEntersIndentUpToTheFixedMarkerAndExitsUnwindToNone) {
  LoggerFile file;
  CLogger log;
  LogTo(log, file);
  // Enter raises the depth before it writes, so the first "in" already has one blank. Exit writes
  // first and lowers the depth afterwards, so the first "out" stands at depth 25. The two surplus
  // exits must leave the depth at 0, not below.
  for (int i = 0; i < 25; ++i) log.Enter(CLogger::Verbose, "in");
  for (int i = 0; i < 27; ++i) log.Exit(CLogger::Verbose, "out");
  EXPECT_EQ(log.Indent(), 0);
  log.Write(CLogger::Verbose, "after");

  const auto lines = file.Lines();
  ASSERT_EQ(lines.size(), 25u + 27u + 1u);
  // 17 blanks and three dots make 20 characters, the width of depth 20, so the text stays in the
  // same column from there on.
  const std::string marker = std::string(17, ' ') + "...";
  for (int i = 0; i < 25; ++i) {
    const int depth = i + 1;
    const std::string expected = (depth >= 20 ? marker : std::string(depth, ' ')) + "in";
    EXPECT_EQ(Split(lines[i]).rest, expected) << "enter " << depth;
  }
  for (int i = 0; i < 27; ++i) {
    // Exit 5 is at depth 20 and still has the marker, exit 6 has 19 blanks, exit 24 has one, and
    // exits 25 and 26 have none.
    const int depth = std::max(25 - i, 0);
    const std::string expected = (depth >= 20 ? marker : std::string(depth, ' ')) + "out";
    EXPECT_EQ(Split(lines[25 + i]).rest, expected) << "exit " << i;
  }
  EXPECT_EQ(Split(lines.back()).rest, "after");
}

TEST(Logger, ADisabledLoggerWritesNothingButASinkStillGetsItsLines) {
  LoggerFile file;
  CLogger log;
  log.m_fileName = file.Path();
  log.m_threshold = 7;
  // m_enabled is left at its default here, so even the highest threshold lets nothing through.
  for (int level = 0; level <= 7; ++level) EXPECT_FALSE(log.Write(level, "nothing"));
  EXPECT_FALSE(fs::exists(file.Path()));

  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* sink = ::open_memstream(&buffer, &size);
  log.m_sink = sink;
  EXPECT_TRUE(log.Write(CLogger::Error, "to the sink"));
  EXPECT_FALSE(fs::exists(file.Path()));
  // The buffer and size of open_memstream are valid only after a flush or close, so the stream is
  // closed before they are read. The buffer then belongs to the caller, who frees it. Nothing may
  // be logged after this point, since m_sink still points to the closed stream.
  std::fclose(sink);
  const std::string text(buffer, size);
  std::free(buffer);
  // The final newline is cut off because the pattern in Split does not accept one.
  EXPECT_EQ(Split(text.substr(0, text.size() - 1)).rest, "to the sink");
  EXPECT_EQ(text.back(), '\n');
}

TEST(Logger, APathItCannotOpenDropsTheEntryAndTheSinkGetsItOnce) {
  LoggerFile file;
  CLogger log;
  log.m_fileName = (file.Path().parent_path() / "no such folder" / "program.log").string();
  log.m_enabled = true;
  log.m_threshold = 7;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* sink = ::open_memstream(&buffer, &size);
  log.m_sink = sink;
  // With the file enabled, the result tells of the file: it is false although the sink received
  // the line.
  EXPECT_FALSE(log.Write(CLogger::Always, "lost"));
  std::fclose(sink);
  const std::string text(buffer, size);
  std::free(buffer);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST(Logger, AFileHeldByAnotherWriterIsTriedFiveTimesThenTheEntryIsDropped) {
  LoggerFile file;
  CLogger log;
  LogTo(log, file);
  // This write creates the file, which the open below needs because it does not pass O_CREAT.
  ASSERT_TRUE(log.Write(CLogger::Always, "first"));

  const int holder = ::open(file.Path().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  // flock locks belong to the open file description, so a separate open in the same process
  // conflicts just as another process would.
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(log.Write(CLogger::Always, "dropped"));
  // Four pauses of 10 ms lie between the five attempts (a lower bound only).
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
  ::close(holder);

  EXPECT_TRUE(log.Write(CLogger::Always, "third"));
  const auto lines = file.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Split(lines[1]).rest, "third");
}

TEST(Logger, LinesFromSeveralThreadsAndLoggersArriveWhole) {
  LoggerFile file;
  std::vector<std::unique_ptr<CLogger>> loggers;
  std::vector<std::thread> threads;
  const std::string payload(300, 'x');
  for (int t = 0; t < 4; ++t) {
    auto log = std::make_unique<CLogger>();
    LogTo(*log, file);
    // The unique_ptr moves into the vector, but the logger object stays where it is, so this
    // pointer holds even when the vector grows.
    CLogger* raw = log.get();
    loggers.push_back(std::move(log));
    threads.emplace_back([raw, &payload, t] {
      for (int i = 0; i < 100; ++i)
        // A busy moment may drop a line after five attempts; whole lines are what counts.
        raw->Write(CLogger::Information, std::to_string(t) + ":" + payload);
    });
  }
  for (auto& t : threads) t.join();
  const auto lines = file.Lines();
  EXPECT_GT(lines.size(), 0u);
  for (const std::string& line : lines) {
    const Entry e = Split(line);
    // A digit, a colon and 300 characters make 302. A line torn or mixed with another would have a
    // different length or not split at all.
    ASSERT_EQ(e.rest.size(), 2 + payload.size()) << line;
    EXPECT_EQ(e.rest.substr(2), payload);
  }
}
