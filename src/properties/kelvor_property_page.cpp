/*
 * Carries typed text into the model and model values back into the controls, guided by the field
 * defs a page has registered. A commit finds the control's def, reads the text, compares the value
 * with the model and runs the setter between the start and end of an undo checkpoint.
 * UpdateControls goes the other way, declaring the reading rules on the controls before it fills
 * them. The row builders give each control its id as object name, and the defs refer to the
 * controls by that id.
 */
#include "properties/kelvor_property_page.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <charconv>
#include <exception>

#include "document/multi_view_app.h"
#include "model/flow_groups.h"
#include "properties/typed_fields.h"
#include "viewcore/field_text.h"

CKelvorDoc* CKelvorPropertyPage::GetDocument() const {
  return dynamic_cast<CKelvorDoc*>(CDmvPropertyPage::GetDocument());
}

// An unreadable text's message is made when it is shown (OnControlError): a refusal may come
// from a focus change while the window is being destroyed, when nothing is shown.
std::optional<int> CKelvorPropertyPage::ReadNumber(int controlId) {
  const std::optional<int> value = ReadNumberField(FindControl(controlId));
  if (!value) {
    // Drops the message of an earlier refusal, so that it is not taken for this one.
    m_pendingError.clear();
    m_bSelectRefusedText = true;
  }
  return value;
}

std::optional<double> CKelvorPropertyPage::ReadDecimal(int controlId) {
  const std::optional<double> value = ReadDecimalField(FindControl(controlId));
  if (!value) {
    m_pendingError.clear();
    m_bSelectRefusedText = true;
  }
  return value;
}

std::optional<FieldValue> CKelvorPropertyPage::ReadField(const CFieldDef& def) {
  const CDmvEditProtocol* edit = FindEditCtrl(def.id);
  const std::string text = edit ? edit->GetTextUtf8() : std::string();
  switch (def.reading.kind) {
    case CFieldReading::Kind::Int:
    // A scaled field needs no conversion here, because the rule declared on its control already
    // yields whole units: with one decimal, 2.5 is read as 25.
    case CFieldReading::Kind::Scaled:
      if (const std::optional<int> number = ReadNumber(def.id)) return FieldValue(*number);
      return std::nullopt;
    case CFieldReading::Kind::Double:
      if (const std::optional<double> number = ReadDecimal(def.id)) return FieldValue(*number);
      return std::nullopt;
    case CFieldReading::Kind::Text:
      return FieldValue(text);
    case CFieldReading::Kind::Combo:
      // An entry named exactly gives its data; any other text must be a number.
      if (auto* combo = qobject_cast<CDmvPropertyComboCtrl*>(FindControl(def.id)))
        if (combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
          return FieldValue(combo->GetValue());
      if (const std::optional<int> number = ReadNumber(def.id)) return FieldValue(*number);
      return std::nullopt;
  }
  return std::nullopt;
}

void CKelvorPropertyPage::DeclareFieldDefs() {
  if (m_bDefsDeclared) return;
  // Set first and taken back by any control still missing, so the next UpdateControls tries again;
  // controls declared in an earlier round are skipped.
  m_bDefsDeclared = true;
  for (const CFieldDef& def : m_fields) {
    QWidget* control = FindControl(def.id);
    if (!control) {
      m_bDefsDeclared = false;  // made later: declared then
      continue;
    }
    if (IsDeclaredField(control)) continue;
    // A combo counts as a number here, since text that matches none of its entries is read by the
    // number rule.
    if (def.reading.IsNumber())
      DeclareNumberField(control, def.reading.rule);
    else
      DeclareFreeTextField(control, def.reading.textRule);
  }
}

namespace {
// Uses to_chars so that the decimal point is a dot in every locale: 2.5 with 2 decimals gives
// 2.50. A value too long for the buffer gives an empty text.
std::string FormatDouble(double value, int decimals) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}
}  // namespace

void CKelvorPropertyPage::ShowField(const CFieldDef& def, const FieldValue& value) const {
  QWidget* control = FindControl(def.id);
  if (def.reading.kind == CFieldReading::Kind::Combo) {
    // A combo def has to supply an int; std::get throws for any other kind of value.
    if (auto* combo = qobject_cast<CDmvPropertyComboCtrl*>(control)) combo->SetValue(std::get<int>(value));
    return;
  }
  CDmvEditProtocol* edit = FindKitEdit(control);
  if (!edit) return;
  if (const int* number = std::get_if<int>(&value))
    edit->SetText(def.reading.kind == CFieldReading::Kind::Scaled ? kelvor::FormatScaledInt(*number, def.reading.decimals)
                                                                   : std::to_string(*number));
  else if (const double* decimal = std::get_if<double>(&value))
    edit->SetText(FormatDouble(*decimal, def.reading.decimals));
  else
    edit->SetText(std::get<std::string>(value));
}

