#pragma once
// What the edit fields of panes, dialogs, option pages and report options views hold, declared on
// the fields themselves: a number of a given kind and range (kelvor::CNumberRule), or text. A
// numeric field is read only through ReadNumberField, so what a person types is either the number
// it says or refused with a message that names the field and its range; the model's setter then
// decides on the value with its own message. Every editable one-line field of a form is declared
// one way or the other, so the typed-fields test finds a new field the day it is added.
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "viewcore/field_text.h"

class QLineEdit;
class QWidget;

// Declares the field (a QLineEdit, a kit edit, or an editable combo) as a number of the rule's
// kind. The name is what refusals call it; empty: the name given before, else its label's text.
// A field that keeps fixed places says in its tool tip how it takes more.
void DeclareNumberField(QWidget* field, const kelvor::CNumberRule& rule, const QString& name = {});
// Declares a field whose text is not a number and names something (a phase letter, an entry of
// a list); free texts are declared with DeclareFreeTextField.
void DeclareTextField(QWidget* field);
// Declares a free-text field (a QLineEdit or a QPlainTextEdit): a title, a description, a name,
// a label's text, a path. It then takes what the rule lets the document hold and no more: an edit
// it cannot take is refused with the reason (a keystroke in a tool tip at the field, a paste or a
// drop in a message), and a limited field says its limit in its tool tip. A text longer than a
// field lays out quickly is shown by its ends around "…" (CTextWindow), and edits reach the whole
// text: load and read such a field with SetFieldText and FieldText.
void DeclareFreeTextField(QWidget* field, const kelvor::CTextRule& rule = {});
// The rule of a declared free-text field; null for any other field.
const kelvor::CTextRule* TextRuleOf(const QWidget* field);
// Shows a document's text in the field (a line edit, a kit edit, a combo's edit or a plain text
// edit), its ends only when it is long. The field's modified mark is cleared.
void SetFieldText(QWidget* field, std::string_view utf8);
// The same, the text handed over rather than copied (a long one is held once, by the field).
void SetFieldText(QWidget* field, std::string&& utf8);
// The whole text the field holds, edits included.
std::string FieldText(const QWidget* field);
// Whether the field shows only the ends of a longer text.
bool IsFieldTextWindowed(const QWidget* field);

// The plain text edit of a free text of lines: what is pasted or dropped into it reaches the
// text's window before the edit lays it out, so a long text pasted costs what the field shows of
// it (a plain text edit would lay out every line of a megabyte).
class CFreeTextPlainEdit : public QPlainTextEdit {
  Q_OBJECT
public:
  using QPlainTextEdit::QPlainTextEdit;

protected:
  void insertFromMimeData(const QMimeData* source) override;
};
// Names a field that has no label of its own beside it (its kind is declared apart).
void SetFieldName(QWidget* field, const QString& name);
// The rule of a numeric field; null for a text field or one not declared.
const kelvor::CNumberRule* NumberRuleOf(const QWidget* field);
bool IsDeclaredField(const QWidget* field);

// The field's name in messages: the declared one, else the text of the label it stands beside
// (its buddy, or its row of a form), cleaned of '&' marks and a closing colon.
QString FieldName(const QWidget* field);

// The line edit that holds a field's text (the field itself, or an editable combo's edit).
QLineEdit* FieldLineEdit(QWidget* field);

// The message refusing text that is no number of the field's kind: its name and its range.
std::string UnreadableFieldRefusal(QWidget* field);

// The field's text as its declared number. Text that is not one gives nullopt and, when asked
// for, the message that names the field and its range.
std::optional<int> ReadNumberField(QWidget* field, std::string* refusal = nullptr);
std::optional<double> ReadDecimalField(QWidget* field, std::string* refusal = nullptr);

// Refuses what a field holds: once the present event is handled the message is shown, then the
// field takes the focus back with its text selected (or, for an edit a text field refused, its
// caret where it was). Until then IsRefusalPending is true for every field of its window, whose
// focus-loss handlers then read nothing.
void RefuseField(QWidget* field, const std::string& message, bool selectText = true);
bool IsRefusalPending(const QWidget* field);

// ReadNumberField, refusing text that is not a number with RefuseField.
std::optional<int> TakeNumberField(QWidget* field);

// The modal dialogs that hold numeric fields, each registered beside its class by a static
// CNumberFieldDialog, so that the typed-fields test knows every dialog it has to open.
const std::vector<std::pair<std::type_index, std::string>>& NumberFieldDialogs();
struct CNumberFieldDialog {
  CNumberFieldDialog(std::type_index type, const char* name);
};
// The same for the modal dialogs that hold free-text fields (the typed-texts test).
const std::vector<std::pair<std::type_index, std::string>>& TextFieldDialogs();
struct CTextFieldDialog {
  CTextFieldDialog(std::type_index type, const char* name);
};
