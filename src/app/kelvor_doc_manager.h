#pragma once
// The file prompt of every Open, Import, Save As, Save with TRANSYT Results and Export: the
// document manager lists the file types that fit the situation, preselects the one the
// caller asked for, shows the file dialog, and afterwards tells the application which type
// the user picked (open-file kind or save type), whether results are to be embedded, and
// whether the document takes the new name.
//
// CKelvorFileDialog is the dialog's behaviour; CFileDialogView shows it (a desktop dialog, or
// a scripted one in tests) and calls its handlers as the user acts.
#include <optional>
#include <string>
#include <vector>

class CKelvorAppBase;
class CKelvorDoc;
class CMultiViewDocument;
class CUserPrompts;

class CKelvorFileDialog {
public:
  struct Entry {
    std::string text;       // "Kelvor 2 Files (*.kvr)"
    std::string pattern;    // "*.kvr"
    int kind = 0;           // open-file kind or save type
    std::string extension;  // without the dot
    bool embeddingAllowed = false;
  };

  CKelvorFileDialog(bool openDialog, CKelvorDoc* doc, CUserPrompts* prompts)
      : m_bOpenDialog(openDialog), m_pDocument(doc), m_pPrompts(prompts) {}

  bool IsOpenDialog() const { return m_bOpenDialog; }
  void AddEntry(Entry entry) { m_entries.push_back(std::move(entry)); }
  const std::vector<Entry>& Entries() const { return m_entries; }
  // The entry of a 1-based filter index, or null.
  const Entry* EntryAt(int filterIndex) const;

  // Handlers. OnInitDialog (save dialog): the check box from the embed state, then the
  // results warning. OnTypeChange: enables or clears the check box for the new type and
  // answers the new text of the file name box (its title with the type's extension).
  void OnInitDialog();
  std::string OnTypeChange(int filterIndex, const std::string& fileNameText);
  void OnEmbedClicked(bool checked);

  std::string m_title;
  std::string m_fileName;   // proposed name in, chosen name out
  std::string m_folder;     // where the dialog starts unless the proposed name has a folder
  int m_nFilterIndex = 1;   // 1-based, preselected in, chosen out
  bool m_bEmbedResults = false;
  bool m_bEmbedEnabled = true;

private:
  void ResultsWarning();

  bool m_bOpenDialog;
  CKelvorDoc* m_pDocument;
  CUserPrompts* m_pPrompts;
  std::vector<Entry> m_entries;
};

// Shows a file dialog modally; true for OK, with the dialog's file name and filter index set.
class CFileDialogView {
public:
  virtual ~CFileDialogView() = default;
  virtual bool DoModal(CKelvorFileDialog& dialog) = 0;
};

// A file dialog view on the plain file prompts: the type stays the preselected one.
class CPromptsFileDialogView : public CFileDialogView {
public:
  explicit CPromptsFileDialogView(CUserPrompts& prompts) : m_prompts(prompts) {}
  bool DoModal(CKelvorFileDialog& dialog) override;

private:
  CUserPrompts& m_prompts;
};

class CKelvorDocManager {
public:
  CKelvorDocManager(CKelvorAppBase& app, CFileDialogView& view) : m_app(app), m_view(view) {}
  // The chosen file, or nullopt when the user cancelled.
  std::optional<std::string> DoPromptFileName(const std::string& fileName, const std::string& title, bool openDialog,
                                              CMultiViewDocument* doc);

private:
  CKelvorAppBase& m_app;
  CFileDialogView& m_view;
};

// The folder of a chosen file, ending with '/'; empty for a name without a folder.
std::string FolderOfFile(const std::string& path);

// Name helpers of the prompt: the proposed name without its extension, and the chosen name
// with the type's extension when it has none.
std::string StripProposedExtension(std::string name);
std::string FixChosenExtension(std::string name, const std::string& extension);
