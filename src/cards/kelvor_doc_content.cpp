/*
 * Builds, empties and exchanges the content of one document, and holds the report block that keeps
 * its reports as plain text lines. A process-wide maker function chooses the block kind when a
 * content is constructed; with none installed, the line-keeping block is used. A load fills a
 * separate content, gives it the live document's block kind through MatchReportBlock or
 * TakeReportBlockKindOf, and then calls SwapContent, which needs both blocks to be of one kind.
 */
#include "cards/kelvor_doc_content.h"

#include <stdexcept>
#include <utility>

#include "cards/card_output.h"

#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_text_key_graphics.h"
#include "printing/print_pages.h"

namespace {

// Never an empty list: a new or reset block still writes one record, the count line with 0.
std::vector<std::string> EmptyReportBlock() { return {"REPDS    0"}; }

// Returned by reference so that the installer can assign through it; null until then.
ReportDefinitionBlockMaker& InstalledMaker() {
  static ReportDefinitionBlockMaker maker = nullptr;
  return maker;
}

std::unique_ptr<CReportDefinitionBlock> MakeReportBlock() {
  if (ReportDefinitionBlockMaker maker = InstalledMaker()) return maker();
  return std::make_unique<CStoredReportDefinitionBlock>();
}

}  // namespace

void InstallReportDefinitionBlockMaker(ReportDefinitionBlockMaker maker) { InstalledMaker() = maker; }

CStoredReportDefinitionBlock::CStoredReportDefinitionBlock() : records(EmptyReportBlock()) {}

std::unique_ptr<CReportDefinitionBlock> CStoredReportDefinitionBlock::MakeEmpty() const {
  return std::make_unique<CStoredReportDefinitionBlock>();
}

// Accepts any lines unchecked and leaves the network unused, so this kind never reports failure.
bool CStoredReportDefinitionBlock::SetRecords(const std::vector<std::string>& lines, CKelvorNetwork&) {
  records = lines;
  return true;
}

void CStoredReportDefinitionBlock::Write(CCardOutput& output, CKelvorNetwork&) {
  for (const std::string& record : records) output.WriteRecord(record);
}

void CStoredReportDefinitionBlock::Reset() { records = EmptyReportBlock(); }

// The reference cast throws std::bad_cast when the other block is of a different kind.
void CStoredReportDefinitionBlock::SwapContent(CReportDefinitionBlock& other) {
  std::swap(records, dynamic_cast<CStoredReportDefinitionBlock&>(other).records);
}

CKelvorDocContent::CKelvorDocContent(CPrintableDocument* printPagesOwner)
    : m_network(std::make_unique<CKelvorNetwork>(true)),
      m_labels(std::make_unique<CLabels>()),
      m_linkTextKey(std::make_unique<CLinkTextKeyGraphics>()),
      m_printPages(std::make_unique<CPrintPages>(printPagesOwner)),
      m_reports(MakeReportBlock()) {}

CKelvorDocContent::CKelvorDocContent(CPrintableDocument* printPagesOwner, ReportsAsLines)
    : m_network(std::make_unique<CKelvorNetwork>(true)),
      m_labels(std::make_unique<CLabels>()),
      m_linkTextKey(std::make_unique<CLinkTextKeyGraphics>()),
      m_printPages(std::make_unique<CPrintPages>(printPagesOwner)),
      m_reports(std::make_unique<CStoredReportDefinitionBlock>()) {}

CKelvorDocContent::~CKelvorDocContent() {
  // Reports, labels, pages and the key refer to nothing in the network; the network goes last.
  m_reports.reset();
  m_printPages.reset();
  m_labels.reset();
  m_network.reset();
}

// Each object is emptied in place rather than replaced, so references handed out by the getters
// stay valid.
void CKelvorDocContent::Reset() {
  m_network->ResetToDefaults();
  m_labels->DeleteAllLabels();
  m_linkTextKey->SetRect(CRect{});
  m_printPages->RemoveAllPages();
  m_graphSettings = CGraphDisplaySettings{};
  m_reports->Reset();
  ShowLinkTextKey = false;
  SelectedResultSet = 0;
  Selection = CDocumentSelection{};
}

void CKelvorDocContent::SwapContent(CKelvorDocContent& other) {
  std::swap(m_network, other.m_network);
  std::swap(m_labels, other.m_labels);
  std::swap(m_linkTextKey, other.m_linkTextKey);
  std::swap(m_printPages, other.m_printPages);
  std::swap(m_graphSettings, other.m_graphSettings);
  // The reports stay where they are (the document hands their address out); their contents move.
  m_reports->SwapContent(*other.m_reports);
  std::swap(ShowLinkTextKey, other.ShowLinkTextKey);
  std::swap(SelectedResultSet, other.SelectedResultSet);
  std::swap(Selection, other.Selection);
}

void CKelvorDocContent::MatchReportBlock(const CKelvorDocContent& model) { m_reports = model.m_reports->MakeEmpty(); }

// Nothing needs converting, and the result is true, when this block already holds objects or when
// the model keeps lines too.
bool CKelvorDocContent::TakeReportBlockKindOf(const CKelvorDocContent& model) {
  auto* lines = dynamic_cast<CStoredReportDefinitionBlock*>(m_reports.get());
  if (!lines || dynamic_cast<const CStoredReportDefinitionBlock*>(model.m_reports.get())) return true;
  std::unique_ptr<CReportDefinitionBlock> block = model.m_reports->MakeEmpty();
  // References resolve in this content's own network, so that must be loaded first. Filling a
  // separate block keeps the stored lines intact on failure.
  if (!block->SetRecords(lines->records, *m_network)) return false;
  // Destroys the old block, so references from GetReportBlock or GetStoredReportLines end here.
  m_reports = std::move(block);
  return true;
}

std::vector<std::string>& CKelvorDocContent::GetStoredReportLines() const {
  auto* stored = dynamic_cast<CStoredReportDefinitionBlock*>(m_reports.get());
  if (!stored) throw std::logic_error("The document keeps its reports as objects, not as stored lines.");
  return stored->records;
}

void CKelvorDocContent::PrepareNewNetwork(CKelvorNetwork&) const {}
