/*
 * Keeps a document's reports as objects and turns them into card lines and back. SetRecords puts
 * the stored lines behind a small in-memory stream and lets the report reader fill a separate set
 * of reports, which is then swapped in; Write sends the held reports through the report writer.
 * Both make their option cards for the network passed in, and turn an eFileError into their own
 * way of failing.
 */
#include "reportbuilder/report_document_block.h"

#include <stdexcept>

#include "cards/card_stream.h"
#include "platform/text_encoding.h"
#include "reportbuilder/fragment_option_cards.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/report_file_io.h"

namespace {

// The block's stored lines as a card stream.
class CRecordStream : public CCardStream {
public:
  // Holds a reference, not a copy, so the records must outlive the stream.
  explicit CRecordStream(const std::vector<std::string>& records) : m_records(records) {}
  bool ReadRecord(std::string& record) override {
    if (m_next >= m_records.size()) {
      record.clear();
      return false;
    }
    record = m_records[m_next++];
    return true;
  }
  bool ReadLine(std::string& line) override {
    const bool produced = ReadRecord(line);
    line = kelvor::Cp1252ToUtf8(line);
    return produced;
  }
  void Rewind() override { m_next = 0; }

private:
  const std::vector<std::string>& m_records;
  std::size_t m_next = 0;
};

}  // namespace

CReportDefinitionsBlock::CReportDefinitionsBlock() : m_definitions(&KelvorReportFragmentFactory()) {}

std::unique_ptr<CReportDefinitionBlock> CReportDefinitionsBlock::MakeEmpty() const {
  return std::make_unique<CReportDefinitionsBlock>();
}

bool CReportDefinitionsBlock::SetRecords(const std::vector<std::string>& records, CKelvorNetwork& network) {
  CReportDefinitions read(&KelvorReportFragmentFactory());
  CRecordStream stream(records);
  CKelvorCardReportFragmentFactory cards(&network);
  try {
    CReportFileReader(&stream, &read, &cards).ReadDefinitions();
  } catch (eFileError) {
    return false;
  }
  // The former reports move into the local object and go with it on return.
  m_definitions.SwapContents(read);
  return true;
}

void CReportDefinitionsBlock::Write(CCardOutput& output, CKelvorNetwork& network) {
  CKelvorCardReportFragmentFactory cards(&network);
  try {
    CReportFileWriter(&output, &m_definitions, &cards).WriteDefinitions();
  } catch (eFileError) {
    // The count line and any reports before the failing one are already in the output, so the
    // caller must not keep it.
    throw std::runtime_error("A report holds a fragment whose options cannot be written.");
  }
}

void CReportDefinitionsBlock::Reset() { m_definitions.DeleteAll(); }

void CReportDefinitionsBlock::SwapContent(CReportDefinitionBlock& other) {
  // The cast throws std::bad_cast if the other block is of a different class.
  m_definitions.SwapContents(dynamic_cast<CReportDefinitionsBlock&>(other).m_definitions);
}

void InstallReportDefinitionsInDocuments() {
  InstallReportDefinitionBlockMaker([]() -> std::unique_ptr<CReportDefinitionBlock> {
    return std::make_unique<CReportDefinitionsBlock>();
  });
}
