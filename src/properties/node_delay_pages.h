#pragma once
// The Link Delays and Bonus Greens pages of the node properties sheet: one page design over the
// two stores of a signalled node, told apart by their CLinkDelayKind. The list can be narrowed to
// one stage change; each row carries its delay's key, by which the selection survives every
// reload. New, Edit and Delete run the delay dialog, then test the stage minimums against every
// flow group's cycle and take the change back, with a message, when a cycle is too short.
#include <functional>

#include "model/link_delays.h"
#include "properties/link_delay_kind.h"
#include "properties/node_property_pages.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;

class CNodePropertyPageLinkDelays : public CNodePropertyPage {
  Q_OBJECT
public:
  enum { KeyRole = Qt::UserRole };  // a row's delay key: three ints (from-stage, to-stage, link id)
  explicit CNodePropertyPageLinkDelays(const CLinkDelayKind& kind);

  const CLinkDelayKind& Kind() const { return m_kind; }
  void UpdateControls() override;

  // The page's state, kept across reloads and across the nodes shown.
  bool IsFilterOn() const { return m_bFilterOn; }

  void OnFilterClicked(bool on);
  void OnNew();
  void OnEdit();
  void OnDelete();

  QTreeWidget* List() const { return m_pList; }
  QComboBox* StageChanges() const { return m_pStageChanges; }

protected:
  void BuildControls() override;

private:
  CLinkDelays* Store() const;
  // The delay of the selected row; null when none.
  CLinkDelay* SelectedDelay() const;
  // True when every flow group's cycle holds the node's stage minimums as they are now; else the
  // change is taken back, the pending undo step cancelled and the message shown.
  bool CyclesHold(CKelvorNode& node, const std::function<void()>& takeBack, const char* message);
  void FillStageChanges();
  void UpdateComboState();
  void FillList();
  void UpdateButtons();
  void OnStageChangeChosen(int index);
  void OnSelectionChanged();

  const CLinkDelayKind& m_kind;
  bool m_bFilterOn = false;
  int m_nFilterFrom = 0;
  int m_nFilterTo = 0;
  CLinkDelayKey m_selectedKey{0, 0, 0};
  QCheckBox* m_pFilter = nullptr;
  QComboBox* m_pStageChanges = nullptr;
  QTreeWidget* m_pList = nullptr;
  QPushButton* m_pNew = nullptr;
  QPushButton* m_pEdit = nullptr;
  QPushButton* m_pDelete = nullptr;
};

class CNodePropertyPageLags : public CNodePropertyPageLinkDelays {
  Q_OBJECT
public:
  CNodePropertyPageLags() : CNodePropertyPageLinkDelays(LinkDelayKind()) {}
};

class CNodePropertyPageBonusGreens : public CNodePropertyPageLinkDelays {
  Q_OBJECT
public:
  CNodePropertyPageBonusGreens() : CNodePropertyPageLinkDelays(BonusGreenKind()) {}
};
