/*
 * Asks the user for a file name to open or save, and leaves the chosen file type, embed flag and
 * folder with the application for the code that then reads or writes the file. DoPromptFileName
 * builds the list of types, preselects one and hands the dialog object to a view. The view shows
 * it and writes the answer back into the same object, from which the application's fields are set.
 * Those fields change only after a view returns true with a valid type and a non-empty name, so a
 * cancelled dialog leaves them as they were.
 */
#include "app/kelvor_doc_manager.h"

#include <map>

#include "app/kelvor_app.h"
#include "document/kelvor_doc.h"
#include "document/user_prompts.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"

// Keeps the trailing slash: "/plans/a.kvr" gives "/plans/". A bare file name gives an empty
// string, which DoPromptFileName takes as no folder to remember.
std::string FolderOfFile(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only a dot followed by exactly three characters counts as an extension, whatever they are:
// "plan.kvr" gives "plan", and ".kvr" gives an empty name. A dot left at the end goes too, so that
// adding an extension later cannot double it.
std::string StripProposedExtension(std::string name) {
  if (name.size() > 3 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
  if (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

// A name that already ends in a dot and three characters is kept as typed, even if they differ
// from the chosen type's extension. Otherwise "plan" and "plan." both become "plan.kvr".
std::string FixChosenExtension(std::string name, const std::string& extension) {
  if (name.size() >= 4 && name[name.size() - 4] == '.') return name;
  if (name.empty() || name.back() != '.') name += '.';
  return name + extension;
}

// The dialog.

const CKelvorFileDialog::Entry* CKelvorFileDialog::EntryAt(int filterIndex) const {
  // Filter indexes count from 1, so index 1 is m_entries[0]; 0 or an index past the end gives
  // null.
  if (filterIndex < 1 || filterIndex > static_cast<int>(m_entries.size())) return nullptr;
  return &m_entries[static_cast<std::size_t>(filterIndex - 1)];
}

void CKelvorFileDialog::OnInitDialog() {
  if (m_bOpenDialog) return;
  // The tick is cleared before ResultsWarning runs, so a type that cannot embed results brings up
  // no warning about them.
  if (const Entry* entry = EntryAt(m_nFilterIndex); entry && !entry->embeddingAllowed) {
    m_bEmbedResults = false;
    m_bEmbedEnabled = false;
  }
  ResultsWarning();
}

std::string CKelvorFileDialog::OnTypeChange(int filterIndex, const std::string& fileNameText) {
  m_nFilterIndex = filterIndex;
  const Entry* entry = EntryAt(filterIndex);
  if (!entry) return fileNameText;
  if (!m_bOpenDialog) {
    // Going to a type without embedding clears the tick, and coming back only enables the box
    // again; the user has to tick it anew.
    if (!entry->embeddingAllowed) m_bEmbedResults = false;
    m_bEmbedEnabled = entry->embeddingAllowed;
  }
  const std::string title = StripProposedExtension(fileNameText);
  // An empty name stays empty instead of turning into a bare ".kvr".
  return title.empty() ? title : title + "." + entry->extension;
}

void CKelvorFileDialog::OnEmbedClicked(bool checked) {
  m_bEmbedResults = checked;
  ResultsWarning();
}

// Tells the user which flow groups have no results fit to embed; the box stays ticked.
void CKelvorFileDialog::ResultsWarning() {
  if (m_bOpenDialog || !m_bEmbedResults || !m_pDocument || !m_pPrompts) return;
  CKelvorDocData& data = m_pDocument->GetDocData();
  const CFlowGroups& groups = data.GetNetwork().GetFlowGroups();
  std::vector<const CFlowGroup*> missing;
  const CTransytResult* lastResult = nullptr;
  CFlowGroups::CFlowGroupIter it(groups);
  for (const CFlowGroup* g = it.First(); g; g = it.Next()) {
    const CTransytResult* result = data.GetTransytResult(g->GetId());
    // A result that exists but is out of date counts as missing here, just like one that was never
    // calculated.
    if (TransytResultState(result) != ETransytResultState::Available) {
      missing.push_back(g);
      lastResult = result;
    }
  }
  if (missing.empty()) return;
  const char* const runFirst = "Please run TRANSYT first if you wish to embed the results in the Kelvor file.";
  std::string text;
  // With a single flow group, lastResult is that group's result, so the text can tell outdated
  // results from absent ones. With several groups, one text covers both cases and lists each group
  // by position and title.
  if (groups.GetCount() == 1) {
    text = HasTransytResults(lastResult)
               ? "The TRANSYT results are currently out of date and will not be saved.\n\n"
               : "TRANSYT results currently do not exist.\n\n";
    text += runFirst;
  } else {
    text = "The TRANSYT results in the following Flow Groups are not yet available or are out of date, and will "
           "not be embedded:\n\n";
    for (const CFlowGroup* g : missing) text += std::to_string(g->GetPosition()) + ": " + g->GetTitle() + "\n";
    text += std::string("\n") + runFirst;
  }
  m_pPrompts->ShowMessage(text);
}

// The view on plain prompts.

bool CPromptsFileDialogView::DoModal(CKelvorFileDialog& dialog) {
  std::string filter;
  for (const auto& e : dialog.Entries()) filter += (filter.empty() ? "" : ";;") + e.text;
  const CKelvorFileDialog::Entry* entry = dialog.EntryAt(dialog.m_nFilterIndex);
  const std::string suffix = entry ? "." + entry->extension : std::string();
  // Must come before the prompt, so that the embed flag is settled and any warning is shown before
  // the user picks a name. These prompts return no file type, so the preselected filter index
  // stands.
  dialog.OnInitDialog();
  auto chosen = dialog.IsOpenDialog() ? m_prompts.AskOpenFileName(dialog.m_title, filter, suffix)
                                      : m_prompts.AskSaveFileName(dialog.m_title, dialog.m_fileName, filter);
  if (!chosen) return false;
  dialog.m_fileName = *chosen;
  return true;
}

// The manager.

std::optional<std::string> CKelvorDocManager::DoPromptFileName(const std::string& fileName, const std::string& title,
                                                               bool openDialog, CMultiViewDocument* doc) {
  // Stays null when opening, which also keeps ResultsWarning silent. When saving, a document of
  // another kind or none falls back to the manager's current one.
  auto* kelvorDoc = openDialog ? nullptr : dynamic_cast<CKelvorDoc*>(doc);
  if (!openDialog && !kelvorDoc) kelvorDoc = GetKelvorDocument();
  CKelvorFileDialog dialog(openDialog, kelvorDoc, &m_app.Prompts());
  dialog.m_bEmbedResults = m_app.m_bEmbedResults;
  dialog.m_title = title;
  std::string name = StripProposedExtension(fileName);

  int wanted = 0;
  if (openDialog) {
    dialog.AddEntry({"Kelvor 2 Files (*.kvr)", "*.kvr", OpenDocument, "kvr", false});
    dialog.AddEntry({"TRANSYT Files (*.dat)", "*.dat", OpenTransytFile, "dat", false});
    dialog.AddEntry({"Kelvor 1 Files (*.dat)", "*.dat", OpenVersion1File, "dat", false});
    wanted = m_app.m_nOpenFileKind;
  } else {
    dialog.AddEntry({"Kelvor 2.2.x.x Files (*.kvr)", "*.kvr", SaveCurrentSchema, "kvr", true});
    dialog.AddEntry({"Kelvor 2.1.x.x Files (*.kvr)", "*.kvr", SaveOlderSchema, "kvr", false});
    // The TRANSYT-based types are offered only when the current flow group can be written
    // under the TRANSYT version of the type.
    struct TransytType {
      CKelvorFileDialog::Entry entry;
      int version;
    };
    const TransytType transytTypes[] = {
        {{"Kelvor 1 Files (*.dat)", "*.dat", SaveVersion1, "dat", false}, 1},
        {{"TRANSYT 10/11 Files (*.dat)", "*.dat", SaveTransyt11, "dat", false}, 1},
        {{"TRANSYT 12 Files (*.dat)", "*.dat", SaveTransyt12, "dat", false}, 2},
    };
    if (kelvorDoc) {
      // Each version is judged once, the version in force by the document's own list.
      std::map<int, bool> validUnder;
      for (const TransytType& t : transytTypes) {
        const auto [judged, first] = validUnder.try_emplace(t.version, false);
        // Versions 1, 1 and 2 in the table lead to two checks, not three: the second type under
        // version 1 reuses the stored answer.
        if (first) judged->second = kelvorDoc->IsValidForExportUnder(t.version);
        if (judged->second) dialog.AddEntry(t.entry);
      }
    }
    wanted = m_app.m_nSaveType;
  }
  // The wanted kind may not be in the list, for instance a TRANSYT type that the current flow
  // group does not allow; the first entry then stays selected. That entry is added in both modes,
  // so the index is valid when the extension is read below.
  dialog.m_nFilterIndex = 1;
  for (int i = 1; i <= static_cast<int>(dialog.Entries().size()); ++i)
    if (dialog.EntryAt(i)->kind == wanted) {
      dialog.m_nFilterIndex = i;
      break;
    }
  if (!openDialog && !name.empty()) name += "." + dialog.EntryAt(dialog.m_nFilterIndex)->extension;
  dialog.m_fileName = name;
  // Every file dialog starts in the folder where the user last chose a file.
  dialog.m_folder = m_app.m_lastFolder;

  if (!m_view.DoModal(dialog)) return std::nullopt;
  const CKelvorFileDialog::Entry* entry = dialog.EntryAt(dialog.m_nFilterIndex);
  if (!entry || dialog.m_fileName.empty()) return std::nullopt;
  // A name without a folder leaves the remembered one in place.
  if (const std::string folder = FolderOfFile(dialog.m_fileName); !folder.empty()) m_app.m_lastFolder = folder;
  m_app.m_bEmbedResults = dialog.m_bEmbedResults;
  if (openDialog) {
    m_app.m_nOpenFileKind = entry->kind;
    // Imported TRANSYT and version 1 files stay out of the recent files list.
    m_app.m_bAddToRecentFiles = entry->kind == OpenDocument;
    return dialog.m_fileName;
  }
  m_app.m_nSaveType = entry->kind;
  // True for the two .kvr types only; the .dat types clear it.
  m_app.m_bRenameOnSave = entry->kind == SaveOlderSchema || entry->kind == SaveCurrentSchema;
  return FixChosenExtension(dialog.m_fileName, entry->extension);
}
