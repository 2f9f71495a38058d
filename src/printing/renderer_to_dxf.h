#pragma once
// The DXF export command of the views that keep their drawing in a renderer: asks where to save,
// lets the renderer draw into a metafile exactly as it draws on screen and converts that
// metafile into the DXF file.
#include <optional>
#include <string>
#include <string_view>

class CRenderer;

// What a save-file dialog is asked to show.
struct CSaveFileRequest {
  std::string title;
  std::string proposedName;
  std::string filter;            // "Name (*.ext)", several separated by ";;"
  std::string defaultExtension;  // without the dot; added to a name typed without one
  bool hideReadOnly = true;
  bool overwritePrompt = true;   // ask before an existing file is replaced
};

// Asks the user for the name of a file to save; the user interface gives the real dialog, the
// tests a fake one.
class CSaveFileDialog {
 public:
  virtual ~CSaveFileDialog() = default;
  // The chosen path, or nothing when the user cancelled.
  virtual std::optional<std::string> AskSaveFileName(const CSaveFileRequest& request) = 0;
};

class CRendererToDxf {
 public:
  enum class EResult { Written, Cancelled, Failed };

  static constexpr std::string_view kDialogTitle = "DXF Export As";
  static constexpr std::string_view kFilter = "DXF Files (*.dxf)";
  static constexpr std::string_view kMetafileDescription = "DXFMetafile";

  // Neither the renderer nor the dialog is owned; both must outlive the export.
  CRendererToDxf(CRenderer& renderer, CSaveFileDialog& dialog) : m_renderer(renderer), m_dialog(dialog) {}
  virtual ~CRendererToDxf() = default;

  // Proposes "<document name without its extension>_<suffix>.dxf", asks where to save and, unless
  // the user cancels, writes the renderer's drawing there as DXF. The file is replaced only by a
  // complete drawing; on failure Error() says why.
  EResult Export(std::string_view documentName, std::string_view suffix);

  // The file written (or that could not be written) by the last export.
  const std::string& Path() const { return m_path; }
  const std::string& Error() const { return m_error; }

 private:
  CRenderer& m_renderer;
  CSaveFileDialog& m_dialog;
  std::string m_path;
  std::string m_error;
};
