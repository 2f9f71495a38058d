#pragma once
// The network parameters window (view type 12, one per document): a property sheet of the
// values that belong to the whole network, in an MDI child window of its own. The document's
// page commands bring one of its pages to the front.
#include "document/document_commands.h"
#include "document/multi_view_frames.h"
#include "properties/kelvor_properties_view.h"
#include "properties/network_list_pages.h"
#include "properties/network_property_pages.h"

class CNetworkPropertiesView;

// The sheet's nine pages, always all of them, in their tab order.
class CNetworkPropertySheet : public CKelvorPropertySheet {
  Q_OBJECT
public:
  explicit CNetworkPropertySheet(CKelvorPropertiesView* pane);
  // Every page, always.
  void UpdatePageSet() override;

  CNetworkPropertyPageGeneral& GetGeneralPage() { return m_general; }
  CNetworkPropertyPageFlowGroup& GetFlowGroupPage() { return m_flowGroup; }
  CNetworkPropertyPageNodeList& GetNodeListPage() { return m_nodeList; }
  CNetworkPropertyPageHillClimb& GetHillClimbPage() { return m_hillClimb; }
  CNetworkPropertyPagePISettings& GetPISettingsPage() { return m_piSettings; }
  CNetworkPropertyPageFuel& GetFuelPage() { return m_fuel; }
  CNetworkPropertyPageGraphs& GetGraphsPage() { return m_graphs; }
  CNetworkPropertyPageGraphics& GetGraphicsPage() { return m_graphics; }
  CNetworkPropertyPageInformation& GetInformationPage() { return m_information; }

private:
  CNetworkPropertyPageGeneral m_general;
  CNetworkPropertyPageFlowGroup m_flowGroup;
  CNetworkPropertyPageNodeList m_nodeList;
  CNetworkPropertyPageHillClimb m_hillClimb;
  CNetworkPropertyPagePISettings m_piSettings;
  CNetworkPropertyPageFuel m_fuel;
  CNetworkPropertyPageGraphs m_graphs;
  CNetworkPropertyPageGraphics m_graphics;
  CNetworkPropertyPageInformation m_information;
};

class CNetworkPropertiesView : public CKelvorPropertiesView, public CPropertiesPagePane {
  Q_OBJECT
public:
  static constexpr int kViewType = ViewTypeNetworkParameters;
  explicit CNetworkPropertiesView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }
  // Network data, the node selection, and the flow groups or the current one (not 512 alone).
  unsigned GetRefreshHints() const override { return HintNetworkData | HintNodeSelection | HintFlowGroups; }
  void RefreshSheet() override;
  CNetworkPropertySheet* GetNetworkSheet() const;

  // The page commands: the page made the sheet's active page (a page being left may refuse).
  void ShowPropertiesPage(EPropertiesPage page) override;
  void ShowGraphsPage() { ShowPropertiesPage(EPropertiesPage::NetworkGraphs); }
};

// Titled "Network Parameters View" whatever the document's name; 480 x 500 at first, never
// below 200 x 200.
class CNetworkPropertiesChildFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  CNetworkPropertiesChildFrame(CMultiViewDocument* document, CNetworkPropertiesView* view);
  CNetworkPropertiesView* GetView() const { return m_pView; }

private:
  CNetworkPropertiesView* m_pView;
};
