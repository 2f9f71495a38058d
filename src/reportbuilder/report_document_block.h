#pragma once
// The program's report block of a document: the reports as objects, read from and written to the
// document's card lines with CReportFileReader and CReportFileWriter and the program's option
// cards. The program installs it at start-up, before any document is made; tests that need the
// document's reports do the same.
#include <memory>
#include <string>
#include <vector>

#include "cards/kelvor_doc_content.h"
#include "reports/report_definitions.h"

class CReportDefinitionsBlock : public CReportDefinitionBlock {
public:
  CReportDefinitionsBlock();

  std::unique_ptr<CReportDefinitionBlock> MakeEmpty() const override;
  // Reads the lines into fresh reports and swaps them in only when all were read.
  bool SetRecords(const std::vector<std::string>& records, CKelvorNetwork& network) override;
  // Throws std::runtime_error for a fragment whose kind has no option card.
  void Write(CCardOutput& output, CKelvorNetwork& network) override;
  void Reset() override;
  void SwapContent(CReportDefinitionBlock& other) override;
  CReportDefinitions* GetDefinitions() override { return &m_definitions; }

private:
  CReportDefinitions m_definitions;
};

// Every document content made from now on keeps its reports as objects (idempotent).
void InstallReportDefinitionsInDocuments();
