#pragma once
// An application on memory stores with the fake prompts and shell of document_test_support.h.
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include "app/kelvor_app.h"
#include "app/kelvor_doc_manager.h"
#include "document/kelvor_doc.h"
#include "layout/network_layout_view.h"
#include "../document/document_test_support.h"
#include "platform/settings_store.h"

struct TestServices {
  FakePrompts* prompts;
  FakeShell* shell;
  kelvor::CMemorySettingsStore* user;
  kelvor::CMemorySettingsStore* machine;
  CKelvorAppBase::Services services;
};

// The program's own cache folder, named by its process number. Process numbers come round again,
// so a folder of this number that an earlier program left (with its recovery copy, which would be
// offered at start-up) is emptied before this program first uses it, and removed when it ends.
struct CTestCacheFolder {
  explicit CTestCacheFolder(QString path) : folder(std::move(path)) { QDir(folder).removeRecursively(); }
  ~CTestCacheFolder() { QDir(folder).removeRecursively(); }
  CTestCacheFolder(const CTestCacheFolder&) = delete;
  CTestCacheFolder& operator=(const CTestCacheFolder&) = delete;
  QString folder;
};

inline TestServices MakeTestServices() {
  static const CTestCacheFolder cache(
      QDir::temp().filePath(QStringLiteral("kelvor-test-cache-%1/").arg(QCoreApplication::applicationPid())));
  TestServices t;
  auto prompts = std::make_unique<FakePrompts>();
  auto shell = std::make_unique<FakeShell>();
  auto user = std::make_unique<kelvor::CMemorySettingsStore>();
  auto machine = std::make_unique<kelvor::CMemorySettingsStore>();
  t.prompts = prompts.get();
  t.shell = shell.get();
  t.user = user.get();
  t.machine = machine.get();
  t.services.prompts = std::move(prompts);
  t.services.shell = std::move(shell);
  t.services.userSettings = std::move(user);
  t.services.machineSettings = std::move(machine);
  // Each test program's own: recovery copies are looked for and written there.
  t.services.environment.tempFolder = cache.folder.toStdString();
  t.services.environment.transytProgramFolder = "/opt/transyt/";
  t.services.executableFolder = "/opt/kelvor/bin";
  return t;
}

// A file dialog that follows a script: each DoModal takes the next step (cancel when none is
// left) and records what the dialog offered.

class FakeFileDialogView : public CFileDialogView {
public:
  struct Step {
    bool ok = true;
    std::vector<int> filters;         // filter indexes chosen in turn (1-based), the last one stays
    std::string fileName;             // typed name; empty keeps the proposed one
    std::optional<bool> clickEmbed;   // the check box clicked to this state
  };
  struct Seen {
    std::string title;
    bool open = false;
    std::vector<std::string> types;
    int preselected = 0;
    std::string proposed;
    std::string folder;
    bool embedChecked = false, embedEnabled = false;  // after the dialog opened
    std::vector<std::pair<bool, bool>> embedAfterTypeChange;  // checked, enabled
    std::vector<std::string> nameAfterTypeChange;
  };

  bool DoModal(CKelvorFileDialog& d) override {
    Seen seen;
    seen.title = d.m_title;
    seen.open = d.IsOpenDialog();
    for (const auto& e : d.Entries()) seen.types.push_back(e.text);
    seen.preselected = d.m_nFilterIndex;
    seen.proposed = d.m_fileName;
    seen.folder = d.m_folder;
    d.OnInitDialog();
    seen.embedChecked = d.m_bEmbedResults;
    seen.embedEnabled = d.m_bEmbedEnabled;
    Step step;
    step.ok = false;
    if (!steps.empty()) {
      step = steps.front();
      steps.pop_front();
    }
    for (int f : step.filters) {
      d.m_fileName = d.OnTypeChange(f, d.m_fileName);
      seen.nameAfterTypeChange.push_back(d.m_fileName);
      seen.embedAfterTypeChange.emplace_back(d.m_bEmbedResults, d.m_bEmbedEnabled);
    }
    if (step.clickEmbed) d.OnEmbedClicked(*step.clickEmbed);
    if (!step.fileName.empty()) d.m_fileName = step.fileName;
    seen_.push_back(seen);
    return step.ok;
  }
  const Seen& Last() const { return seen_.back(); }
  int Count() const { return static_cast<int>(seen_.size()); }

  std::deque<Step> steps;

private:
  std::vector<Seen> seen_;
};

// Starts the application with no document at start-up and the given scripted file dialogs, which
// the caller keeps a pointer to.
template <class DialogView>
std::unique_ptr<CKelvorApp> StartAppWithDialogs(TestServices& t, DialogView*& dialogs) {
  t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
  auto d = std::make_unique<DialogView>();
  dialogs = d.get();
  t.services.fileDialogs = std::move(d);
  auto app = std::make_unique<CKelvorApp>(std::move(t.services));
  app->InitInstance({});
  return app;
}

// Where Qt tests keep their pictures: KELVOR_TEST_ARTEFACTS under CTest, else a temporary folder.
inline QString ArtefactFolder() {
  QString folder = qEnvironmentVariable("KELVOR_TEST_ARTEFACTS");
  if (folder.isEmpty()) folder = QDir::temp().filePath(QStringLiteral("kelvor-test-artefacts"));
  QDir().mkpath(folder);
  return folder;
}

// Whether the document came from a TRANSYT data file. The layout window's first update takes the
// document's flag: a network without a drawing is then laid out and shown in Auto Link
// Repositioning mode (3).
inline bool CameFromTransytFile(CKelvorDoc* doc) {
  if (doc->m_bImportedFromTransyt) return true;
  const auto* view = dynamic_cast<const CNetworkLayoutView*>(doc->FindView(CNetworkLayoutView::kViewType, -1));
  return view != nullptr && view->GetMode() == LayoutModeAutoLinkRepositioning;
}
