#include "document/multi_view_app.h"

#include <QTimer>
#include <ctime>

#include "viewcore/command_table.h"
#include "document/multi_view.h"
#include "platform/file_system.h"

namespace {
CMultiViewApp* g_app = nullptr;
}

CMultiViewApp::CMultiViewApp(std::unique_ptr<CUserPrompts> prompts,
                             std::unique_ptr<CShellOpener> shell)
    : prompts_(std::move(prompts)), shell_(std::move(shell)) {
  if (!g_app) g_app = this;
  AddCommand(kelvor::cmd::FileNew, [this] { OnFileNew(); });
  AddCommand(kelvor::cmd::FileOpen, [this] { OnFileOpen(); });
  // One command per place on the recent-file list (at most the range's sixteen).
  for (int i = 0; i < recentFiles_.Size() && i <= kelvor::cmd::FileMruLast - kelvor::cmd::FileMruFirst; ++i)
    AddCommand(
        kelvor::cmd::FileMruFirst + i, [this, i] { OnOpenRecentFile(i); },
        [this, i](CCommandUpdate& update) { update.Enable(i < static_cast<int>(recentFiles_.Entries().size())); });
}

CMultiViewApp::~CMultiViewApp() {
  if (document_) document_->CloseAllFrames();
  document_.reset();
  if (g_app == this) g_app = nullptr;
}

CMultiViewApp* CMultiViewApp::Instance() { return g_app; }

void CMultiViewApp::AddToRecentFileList(const std::string& path) {
  recentFiles_.Add(path);
  emit RecentFilesChanged();
}

std::optional<std::string> CMultiViewApp::DoPromptFileName(const std::string& title, bool open,
                                                           CMultiViewDocument*,
                                                           const std::string& proposedName) {
  const std::string filter = "Kelvor Files (*.kvr);;All Files (*)";
  if (open) return prompts_->AskOpenFileName(title, filter, ".kvr");
  return prompts_->AskSaveFileName(title, proposedName, filter);
}

std::string CMultiViewApp::NextUntitledTitle() {
  return "New Kelvor 2 File " + std::to_string(untitledCount_ + 1);
}

void CMultiViewApp::CreateInitialFrame(CMultiViewDocument& doc) { doc.OpenView(1, -1, false); }

CMultiViewDocument* CMultiViewApp::NewDocument() {
  auto doc = factory_ ? factory_() : std::make_unique<CMultiViewDocument>();
  if (!doc) return nullptr;
  doc->SetTitle(NextUntitledTitle());
  if (!doc->OnNewDocument()) return nullptr;
  ++untitledCount_;
  document_ = std::move(doc);
  CreateInitialFrame(*document_);
  emit DocumentChanged();
  return document_.get();
}

CMultiViewDocument* CMultiViewApp::OpenDocumentFile(const std::string& name) {
  // From here on the document is known by its absolute clean path: a relative name given on the
  // command line, in a drop or on the recent list still names this file after a change of folder.
  const std::string path = kelvor::AbsoluteCleanPath(name);
  openDeclined_ = false;
  // A document another running copy of the program holds: opened only when the user wants it
  // anyway (this program then holds it). A mark whose program is gone is simply taken over.
  const bool holds = OpensAsDocumentFile();
  const std::optional<kelvor::CDocumentHolder> holder = holds ? kelvor::ReadHeldMark(path) : std::nullopt;
  const kelvor::EHolderState held = kelvor::JudgeHolder(holder);
  if ((held == kelvor::EHolderState::Running || held == kelvor::EHolderState::OtherMachine) &&
      !prompts_->AskYesNoDefaultNo(HeldQuestion(path, *holder, held == kelvor::EHolderState::OtherMachine))) {
    openDeclined_ = true;
    return nullptr;
  }
  // Taken before the file is read: a change made while it is read shows at the next save.
  const kelvor::CFileStamp stamp = kelvor::StampOfFile(path);
  auto doc = factory_ ? factory_() : std::make_unique<CMultiViewDocument>();
  if (!doc || !doc->OnOpenDocument(path)) return nullptr;
  doc->SetDiskStamp(stamp);
  // The open document goes only once the new one has loaded: a failed open keeps it.
  CloseAllDocuments();
  document_ = std::move(doc);
  document_->SetModifiedFlag(false);
  document_->SetPathName(path, true, holds);
  CreateInitialFrame(*document_);
  emit DocumentChanged();
  return document_.get();
}

std::string CMultiViewApp::HeldQuestion(const std::string& path, const kelvor::CDocumentHolder& holder,
                                        bool otherMachine) {
  std::string text = "The document " + path + " is open in another copy of Kelvor (" + kelvor::DescribeHolder(holder);
  if (holder.since > 0) {
    std::tm local{};
    char when[32] = "";
    const std::time_t since = holder.since;
    if (localtime_r(&since, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    if (*when) text += std::string(", since ") + when;
  }
  text += ").";
  if (otherMachine) text += " Whether that copy is still running cannot be seen from this machine.";
  text += "\n\nIf both copies change it, the one saved last replaces the other's changes.\n\nOpen it anyway?";
  return text;
}

bool CMultiViewApp::SaveAllModified() { return !document_ || document_->SaveModified(); }

void CMultiViewApp::CloseAllDocuments() {
  if (!document_) return;
  document_->CloseAllFrames();
  document_.reset();
  emit DocumentChanged();
}

void CMultiViewApp::CloseDocumentLater(CMultiViewDocument* doc) {
  QPointer<CMultiViewDocument> target(doc);
  QTimer::singleShot(0, this, [this, target] {
    if (target && target == document_.get()) CloseAllDocuments();
  });
}

void CMultiViewApp::OnFileNew() {
  if (!SaveAllModified()) return;
  CloseAllDocuments();
  NewDocument();
}

void CMultiViewApp::OnFileOpen() {
  const auto path = DoPromptFileName(GetOpenFileTitle(), true, nullptr, std::string());
  if (!path) return;
  if (!SaveAllModified()) return;
  // A file of another kind (an import) leaves the recent-file list as it was.
  const std::vector<std::string> before = recentFiles_.Entries();
  OpenDocumentFile(*path);
  if (!m_bAddToRecentFiles && recentFiles_.Entries() != before) {
    recentFiles_ = CRecentFileList(recentFiles_.Size());
    for (auto it = before.rbegin(); it != before.rend(); ++it) recentFiles_.Add(*it);
    emit RecentFilesChanged();
  }
}

void CMultiViewApp::OnOpenRecentFile(int index) {
  const auto& entries = recentFiles_.Entries();
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  const std::string path = entries[index];
  if (!SaveAllModified()) return;
  if (!OpenDocumentFile(path) && !openDeclined_) {
    // A file that cannot be opened any more leaves the list (not one the user chose not to open).
    const auto& now = recentFiles_.Entries();
    for (int i = 0; i < static_cast<int>(now.size()); ++i)
      if (now[i] == path) {
        recentFiles_.Remove(i);
        break;
      }
    emit RecentFilesChanged();
  }
}

void CMultiViewApp::OpenDroppedFile(const std::string& path) {
  if (!SaveAllModified()) return;
  OpenDocumentFile(path);
}
