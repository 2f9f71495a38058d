#pragma once
// The program with fake prompts and the real document files, for the undo tests: edits that
// take their checkpoint as the editing views do, and the Edit menu's actions.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "model/kelvor_network.h"
#include "viewcore/command_table.h"
#include "document/command_router.h"
#include "document/kelvor_doc.h"
#include "model/preferences.h"
#include "platform/file_system.h"

// A copy of a shared file (the test data, the guide's example) in a folder of this test process's
// own: the tests run side by side, and a document another running program holds asks before it
// opens. The folder goes when the process ends.
inline std::string PrivateCopyOf(const std::string& path) {
  struct CFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kelvor-test-copies-" + std::to_string(getpid()));
    CFolder() { std::filesystem::create_directories(path); }
    ~CFolder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static CFolder folder;
  const std::string copy = (folder.path / std::filesystem::path(path).filename()).string();
  if (!kelvor::CopyFile(path, copy)) return path;
  return copy;
}

struct UndoApp {
  TestServices t = MakeTestServices();
  std::unique_ptr<CKelvorApp> app;

  UndoApp() {
    t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
    t.services.fileDialogs = std::make_unique<FakeFileDialogView>();
    app = std::make_unique<CKelvorApp>(std::move(t.services));
    app->SetDocumentFactory([] { return std::make_unique<CKelvorDoc>(); });
    app->InitInstance({});
  }
  CKelvorDoc* Doc() const { return dynamic_cast<CKelvorDoc*>(app->GetDocument()); }
  FakePrompts& Prompts() const { return *t.prompts; }

  // One edit of the cycle time, as a properties page makes it: checkpoint, change, broadcast.
  void SetCycleTime(const std::string& label, int cycleTime) const {
    CKelvorDoc* doc = Doc();
    doc->AddCheckpoint(label);
    doc->GetNetwork().SetCycleTime(doc->GetNetwork().GetCurrentFlowGroupId(), cycleTime, false);
    doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
  }
  int CycleTime() const {
    CKelvorNetwork& net = Doc()->GetNetwork();
    const CNetworkFlowGroup* group = net.GetNetworkFlowGroup(net.GetCurrentFlowGroupId());
    return group ? group->GetCycleTime() : -1;
  }

  // The Edit menu's item of a command, brought up to date as when the menu opens.
  QAction* EditItem(int id) const {
    for (QAction* menuAction : app->MainFrame()->menuBar()->actions()) {
      QMenu* menu = menuAction->menu();
      if (!menu || menu->title() != QStringLiteral("&Edit")) continue;
      emit menu->aboutToShow();
      for (QAction* item : menu->actions())
        if (item == app->MainFrame()->Commands().FindAction(id)) return item;
    }
    return nullptr;
  }
};

// The settings point TRANSYT 11 and 12 at the build's stand-in, running in `workFolder`.
inline void UseStandInTransyt(const std::string& workFolder) {
  CPreferences& prefs = Preferences();
  const std::string standIn = std::string(KELVOR_BINARY_DIR) + "/transyt/";
  prefs.TranV11Dir = prefs.TranV12Dir = standIn;
  prefs.TranV11ExeName = prefs.TranV12ExeName = "transyt.exe";
  prefs.TranV11TempDir = prefs.TranV12TempDir = workFolder + "/";
}
