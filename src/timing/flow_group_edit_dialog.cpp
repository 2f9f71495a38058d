#include "timing/flow_group_edit_dialog.h"

namespace {

// The place where the program's Edit Flow Group dialog is connected: until it is, the command
// answers as a cancelled dialog and changes nothing.
class CProgramFlowGroupEditDialog : public CFlowGroupEditDialog {
public:
  std::optional<CFlowGroupEditValues> EditFlowGroup(QWidget* parent, int flowGroupCount,
                                                   const CFlowGroupEditValues& current) override {
    (void)parent;
    (void)flowGroupCount;
    (void)current;
    return std::nullopt;
  }
};

}  // namespace

CFlowGroupEditDialog& ProgramFlowGroupEditDialog() {
  static CProgramFlowGroupEditDialog dialog;
  return dialog;
}
