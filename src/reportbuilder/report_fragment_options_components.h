#pragma once
// The options-view halves of the fragment components: an options view takes the components of
// its fragment's components as extra bases and calls these to fill and handle the matching
// controls. Every operation does nothing when the component is null (the view shows no fragment
// of its kind). Handlers take the view's undo checkpoint, make the change and mark the document
// modified; no change notice is sent.
#include <string>

#include "reportbuilder/report_fragment_components.h"

class QAbstractButton;
class QComboBox;
class CKelvorDoc;
class CReportFragmentOptionsView;

// A flag's box clicked, in any options view: one undo step with the label of what the box now
// says (shown when ticked, hidden when not), the flag set to match, the document marked modified.
void OptionFlagClicked(QAbstractButton* box, bool& flag, const std::string& shown, const std::string& hidden,
                       CReportFragmentOptionsView& view);

class CKelvorFlowGroupReportFragmentOptionsViewComponent {
public:
  virtual ~CKelvorFlowGroupReportFragmentOptionsViewComponent() = default;
  // The flow groups' titles in position order, the item data their ids, the component's
  // selected. A component that holds no flow group takes the network's current one first,
  // silently: no undo step, no modified mark.
  static void FillFlowGroupCombo(QComboBox* combo, CKelvorFlowGroupReportFragmentComponent* component, CKelvorDoc* doc);
  // "Report: Set Flow Group".
  static void OnFlowGroupSelected(QComboBox* combo, CKelvorFlowGroupReportFragmentComponent* component,
                                  CReportFragmentOptionsView& view);
  // "Report: Show Flow Group Description" / "Report: Don't Show Flow Group Description".
  static void OnShowDescriptionClicked(QAbstractButton* box, CKelvorFlowGroupReportFragmentComponent* component,
                                       CReportFragmentOptionsView& view);
};

class CKelvorNodeReportFragmentOptionsViewComponent {
public:
  virtual ~CKelvorNodeReportFragmentOptionsViewComponent() = default;
  // The signalled nodes' numbers in number order, the item data their ids, the component's
  // selected (none when it holds no listed node).
  static void FillNodeCombo(QComboBox* combo, CKelvorNodeReportFragmentComponent* component, CKelvorDoc* doc);
  // "Report: Set Node".
  static void OnNodeSelected(QComboBox* combo, CKelvorNodeReportFragmentComponent* component,
                             CReportFragmentOptionsView& view);
  // "Report: Show Node Number" / "Report: Don't Show Node Number".
  static void OnShowNodeNumberClicked(QAbstractButton* box, CKelvorNodeReportFragmentComponent* component,
                                      CReportFragmentOptionsView& view);
};

class CKelvorResultSetReportFragmentOptionsViewComponent {
public:
  virtual ~CKelvorResultSetReportFragmentOptionsViewComponent() = default;
  // "Initial Settings" (1) and "Final Settings" (2), the component's number selected.
  static void FillResultSetCombo(QComboBox* combo, CKelvorResultSetReportFragmentComponent* component);
  // "Report: Set Result Set".
  static void OnResultSetSelected(QComboBox* combo, CKelvorResultSetReportFragmentComponent* component,
                                  CReportFragmentOptionsView& view);
  // "Report: Show Result Set Name" / "Report: Don't Show Result Set Name".
  static void OnShowResultSetNameClicked(QAbstractButton* box, CKelvorResultSetReportFragmentComponent* component,
                                         CReportFragmentOptionsView& view);
  // Ticks the box exactly when the flag is set; serves the flags of every component.
  static void SetCheck(QAbstractButton* box, const bool* flag);
};

class CKelvorDiagramScaleReportFragmentOptionsViewComponent {
public:
  virtual ~CKelvorDiagramScaleReportFragmentOptionsViewComponent() = default;
  // "Fit To Page Width" (FIT_TO_PAGE_WIDTH), 10% to 100% in tens, 150% to 500% in fifties.
  static void FillScaleCombo(QComboBox* combo);
  // The first item of the component's scale; none when no item has it.
  static void SelectScale(QComboBox* combo, CKelvorDiagramScaleReportFragmentComponent* component);
  // "Report: Edit Scale".
  static void OnScaleSelected(QComboBox* combo, CKelvorDiagramScaleReportFragmentComponent* component,
                              CReportFragmentOptionsView& view);
};
