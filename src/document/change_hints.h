#pragma once
// What changed in the document, as the bits of the hint that every change broadcast carries to
// the views (CKelvorDoc::UpdateAllViewsWithHint, CGenericResizeableView::OnUpdate).

// The hint bits of a change; a change may combine several.
enum EKelvorHint : unsigned {
  HintNetworkData = 1,
  HintNodeSelection = 2,
  HintConnectorSelection = 4,
  HintLinkSelection = 8,
  HintLabelSelection = 16,
  HintFlowGroups = 32,
  HintGeometry = 64,
  HintDisplay = 128,
  HintTransytResults = 256,
  HintCurrentFlowGroupOnly = 512,
  HintStageTimings = 1024,
  HintPrintPage = 2048,
  HintAnimation = 4096,
  HintCycleTimeGraph = 8192,
  HintFullRefresh = 0x3AFF,  // after New and Open
  HintUndoRefresh = 0x3BFF,  // after Undo and Redo: as after a TRANSYT run too
};
