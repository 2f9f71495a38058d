#pragma once
// The check of the configured TRANSYT program that network validation runs last: the program
// folder and executable name of the chosen TRANSYT version must name a readable file, and its
// name should be transyt.exe.
#include <string>
#include <vector>

class CPreferences;

// One problem found, in the terms of a validation error-list entry.
struct CTransytExecutableProblem {
  std::string text;
  int severity = 0;   // 0 Warning, 1 Cannot run TRANSYT
  int category = 5;   // Program Options
  int pageCode = 23;  // the program options page that fixes it
};

// The settings of one TRANSYT version (0 TRANSYT 10, 1 TRANSYT 11, 2 TRANSYT 12), pointing into
// the settings object.
struct CTransytVersionSettings {
  const std::string* programFolder = nullptr;  // TranV1xDir
  const std::string* exeName = nullptr;        // TranV1xExeName
  const std::string* tempFolder = nullptr;     // TranV1xTempDir
};
// False, with settings left empty, for a version outside 0..2.
bool GetTransytVersionSettings(const CPreferences& preferences, int version, CTransytVersionSettings& settings);

// The program path of a TRANSYT version setting (0, 1, 2): its folder joined with its executable
// name. Empty for any other version or when both settings are empty.
std::string TransytExecutablePath(const CPreferences& preferences, int version);

// The problems of the program configured for preferences.TranVersion, in the order network
// validation adds them to its error list.
std::vector<CTransytExecutableProblem> ValidateTransytExecutable(const CPreferences& preferences);
