#pragma once
// Running LibreOffice and poppler's tools on the files the report tests write: finding a program
// on PATH, running a short tool for its output, and the page sizes pdfinfo reports.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "libreoffice_convert.h"
#include "platform/file_system.h"

extern char** environ;

namespace report_test {

namespace fs = std::filesystem;

// The program's path found through PATH, or empty.
inline std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = folder + "/" + name;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Runs a short program to its end with its standard output in a file, and returns that output
// (empty when the program cannot be run or fails).
inline std::string RunForOutput(const std::vector<std::string>& argv, const fs::path& outputFile) {
  const std::string program = FindProgram(argv[0]);
  if (program.empty()) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  std::string out;
  kelvor::ReadWholeFile(outputFile.string(), out);
  return out;
}

// Page sizes in points from pdfinfo, in page order.
inline std::vector<std::pair<double, double>> PageSizes(const std::string& info) {
  std::vector<std::pair<double, double>> sizes;
  std::istringstream lines(info);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Page", 0) != 0 || line.find("size:") == std::string::npos) continue;
    double w = 0, h = 0;
    if (std::sscanf(line.c_str() + line.find("size:") + 5, "%lf x %lf", &w, &h) == 2) sizes.emplace_back(w, h);
  }
  return sizes;
}

// ConvertWithLibreOffice as a GoogleTest assertion.
inline ::testing::AssertionResult ConvertToPdf(const std::string& soffice, const fs::path& folder,
                                               const std::vector<std::string>& files) {
  const std::string failure = ConvertWithLibreOffice(soffice, folder, files);
  if (failure.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << failure;
}

}  // namespace report_test
