#pragma once
// The link connector pane (view type 6): the selected connector's traffic in the current flow
// group (flow, bus flag, cruise value, bus speed and stop time), with buttons that step through
// every connector of the network: by downstream link number, then by upstream link within one
// downstream link, wrapping round.
#include "model/link_connectors.h"
#include "properties/kelvor_properties_view.h"
#include "properties/kelvor_property_page.h"

class QAbstractButton;
class QLabel;
class CCurrentFlowGroupBox;

class CLinkConnectorPropertyPageFlow : public TKelvorObjectPage<CKelvorLinkConnector> {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 138;
  enum {
    IdFlow = 1013,
    IdCruiseLabel = 1014,
    IdCruise = 1015,
    IdNext = 1106,
    IdPrevious = 1107,
    IdBusSpeedLabel = 1192,
    IdBusSpeed = 1194,
    IdBusStopTimeLabel = 1196,
    IdBusStopTime = 1198,
    IdBusLink = 1199,
    IdColour = 1242,
    IdFlowGroupName = 1243,
    IdLinks = 1668,
  };
  CLinkConnectorPropertyPageFlow();
  CKelvorLinkConnector* FindObject() const override;
  void UpdateControls() override;

  // "Bus Link": one undo step when the state differs from the record's flag.
  void OnBusLinkClicked(bool checked);
  // The connector before (after) the selected one becomes the selected connector; the
  // connector selection notice goes out even when that is the same connector.
  void OnPrevious() { Step(false); }
  void OnNext() { Step(true); }

protected:
  void BuildControls() override;

private:
  void Step(bool forward);
  int CurrentFlowGroupId() const;

  CCurrentFlowGroupBox* m_pFlowGroup = nullptr;
  QLabel* m_pLinks = nullptr;
  QAbstractButton* m_pBusLink = nullptr;
  QLabel* m_pCruiseLabel = nullptr;
  QLabel* m_pBusSpeedLabel = nullptr;
  QLabel* m_pBusStopTimeLabel = nullptr;
};

// The connector after (forward) or before the given one in the stepping order; the connector
// itself when it is the only one.
CKelvorLinkConnector* StepLinkConnector(const CKelvorNetwork& network, CKelvorLinkConnector& from, bool forward);

class CLinkConnectorPropertySheet : public CKelvorPropertySheet {
  Q_OBJECT
public:
  explicit CLinkConnectorPropertySheet(CKelvorPropertiesView* pane);
  // The one page, always.
  void UpdatePageSet() override {}
  CLinkConnectorPropertyPageFlow& GetFlowPage() { return m_flow; }

private:
  CLinkConnectorPropertyPageFlow m_flow;
};

class CLinkConnectorPropertiesView : public CKelvorPropertiesView {
  Q_OBJECT
public:
  static constexpr int kViewType = LinkConnectorPropertiesViewType;
  explicit CLinkConnectorPropertiesView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }
  // Network data or the connector selection.
  unsigned GetRefreshHints() const override { return HintNetworkData | HintConnectorSelection; }
  void RefreshSheet() override;
  CLinkConnectorPropertySheet* GetConnectorSheet() const;
};
