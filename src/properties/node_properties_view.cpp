#include "properties/node_properties_view.h"

CNodePropertySheet::CNodePropertySheet(CKelvorPropertiesView* pane) : CKelvorPropertySheet(pane) {
  AddPage(&m_general);
  AddPage(&m_timings);
  AddPage(&m_lags);
  AddPage(&m_bonusGreens);
}

void CNodePropertySheet::UpdatePageSet() {
  CKelvorDoc* doc = GetDocument();
  const CKelvorNode* node = doc ? doc->GetDocData().GetSelectedOrLinkNode() : nullptr;
  if (!node) return;
  ShowPage(&m_general, true);
  const int type = node->GetNodeType();
  if (type != NodeTypeSignalled && type != NodeTypeNotSignalled) return;
  for (CDmvPropertyPage* page : {static_cast<CDmvPropertyPage*>(&m_timings), static_cast<CDmvPropertyPage*>(&m_lags),
                                 static_cast<CDmvPropertyPage*>(&m_bonusGreens)})
    ShowPage(page, type == NodeTypeSignalled);
}

CDmvPropertyPage* CNodePropertySheet::FindPage(EPropertiesPage page) {
  switch (page) {
    case EPropertiesPage::First:
      return &m_general;
    case EPropertiesPage::NodeTiming:
      return &m_timings;
    case EPropertiesPage::NodeLinkDelays:
      return &m_lags;
    case EPropertiesPage::NodeBonusGreens:
      return &m_bonusGreens;
    default:
      return nullptr;
  }
}

CNodePropertiesView::CNodePropertiesView(QWidget* parent) : CKelvorPropertiesView(parent) {
  setWindowTitle(QStringLiteral("Node Properties"));
  SetSheet(new CNodePropertySheet(this));
}

CNodePropertySheet* CNodePropertiesView::GetNodeSheet() const { return static_cast<CNodePropertySheet*>(GetSheet()); }

void CNodePropertiesView::RefreshSheet() {
  CKelvorDoc* doc = GetSheet()->GetDocument();
  if (doc && doc->GetDocData().GetSelectedOrLinkNode()) GetSheet()->RefreshPages();
}

void CNodePropertiesView::ShowPropertiesPage(EPropertiesPage page) {
  CNodePropertySheet* sheet = GetNodeSheet();
  if (CDmvPropertyPage* shown = sheet->FindPage(page)) sheet->SetActivePage(sheet->GetPageIndex(shown));
}
