#pragma once
// The node properties pane (view type 5, following the selection): the shown node's General
// page and, for a signalled node, its Node Timing, Link Delays and Bonus Greens pages. The
// network layout window holds it among its properties panes; the document's page commands bring
// one of its pages to the front.
#include "document/document_commands.h"
#include "properties/kelvor_properties_view.h"
#include "properties/node_delay_pages.h"
#include "properties/node_property_pages.h"

class CNodePropertySheet : public CKelvorPropertySheet {
  Q_OBJECT
public:
  explicit CNodePropertySheet(CKelvorPropertiesView* pane);
  // General always; the other three for a signalled node, none for a node not signalled, as
  // they were for a node whose type is not set; nothing changes without a shown node. The three
  // come and go together, so the tabs stay in their order.
  void UpdatePageSet() override;

  CNodePropertyPageGeneral& GetGeneralPage() { return m_general; }
  CNodePropertyPageTimings& GetTimingsPage() { return m_timings; }
  CNodePropertyPageLags& GetLagsPage() { return m_lags; }
  CNodePropertyPageBonusGreens& GetBonusGreensPage() { return m_bonusGreens; }

private:
  CNodePropertyPageGeneral m_general;
  CNodePropertyPageTimings m_timings;
  CNodePropertyPageLags m_lags;
  CNodePropertyPageBonusGreens m_bonusGreens;
};

class CNodePropertiesView : public CKelvorPropertiesView, public CPropertiesPagePane {
  Q_OBJECT
public:
  static constexpr int kViewType = NodePropertiesViewType;
  explicit CNodePropertiesView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }
  // Network data or the node selection only: a change of the current flow group alone (512)
  // leaves the pages as they are.
  unsigned GetRefreshHints() const override { return HintNetworkData | HintNodeSelection; }
  // Reloads the pages while a node is shown; without one they keep what they show.
  void RefreshSheet() override;
  CNodePropertySheet* GetNodeSheet() const;

  // The page commands: the page made the sheet's active page when it is there (a page being
  // left may refuse).
  void ShowPropertiesPage(EPropertiesPage page) override;
  void ShowTimingsPage() { ShowPropertiesPage(EPropertiesPage::NodeTiming); }
  void ShowLagsPage() { ShowPropertiesPage(EPropertiesPage::NodeLinkDelays); }
  void ShowBonusGreensPage() { ShowPropertiesPage(EPropertiesPage::NodeBonusGreens); }
};
