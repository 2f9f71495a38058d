/*
 * Loads the lists and boxes of the fragment options from a fragment's components and writes the
 * user's choices back. Each list item carries an id or number as its data, and selection works on
 * that data, not on the text shown. Choices from lists go through ValueSelected and clicks on flag
 * boxes through OptionFlagClicked, which share one order: undo checkpoint, change, modified mark.
 * The functions keep no state of their own, so the component holds the only copy of a choice.
 */
#include "reportbuilder/report_fragment_options_components.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>

#include "document/kelvor_doc.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "reportbuilder/report_fragment_options_view.h"
#include "document/shown_text.h"

namespace {

// Loading a list is no choice of the user's: its signals stay quiet.
void SelectData(QComboBox* combo, int value) { combo->setCurrentIndex(combo->findData(value)); }

// The selected item's data, or nothing.
bool SelectedData(QComboBox* combo, int& value) {
  // With no item selected the index is -1 and currentData would convert to 0, which would then be
  // stored as if it were a chosen id.
  if (combo->currentIndex() < 0) return false;
  value = combo->currentData().toInt();
  return true;
}

// A checkpoint, the list's chosen value, the modified mark.
void ValueSelected(QComboBox* combo, int& value, const char* label, CReportFragmentOptionsView& view) {
  int chosen = 0;
  if (!SelectedData(combo, chosen)) return;
  // The checkpoint comes before the assignment so that undo finds the old value, and after the
  // test above so that an empty selection leaves no undo step.
  view.AddUndoCheckpoint(label);
  value = chosen;
  view.MarkDocumentModified();
}

}  // namespace

void OptionFlagClicked(QAbstractButton* box, bool& flag, const std::string& shown, const std::string& hidden,
                       CReportFragmentOptionsView& view) {
  // By the time a click is reported the box has already changed, so this is the new state. The
  // flag is copied from it rather than flipped, which keeps the two in step.
  const bool on = box->isChecked();
  view.AddUndoCheckpoint(on ? shown : hidden);
  flag = on;
  view.MarkDocumentModified();
}

void CKelvorFlowGroupReportFragmentOptionsViewComponent::FillFlowGroupCombo(
    QComboBox* combo, CKelvorFlowGroupReportFragmentComponent* component, CKelvorDoc* doc) {
  if (!component) return;
  // Adding the first item to an empty list makes it current. Unblocked, that change could reach
  // the selection handler and overwrite the stored id; the blocker holds until the function
  // returns, so it covers SelectData too.
  const QSignalBlocker quiet(combo);
  combo->clear();
  CKelvorNetwork& network = doc->GetNetwork();
  // A fragment without a flow group, new or made from a template (whose references read as -1),
  // takes the current one, so that the list shows what the report will hold.
  if ((component->m_nFlowGroupId == NO_FLOW_GROUP || component->m_nFlowGroupId == -1) &&
      network.GetCurrentFlowGroupId() != -1)
    component->m_nFlowGroupId = network.GetCurrentFlowGroupId();
  CFlowGroups::CFlowGroupIter it(network.GetFlowGroups());
  for (CFlowGroup* group = it.First(); group; group = it.Next())
    combo->addItem(ShownText(group->GetTitle()), group->GetId());
  // The id of a deleted flow group matches no item: findData gives -1, the list shows nothing
  // selected, and the component keeps its id until the user picks another.
  SelectData(combo, component->m_nFlowGroupId);
}

void CKelvorFlowGroupReportFragmentOptionsViewComponent::OnFlowGroupSelected(
    QComboBox* combo, CKelvorFlowGroupReportFragmentComponent* component, CReportFragmentOptionsView& view) {
  if (component) ValueSelected(combo, component->m_nFlowGroupId, "Report: Set Flow Group", view);
}

void CKelvorFlowGroupReportFragmentOptionsViewComponent::OnShowDescriptionClicked(
    QAbstractButton* box, CKelvorFlowGroupReportFragmentComponent* component, CReportFragmentOptionsView& view) {
  if (component)
    OptionFlagClicked(box, component->m_bShowDescription, "Report: Show Flow Group Description",
                      "Report: Don't Show Flow Group Description", view);
}

