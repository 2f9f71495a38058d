#include "cards/kelvor_doc_content.h"

#include <utility>

#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_text_key_graphics.h"
#include "printing/print_pages.h"

namespace {

std::vector<std::string> EmptyReportBlock() { return {"REPDS    0"}; }

}  // namespace

CKelvorDocContent::CKelvorDocContent(CPrintableDocument* printPagesOwner)
    : m_network(std::make_unique<CKelvorNetwork>(true)),
      m_labels(std::make_unique<CLabels>()),
      m_linkTextKey(std::make_unique<CLinkTextKeyGraphics>()),
      m_printPages(std::make_unique<CPrintPages>(printPagesOwner)) {
  m_reports.records = EmptyReportBlock();
}

CKelvorDocContent::~CKelvorDocContent() {
  // Labels, pages and the key refer to nothing in the network; the network goes last.
  m_printPages.reset();
  m_labels.reset();
  m_network.reset();
}

void CKelvorDocContent::Reset() {
  m_network->ResetToDefaults();
  m_labels->DeleteAllLabels();
  m_linkTextKey->SetRect(CRect{});
  m_printPages->RemoveAllPages();
  m_graphSettings = CGraphDisplaySettings{};
  m_reports.records = EmptyReportBlock();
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
  std::swap(m_reports, other.m_reports);
  std::swap(ShowLinkTextKey, other.ShowLinkTextKey);
  std::swap(SelectedResultSet, other.SelectedResultSet);
  std::swap(Selection, other.Selection);
}

void CKelvorDocContent::PrepareNewNetwork(CKelvorNetwork&) const {}
