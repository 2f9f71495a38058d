#pragma once
// An auto-save manager on a given folder and a clock the caller moves, for tests and benchmarks.
#include <chrono>
#include <string>

#include "document/auto_save_manager.h"

class CFolderAutoSave : public CAutoSaveManager {
public:
  CFolderAutoSave(std::string folder, const std::chrono::steady_clock::time_point* now)
      : CAutoSaveManager([now] { return *now; }), m_folder(std::move(folder)) {}
  std::string GetDirectory() const override { return m_folder; }
  std::string GetBaseName() const override { return "KelvorAutoRecover"; }
  std::string GetExtension() const override { return "kvr"; }

private:
  std::string m_folder;
};
