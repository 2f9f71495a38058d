/*
 * Merges a run of typing into one undo step: BeforeChange adds a checkpoint at the first change
 * and adds no more while that one is still the newest. Leaving a watched field, pressing Enter, or
 * an undo or full refresh calls End().
 */
#include "reportbuilder/typed_text_step.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

#include "document/change_hints.h"
#include "document/document_with_undo.h"
#include "document/view_with_undo.h"

CTypedTextStep::CTypedTextStep(const CViewWithUndo& view, std::string label, QObject* parent)
    : QObject(parent), m_view(view), m_label(std::move(label)) {}

const void* CTypedTextStep::NewestCheckpoint() const {
  const CDocumentWithUndo* doc = m_view.GetUndoDocument();
  return doc ? doc->GetCurrentCheckpoint() : nullptr;
}

void CTypedTextStep::BeforeChange() {
  // A checkpoint added by another edit makes the comparison fail, so the next keystroke starts a
  // new step. A null m_checkpoint does not count as a match.
  if (m_typing && m_checkpoint && NewestCheckpoint() == m_checkpoint) return;
  m_view.AddUndoCheckpoint(m_label);
  m_checkpoint = NewestCheckpoint();
  m_typing = true;
}

void CTypedTextStep::Watch(QWidget* field) {
  if (field) field->installEventFilter(this);
}

void CTypedTextStep::OnUpdate(unsigned hint) {
  if (hint == HintUndoRefresh || hint == HintFullRefresh) End();
}

bool CTypedTextStep::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // The field's own menu or a list dropping down takes the focus for a moment only.
    if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) End();
  } else if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) End();
  }
  return QObject::eventFilter(watched, event);
}
