#include "app/kelvor_document_files.h"

#include <sstream>
#include <stdexcept>

#include "app/kelvor_app.h"
#include "document/kelvor_doc.h"
#include "document/view_placements.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/file_data_errors.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_file_writer.h"
#include "properties/card_errors_dlg.h"
#include "transyt/transyt_file_data.h"
#include "transyt/previous_run_timings_setter.h"
#include "transyt/transyt_file_reader.h"
#include "transyt/transyt_run_network.h"

namespace {
void CopyProblems(const CFileDataErrors& found, CFileDataErrors& problems) {
  for (int i = 0; i < found.GetCount(); ++i) {
    const CFileDataError* e = found.GetAt(i);
    CFileDataError* copy = problems.AddError(e->Message, e->Kind, e->CardNumber, e->Key);
    copy->Card = e->Card;
    copy->Field = e->Field;
  }
}

// Documents through the card files, TRANSYT data files through the deck builder and import.
class CKelvorDocumentFiles : public CDocumentFiles {
public:
  // The windows the file kept are reopened once the open has made its first window.
  void ReadDocument(CKelvorDoc& doc, const std::string& bytes, CFileDataErrors& problems) override {
    std::vector<CViewPlacement> views;
    ReadCards(doc.GetDocData().GetContent(), bytes, problems, &views);
    doc.SetSavedViews(std::move(views));
  }
  // Problems of the import are reviewed and mended in the "Card Errors" window until the user
  // accepts (only warnings left: they were seen there) or gives up (the open fails).
  void ImportTransytFile(CKelvorDoc& doc, const std::string& bytes, CFileDataErrors&) override {
    std::istringstream file(bytes);
    CCardErrorReviewWindow reviewer;
    CTransytFileReader reader(doc.GetDocData().GetContent(), file, true, &reviewer);
    reader.Load();
  }
  void ReadDetachedContent(CKelvorDocContent& content, const std::string& bytes, bool transytFile,
                           CFileDataErrors& problems) override {
    if (transytFile) {
      std::istringstream file(bytes);
      CTransytFileReader reader(content, file, false, nullptr);
      reader.Load();
      CopyProblems(reader.GetFileDataErrors(), problems);
      return;
    }
    ReadCards(content, bytes, problems, nullptr);
  }
  std::string WriteDocument(CKelvorDoc& doc, int schema, bool embedResults, CFileDataErrors& warnings) override {
    return WriteDocumentInto(doc, schema, embedResults, warnings, std::string());
  }
  // Room for about what the last one took is made at once: a large document's bytes (12 MB at
  // 32,000 links) grown by appending are copied and their fresh memory touched about twice over.
  std::string WriteDocumentInto(CKelvorDoc& doc, int schema, bool embedResults, CFileDataErrors& warnings,
                                std::string room) override {
    std::string bytes = std::move(room);
    bytes.clear();
    bytes.reserve(m_lastDocumentBytes + m_lastDocumentBytes / 16);
    CCardOutputMemory output(bytes);
    WriteCards(doc, output, schema, embedResults, warnings);
    m_lastDocumentBytes = bytes.size();
    return bytes;
  }
  // The cards go straight into the temporary file, block by block, as SaveKelvorFile writes them.
  bool SaveDocument(CKelvorDoc& doc, const std::string& path, int schema, bool embedResults,
                    CFileDataErrors& warnings) override {
    return WriteCardFileAtomically(
        path, [&](CCardOutput& output) { WriteCards(doc, output, schema, embedResults, warnings); });
  }
  // The deck takes the TRANSYT version setting in force (the document sets it for the save).
  std::string WriteTransytFile(CKelvorDoc& doc, int flowGroupId, bool layoutCards) override {
    CKelvorNetwork::CPreviousRunTimingsSetter timings(flowGroupId, &doc.GetNetwork());
    CTransytFileData deck(&doc.GetNetwork(), flowGroupId, layoutCards);
    std::ostringstream out;
    deck.Write(out);
    if (!out) throw std::runtime_error("The TRANSYT file could not be written.");
    return out.str();
  }
  std::string WriteSnapshot(CKelvorDoc& doc) override {
    return WriteKelvorSnapshot(doc.GetDocData().GetContent(), CKelvorAppBase::GetProgramVersion());
  }
  void AppendSnapshot(CKelvorDoc& doc, std::string& out) override {
    AppendKelvorSnapshot(doc.GetDocData().GetContent(), CKelvorAppBase::GetProgramVersion(), out);
  }
  void ReadSnapshot(CKelvorDoc& doc, std::string_view snapshot) override {
    doc.KeepReplacedContent(RestoreKelvorSnapshotKeepingPrevious(snapshot, doc.GetDocData().GetContent()));
  }
  bool HandlesSnapshotsApart() const override { return true; }
  std::unique_ptr<CKelvorDocContent> ReadSnapshotApart(std::string_view snapshot) override {
    return ReadKelvorSnapshotApart(snapshot);
  }
  bool AppendSnapshotOf(CKelvorDocContent& content, std::string& out) override {
    AppendKelvorSnapshot(content, CKelvorAppBase::GetProgramVersion(), out);
    return true;
  }

private:
  // The size of the last document written to memory (the recovery copies).
  std::size_t m_lastDocumentBytes = 0;
  static void WriteCards(CKelvorDoc& doc, CCardOutput& output, int schema, bool embedResults,
                         CFileDataErrors& warnings) {
    output.Warnings = &warnings;
    CKelvorFileWriterV1 writer(doc.GetDocData().GetContent(), output, CKelvorAppBase::GetProgramVersion());
    CTransytStoredResultCards storedResults;
    writer.SetStoredResults(&storedResults);
    writer.SetViews(CollectViewPlacements(doc));
    // With "Re-use TRANSYT Initial Timings" the saved timings are the previous run's initial ones.
    CKelvorNetwork::CPreviousRunTimingsSetter timings(&doc.GetNetwork());
    writer.Write(false, embedResults && schema == SaveTypeDocument, schema);
  }
  static void ReadCards(CKelvorDocContent& content, const std::string& bytes, CFileDataErrors& problems,
                        std::vector<CViewPlacement>* views) {
    CCardStreamMemory stream(bytes);
    CKelvorFileReader reader(content, stream);
    CTransytStoredResultCards storedResults;
    reader.SetStoredResults(&storedResults);
    reader.Read(false);
    CopyProblems(reader.GetFileDataErrors(), problems);
    if (views) *views = reader.GetViewPlacements();
  }
};
}  // namespace

std::unique_ptr<CDocumentFiles> MakeDocumentFiles() { return std::make_unique<CKelvorDocumentFiles>(); }