// The standard form of an edit field's commit.
bool CKelvorPropertyPage::ApplyControlValue(int controlId) {
  const CFieldDef* def = nullptr;
  for (const CFieldDef& s : m_fields)
    if (s.id == controlId) def = &s;
  if (!def) return true;
  const std::optional<FieldValue> present = def->get();
  const CDmvEditProtocol* edit = FindEditCtrl(controlId);
  // With no object, no kit edit or no typing since the last load there is nothing to commit, and
  // the field is accepted as it stands.
  if (!present || !edit || !edit->IsModified()) return true;
  const std::optional<FieldValue> read = ReadField(*def);
  if (!read) return false;
  const FieldValue& typed = *read;
  // Edited text can still mean the present value: with 2 decimals, 2.301 is rounded to 230, the
  // same as 2.30. That makes no undo step, and the reload restores the standard form.
  if (typed == *present) {
    UpdateControls();
    return true;
  }
  try {
    BeginUndoCheckpoint(def->undoLabel);
    def->set(typed);
    // A setter that corrects the value may end where the model already was: no step then.
    if (def->get() == present) {
      // Say the model holds 100 and the setter caps at 100: a typed 120 differs from the present
      // value, passes the first comparison and still ends at 100.
      CancelUndoCheckpoint();
      UpdateControls();
      return true;
    }
    CommitUndoCheckpoint();
    NotifyChange(def->hint);
  } catch (const std::exception& e) {
    CancelUndoCheckpoint();
    // The message is only kept here and false reports the refusal; ApplyTransaction, by contrast,
    // shows its message at once.
    m_pendingError = e.what();
    return false;
  }
  return true;
}

void CKelvorPropertyPage::UpdateControls() {
  DeclareFieldDefs();
  for (const CFieldDef& def : m_fields) {
    const std::optional<FieldValue> value = def.get();
    // Without an object the control keeps its last text and enabled state.
    if (!value) continue;
    ShowField(def, *value);
    if (QWidget* control = FindControl(def.id)) control->setEnabled(!def.enabled || def.enabled());
  }
}

void CKelvorPropertyPage::NotifyChange(unsigned hint) const {
  if (CKelvorDoc* doc = GetDocument()) doc->UpdateAllViewsWithHint(nullptr, hint);
}

void CKelvorPropertyPage::ApplyStep(const std::string& undoLabel, unsigned hint, const std::function<void()>& change) {
  // The checkpoint is placed before the change and nothing here catches an exception, so a change
  // that may throw belongs in ApplyTransaction.
  AddUndoCheckpoint(undoLabel);
  change();
  NotifyChange(hint);
}

bool CKelvorPropertyPage::ApplyTransaction(const std::string& undoLabel, unsigned hint,
                                           const std::function<void()>& change) {
  try {
    BeginUndoCheckpoint(undoLabel);
    change();
    CommitUndoCheckpoint();
    NotifyChange(hint);
    return true;
  } catch (const std::exception& e) {
    CancelUndoCheckpoint();
    if (CMultiViewApp* app = CMultiViewApp::Instance()) app->Prompts().ShowMessage(e.what());
    // The control may already show the refused state, as a clicked check box does, so the page is
    // loaded again from the model.
    UpdateControls();
    return false;
  }
}

QFormLayout* CKelvorPropertyPage::Form() {
  if (!m_pForm) {
    // The rows keep their natural heights at the top of the page.
    auto* page = new QVBoxLayout(this);
    // The form sits inside the box layout, which is the page's own layout(); a derived page can
    // therefore insert rows above the form once this has run.
    m_pForm = new QFormLayout;
    page->addLayout(m_pForm);
    page->addStretch(1);
    m_pForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_pForm->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  return m_pForm;
}

CKelvorEditCtrl* CKelvorPropertyPage::AddEditRow(int id, const QString& label, const QString& unit) {
  auto* edit = new CKelvorEditCtrl(this, this);
  edit->setObjectName(QString::number(id));
  if (unit.isEmpty()) {
    Form()->addRow(label, edit);
    return edit;
  }
  // With a unit the field is a layout rather than a widget, and Qt then sets no buddy for the
  // row's label.
  auto* row = new QHBoxLayout;
  row->addWidget(edit);
  row->addWidget(new QLabel(unit, this));
  row->addStretch(1);
  Form()->addRow(label, row);
  return edit;
}

CDmvMultiLineEditCtrl* CKelvorPropertyPage::AddMultiLineRow(int id, const QString& label) {
  auto* edit = new CDmvMultiLineEditCtrl(this, this);
  edit->setObjectName(QString::number(id));
  Form()->addRow(label, edit);
  return edit;
}

CDmvPropertyComboCtrl* CKelvorPropertyPage::AddComboRow(int id, const QString& label,
                                                        const std::vector<std::pair<QString, int>>& entries) {
  auto* combo = new CDmvPropertyComboCtrl(this, this);
  combo->setObjectName(QString::number(id));
  for (const auto& [text, data] : entries) combo->addItem(text, data);
  Form()->addRow(label, combo);
  return combo;
}
