#pragma once
// The value pages of the network parameters sheet: the network's TRANSYT run parameters, the
// cycle time of the current flow group, the fuel coefficients, the performance index options,
// the diagram sizes and the project information. Each looks the network up on every call.
#include "properties/kelvor_property_page.h"

class CCurrentFlowGroupBox;
class CKelvorNetwork;
class QAbstractButton;
class QLabel;
class QPushButton;

// The network of the sheet's document, for the pages of the network parameters sheet.
class CNetworkPropertyPage : public TKelvorObjectPage<CKelvorNetwork> {
  Q_OBJECT
public:
  using TKelvorObjectPage::TKelvorObjectPage;
  // The controls are silenced first: nothing they tell on their way out reaches the page.
  ~CNetworkPropertyPage() override;
  CKelvorNetwork* FindObject() const override;

protected:
  // A kit edit field named by its id, for pages laid out in groups.
  CKelvorEditCtrl* MakeEdit(int id, int digits);
};

// "Network Parameters": title, simulated time, displacements, EQUISAT, scale factors, the cruise
// conversion, optimisation type, cost weights and queue length parameters.
class CNetworkPropertyPageGeneral : public CNetworkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 153;
  enum {
    IdUseEquisat = 1077,
    IdSimulatedTime = 1081,
    IdStartDisplacement = 1082,
    IdEndDisplacement = 1085,
    IdEqualDoubleCycling = 1087,
    IdFlowScale = 1088,
    IdSpeedTimeScale = 1089,
    IdNoOptimisation = 1090,
    IdOffsetsOnly = 1091,
    IdSplitsAndOffsets = 1092,
    IdValueOfDelay = 1093,
    IdValueOfStops = 1094,
    IdNetworkTitle = 1095,
    IdCruiseMode = 1129,
    IdConvert = 1130,
    IdPcuLength = 1527,
    IdLaneSatFlow = 1530,
  };
  CNetworkPropertyPageGeneral();
  void UpdateControls() override;

  // The EQUISAT box was clicked to this state: one step when it differs from the network's.
  void OnEquisatClicked(bool checked);
  // An optimisation radio was clicked: one step unless the type is that already.
  void OnOptimisationClicked(int type);
  // "Convert...": after the warning, one step turning every cruise value over.
  void OnConvert();

protected:
  void BuildControls() override;

private:
  QAbstractButton* m_pEquisat = nullptr;
  QAbstractButton* m_pEqualDoubleCycling = nullptr;
  QAbstractButton* m_pOptimisation[3] = {};
  QLabel* m_pCruiseMode = nullptr;
  QPushButton* m_pConvert = nullptr;
};

// "Cycle Time": cycle time and profile steps of the flow group current at each refresh (and at
// each commit), beside that flow group's colour and title.
class CNetworkPropertyPageFlowGroup : public CNetworkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 184;
  enum { IdCycleTime = 1078, IdNumberOfSteps = 1080, IdColour = 1261, IdFlowGroupName = 1263 };
  CNetworkPropertyPageFlowGroup();
  void UpdateControls() override;

protected:
  void BuildControls() override;

private:
  CCurrentFlowGroupBox* m_pCurrent = nullptr;
};

// "Fuel Consumption": the five coefficients of TRANSYT's fuel estimate, stored as typed (the
// labels say how each is scaled into a whole number).
class CNetworkPropertyPageFuel : public CNetworkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 164;
  enum { IdCoefficientA = 1157, IdCoefficientB = 1159, IdCoefficientC = 1165, IdQuantityD = 1169, IdCoefficientE = 1171 };
  CNetworkPropertyPageFuel();

protected:
  void BuildControls() override;
};

// "Performance Index Options": three boxes, each one step at every click; the multiplier box
// only while link stop weightings are used (its flag is kept while it is disabled).
class CNetworkPropertyPagePISettings : public CNetworkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 163;
  enum { IdStopWeightings = 1153, IdDelayWeightings = 1154, IdStopWeightMultipliers = 1156 };
  CNetworkPropertyPagePISettings();
  void UpdateControls() override;
  // A box was clicked to this state.
  void OnOptionClicked(int id, bool checked);

protected:
  void BuildControls() override;

private:
  QAbstractButton* Box(int id) const;
};

// "Graphics Settings": the network's diagram sizes, typed and shown in millimetres.
class CNetworkPropertyPageGraphics : public CNetworkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 221;
  enum {
    IdSharedLinkSeparation = 1522,
    IdLinkTextHeight = 1525,
    IdGridSize = 1528,
    IdLinkBandwidth = 1532,
    IdConnectorBandwidth = 1535,
    IdMeanMaxQueueThickness = 1538,
    IdUniformQueueThickness = 1541,
  };
  CNetworkPropertyPageGraphics();

protected:
  void BuildControls() override;
};

// "Project Information": the project's and the author's texts, compared exactly (letter case
// counts). Its title is the Network Parameters page's network title.
class CNetworkPropertyPageInformation : public CNetworkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 222;
  enum {
    IdProjectName = 1524,
    IdLocation = 1526,
    IdTitle = 1533,
    IdNotes = 1536,
    IdAuthor = 1539,
    IdCompany = 1542,
    IdAddress = 1544,
  };
  CNetworkPropertyPageInformation();

protected:
  void BuildControls() override;
};
