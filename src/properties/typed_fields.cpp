/*
 * Gives widgets a kind, a number rule and a name, reads what is typed in them by that rule, and
 * shows refusals. The data sits in a child object of the field, found by object name, so it is
 * destroyed with the field and needs no table. Reading joins the rule with the text of the field's
 * line edit. A refusal is queued to the event loop, and its window is marked as pending until the
 * message has been shown. Two further lists collect the dialogs registered by global objects.
 */
#include "properties/typed_fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QWidget>
#include <functional>

#include "document/multi_view_app.h"
#include "document/user_prompts.h"

namespace {

// Set on the window, not on the field, so one waiting refusal counts for all fields of a dialog.
constexpr char kRefusalPendingProperty[] = "kelvorRefusalPending";

// The declaration, kept as a child of the field: its kind (none yet, text or a number with its
// rule) and the name it is given, if any.
class CFieldDeclaration : public QObject {
public:
  explicit CFieldDeclaration(QWidget* field) : QObject(field) { setObjectName(QStringLiteral("kelvorFieldDeclaration")); }
  // Stays false when only a name was set: naming a field does not declare it.
  bool m_declared = false;
  // Empty for a text field as well as for an undeclared one; m_declared tells them apart.
  std::optional<kelvor::CNumberRule> m_rule;
  QString m_name;
};

CFieldDeclaration* FieldDeclarationOf(const QWidget* field) {
  // Direct children only, so that a declaration on a widget inside the field, such as a combo's
  // line edit, is not taken for the field's own.
  return field ? field->findChild<CFieldDeclaration*>(QStringLiteral("kelvorFieldDeclaration"),
                                                      Qt::FindDirectChildrenOnly)
               : nullptr;
}

CFieldDeclaration* MakeFieldDeclaration(QWidget* field) {
  // Reusing the declaration keeps one per field and lets a field change its kind without losing
  // its name.
  CFieldDeclaration* declaration = FieldDeclarationOf(field);
  return declaration ? declaration : new CFieldDeclaration(field);
}

// Whether the layout holds the widget, at any depth.
bool LayoutHolds(const QLayout* layout, const QWidget* widget) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget) return true;
    // Goes down through nested layouts only; a widget placed inside another widget's layout is not
    // found.
    if (item->layout() && LayoutHolds(item->layout(), widget)) return true;
  }
  return false;
}

// The label a form shows beside the field (also beside a row that holds the field with its
// unit), if any.
QString FieldLabelText(const QWidget* field) {
  const QWidget* window = field->window();
  // Buddies are tried first, across the whole window. The form rows come next because a label
  // added beside a layout has no buddy, as with a field and its unit in one row.
  for (const QLabel* label : window->findChildren<QLabel*>())
    if (label->buddy() == field) return label->text();
  for (const QFormLayout* form : window->findChildren<QFormLayout*>())
    for (int row = 0; row < form->rowCount(); ++row) {
      QLayoutItem* item = form->itemAt(row, QFormLayout::FieldRole);
      if (!item || !(item->widget() == field || (item->layout() && LayoutHolds(item->layout(), field)))) continue;
      QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
      if (const auto* label = labelItem ? qobject_cast<const QLabel*>(labelItem->widget()) : nullptr)
        return label->text();
    }
  // A combo's edit is named by the combo's label.
  if (const auto* combo = qobject_cast<const QComboBox*>(field->parentWidget()))
    if (combo->lineEdit() == field) return FieldLabelText(combo);
  return {};
}

}  // namespace

void DeclareNumberField(QWidget* field, const kelvor::CNumberRule& rule, const QString& name) {
  if (!field) return;
  CFieldDeclaration* declaration = MakeFieldDeclaration(field);
  declaration->m_declared = true;
  declaration->m_rule = rule;
  // An empty name leaves one set earlier in place.
  if (!name.isEmpty()) declaration->m_name = name;
  // How the field takes more decimals than it keeps, where it sees them.
  const QString note = QString::fromStdString(kelvor::DecimalPlacesNote(rule));
  // The test for the note keeps a repeated declaration from adding the same line twice.
  if (!note.isEmpty() && !field->toolTip().contains(note))
    field->setToolTip(field->toolTip().isEmpty() ? note : field->toolTip() + QLatin1Char('\n') + note);
}

void DeclareTextField(QWidget* field) {
  if (!field) return;
  CFieldDeclaration* declaration = MakeFieldDeclaration(field);
  declaration->m_declared = true;
  // Without a rule NumberRuleOf gives null, so the number readers return nothing for this field.
  declaration->m_rule.reset();
}

void SetFieldName(QWidget* field, const QString& name) {
  if (field) MakeFieldDeclaration(field)->m_name = name;
}

const kelvor::CNumberRule* NumberRuleOf(const QWidget* field) {
  const CFieldDeclaration* declaration = FieldDeclarationOf(field);
  // Points into the declaration, so it must not be kept past the field's life or a later
  // declaration as text.
  return declaration && declaration->m_rule ? &*declaration->m_rule : nullptr;
}

bool IsDeclaredField(const QWidget* field) {
  const CFieldDeclaration* declaration = FieldDeclarationOf(field);
  return declaration && declaration->m_declared;
}

