#pragma once
// An edit field that offers its typed value to its owner when the focus leaves it. The main
// window asks the focused field before a press into another child window goes through: while
// the owner refuses the value, the press is swallowed and the focus stays with the field.
class CCommittingEdit {
public:
  virtual ~CCommittingEdit() = default;
  // Offers the current text to the owner; false when the owner refused it (the field shows
  // the refusal and keeps the focus).
  virtual bool Commit() = 0;
};
