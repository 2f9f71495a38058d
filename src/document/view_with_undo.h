#pragma once
// One-line access to the undo list for the editing views: a second base of every view that
// edits the document. Each operation forwards to the view's document when that document keeps
// an undo list, and does nothing otherwise.
#include <string>

class CDocumentWithUndo;

class CViewWithUndo {
public:
  virtual ~CViewWithUndo() = default;

  // The view's document as an undo list, or null (no document, or one without undo).
  CDocumentWithUndo* GetUndoDocument() const;
  // A checkpoint just before a change that will happen.
  void AddUndoCheckpoint(const std::string& description) const;
  // Around an edit that may be refused or change nothing.
  void BeginUndoCheckpoint(const std::string& description) const;
  void CommitUndoCheckpoint() const;
  void CancelUndoCheckpoint() const;
};
