#pragma once
// The pages of the node properties sheet. Each works on the node the pane shows: the selected
// node or, when a link is selected, the link's node; it looks the node up on every call and
// keeps no model pointers. Every page carries "<< Prev" and "Next >>", which step the selection
// through the nodes in number order.
#include "properties/kelvor_property_page.h"

class CCurrentFlowGroupBox;
class CKelvorNode;
class CSignalNodeControl;
class CStageTimingData;
class QDialog;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class CNodePropertyPage : public TKelvorObjectPage<CKelvorNode> {
  Q_OBJECT
public:
  enum { IdPrev = 1108, IdNext = 1109 };
  using TKelvorObjectPage::TKelvorObjectPage;

  // The shown node: the selected node, else the selected link's node; null for neither.
  CKelvorNode* FindObject() const override;
  // The signal data of the shown node; null without a node or for a node not signalled.
  CSignalNodeControl* GetSignalNodeControl() const;
  // Selects the node before or after the one selected as a node, wrapping by number; nothing
  // when a link (or nothing) is selected. Selection is no document change: no undo step.
  void OnPrev() { StepNode(false); }
  void OnNext() { StepNode(true); }

protected:
  // The page's column, the Prev and Next buttons at its top.
  QVBoxLayout* MakePageLayout();
  // A dialog that changes the model itself when it ends with OK, run inside one undo step that
  // OK commits with the change notice and anything else cancels.
  void RunDialogStep(QDialog& dialog, const std::string& undoLabel, unsigned hint);

private:
  void StepNode(bool next);
};

// "General": node number (renumbered through the document), node type with its Change...
// dialog, and the drawn diameter in millimetres.
class CNodePropertyPageGeneral : public CNodePropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 139;
  enum { IdNodeNumber = 1017, IdNodeType = 1052, IdChangeType = 1102, IdDiameter = 1593 };
  CNodePropertyPageGeneral();
  void UpdateControls() override;
  // The Change Node Type dialog on the shown node, inside one undo step "Change Node Type"
  // committed on OK.
  void OnChangeType();

protected:
  void BuildControls() override;

private:
  QLineEdit* m_pType = nullptr;
  QPushButton* m_pChangeType = nullptr;
};

// "Node Timing": the current flow group's colour and title, and for that flow group the node's
// single or double cycling (through the Set double-cycling dialog) and its offset. The offset
// setter wraps into the cycle and never refuses.
class CNodePropertyPageTimings : public CNodePropertyPage {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 147;
  enum { IdOffset = 1016, IdCycling = 1234, IdChangeCycling = 1235, IdColour = 1244, IdFlowGroupName = 1245 };
  CNodePropertyPageTimings();
  void UpdateControls() override;
  bool ApplyControlValue(int controlId) override;
  // The Set double-cycling dialog for the current flow group, inside one undo step "Change
  // Node Cycle Type" committed on OK.
  void OnChangeCycleType();

protected:
  void BuildControls() override;

private:
  // The shown node's timing data in the current flow group; null when there is none.
  CStageTimingData* CurrentTimingData() const;
  CCurrentFlowGroupBox* m_pCurrent = nullptr;
  QLineEdit* m_pCycling = nullptr;
  QPushButton* m_pChangeCycling = nullptr;
};
