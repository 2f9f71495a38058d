#pragma once
// The small dialogs about nodes and stages: the number of a node to create, the type of a node,
// double-cycling of a node in one flow group, and the choice of one of a node's stages (the
// minimum of a stage is CDlgStageProperties). Each lives for one modal run through RunModal; the
// opener takes the undo checkpoint before the run and commits it after OK. The dialogs that
// change the model do it in their OK handling; they repeat none of the model's rules and show
// its own refusal texts.
#include <QDialog>
#include <functional>
#include <string>

class CKelvorNode;
class CSignalNodeControl;
class CStages;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

// "Create Node": a node number, read at OK. Text that is no whole number is refused there with
// the field's name and range, and so is a number the opener's check refuses (the model's rule of
// a new node's number), with its message: the dialog stays open, the text selected.
class CDlgNodeCreate : public QDialog {
  Q_OBJECT
public:
  enum { IdNodeNumber = 1001 };
  explicit CDlgNodeCreate(int nodeNumber = 0, QWidget* parent = nullptr);
  // The refusal of a number (empty when allowed); none: every whole number is taken.
  void SetNumberCheck(std::function<std::string(int)> check) { m_check = std::move(check); }
  int GetNodeNumber() const { return m_nNodeNumber; }
  QLineEdit* NumberEdit() const { return m_pNumber; }
  void accept() override;

private:
  QLineEdit* m_pNumber;
  int m_nNodeNumber;
  std::function<std::string(int)> m_check;
};

// "Change Node Type": signalled or not. OK sets the checked type (a change of type replaces the
// node's control data; the same type changes nothing) and ends with OK, also with neither button
// checked, as for a node whose type is not yet set.
class CDlgChangeNodeType : public QDialog {
  Q_OBJECT
public:
  enum { IdSignalled = 1187, IdNotSignalled = 1189 };
  // The node must outlive the run.
  explicit CDlgChangeNodeType(CKelvorNode& node, QWidget* parent = nullptr);
  QRadioButton* SignalledButton() const { return m_pSignalled; }
  QRadioButton* NotSignalledButton() const { return m_pNotSignalled; }
  void accept() override;

private:
  CKelvorNode& m_node;
  QRadioButton* m_pSignalled;
  QRadioButton* m_pNotSignalled;
};

// "Set double-cycling": the node's double-cycled flag in one flow group. Switching it on is
// offered only when the model's double-cycling rules allow it; otherwise the box is disabled and
// the model's reason shown beside it. OK is enabled by a click on the box; OK with the box as
// the flag is ends as Cancel, so OK means the flag was changed.
class CDlgChangeCycleType : public QDialog {
  Q_OBJECT
public:
  enum { IdDoubleCycled = 1236, IdReason = 1237 };
  // The signal control must outlive the run.
  CDlgChangeCycleType(CSignalNodeControl& control, int flowGroupId, QWidget* parent = nullptr);
  QCheckBox* DoubleCycledBox() const { return m_pBox; }
  QLabel* ReasonText() const { return m_pReason; }
  QDialogButtonBox* Buttons() const { return m_pButtons; }
  void accept() override;

private:
  CSignalNodeControl& m_control;
  int m_nFlowGroupId;
  QCheckBox* m_pBox;
  QLabel* m_pReason;
  QDialogButtonBox* m_pButtons;
};

// "Select Stage": one of a node's stages, listed "Stage %i" in stage order, the first chosen.
// A node without stages gives no choice: the stage number is -1 and OK ends as Cancel, so an
// opener that acts on OK inserts nothing.
class CDlgStageSelect : public QDialog {
  Q_OBJECT
public:
  enum { IdStages = 1002 };
  explicit CDlgStageSelect(const CStages& stages, QWidget* parent = nullptr);
  // The chosen stage number; -1 when the node has no stages.
  int GetStageNumber() const { return m_nStage; }
  QListWidget* StageList() const { return m_pList; }
  void accept() override;

private:
  QListWidget* m_pList;
  int m_nStage = -1;
};
