#pragma once
// One undo step for a free text the report builder stores at every keystroke (a report's title,
// a fragment's name): the checkpoint is taken just before the first keystroke's change, and what
// is typed after it belongs to that step until the typing ends (the field left, Enter, the
// document put back by Undo, Redo or Open). A step taken since by anyone else, or an Undo or Redo
// (the document's newest checkpoint no longer the one taken), also begins a new step at the next
// keystroke, so that text typed after an Undo never joins the step before it.
#include <string>

#include <QObject>

class CViewWithUndo;
class QWidget;

class CTypedTextStep : public QObject {
public:
  CTypedTextStep(const CViewWithUndo& view, std::string label, QObject* parent = nullptr);

  // Before the typed text is stored: the step's checkpoint, unless this typing has one standing.
  void BeforeChange();
  // The typing is over: the next keystroke begins a new step.
  void End() { m_typing = false; }
  bool IsTyping() const { return m_typing; }

  // Ends the typing when the field loses the focus (not to its own menu or list) or takes Enter.
  void Watch(QWidget* field);
  // Ends the typing when a view update put the document back (Undo, Redo, Open).
  void OnUpdate(unsigned hint);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  const void* NewestCheckpoint() const;

  const CViewWithUndo& m_view;
  std::string m_label;
  bool m_typing = false;
  const void* m_checkpoint = nullptr;  // the step this typing took, compared only
};
