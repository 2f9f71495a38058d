#pragma once
// The graph settings pane of the TRANSYT graphs window (view type 17): the graph layout page
// (which links are plotted where) and the "Graph Settings" page of the document's current graph
// type. The settings pages choose the graph type and tile size (display choices: no undo step,
// no modified mark), the time origins, effective or actual greens, the value scales and, for flow
// profiles, the block size and the M.M.E. display; each of those is one undo step broadcast with
// the display hint. The flow profile page also counts the PCUs of the highlighted steps.
#include <string>

#include "properties/kelvor_properties_view.h"
#include "properties/kelvor_property_page.h"
#include "properties/network_list_pages.h"

class CCurrentFlowGroupBox;
class CTransytResult;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

class CTransytGraphPropertyPageDisplay : public CKelvorPropertyPage {
  Q_OBJECT
public:
  enum {
    IdSwatch = 1277,
    IdFlowGroupName = 1278,
    IdSize = 1279,
    IdAllGraphs = 1281,
    IdSelectedGraph = 1282,
    IdScaleMin = 1283,
    IdScaleMax = 1284,
    IdAutoScale = 1288,
    IdScaleMinLabel = 1289,
    IdScaleMaxLabel = 1290,
    IdFlowProfiles = 1498,
    IdUniformQueue = 1500,
    IdPI = 1501,
    IdIndependentOrigins = 1502,
    IdStartOfRed = 1503,
    IdArbitraryZero = 1504,
    IdEffectiveGreen = 1505,
    IdActualGreen = 1506,
  };
  static constexpr int kMinSize = 560, kMaxSize = 2800;

  CTransytGraphPropertyPageDisplay(int templateId, const QString& minLabel, const QString& maxLabel);
  virtual int GetPageGraphType() const = 0;

  void UpdateControls() override;
  bool ApplyControlValue(int controlId) override;

  // The commands of the controls.
  void OnGraphType(int type);
  void OnSize(int width);
  void OnIndependentOrigins(bool independent);
  void OnStartOfRed();
  void OnArbitraryZero();
  void OnEffectiveGreens(bool effective);
  void OnAllGraphs(bool all);
  void OnAutoScale(bool autoScale);
  // The time origin of one graph: all three types while the origins are locked.
  void SetSlotOrigin(int page, int slot, int offset);
  // The step of the link's start of effective red in the current result; 0 without one.
  int GetStartOfRedStep(int linkNumber) const;

protected:
  void BuildControls() override;
  // The current flow group's result, or null.
  const CTransytResult* CurrentResult() const;
  CKelvorDocData* Data() const;
  // Scale values between stored and shown units for the document's graph type.
  int ToDisplay(int stored) const;
  int FromDisplay(int shown) const;
  // For every occupied slot of every page.
  template <class F>
  void ForEachPlot(F&& f) const;
  bool m_bRefreshing = false;

private:
  void UpdateScaleControls();
  // False when the typed value is refused (the message pending).
  bool ApplyScale(bool minimum);

  QString m_minLabel, m_maxLabel;
  CCurrentFlowGroupBox* m_pFlowGroup = nullptr;
  QRadioButton* m_pTypes[3] = {};
  QSlider* m_pSize = nullptr;
  QCheckBox* m_pIndependent = nullptr;
  QPushButton* m_pStartOfRed = nullptr;
  QPushButton* m_pArbitraryZero = nullptr;
  QRadioButton* m_pEffective = nullptr;
  QRadioButton* m_pActual = nullptr;
  QRadioButton* m_pAll = nullptr;
  QRadioButton* m_pSelected = nullptr;
  QCheckBox* m_pAutoScale = nullptr;
  QLabel* m_pMinLabel = nullptr;
  QLabel* m_pMaxLabel = nullptr;
  CKelvorEditCtrl* m_pMin = nullptr;
  CKelvorEditCtrl* m_pMax = nullptr;
  bool m_bAllGraphs = true;
};

class CTransytGraphFlowProfilePropertyPageDisplay : public CTransytGraphPropertyPageDisplay {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 189;
  static constexpr const char* kNothingHighlighted = "No area is highlighted on a graph";
  enum {
    IdBlockHeight = 1285,
    IdBlocksPerPcu = 1286,
    IdBlockWidth = 1287,
    IdInSwatch = 1295,
    IdOutSwatch = 1297,
    IdInOutSwatch = 1299,
    IdInPcus = 1301,
    IdOutPcus = 1303,
    IdInOutPcus = 1305,
    IdShowMME = 1519,
  };
  CTransytGraphFlowProfilePropertyPageDisplay();
  int GetPageGraphType() const override { return 0; }
  void UpdateControls() override;
  bool ApplyControlValue(int controlId) override;
  void OnShowMME();

protected:
  void BuildControls() override;

private:
  double SecondsPerStep() const;
  void SetBlockHeight(const std::string& label, double height);

  CKelvorEditCtrl* m_pBlockHeight = nullptr;
  CKelvorEditCtrl* m_pBlocksPerPcu = nullptr;
  CKelvorEditCtrl* m_pBlockWidth = nullptr;
  QFrame* m_pSwatches[3] = {};
  QLabel* m_pPcus[3] = {};
  QCheckBox* m_pShowMME = nullptr;
};

class CTransytGraphQueuePropertyPageDisplay : public CTransytGraphPropertyPageDisplay {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 215;
  CTransytGraphQueuePropertyPageDisplay();
  int GetPageGraphType() const override { return 1; }
};

class CTransytGraphPIPropertyPageDisplay : public CTransytGraphPropertyPageDisplay {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 216;
  CTransytGraphPIPropertyPageDisplay();
  int GetPageGraphType() const override { return 2; }
};

class CTransytGraphPropertySheet : public CKelvorPropertySheet {
  Q_OBJECT
public:
  explicit CTransytGraphPropertySheet(CKelvorPropertiesView* pane);
  // The layout page always; the page of the document's graph type, made active unless the
  // layout page is.
  void UpdatePageSet() override;
  CNetworkPropertyPageGraphs& GetLayoutPage() { return m_layout; }
  CTransytGraphPropertyPageDisplay& GetTypePage(int type);

private:
  CNetworkPropertyPageGraphs m_layout;
  CTransytGraphFlowProfilePropertyPageDisplay m_flow;
  CTransytGraphQueuePropertyPageDisplay m_queue;
  CTransytGraphPIPropertyPageDisplay m_pi;
};

class CTransytGraphPropertiesView : public CKelvorPropertiesView {
  Q_OBJECT
public:
  static constexpr int kViewType = 17;
  explicit CTransytGraphPropertiesView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }
  unsigned GetRefreshHints() const override { return HintNetworkData | HintDisplay | HintTransytResults; }
  void RefreshSheet() override;
  void OnInitialUpdate() override;
  CTransytGraphPropertySheet* GetGraphSheet() const;
};
