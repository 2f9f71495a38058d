#pragma once
// What the Edit Flow Group command asks the user, behind a small interface so that tests
// answer it. The program's answer is the Edit Flow Group dialog.
#include <optional>

#include "properties/flow_group_edit_dlg.h"

class QWidget;

class CFlowGroupEditDialog {
public:
  virtual ~CFlowGroupEditDialog() = default;
  // Shows the flow group's values with the places 1 to current.count on offer; the values
  // chosen on OK, nullopt on Cancel.
  virtual std::optional<CFlowGroupEditValues> EditFlowGroup(QWidget* parent, const CFlowGroupEditValues& current) = 0;
};

// The program's Edit Flow Group dialog (flow_group_edit_dialog.cpp).
CFlowGroupEditDialog& ProgramFlowGroupEditDialog();
