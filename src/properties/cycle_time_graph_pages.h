#pragma once
// The two pages of the cycle-time graph's properties pane. "Input Parameters" sets up the
// optimisation of the current flow group (candidate nodes for double cycling, how they are
// combined, the cycle-time range) and starts it; "Display Settings" chooses what the graph draws.
// Their changes go straight into the flow group's combinations and the document's display
// options and reach the views by the plain view update: no undo step, the document not modified,
// results kept.
#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "properties/kelvor_property_page.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;
class QVBoxLayout;
class CCycleTimeOptCombinations;
class CCycleTimeOptDisplayOptions;
class CKelvorNetwork;

// A list of rows with a check mark in the first column. The rows are values (a node mask, a node
// key) with their texts and colour, read from the model at each reload; only the check marks are
// asked on every paint, of data the user-interface thread alone changes (the optimisation's
// worker may be changing the network meanwhile). A click on a check mark toggles the row's value
// through the page.
class CCycleTimeCheckListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  struct CColumn {
    QString title;
    int width = 30;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  };
  struct CRow {
    int value = 0;
    std::vector<QString> texts;  // by column; missing ones are empty
    QColor colour;               // the first column's background; invalid for the window's own
  };
  std::function<bool(int value)> isChecked;
  std::function<void(int value)> toggle;

  explicit CCycleTimeCheckListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  void Reset(std::vector<CColumn> columns, std::vector<CRow> rows);
  // The marks asked again.
  void Redraw();
  const std::vector<CRow>& Rows() const { return m_rows; }
  const std::vector<CColumn>& Columns() const { return m_columns; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
  std::vector<CColumn> m_columns;
  std::vector<CRow> m_rows;
};

// What both pages share: the current flow group's title and colour, the lookups, and the view
// update.
class CCycleTimeGraphPropertyPage : public CKelvorPropertyPage {
  Q_OBJECT
public:
  enum { IdSwatch = 1259, IdFlowGroupName = 1260 };
  using CKelvorPropertyPage::CKelvorPropertyPage;

  // The current flow group's combinations; null without a document or a flow group.
  CCycleTimeOptCombinations* FindCombinations() const;
  CCycleTimeOptDisplayOptions* FindDisplayOptions() const;
  CKelvorNetwork* FindNetwork() const;
  int CurrentFlowGroupId() const;

protected:
  // The "Current Flow Group" box.
  QGroupBox* MakeFlowGroupBox();
  void UpdateFlowGroupBox();
  // The plain view update, not the change notice: nothing marked modified, no undo step.
  void UpdateViews(unsigned hint, QWidget* sender = nullptr) const;
  // The pane that holds the page: the sender of the list toggles.
  QWidget* Pane() const;
  // A kit field for a whole number of the rule's kind, named by its id.
  CKelvorEditCtrl* MakeNumberEdit(int id, const kelvor::CNumberRule& rule);
  // A typed whole number offered to a setter (which may refuse with a std::exception): nothing
  // when the text was not changed, a reload when it equals the value, else set, reload and the
  // hint.
  bool ApplyNumber(int controlId, int present, const std::function<void(int)>& set, unsigned hint);

private:
  QLabel* m_pSwatch = nullptr;
  QLabel* m_pName = nullptr;
};

// "Input Parameters".
class CCycleTimeGraphPropertyPageInputParameters : public CCycleTimeGraphPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 183;
  enum {
    IdCandidates = 1220,
    IdOthers = 1221,
    IdAdd = 1223,
    IdAddAll = 1224,
    IdRemove = 1225,
    IdMinimum = 1226,
    IdMaximum = 1227,
    IdIncrement = 1228,
    IdRunCount = 1229,
    IdNote = 1230,
    IdRemoveAll = 1231,
    IdBuild = 1233,
    IdCombinationsMode = 1675,
    IdIsolationMode = 1676,
  };
  CCycleTimeGraphPropertyPageInputParameters();
  void UpdateControls() override;
  bool ApplyControlValue(int controlId) override;

  void OnAdd();
  void OnRemove();
  void OnAddAll();
  void OnRemoveAll();
  void OnMode(int mode);
  void OnBuildGraphData();

  // Asked after a successful build: the pane brings the Display Settings page to the front.
  std::function<void()> onBuilt;

protected:
  void BuildControls() override;

private:
  void SetButtonEnabling();
  // Selects the row with that text, if any.
  static void SelectText(QListWidget* list, const QString& text, int& remembered);

  QListWidget* m_pCandidates = nullptr;
  QListWidget* m_pOthers = nullptr;
  QPushButton* m_pAdd = nullptr;
  QPushButton* m_pRemove = nullptr;
  QRadioButton* m_pMode[2] = {};
  QLabel* m_pNote = nullptr;
  QLabel* m_pRunCount = nullptr;
  int m_nCandidateSelection = -1;
  int m_nOtherSelection = 0;
};

// "Display Settings".
class CCycleTimeGraphPropertyPageDisplayData : public CCycleTimeGraphPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 218;
  enum {
    IdCombinations = 1250,
    IdTotalPI = 1252,
    IdTotalDelay = 1253,
    IdAutoScales = 1254,
    IdScaleFromZero = 1255,
    IdPointMarkers = 1257,
    IdContributions = 1343,
    IdBelowMinimum = 1606,
    IdHideSaturated = 1607,
    IdThreshold = 1608,
    IdDegSat = 1612,
    IdContributionsAll = 1677,
    IdContributionsNone = 1678,
    IdCombinationsAll = 1679,
    IdCombinationsNone = 1680,
    IdShowPerformance = 1681,
    IdColumnPerNode = 1683,
    IdOneColumn = 1684,
  };
  CCycleTimeGraphPropertyPageDisplayData();
  void UpdateControls() override;
  bool ApplyControlValue(int controlId) override;

  QTableView* GetCombinationList() const { return m_pCombinations; }
  QTableView* GetContributionList() const { return m_pContributions; }
  CCycleTimeCheckListModel* GetCombinationModel() const { return m_pCombinationModel; }

protected:
  void BuildControls() override;

private:
  // A check box or radio that sets one option and sends its hint.
  QAbstractButton* AddOption(QAbstractButton* button, int id, unsigned hint,
                             const std::function<void(CCycleTimeOptDisplayOptions&, bool)>& set);
  // A check list with its "Select All" and "Deselect All" buttons below it.
  QVBoxLayout* MakeCheckListBlock(CCycleTimeCheckListModel* model, int id, int rows, int allId, int noneId,
                                  const std::function<void(bool)>& selectAll, QTableView*& list);
  void OnLayout(bool columnPerNode);
  void ToggleMask(int mask);
  void ToggleContribution(int key);
  void SelectAllMasks(bool select);
  void SelectAllContributions(bool select);
  void RebuildCombinationList();
  void RebuildContributionList();

  QCheckBox* m_pShowPerformance = nullptr;
  QRadioButton* m_pTotalPI = nullptr;
  QRadioButton* m_pTotalDelay = nullptr;
  QCheckBox* m_pDegSat = nullptr;
  QCheckBox* m_pAutoScales = nullptr;
  QCheckBox* m_pScaleFromZero = nullptr;
  QCheckBox* m_pPointMarkers = nullptr;
  QRadioButton* m_pColumnPerNode = nullptr;
  QRadioButton* m_pOneColumn = nullptr;
  QTableView* m_pCombinations = nullptr;
  QTableView* m_pContributions = nullptr;
  CCycleTimeCheckListModel* m_pCombinationModel = nullptr;
  CCycleTimeCheckListModel* m_pContributionModel = nullptr;
  QCheckBox* m_pHideSaturated = nullptr;
};
