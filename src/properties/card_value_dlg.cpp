/*
 * Asks for one whole number and checks it when OK is pressed. The check is a static function apart
 * from the window: it gives either the value or the text of the refusal, and accept closes the
 * dialog only on the former. The prompt class at the end runs the dialog modally and changes its
 * caller's number only after an accepted entry.
 */
#include "properties/card_value_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstdio>

#include "document/multi_view_app.h"
#include "properties/property_dialogs.h"
#include "properties/typed_fields.h"

namespace {

// What the field holds, as the refusal of text that is no whole number names it.
const kelvor::CNumberRule kCardValueRule =
    kelvor::CNumberRule::Whole(CCardValueEditor::kMinimum, CCardValueEditor::kMaximum);
constexpr char kCardValueName[] = "Card value";

// Blanks, an optional sign and at least one digit, then blanks: a whole number of any size.
bool IsWholeNumber(const std::string& text) {
  // Digits are only looked at, not converted, so a number too long for an int still counts as
  // whole: " +99999999999 " passes.
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  if (text[i] == '-' || text[i] == '+') ++i;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  // A sign without digits, as in "-", is no number.
  if (i == digits) return false;
  // Nothing but blanks may follow the digits: "12 3" and "1.5" fail here.
  return text.find_first_not_of(' ', i) == std::string::npos;
}

}  // namespace

namespace {
const CNumberFieldDialog kCardValueFields(typeid(CCardValueDlg), "Edit Card Value");
}  // namespace

CCardValueDlg::CCardValueDlg(int value, QWidget* parent)
    : QDialog(parent), m_nValue(value), m_pEdit(new QLineEdit(QString::number(value), this)) {
  setWindowTitle(QStringLiteral("Edit Card Value"));
  m_pEdit->setObjectName(QString::number(IdValue));
  DeclareNumberField(m_pEdit, kCardValueRule, QString::fromLatin1(kCardValueName));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Enter New Value"), m_pEdit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(MakeOkCancelButtons(*this));
  m_pEdit->selectAll();
  m_pEdit->setFocus();
}

// Two refusals are told apart: "abc" gets the number rule's text, while "40000" is a whole number
// and gets the message naming the range.
std::string CCardValueDlg::CheckEntry(const std::string& text, int& value) {
  if (CCardValueEditor::ParseEntry(text, value)) return {};
  if (!IsWholeNumber(text)) return kelvor::TypedNumberRefusal(kCardValueName, kCardValueRule);
  char message[80];
  std::snprintf(message, sizeof message, "Please enter an integer between %d and %d.", CCardValueEditor::kMinimum,
                CCardValueEditor::kMaximum);
  return message;
}

void CCardValueDlg::accept() {
  int value = 0;
  const std::string refusal = CheckEntry(m_pEdit->text().toStdString(), value);
  if (refusal.empty()) {
    // The value is stored only on this path, so GetValue still gives the starting value after a
    // cancelled dialog.
    m_nValue = value;
    QDialog::accept();
    return;
  }
  if (CMultiViewApp* app = CMultiViewApp::Instance()) app->Prompts().ShowMessage(refusal);
  m_pEdit->setFocus();
  m_pEdit->selectAll();
}

bool CCardValuePrompt::Edit(int& value) {
  CCardValueDlg dialog(value, m_pParent);
  if (RunModal(dialog) != QDialog::Accepted) return false;
  value = dialog.GetValue();
  return true;
}
