/*
 * Builds the heading texts of report fragments, lays out the table they stand in, and finds the
 * TRANSYT results a fragment shows. Flow groups and nodes are looked up by id at each call, so the
 * texts follow the network as it is now. MakeHeadingLines gathers the lines that AddHeadingBlock
 * takes. CResultsOnDemand does its work, a TRANSYT run if need be, in its constructor; afterwards
 * it only hands out what it found.
 */
#include "reportbuilder/report_fragment_components.h"

#include "document/kelvor_doc.h"
#include "document/transyt_run_progress.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/transyt_results.h"
#include "reports/report_document.h"
#include "transyt/transyt_file_data.h"
#include "transyt/transyt_run_network.h"
#include "transyt/transyt_runner.h"

std::string CKelvorFlowGroupReportFragmentComponent::MakeFlowGroupText(CKelvorDoc* document) const {
  const CFlowGroup* group = document->GetNetwork().GetFlowGroups().FindFlowGroupById(m_nFlowGroupId);
  if (!group) return {};
  if (group->GetDescription().empty()) return group->GetTitle();
  return group->GetTitle() + " : " + group->GetDescription();
}

std::string CKelvorNodeReportFragmentComponent::MakeNodeText(CKelvorDoc* document) const {
  const CKelvorNode* node = FindChosenNode(document);
  return node ? "Node " + std::to_string(node->GetNumber()) : std::string();
}

CKelvorNode* CKelvorNodeReportFragmentComponent::FindChosenNode(CKelvorDoc* document) const {
  return document->GetNetwork().GetNodes()->FindNodeById(m_nNodeId);
}

int CKelvorResultSetReportFragmentComponent::GetResultSetNumber(CKelvorDoc* document) const {
  // The network's setting overrides the stored choice without changing it: with type 0 a stored 2
  // is reported as 1, and once the network is optimised again the same fragment gives 2.
  return document->GetNetwork().GetOptimisationType() == 0 ? 1 : m_nResultSetNumber;
}

std::string CKelvorResultSetReportFragmentComponent::GetResultSetName(int number) {
  switch (number) {
    case 1: return "Initial Settings";
    case 2: return "Final Settings";
    default: return {};
  }
}

std::vector<std::string> MakeHeadingLines(const CReportFragment& fragment, CKelvorDoc* document) {
  std::vector<std::string> lines;
  if (fragment.m_bShowName) lines.push_back(fragment.m_strName);
  // CReportFragment does not know the components, so dynamic_cast asks the object itself; null
  // means the fragment lacks that component. The flag alone decides: a deleted flow group still
  // adds an empty line.
  if (const auto* group = dynamic_cast<const CKelvorFlowGroupReportFragmentComponent*>(&fragment);
      group && group->m_bShowDescription)
    lines.push_back(group->MakeFlowGroupText(document));
  if (const auto* node = dynamic_cast<const CKelvorNodeReportFragmentComponent*>(&fragment);
      node && node->m_bShowNodeNumber)
    lines.push_back(node->MakeNodeText(document));
  if (const auto* set = dynamic_cast<const CKelvorResultSetReportFragmentComponent*>(&fragment);
      set && set->m_bShowResultSetName)
    lines.push_back(CKelvorResultSetReportFragmentComponent::GetResultSetName(set->GetResultSetNumber(document)));
  return lines;
}

CReportTableCell* AddHeadingBlock(CReportBodiesOwner* section, const std::vector<std::string>& lines) {
  CReportTable* table = section->AddTable();
  for (const std::string& line : lines) {
    // Heading rows: a reader keeps them with the rows below them, and repeats them at the top of
    // every page the fragment's table runs onto.
    CReportTableRow* row = table->AddRow();
    row->m_properties.GetTableRowProperties()->SetHeader(true);
    CReportTableCell* cell = row->AddCell(1, 1);
    cell->m_properties.GetParagraphProperties()->SetAlignment(2);
    cell->AddParagraph(line);
  }
  // The content row is no header row, so it does not repeat, and it is added even without lines:
  // two lines give three rows, none gives one.
  return table->AddRow()->AddCell(1, 1);
}

namespace {

int& RunCounter() {
  static int runs = 0;
  return runs;
}

bool IsUsable(const CTransytResult* result) {
  return result && result->HasResults() && result->GetResultSetCount() > 0 && result->IsUpToDate();
}

}  // namespace

CResultsOnDemand::CResultsOnDemand(CKelvorDoc& document, int flowGroupId) {
  CKelvorNetwork& network = document.GetNetwork();
  const CTransytResult* stored = network.GetTransytResults().FindResult(flowGroupId);
  if (IsUsable(stored)) {
    m_pResult = stored;
    return;
  }
  // Asked only once the stored results have proved unusable, so errors in the network do not hide
  // results that are still up to date.
  if (!document.CanRunTransyt(flowGroupId)) {
    m_bCannotRun = true;
    return;
  }
  // A run of its own into a temporary result; its code is not looked at: a failed run leaves
  // the result without result sets.
  m_temporary = std::make_unique<CTransytResult>(flowGroupId);
  const CTransytFileData data(&network, flowGroupId, false);
  CTransytDeckText deck;
  deck.lines = data.FormatLines();
  deck.cycleTime = data.GetCycleTime();
  deck.numberOfSteps = data.GetNumberOfSteps();
  CKelvorNetworkTransytTarget lookup(network);
  CTransytRunner runner(&lookup, &deck, m_temporary.get(), document.GetTitle());
  runner.SetTransytVersion(Preferences().TranVersion);
  // The report waits behind the progress window; a cancelled run leaves no result sets either.
  std::atomic<bool> cancel{false};
  // The runner and the progress window share this one flag, which is how a cancel reaches the run;
  // both must have it before Run.
  runner.SetCancelFlag(&cancel);
  runner.SetWaiter(CTransytRunProgressWindow::Waiter(cancel));
  ++RunCounter();
  runner.Run(false);
  // Set after a failed run too: GetResult is then not null and CannotRun is false, and only the
  // missing result set shows the failure.
  m_pResult = m_temporary.get();
}

// Defined here because unique_ptr needs the complete CTransytResult to delete it, and the header
// only declares that class.
CResultsOnDemand::~CResultsOnDemand() = default;

const CTransytResultSet* CResultsOnDemand::GetResultSet(int number) const {
  return m_pResult ? m_pResult->GetResultSet(number) : nullptr;
}

int CResultsOnDemand::GetRunCount() { return RunCounter(); }
