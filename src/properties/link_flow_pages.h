#pragma once
// The link pages of the current flow group and of the stop line's controls: the link's traffic
// in the current flow group with its connectors and consistency figures, the flares, the
// give-way data and the link's minimum green. Values held per flow group are read from the
// link's record for the current flow group, or the shared default record when it has none; the
// first accepted edit creates the record.
#include <QGroupBox>

#include "properties/current_flow_group_box.h"
#include "properties/link_property_pages.h"

class QAbstractButton;
class QLabel;
class QStandardItemModel;
class QTreeWidget;
class CFlaredLinkControl;
class CPriorityLinkControl;
class CSignalLinkControl;

// "Flow Group Data": the link's flows, entry values and multipliers in the current flow group,
// its inflows and outflows and the figures that show whether they agree.
class CLinkPropertyPageFlows : public CLinkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 144;
  enum {
    IdTotalFlow = 1030,
    IdUniformFlow = 1031,
    IdInflows = 1032,
    IdOutflows = 1033,
    IdTotalEntryFlow = 1034,
    IdCheckUniformFlow = 1035,
    IdCheckTotalFlow = 1037,
    IdApparentLoss = 1039,
    IdFlowEntering = 1042,
    IdFlowLeaving = 1044,
    IdCruise = 1047,
    IdBusStopTime = 1049,
    IdBusSpeed = 1051,
    IdCruiseLabel = 1155,
    IdFlowMultiplier = 1176,
    IdCruiseMultiplier = 1180,
    IdCruiseMultiplierLabel = 1183,
    IdBusLink = 1186,
    IdBusStopTimeLabel = 1188,
    IdBusSpeedLabel = 1191,
    IdColour = 1240,
    IdFlowGroupName = 1241,
    IdAddInflow = 1517,
    IdAddOutflow = 1518,
  };
  CLinkPropertyPageFlows();
  void UpdateControls() override;
  // The multipliers: 0 (an empty field too) means 100.
  bool ApplyControlValue(int controlId) override;
  // "Bus Link": one undo step when the state differs from the record's flag.
  void OnBusLinkClicked(bool checked);

protected:
  void BuildPageControls() override;

private:
  QTreeWidget* MakeConnectorList(int id, const QString& linkHeading, const QString& flowHeading);
  void ApplyEnableRules(const CKelvorLink& link);
  // A double click on a line of the inflows or outflows: that connector becomes the selection.
  void OnConnectorDoubleClicked(bool inflow, int otherLinkNumber);

  CCurrentFlowGroupBox* m_pFlowGroup = nullptr;
  QAbstractButton* m_pBusLink = nullptr;
  QLabel* m_pCruiseLabel = nullptr;
  QLabel* m_pCruiseMultiplierLabel = nullptr;
  QLabel* m_pBusSpeedLabel = nullptr;
  QLabel* m_pBusStopTimeLabel = nullptr;
  QTreeWidget* m_pInflows = nullptr;
  QTreeWidget* m_pOutflows = nullptr;
};

// "Flares": the three flares' lengths in the current flow group and their saturation flows.
class CLinkPropertyPageFlares : public CLinkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 148;
  enum {
    IdLength1 = 1053,
    IdSatFlow1 = 1054,
    IdLength2 = 1055,
    IdSatFlow2 = 1057,
    IdLength3 = 1059,
    IdSatFlow3 = 1061,
    IdFlowGroupName = 1670,
    IdColour = 1671,
  };
  CLinkPropertyPageFlares();
  void UpdateControls() override;

protected:
  void BuildPageControls() override;

private:
  CCurrentFlowGroupBox* m_pFlowGroup = nullptr;
};

// "Give-way": the stop line's opposed maximum flow, its two opposing links with their
// coefficients, and the share opposed by the first link alone in the current flow group.
class CLinkPropertyPagePriority : public CLinkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 149;
  enum {
    IdMaxOpposedFlow = 1056,
    IdFirstOpposing = 1058,
    IdCoefficientA1 = 1060,
    IdSecondOpposing = 1062,
    IdCoefficientA2 = 1064,
    IdPercentFirst = 1066,
    IdColour = 1515,
    IdFlowGroupName = 1516,
  };
  // The opposing links are kit combos: the entry the text names exactly, else the text's
  // number; applied only when the combo was changed; 0 is none, shown empty.
  CLinkPropertyPagePriority();
  void UpdateControls() override;

protected:
  void BuildPageControls() override;

private:
  CCurrentFlowGroupBox* m_pFlowGroup = nullptr;
  // Every major link but this one, number as data: one list behind both combos.
  QStandardItemModel* m_pOpposingLinks = nullptr;
};

// "Timings": the link's street minimum green and whether it is ignored when the link runs in
// two or more consecutive stages. Both are refused when the node's stage timings cannot hold
// them in some flow group.
class CLinkPropertyPageSignal : public CLinkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 209;
  enum { IdMinimumGreen = 1427, IdIgnoreConsecutive = 1429 };
  CLinkPropertyPageSignal();
  void UpdateControls() override;
  void OnIgnoreConsecutiveClicked(bool checked);

protected:
  void BuildPageControls() override;

private:
  QAbstractButton* m_pIgnoreConsecutive = nullptr;
};
