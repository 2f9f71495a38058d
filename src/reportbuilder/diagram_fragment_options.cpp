/*
 * Builds the controls that diagram fragments' options views have in common and keeps them in step
 * with the fragment. The constructor creates and connects the widgets once, and UpdateControls
 * loads them from the view's fragment and document. User actions go to the flow group component's
 * handlers, which get the fragment as it is at that moment. Edits made in a view's own fields are
 * announced through BroadcastReportOptionEdit.
 */
#include "reportbuilder/diagram_fragment_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>

#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "document/multi_view.h"
#include "reportbuilder/report_fragment_options_view.h"

CFocusLossEdit::CFocusLossEdit(QWidget* parent) : QLineEdit(parent) {
  setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
}

void CFocusLossEdit::SetWholeNumber(int value) {
  const QString shown = QString::number(value);
  // setText would move the caret to the end and drop the selection and the undo history, so an
  // equal text is left alone.
  if (text() != shown) setText(shown);
}

void CFocusLossEdit::focusOutEvent(QFocusEvent* event) {
  // The base class goes first, so its own focus handling is finished before a focusLost handler
  // reads the text.
  QLineEdit::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason) emit focusLost();
}

void BroadcastReportOptionEdit(CReportFragmentOptionsView& view) {
  CMultiViewDocument* doc = view.GetDocument();
  if (!doc) return;
  doc->SetModifiedFlag(true);
  // The null sender leaves no view out, so the view that made the edit reloads too.
  doc->UpdateAllViews(nullptr, HintNetworkData);
}

namespace {

void AddListBox(QWidget* parent, QFormLayout* form, const QString& title, const QString& check, int listId,
                int checkId, QComboBox*& list, QAbstractButton*& box) {
  // The title serves twice, as the group's caption and as the list's row label. Qt's parent chain
  // owns the widgets; the references only hand them back.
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

void AddNodeBox(QWidget* parent, QFormLayout* form, int listId, int numberId, QComboBox*& list,
                QAbstractButton*& number) {
  AddListBox(parent, form, QStringLiteral("Node"), QStringLiteral("Show Node Number"), listId, numberId, list, number);
}

CDiagramFragmentOptionsView::CDiagramFragmentOptionsView(int formId, const CommonControlIds& common,
                                                         const QString& title, const FlowGroupIds& flowGroup,
                                                         QWidget* parent)
    : CReportFragmentOptionsView(formId, parent) {
  BuildCommonControls(common);
  m_pBox = new QGroupBox(title, this);
  m_pForm = new QFormLayout(m_pBox);
  AddListBox(m_pBox, m_pForm, QStringLiteral("Flow Group"), QStringLiteral("Show Flow Group Description"),
             flowGroup.list, flowGroup.description, m_pFlowGroup, m_pShowDescription);
  OptionsLayout()->addWidget(m_pBox);
  // The fragment is looked up inside the lambda, not captured. currentIndexChanged is also emitted
  // when code changes the index, while clicked below is not emitted by setChecked.
  connect(m_pFlowGroup, &QComboBox::currentIndexChanged, this,
          [this] { OnFlowGroupSelected(m_pFlowGroup, FlowGroupComponent(), *this); });
  connect(m_pShowDescription, &QAbstractButton::clicked, this,
          [this] { OnShowDescriptionClicked(m_pShowDescription, FlowGroupComponent(), *this); });
}

CKelvorDoc* CDiagramFragmentOptionsView::Doc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

CKelvorFlowGroupReportFragmentComponent* CDiagramFragmentOptionsView::FlowGroupComponent() const {
  return dynamic_cast<CKelvorFlowGroupReportFragmentComponent*>(GetViewFragment());
}

void CDiagramFragmentOptionsView::UpdateControls() {
  CReportFragmentOptionsView::UpdateControls();
  CKelvorFlowGroupReportFragmentComponent* group = FlowGroupComponent();
  CKelvorDoc* doc = Doc();
  // Without a flow group fragment or a Kelvor document both controls keep what they showed.
  if (!group || !doc) return;
  FillFlowGroupCombo(m_pFlowGroup, group, doc);
  CKelvorResultSetReportFragmentOptionsViewComponent::SetCheck(m_pShowDescription, &group->m_bShowDescription);
}