void CKelvorNodeReportFragmentOptionsViewComponent::FillNodeCombo(QComboBox* combo,
                                                                  CKelvorNodeReportFragmentComponent* component,
                                                                  CKelvorDoc* doc) {
  if (!component) return;
  const QSignalBlocker quiet(combo);
  combo->clear();
  // The number is only the text; the id is what gets stored. A node renumbered from 3 to 7 is
  // listed as 7 at the next fill and stays selected.
  for (const auto& [number, node] : doc->GetNetwork().GetNodes()->ByNumber())
    if (static_cast<const CKelvorNode*>(node)->GetNodeType() == 0) combo->addItem(QString::number(number), node->GetId());
  // Unlike the flow group list, this one takes no default: a new component keeps its -1 until the
  // user picks a node.
  SelectData(combo, component->m_nNodeId);
}

void CKelvorNodeReportFragmentOptionsViewComponent::OnNodeSelected(QComboBox* combo,
                                                                   CKelvorNodeReportFragmentComponent* component,
                                                                   CReportFragmentOptionsView& view) {
  if (component) ValueSelected(combo, component->m_nNodeId, "Report: Set Node", view);
}

void CKelvorNodeReportFragmentOptionsViewComponent::OnShowNodeNumberClicked(
    QAbstractButton* box, CKelvorNodeReportFragmentComponent* component, CReportFragmentOptionsView& view) {
  if (component)
    OptionFlagClicked(box, component->m_bShowNodeNumber, "Report: Show Node Number", "Report: Don't Show Node Number",
                      view);
}

void CKelvorResultSetReportFragmentOptionsViewComponent::FillResultSetCombo(
    QComboBox* combo, CKelvorResultSetReportFragmentComponent* component) {
  if (!component) return;
  const QSignalBlocker quiet(combo);
  combo->clear();
  for (int number : {1, 2})
    combo->addItem(QString::fromStdString(CKelvorResultSetReportFragmentComponent::GetResultSetName(number)), number);
  // Selects the stored number, not the one GetResultSetNumber would give, so the user's choice
  // stays visible while the network is not optimised.
  SelectData(combo, component->m_nResultSetNumber);
}

void CKelvorResultSetReportFragmentOptionsViewComponent::OnResultSetSelected(
    QComboBox* combo, CKelvorResultSetReportFragmentComponent* component, CReportFragmentOptionsView& view) {
  if (component) ValueSelected(combo, component->m_nResultSetNumber, "Report: Set Result Set", view);
}

void CKelvorResultSetReportFragmentOptionsViewComponent::OnShowResultSetNameClicked(
    QAbstractButton* box, CKelvorResultSetReportFragmentComponent* component, CReportFragmentOptionsView& view) {
  if (component)
    OptionFlagClicked(box, component->m_bShowResultSetName, "Report: Show Result Set Name",
                      "Report: Don't Show Result Set Name", view);
}

void CKelvorResultSetReportFragmentOptionsViewComponent::SetCheck(QAbstractButton* box, const bool* flag) {
  // Takes a pointer so that a view without the component can pass null, which leaves the box as it
  // is. setChecked emits no clicked signal, so loading a flag does not look like a click.
  if (flag) box->setChecked(*flag);
}

void CKelvorDiagramScaleReportFragmentOptionsViewComponent::FillScaleCombo(QComboBox* combo) {
  const QSignalBlocker quiet(combo);
  combo->clear();
  combo->addItem(QStringLiteral("Fit To Page Width"), FIT_TO_PAGE_WIDTH);
  // The data is the bare percentage, 10 for "10%". With the page width entry and the fifties
  // below, the list has 1 + 10 + 8 = 19 items.
  for (int percent = 10; percent <= 100; percent += 10) combo->addItem(QStringLiteral("%1%").arg(percent), percent);
  for (int percent = 150; percent <= 500; percent += 50) combo->addItem(QStringLiteral("%1%").arg(percent), percent);
}

void CKelvorDiagramScaleReportFragmentOptionsViewComponent::SelectScale(
    QComboBox* combo, CKelvorDiagramScaleReportFragmentComponent* component) {
  if (!component) return;
  const QSignalBlocker quiet(combo);
  // The list must have been filled first. A stored scale that is not offered, such as 125, selects
  // nothing and stays stored until the user picks an entry.
  SelectData(combo, component->m_nScale);
}

void CKelvorDiagramScaleReportFragmentOptionsViewComponent::OnScaleSelected(
    QComboBox* combo, CKelvorDiagramScaleReportFragmentComponent* component, CReportFragmentOptionsView& view) {
  if (component) ValueSelected(combo, component->m_nScale, "Report: Edit Scale", view);
}