QString FieldName(const QWidget* field) {
  if (!field) return {};
  const CFieldDeclaration* declaration = FieldDeclarationOf(field);
  // A name set by hand wins over the label; the window is searched only when there is none. Both
  // pass through FieldNameOfLabel.
  const QString name = declaration && !declaration->m_name.isEmpty() ? declaration->m_name : FieldLabelText(field);
  return QString::fromStdString(kelvor::FieldNameOfLabel(name.toStdString()));
}

QLineEdit* FieldLineEdit(QWidget* field) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) return line;
  // Null for a combo that is not editable, which the readers treat as nothing to read.
  if (auto* combo = qobject_cast<QComboBox*>(field)) return combo->lineEdit();
  return nullptr;
}

namespace {
template <class Value>
std::optional<Value> ReadDeclaredField(QWidget* field, std::string* refusal,
                               std::optional<Value> (*read)(std::string_view, const kelvor::CNumberRule&)) {
  const kelvor::CNumberRule* rule = NumberRuleOf(field);
  const QLineEdit* line = FieldLineEdit(field);
  // No value comes back here either, but refusal is left as it was; it is written only when a rule
  // exists and the text fails it.
  if (!rule || !line) return std::nullopt;
  const std::optional<Value> value = read(line->text().toStdString(), *rule);
  if (!value && refusal) *refusal = UnreadableFieldRefusal(field);
  return value;
}
}  // namespace

std::optional<int> ReadNumberField(QWidget* field, std::string* refusal) {
  return ReadDeclaredField<int>(field, refusal, &kelvor::ReadTypedNumber);
}

std::optional<double> ReadDecimalField(QWidget* field, std::string* refusal) {
  return ReadDeclaredField<double>(field, refusal, &kelvor::ReadTypedDecimal);
}

namespace {
// The refusal shown once the present event is handled; the message made then (the field's name
// is looked up among the window's widgets, which is safe only outside a focus change that may
// come from a window being destroyed).
void QueueRefusal(QWidget* field, std::function<std::string(QWidget*)> message, bool selectText = true) {
  if (!field) return;
  QWidget* window = field->window();
  // Marked at once, not when the message appears, so an OK arriving in between already sees it.
  window->setProperty(kRefusalPendingProperty, true);
  // Guarded pointers, because the field or window may be destroyed before the queued call runs, or
  // while the message is up; hence the second test of target below.
  const QPointer<QWidget> target(field), owner(window);
  QMetaObject::invokeMethod(
      window,
      [target, owner, message, selectText] {
        if (!target) {
          // The mark must go even when the field is gone, or a dialog that checks it could not be
          // accepted any more.
          if (owner) owner->setProperty(kRefusalPendingProperty, false);
          return;
        }
        // The message comes before the focus change, so the person returns to the refused field
        // after closing it. The mark is cleared last and so still holds while the message is open.
        if (CMultiViewApp* app = CMultiViewApp::Instance()) app->Prompts().ShowMessage(message(target));
        if (target) {
          target->setFocus(Qt::OtherFocusReason);
          if (QLineEdit* line = FieldLineEdit(target); line && selectText) line->selectAll();
        }
        if (owner) owner->setProperty(kRefusalPendingProperty, false);
      },
      Qt::QueuedConnection);
}
}  // namespace

void RefuseField(QWidget* field, const std::string& message, bool selectText) {
  // The text is copied into the queued call, so the caller's string may be gone by then. With
  // selectText false the field gets the focus but its text is not selected.
  QueueRefusal(field, [message](QWidget*) { return message; }, selectText);
}

std::string UnreadableFieldRefusal(QWidget* field) {
  const kelvor::CNumberRule* rule = NumberRuleOf(field);
  return rule ? kelvor::TypedNumberRefusal(FieldName(field).toStdString(), *rule) : std::string();
}

bool IsRefusalPending(const QWidget* field) { return field && field->window()->property(kRefusalPendingProperty).toBool(); }

std::optional<int> TakeNumberField(QWidget* field) {
  const std::optional<int> value = ReadNumberField(field);
  // Passes the function that makes the message, not its text, so the label search waits for the
  // queued call. The caller gets an empty value at once and should simply return.
  if (!value) QueueRefusal(field, &UnreadableFieldRefusal);
  return value;
}

namespace {
std::vector<std::pair<std::type_index, std::string>>& RegisteredNumberFieldDialogs() {
  // Made on first use, since the registering objects are globals of several source files, whose
  // order of construction is not fixed.
  static std::vector<std::pair<std::type_index, std::string>> dialogs;
  return dialogs;
}
}  // namespace

const std::vector<std::pair<std::type_index, std::string>>& NumberFieldDialogs() {
  return RegisteredNumberFieldDialogs();
}

CNumberFieldDialog::CNumberFieldDialog(std::type_index type, const char* name) {
  // Appends without looking for duplicates. The stage dialog's global, for one, adds its type with
  // "Stage Properties".
  RegisteredNumberFieldDialogs().emplace_back(type, name);
}

namespace {
// Kept apart from the number dialogs, so a dialog with both kinds of field can be entered in each
// list.
std::vector<std::pair<std::type_index, std::string>>& RegisteredTextFieldDialogs() {
  static std::vector<std::pair<std::type_index, std::string>> dialogs;
  return dialogs;
}
}  // namespace

const std::vector<std::pair<std::type_index, std::string>>& TextFieldDialogs() { return RegisteredTextFieldDialogs(); }

CTextFieldDialog::CTextFieldDialog(std::type_index type, const char* name) {
  RegisteredTextFieldDialogs().emplace_back(type, name);
}
