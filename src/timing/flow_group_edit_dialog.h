#pragma once
// What the Edit Flow Group command asks the user, behind a small interface so that tests
// answer it. The program's answer is the Edit Flow Group dialog.
#include <optional>
#include <string>

#include "platform/device_context.h"

class QWidget;

struct CFlowGroupEditValues {
  int position = 1;  // 1 to the number of flow groups
  std::string title;
  std::string description;
  COLORREF colour = 0;
};

class CFlowGroupEditDialog {
public:
  virtual ~CFlowGroupEditDialog() = default;
  // Shows the flow group's values with the positions 1 to flowGroupCount on offer; the values
  // chosen on OK, nullopt on Cancel.
  virtual std::optional<CFlowGroupEditValues> EditFlowGroup(QWidget* parent, int flowGroupCount,
                                                           const CFlowGroupEditValues& current) = 0;
};

// The program's Edit Flow Group dialog (flow_group_edit_dialog.cpp).
CFlowGroupEditDialog& ProgramFlowGroupEditDialog();
