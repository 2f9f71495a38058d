#include "reportbuilder/diagram_fragment_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>

#include "document/change_hints.h"
#include "document/multi_view.h"
#include "reportbuilder/report_fragment_options_view.h"
#include "viewcore/field_text.h"

CFocusLossEdit::CFocusLossEdit(QWidget* parent) : QLineEdit(parent) {
  setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
}

int CFocusLossEdit::GetWholeNumber() const { return kelvor::FieldTextToInt(text().toStdString()); }

void CFocusLossEdit::SetWholeNumber(int value) {
  const QString shown = QString::number(value);
  if (text() != shown) setText(shown);
}

void CFocusLossEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason) emit focusLost();
}

void BroadcastReportOptionEdit(CReportFragmentOptionsView& view) {
  CMultiViewDocument* doc = view.GetDocument();
  if (!doc) return;
  doc->SetModifiedFlag(true);
  doc->UpdateAllViews(nullptr, HintNetworkData);
}

namespace {

void AddListBox(QWidget* parent, QFormLayout* form, const QString& title, const QString& check, int listId,
                int checkId, QComboBox*& list, QAbstractButton*& box) {
  auto* group = new QGroupBox(title, parent);
  auto* rows = new QFormLayout(group);
  list = new QComboBox(group);
  list->setObjectName(QString::number(listId));
  rows->addRow(title, list);
  box = new QCheckBox(check, group);
  box->setObjectName(QString::number(checkId));
  rows->addRow(box);
  form->addRow(group);
}

}  // namespace

void AddFlowGroupBox(QWidget* parent, QFormLayout* form, int listId, int descriptionId, QComboBox*& list,
                     QAbstractButton*& description) {
  AddListBox(parent, form, QStringLiteral("Flow Group"), QStringLiteral("Show Flow Group Description"), listId,
             descriptionId, list, description);
}

void AddNodeBox(QWidget* parent, QFormLayout* form, int listId, int numberId, QComboBox*& list,
                QAbstractButton*& number) {
  AddListBox(parent, form, QStringLiteral("Node"), QStringLiteral("Show Node Number"), listId, numberId, list, number);
}
