/*
 * Edits one flow group's number, texts and colour on a copy and writes them to the network only
 * after OK. EditFlowGroup copies the group's values into the dialog, runs it modally and passes
 * the chosen values to ApplyFlowGroupEdit, which makes one undo step and tells the views. The
 * dialog never touches the document, so Cancel has nothing to take back. Group numbers are
 * positions counted from 1.
 */
#include "properties/flow_group_edit_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "properties/property_dialogs.h"
#include "properties/typed_fields.h"

namespace {
const CTextFieldDialog kFlowGroupTexts(typeid(CDlgFlowGroupEdit), "Edit Flow Group");
}  // namespace

CDlgFlowGroupEdit::CDlgFlowGroupEdit(const CFlowGroupEditValues& values, QWidget* parent)
    : QDialog(parent),
      m_values(values),
      m_pNumber(new QComboBox(this)),
      m_pTitle(new QLineEdit(this)),
      m_pDescription(new QLineEdit(this)),
      m_pSwatch(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Edit Flow Group"));
  m_pNumber->setObjectName(QString::number(IdNumber));
  m_pTitle->setObjectName(QString::number(IdTitle));
  m_pDescription->setObjectName(QString::number(IdDescription));
  m_pSwatch->setObjectName(QString::number(IdColour));
  // The number is stored as item data beside its padded text, so group 7 reads " 7" but yields 7.
  for (int n = 1; n <= values.count; ++n) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d", n);
    m_pNumber->addItem(QString::fromLatin1(text), n);
  }
  // A number outside the list gives index -1 and no selection; GetValues then keeps the number
  // passed in.
  m_pNumber->setCurrentIndex(m_pNumber->findData(values.number));
  m_pTitle->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
  DeclareFreeTextField(m_pTitle);
  DeclareFreeTextField(m_pDescription);
  SetFieldText(m_pTitle, values.title);
  SetFieldText(m_pDescription, values.description);

  m_pSwatch->setFrameShape(QFrame::Box);
  m_pSwatch->setAutoFillBackground(true);
  m_pSwatch->setFixedSize(fontMetrics().height() * 3, fontMetrics().height() + 8);
  auto* change = new QPushButton(QStringLiteral("Change..."), this);
  change->setObjectName(QString::number(IdChange));
  // Keeps Enter in a text field from opening the colour chooser.
  change->setAutoDefault(false);
  connect(change, &QPushButton::clicked, this, [this] { OnChangeColour(); });

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Flow Group Number :"), m_pNumber);
  form->addRow(QStringLiteral("Flow Group Title"), m_pTitle);
  form->addRow(QStringLiteral("Flow Group Description"), m_pDescription);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(m_pSwatch);
  colourRow->addWidget(change);
  colourRow->addStretch(1);
  form->addRow(QStringLiteral("Flow Group Colour"), colourRow);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(MakeOkCancelButtons(*this));
  ShowColour();
}

void CDlgFlowGroupEdit::ShowColour() {
  QPalette palette = m_pSwatch->palette();
  // The label fills its background with the Window colour of its palette, so that role carries the
  // swatch.
  palette.setColor(QPalette::Window, ToQColor(m_values.colour));
  m_pSwatch->setPalette(palette);
}

void CDlgFlowGroupEdit::OnChangeColour() {
  const std::optional<COLORREF> chosen = GetColourChooser().ChooseColour(this, m_values.colour);
  // An empty result means no colour was chosen; the present one stays.
  if (!chosen || *chosen == m_values.colour) return;
  // Kept in m_values alone, as the swatch cannot be read back; GetValues starts from that copy.
  m_values.colour = *chosen;
  ShowColour();
}

void CDlgFlowGroupEdit::accept() {
  // With a refusal of the title still pending, OK does nothing, so the same field is not refused
  // twice.
  if (IsRefusalPending(m_pTitle)) return;
  // An empty string means the title is acceptable. The description has no such check.
  const std::string refusal = CFlowGroup::TitleError(FieldText(m_pTitle));
  if (!refusal.empty()) {
    RefuseField(m_pTitle, refusal);
    return;
  }
  QDialog::accept();
}

CFlowGroupEditValues CDlgFlowGroupEdit::GetValues() const {
  CFlowGroupEditValues values = m_values;
  const QVariant number = m_pNumber->currentData();
  if (number.isValid()) values.number = number.toInt();
  values.title = FieldText(m_pTitle);
  values.description = FieldText(m_pDescription);
  return values;
}

bool ApplyFlowGroupEdit(CKelvorDoc& doc, int position, const CFlowGroupEditValues& chosen) {
  CFlowGroups& groups = doc.GetNetwork().GetFlowGroups();
  CFlowGroup* group = groups.GetFlowGroup(position);
  if (!group) return false;
  // A number out of range counts as no move. With 5 groups and position 2, choosing 4 moves the
  // group, while 2 or 6 leaves it in place and the other fields still apply.
  const bool moved = chosen.number != position && chosen.number >= 1 && chosen.number <= groups.GetCount();
  if (!moved && chosen.title == group->GetTitle() && chosen.description == group->GetDescription() &&
      chosen.colour == group->GetColour())
    return false;  // nothing changed: no undo step
  // The checkpoint must come before the first change, or undo would return to a half-edited group.
  doc.AddCheckpoint("Edit Flow Group");
  // The steps after the move go through the pointer, since the old position may now belong to
  // another group.
  if (moved) group->SetPosition(chosen.number);
  // A text left as it was stays the very text the undo snapshots share.
  if (chosen.title != group->GetTitle()) group->SetTitle(chosen.title);
  if (chosen.description != group->GetDescription()) group->SetDescription(chosen.description);
  group->SetColour(chosen.colour);
  doc.UpdateAllViewsWithHint(nullptr, HintNetworkData | HintFlowGroups);
  return true;
}

bool EditFlowGroup(CKelvorDoc& doc, int position, QWidget* parent) {
  const CFlowGroups& groups = doc.GetNetwork().GetFlowGroups();
  const CFlowGroup* group = groups.GetFlowGroup(position);
  if (!group) return false;
  // The title and description are copied into the values, so the dialog holds nothing of the
  // network while it is open.
  const CFlowGroupEditValues shown{groups.GetCount(), position, group->GetTitle(), group->GetDescription(),
                                   group->GetColour()};
  CDlgFlowGroupEdit dialog(shown, parent);
  if (RunModal(dialog) != QDialog::Accepted) return false;
  // The dialog was modal: the flow group is looked up again.
  return ApplyFlowGroupEdit(doc, position, dialog.GetValues());
}
