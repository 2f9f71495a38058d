#include "properties/network_properties_view.h"

CNetworkPropertySheet::CNetworkPropertySheet(CKelvorPropertiesView* pane) : CKelvorPropertySheet(pane) {
  for (CDmvPropertyPage* page : TabOrder()) AddPage(page);
}

std::array<CDmvPropertyPage*, 9> CNetworkPropertySheet::TabOrder() {
  return {&m_general, &m_flowGroup, &m_nodeList, &m_hillClimb, &m_piSettings,
          &m_fuel,    &m_graphs,    &m_graphics, &m_information};
}

void CNetworkPropertySheet::UpdatePageSet() {
  for (CDmvPropertyPage* page : TabOrder()) ShowPage(page, true);
}

CDmvPropertyPage* CNetworkPropertySheet::FindPage(EPropertiesPage page) {
  switch (page) {
    case EPropertiesPage::First:
      return &m_general;
    case EPropertiesPage::NetworkCycleTime:
      return &m_flowGroup;
    case EPropertiesPage::NetworkNodeList:
      return &m_nodeList;
    case EPropertiesPage::NetworkHillClimb:
      return &m_hillClimb;
    case EPropertiesPage::NetworkPerformanceIndex:
      return &m_piSettings;
    case EPropertiesPage::NetworkFuel:
      return &m_fuel;
    case EPropertiesPage::NetworkGraphs:
      return &m_graphs;
    case EPropertiesPage::NetworkGraphics:
      return &m_graphics;
    case EPropertiesPage::NetworkInformation:
      return &m_information;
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
  SetContent(view);
  SetActiveView(view);
  SetCaption(QStringLiteral("Network Parameters View"));
  SetSmallestTrackingSize(QSize(200, 200));
  resize(480, 500);
}
