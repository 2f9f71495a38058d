/*
 * Builds the network parameters window from the outside in: the frame takes the pane as its
 * content, and the pane creates the sheet, which registers its own member pages under their
 * command codes. Refreshes and page commands arrive at the pane and are handed straight to the
 * sheet.
 */
#include "properties/network_properties_view.h"

CNetworkPropertySheet::CNetworkPropertySheet(CKelvorPropertiesView* pane) : CKelvorPropertySheet(pane) {
  using P = EPropertiesPage;
  AddPages({{P::First, &m_general},
            {P::NetworkCycleTime, &m_flowGroup},
            {P::NetworkNodeList, &m_nodeList},
            {P::NetworkHillClimb, &m_hillClimb},
            {P::NetworkPerformanceIndex, &m_piSettings},
            {P::NetworkFuel, &m_fuel},
            {P::NetworkGraphs, &m_graphs},
            {P::NetworkGraphics, &m_graphics},
            {P::NetworkInformation, &m_information}});
}

void CNetworkPropertySheet::UpdatePageSet() {
  for (const auto& [code, page] : CommandPages()) ShowPage(page, true);
}

CNetworkPropertiesView::CNetworkPropertiesView(QWidget* parent) : CKelvorPropertiesView(parent) {
  setWindowTitle(QStringLiteral("Network Parameters"));
  SetSheet(new CNetworkPropertySheet(this));
}

CNetworkPropertySheet* CNetworkPropertiesView::GetNetworkSheet() const {
  // The cast is unchecked and holds because the constructor gives SetSheet a
  // CNetworkPropertySheet; a sheet of another class set on this pane would break it.
  return static_cast<CNetworkPropertySheet*>(GetSheet());
}

void CNetworkPropertiesView::RefreshSheet() { GetSheet()->RefreshPages(); }

void CNetworkPropertiesView::ShowPropertiesPage(EPropertiesPage page) { GetNetworkSheet()->ShowCommandPage(page); }

CNetworkPropertiesChildFrame::CNetworkPropertiesChildFrame(CMultiViewDocument* document, CNetworkPropertiesView* view)
    : CMultiViewChildFrame(document), m_pView(view) {
  SetContent(view);
  SetActiveView(view);
  SetCaption(QStringLiteral("Network Parameters View"));
  SetSmallestTrackingSize(QSize(200, 200));
  resize(480, 500);
}
