#include "printing/renderer_to_dxf.h"

#include <cstdint>
#include <vector>

#include "platform/renderer.h"
#include "printing/metafile_to_dxf_converter.h"

namespace {

// A name typed without an extension gets the default one, as a save dialog with a default
// extension does.
std::string WithDefaultExtension(std::string path, std::string_view extension) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  if (!extension.empty() && path.size() > name && path.find('.', name) == std::string::npos) {
    path += '.';
    path += extension;
  }
  return path;
}

}  // namespace

CRendererToDxf::EResult CRendererToDxf::Export(std::string_view documentName, std::string_view suffix) {
  m_path.clear();
  m_error.clear();
  CSaveFileRequest request;
  request.title = kDialogTitle;
  request.proposedName = DxfExportFileName(documentName, suffix);
  request.filter = kFilter;
  request.defaultExtension = "dxf";
  const std::optional<std::string> chosen = m_dialog.AskSaveFileName(request);
  if (!chosen || chosen->empty()) return EResult::Cancelled;
  m_path = WithDefaultExtension(*chosen, request.defaultExtension);

  // Texts are measured with the same fixed metrics when drawn into the metafile and when
  // converted, so they keep their screen heights.
  const std::vector<std::uint8_t> metafile = m_renderer.RecordMetafile(std::string(kMetafileDescription));
  if (!CMetaFileToDxfConverter::ExportToFile(metafile, m_path, m_error)) return EResult::Failed;
  return EResult::Written;
}
