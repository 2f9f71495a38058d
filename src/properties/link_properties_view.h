#pragma once
// The link properties pane (view type 7): every property of the selected link in up to seven
// pages. Link, Weights, Queue Limits and Flow Group Data are always there; Flares, Give-way and
// Timings only for a link that is flared, has give-way control or signal control. A page that
// comes back is added as the last tab, so the tabs follow the order in which pages appeared.
#include "document/document_commands.h"
#include "properties/kelvor_properties_view.h"
#include "properties/link_flow_pages.h"

class CLinkPropertySheet : public CKelvorPropertySheet {
  Q_OBJECT
public:
  explicit CLinkPropertySheet(CKelvorPropertiesView* pane);
  // The page set of the selected link; nothing changes while no link is selected.
  void UpdatePageSet() override;

  CLinkPropertyPageLink& GetLinkPage() { return m_link; }
  CLinkPropertyPageWeights& GetWeightsPage() { return m_weights; }
  CLinkPropertyPageQueueLimits& GetQueueLimitsPage() { return m_queueLimits; }
  CLinkPropertyPageFlows& GetFlowsPage() { return m_flows; }
  CLinkPropertyPageFlares& GetFlaresPage() { return m_flares; }
  CLinkPropertyPagePriority& GetPriorityPage() { return m_priority; }
  CLinkPropertyPageSignal& GetSignalPage() { return m_signal; }

private:
  CLinkPropertyPageLink m_link;
  CLinkPropertyPageWeights m_weights;
  CLinkPropertyPageQueueLimits m_queueLimits;
  CLinkPropertyPageFlows m_flows;
  CLinkPropertyPageFlares m_flares;
  CLinkPropertyPagePriority m_priority;
  CLinkPropertyPageSignal m_signal;
};

class CLinkPropertiesView : public CKelvorPropertiesView, public CPropertiesPagePane {
  Q_OBJECT
public:
  static constexpr int kViewType = LinkPropertiesViewType;
  explicit CLinkPropertiesView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }
  // Network data or the link selection.
  unsigned GetRefreshHints() const override { return HintNetworkData | HintLinkSelection; }
  void RefreshSheet() override;
  CLinkPropertySheet* GetLinkSheet() const;

  // The page commands: the page made active when the sheet has it now; nothing otherwise.
  void ShowPropertiesPage(EPropertiesPage page) override;
  void ShowWeightsPage() { ShowPropertiesPage(EPropertiesPage::LinkWeights); }
  void ShowPriorityPage() { ShowPropertiesPage(EPropertiesPage::LinkGiveWay); }
};
