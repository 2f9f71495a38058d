#include "properties/network_properties_view.h"

CNetworkPropertySheet::CNetworkPropertySheet(CKelvorPropertiesView* pane) : CKelvorPropertySheet(pane) {
  AddPage(&m_general);
  AddPage(&m_flowGroup);
}

void CNetworkPropertySheet::UpdatePageSet() {
  for (CDmvPropertyPage* page : {static_cast<CDmvPropertyPage*>(&m_general), static_cast<CDmvPropertyPage*>(&m_flowGroup)})
    ShowPage(page, true);
}

CDmvPropertyPage* CNetworkPropertySheet::FindPage(EPropertiesPage page) {
  switch (page) {
    case EPropertiesPage::First:
      return &m_general;
    case EPropertiesPage::NetworkCycleTime:
      return &m_flowGroup;
    default:
      return nullptr;
  }
}

CNetworkPropertiesView::CNetworkPropertiesView(QWidget* parent) : CKelvorPropertiesView(parent) {
  setWindowTitle(QStringLiteral("Network Parameters"));
  SetSheet(new CNetworkPropertySheet(this));
}

CNetworkPropertySheet* CNetworkPropertiesView::GetNetworkSheet() const {
  return static_cast<CNetworkPropertySheet*>(GetSheet());
}

void CNetworkPropertiesView::RefreshSheet() { GetSheet()->RefreshPages(); }

void CNetworkPropertiesView::ShowPropertiesPage(EPropertiesPage page) {
  CNetworkPropertySheet* sheet = GetNetworkSheet();
  if (CDmvPropertyPage* shown = sheet->FindPage(page)) sheet->SetActivePage(sheet->GetPageIndex(shown));
}

CNetworkPropertiesChildFrame::CNetworkPropertiesChildFrame(CMultiViewDocument* document, CNetworkPropertiesView* view)
    : CMultiViewChildFrame(document), m_pView(view) {
  setWidget(view);
  SetActiveView(view);
  SetCaption(QStringLiteral("Network Parameters View"));
  setMinimumSize(200, 200);
  resize(480, 500);
}
