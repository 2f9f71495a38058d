/*
 * Runs the modal edit dialog and returns its values, or nullopt when it closes in any way but
 * acceptance, through one shared object built on first use.
 */
#include "timing/flow_group_edit_dialog.h"

#include "properties/property_dialogs.h"

namespace {

class CProgramFlowGroupEditDialog : public CFlowGroupEditDialog {
public:
  std::optional<CFlowGroupEditValues> EditFlowGroup(QWidget* parent, const CFlowGroupEditValues& current) override {
    CDlgFlowGroupEdit dialog(current, parent);
    if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.GetValues();
  }
};

}  // namespace

CFlowGroupEditDialog& ProgramFlowGroupEditDialog() {
  static CProgramFlowGroupEditDialog dialog;
  return dialog;
}
