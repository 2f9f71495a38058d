/*
 * Converts a document's content to card text and back in memory, leaving the file access to the
 * caller. Each call makes its own reader or writer on the content held by the document, so the
 * object keeps no state between calls. Snapshots go through the same content, while both TRANSYT
 * operations throw.
 */
#include "app/document_files.h"

#include <stdexcept>

#include "app/kelvor_app.h"
#include "app/kelvor_doc.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/file_data_errors.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_file_writer.h"

namespace {
// Documents through the card files. The TRANSYT deck builder and import are not part of this
// build yet: they fail with a message the user sees, so nothing is silently lost.
class CKelvorDocumentFiles : public CDocumentFiles {
public:
  void ReadDocument(CKelvorDoc& doc, const std::string& bytes, CFileDataErrors& problems) override {
    CCardStreamMemory stream(bytes);
    CKelvorFileReader reader(doc.GetDocData().GetContent(), stream);
    reader.Read(false);
    const CFileDataErrors& found = reader.GetFileDataErrors();
    // The reader is local to this call, so its problems are copied into the caller's list.
    // AddError takes four of the values; the card and field are set on the entry it returns.
    for (int i = 0; i < found.GetCount(); ++i) {
      const CFileDataError* e = found.GetAt(i);
      CFileDataError* copy = problems.AddError(e->Message, e->Kind, e->CardNumber, e->Key);
      copy->Card = e->Card;
      copy->Field = e->Field;
    }
  }
  void ImportTransytFile(CKelvorDoc&, const std::string&, CFileDataErrors&) override { Unavailable(); }
  std::string WriteDocument(CKelvorDoc& doc, int schema, bool embedResults) override {
    std::string bytes;
    CCardOutputMemory output(bytes);
    CKelvorFileWriterV1 writer(doc.GetDocData().GetContent(), output, CKelvorAppBase::GetProgramVersion());
    // Results are asked for only in the document schema: with embedResults true and any other
    // schema the flag passed is false.
    writer.Write(false, embedResults && schema == SaveTypeDocument, schema);
    return bytes;
  }
  std::string WriteTransytFile(CKelvorDoc&, int, bool) override { Unavailable(); }
  std::string WriteSnapshot(CKelvorDoc& doc) override {
    return WriteKelvorSnapshot(doc.GetDocData().GetContent(), CKelvorAppBase::GetProgramVersion());
  }
  void ReadSnapshot(CKelvorDoc& doc, const std::string& snapshot) override {
    RestoreKelvorSnapshot(snapshot, doc.GetDocData().GetContent());
  }

private:
  // Being noreturn lets WriteTransytFile, which is declared to return a string, end without a
  // return statement.
  [[noreturn]] static void Unavailable() {
    throw std::logic_error("TRANSYT data files cannot be read or written by this version of Kelvor yet.");
  }
};
}  // namespace

std::unique_ptr<CDocumentFiles> MakeDocumentFiles() { return std::make_unique<CKelvorDocumentFiles>(); }
