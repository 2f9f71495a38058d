#pragma once
// The display-free half of the report builder: which of its controls are enabled, the names its
// save dialogs propose, and the files "View Report" hands to the viewer program.
//
// A report to be viewed is written to a new file of its own in a private folder (mode 0700): the
// file is created exclusively (never an existing or planted file), with mode 0600, and only once
// the whole report is in memory. The viewer may keep the file open for as long as it likes, so
// the files stay until the program next starts, which removes those of earlier sessions.
#include <string>
#include <string_view>

// Which controls of the builder are enabled, from what the builder shows.
struct CReportBuilderControlStates {
  bool deleteReport = false;     // "Delete Report"
  bool title = false;            // the title combo
  bool paperSize = false;        // the paper size list
  bool kinds = false;            // the list of available fragments
  bool add = false;              // "Add"
  bool fragments = false;        // the fragment list
  bool moveUp = false;           // "Move Up"
  bool moveDown = false;         // "Move Down"
  bool remove = false;           // "Remove"
  bool viewReport = false;       // "View Report"
  bool saveReport = false;       // "Save Report..."
  bool saveTemplate = false;     // "Save As Template..."
  bool createReport = false;     // "Create New Report"
  bool createFromTemplate = false;  // "Create New From Template..."
};

// hasReport: a report is current; kindSelected: the list of available fragments has a selection;
// selectedFragment: the selected fragment's position (0 none) of fragmentCount; hasCards: the
// builder can read and write templates (it has an option card factory).
CReportBuilderControlStates ReportBuilderControlStates(bool hasReport, bool kindSelected, int selectedFragment,
                                                       int fragmentCount, bool hasCards);

// "Save Report..." proposes the document's path with an extension of three characters (".kvr")
// replaced by ".rtf", or ".rtf" added; a document never saved proposes ".rtf".
std::string ProposedReportFileName(const std::string& documentPath);
// "Save As Template..." proposes the report's title without the characters a file name cannot
// hold (\ / : * ? " < > |) followed by ".rep".
std::string ProposedTemplateFileName(const std::string& title);
// The dialog's default extension: added when the chosen file name has no extension.
std::string WithDefaultExtension(const std::string& path, std::string_view extension);

// The folder of the files to view, inside the program's private cache folder (ending with '/').
std::string ReportViewFolder(const std::string& cacheFolder);
// Makes the folder (mode 0700) and writes the bytes to a new file "Report-XXXXXX.rtf" in it,
// created exclusively with mode 0600. Returns its path; empty, with *error saying why and
// nothing left behind, when the folder or the file cannot be made or written.
std::string WriteNewReportViewFile(const std::string& folder, std::string_view bytes, std::string* error);
// Removes the files WriteNewReportViewFile made in the folder (earlier sessions' reports);
// nothing else there is touched. Returns how many went.
int RemoveReportViewFiles(const std::string& folder);
