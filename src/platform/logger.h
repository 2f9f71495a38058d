#pragma once
// A small file logger. Each entry is one tab-separated line: local time, the id of the
// writing thread, the level name (padded to 12), an indentation that follows nested
// Enter/Exit calls, and the text. Lines are appended to a file (opened and closed for every
// line, so several loggers and several running copies can share one file) and/or written to
// an open stream given as sink. A logger writes nothing until its owner enables it or gives
// it a sink.
#include <atomic>
#include <cstdio>
#include <string>

class CLogger {
public:
  enum Level {
    Always = 0,
    Error = 1,
    Warning = 2,
    Information = 3,
    Verbose = 4,
    DebugError = 5,
    DebugInfo = 6,
    DebugVerbose = 7,
  };
  // Indent levels at and above this one are written as a fixed marker, not blanks.
  static constexpr int kMaxIndent = 20;
  // Attempts at writing one line, and the pause between them.
  static constexpr int kAttempts = 5;
  static constexpr int kRetryPauseMs = 10;

  CLogger() = default;
  virtual ~CLogger() = default;
  CLogger(const CLogger&) = delete;
  CLogger& operator=(const CLogger&) = delete;

  // Writes one entry when the logger is on and level <= threshold. True when every output
  // took the line; a line an output still refuses after the last attempt is dropped.
  bool Write(int level, const std::string& text);
  // Indents one step more, then writes.
  bool Enter(int level, const std::string& text);
  // Writes, then indents one step less (never below none).
  bool Exit(int level, const std::string& text);

  // The padded name of a level ("Information "); levels outside 0-7 get their number.
  static std::string LevelName(int level);
  // One line as written, from its fields.
  static std::string FormatLine(const std::string& time, unsigned thread, int level, int indent,
                                const std::string& text);

  // Set by the logger's owner.
  std::string m_fileName;
  int m_threshold = 0;
  bool m_enabled = false;
  std::FILE* m_sink = nullptr;  // not owned

  int Indent() const { return m_indent.load(); }

private:
  // One attempt at appending the line to the file; false when the file cannot be opened,
  // is held by another writer, or the write falls short.
  bool AppendToFile(const std::string& line) const;

  std::atomic<int> m_indent{0};
};
