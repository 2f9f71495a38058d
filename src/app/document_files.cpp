#include "app/document_files.h"

#include <stdexcept>

namespace {
// The formats whose readers and writers this build does not have yet: every use fails with
// a message the user sees, so nothing is silently lost.
class CUnavailableDocumentFiles : public CDocumentFiles {
public:
  void ReadDocument(CKelvorDoc&, const std::string&, CFileDataErrors&) override { Fail(); }
  void ImportTransytFile(CKelvorDoc&, const std::string&, CFileDataErrors&) override { Fail(); }
  std::string WriteDocument(CKelvorDoc&, int, bool) override { Fail(); }
  std::string WriteTransytFile(CKelvorDoc&, int, bool) override { Fail(); }
  std::string WriteSnapshot(CKelvorDoc&) override { Fail(); }
  void ReadSnapshot(CKelvorDoc&, const std::string&) override { Fail(); }

private:
  [[noreturn]] static void Fail() { throw std::logic_error("This file format is not available in this version of Kelvor."); }
};
}  // namespace

std::unique_ptr<CDocumentFiles> MakeDocumentFiles() { return std::make_unique<CUnavailableDocumentFiles>(); }
