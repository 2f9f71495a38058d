#pragma once
// The list pages of the network parameters sheet: the node list and the hill-climb increments
// that steer TRANSYT's optimisation, and the graph plot pages (also a page of the TRANSYT graph
// properties pane). Each remembers its chosen line as an index, corrected at every refresh, and
// its lists and combos carry numbers, never model pointers: an Undo between two refreshes
// replaces the whole network.
#include <QAbstractListModel>
#include <QComboBox>
#include <vector>

#include "properties/network_property_pages.h"

class CGraphPlotPage;
class QLineEdit;
class QListWidget;
class QTreeWidget;

// Whole numbers as the entries of one or more combos: the text of each number, 0 shown empty
// (no link); Qt::UserRole is the number. One model serves every combo of a refresh.
class CNumberListModel : public QAbstractListModel {
  Q_OBJECT
public:
  using QAbstractListModel::QAbstractListModel;
  void SetNumbers(std::vector<int> numbers);
  const std::vector<int>& GetNumbers() const { return m_numbers; }
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  std::vector<int> m_numbers;
};

// A drop-down list with an edit field whose typed text names an entry only when it is that
// entry's text exactly. It tells when the focus leaves it for good (not for its own list).
class CChoiceCombo : public QComboBox {
  Q_OBJECT
public:
  explicit CChoiceCombo(QWidget* parent = nullptr);
  // The entry whose text is exactly the shown text; -1 when none.
  int ExactEntry() const;
  // The number of an entry of its CNumberListModel (0 for none or an empty entry).
  int NumberAt(int index) const;

signals:
  void focusLost();

protected:
  void focusOutEvent(QFocusEvent* event) override;
};

// "Graph Layout Definition": the pages of four link graphs, in order, and the link of each slot.
class CNetworkPropertyPageGraphs : public CNetworkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 165;
  enum {
    IdPages = 1160,
    IdMoveUp = 1161,
    IdMoveDown = 1162,
    IdNewPage = 1163,
    IdDeletePage = 1167,
    IdTopLeft = 1172,
    IdTopRight = 1174,
    IdBottomLeft = 1178,
    IdBottomRight = 1182,
  };
  static constexpr int kSlotIds[4] = {IdTopLeft, IdTopRight, IdBottomLeft, IdBottomRight};
  CNetworkPropertyPageGraphs();
  void UpdateControls() override;
  int GetCurrentPageIndex() const { return m_nCurrentPage; }

  void OnPageChosen(int row);
  void OnNewPage();
  void OnDeletePage();
  void OnMovePage(int step);
  // The slot's link chosen from its list or named by its text when it lost the focus.
  void OnSlotChosen(int slot, int link);
  void OnSlotLeft(int slot);

protected:
  void BuildControls() override;

private:
  CGraphPlotPage* CurrentPage() const;

  int m_nCurrentPage = -1;
  QListWidget* m_pPages = nullptr;
  CChoiceCombo* m_pSlots[4] = {};
  CNumberListModel* m_pLinks = nullptr;
};

// "Node List": the signalled nodes in the order the hill climb visits them, and which of them
// move together with the next.
class CNetworkPropertyPageNodeList : public CNetworkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 161;
  enum {
    IdList = 1133,
    IdAdd = 1134,
    IdRemove = 1135,
    IdMoveUp = 1136,
    IdMoveDown = 1137,
    IdNodes = 1138,
    IdGroup = 1140,
  };
  CNetworkPropertyPageNodeList();
  void UpdateControls() override;
  int GetCurrentEntryIndex() const { return m_nCurrentEntry; }

  void OnEntryChosen(int row);
  void OnNodeChosen(int index);
  void OnNodeTyped();
  void OnNodeComboLeft();
  void OnAdd();
  void OnMove(int step);
  void OnRemove();
  void OnGroup();

protected:
  void BuildControls() override;

private:
  void UpdateButtons();

  int m_nCurrentEntry = -1;
  int m_nCurrentChoice = -1;
  QListWidget* m_pList = nullptr;
  CChoiceCombo* m_pNodes = nullptr;
  CNumberListModel* m_pNodeNumbers = nullptr;
};

// "Hill-climb control": the increments and accuracies of the hill climb, or TRANSYT's defaults.
// The two plain fields are read only by "<-- Add".
class CNetworkPropertyPageHillClimb : public CNetworkPropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 162;
  enum {
    IdList = 1139,
    IdUp = 1141,
    IdDown = 1142,
    IdRemove = 1143,
    IdAdd = 1144,
    IdUseDefaults = 1145,
    IdHighestAccuracy = 1146,
    IdIncrement = 1147,
    IdAccuracy = 1148,
    IdIncrementLabel = 1151,
    IdAccuracyLabel = 1152,
  };
  CNetworkPropertyPageHillClimb();
  void UpdateControls() override;
  int GetCurrentEntryIndex() const { return m_nCurrentEntry; }

  void OnEntryChosen(int row);
  void OnUseDefaults(bool checked);
  void OnHighestAccuracy(bool checked);
  void OnAdd();
  void OnMove(int step);
  void OnRemove();

protected:
  void BuildControls() override;

private:
  int m_nCurrentEntry = -1;
  QTreeWidget* m_pList = nullptr;
  QLineEdit* m_pIncrement = nullptr;
  QLineEdit* m_pAccuracy = nullptr;
};
