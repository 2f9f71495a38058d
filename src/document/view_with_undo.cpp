/*
 * Finds the undo document behind an editing view afresh on each call and forwards the checkpoint
 * operations to it.
 */
#include "document/view_with_undo.h"

#include "document/document_with_undo.h"
#include "document/multi_view.h"

CDocumentWithUndo* CViewWithUndo::GetUndoDocument() const {
  // A cast across to the view's other base class, found at run time; either cast giving null ends
  // in a null result, which callers must test.
  const auto* view = dynamic_cast<const CGenericResizeableView*>(this);
  return view ? dynamic_cast<CDocumentWithUndo*>(view->GetDocument()) : nullptr;
}

void CViewWithUndo::AddUndoCheckpoint(const std::string& description) const {
  if (CDocumentWithUndo* doc = GetUndoDocument()) doc->AddCheckpoint(description);
}

void CViewWithUndo::BeginUndoCheckpoint(const std::string& description) const {
  if (CDocumentWithUndo* doc = GetUndoDocument()) doc->BeginCheckpoint(description);
}

void CViewWithUndo::CommitUndoCheckpoint() const {
  if (CDocumentWithUndo* doc = GetUndoDocument()) doc->CommitCheckpoint();
}

void CViewWithUndo::CancelUndoCheckpoint() const {
  if (CDocumentWithUndo* doc = GetUndoDocument()) doc->CancelCheckpoint();
}
