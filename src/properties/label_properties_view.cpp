/*
 * Shows the selected label's text, height and colour on one page and turns edits into undo steps.
 * Text and height run through field defs, which the base class loads and commits. The colour has
 * no def: the page paints its square after the base class has loaded the fields, and changes the
 * colour through the chooser. The label is looked up in the document for each operation, so a
 * changed selection needs only a reload.
 */
#include "properties/label_properties_view.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "properties/property_dialogs.h"

CLabelPropertyPageLabel::CLabelPropertyPageLabel() : TKelvorObjectPage(kTemplateId, QStringLiteral("Label")) {
  AddField<std::string>(IdText, CFieldReading::Text(kelvor::CTextRule::AtMost(CLabel::kMaxTextCharacters)), &CLabel::GetText,
                        [](CLabel& label, std::string text) { label.SetText(text); }, "Edit Label Text");
  // Tenths of a millimetre, typed and shown in millimetres.
  AddField<int>(IdHeight, CFieldReading::Scaled(1, 1, 100), &CLabel::GetHeight,
                [](CLabel& label, int height) { label.SetHeight(height, true); }, "Edit Label Text Height");
}

CLabel* CLabelPropertyPageLabel::FindObject() const {
  CKelvorDoc* doc = GetDocument();
  return doc ? doc->GetDocData().GetSelectedLabel() : nullptr;
}

void CLabelPropertyPageLabel::BuildControls() {
  CKelvorEditCtrl* text = AddEditRow(IdText, QStringLiteral("Label Text"), QStringLiteral("(max 50 chars)"));
  text->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
  // The def reads this field with one decimal, so 2.5 typed here reaches SetHeight as 25.
  AddEditRow(IdHeight, QStringLiteral("Text Height"), QStringLiteral("mm"))
      ->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);

  m_pColourSquare = new QLabel(this);
  m_pColourSquare->setObjectName(QString::number(IdColour));
  m_pColourSquare->setFixedSize(fontMetrics().height() * 2, fontMetrics().height() + 6);
  m_pColourSquare->setFrameShape(QFrame::Box);
  // A QLabel does not fill its background by default; without this the palette colour set in
  // UpdateControls would not be seen.
  m_pColourSquare->setAutoFillBackground(true);
  auto* change = new QPushButton(QStringLiteral("Change..."), this);
  change->setObjectName(QString::number(IdChangeColour));
  connect(change, &QPushButton::clicked, this, [this] { OnChangeColour(); });
  auto* row = new QHBoxLayout;
  row->addWidget(m_pColourSquare);
  row->addWidget(change);
  row->addStretch(1);
  Form()->addRow(QStringLiteral("Text Colour"), row);
}

void CLabelPropertyPageLabel::UpdateControls() {
  CKelvorPropertyPage::UpdateControls();
  const CLabel* label = FindObject();
  // The square is null until BuildControls has run.
  if (!label || !m_pColourSquare) return;
  QPalette palette = m_pColourSquare->palette();
  palette.setColor(QPalette::Window, ToQColor(label->GetColour()));
  m_pColourSquare->setPalette(palette);
}

void CLabelPropertyPageLabel::OnChangeColour() {
  const CLabel* label = FindObject();
  if (!label) return;
  const std::optional<COLORREF> chosen = GetColourChooser().ChooseColour(this, label->GetColour());
  // The dialog was modal: the label is looked up again.
  if (!chosen || !FindObject() || *chosen == FindObject()->GetColour()) return;
  ApplyObjectStep("Edit Label Colour", HintNetworkData, [&](CLabel& l) { l.SetColour(*chosen); });
}

CLabelPropertySheet::CLabelPropertySheet(CKelvorPropertiesView* pane) : CKelvorPropertySheet(pane) {
  // The page is a member of the sheet and lives exactly as long. It is added without a command
  // code, so FindPage gives null for it.
  AddPage(&m_label);
}

void CLabelPropertySheet::UpdatePageSet() {
  CKelvorDoc* doc = GetDocument();
  if (doc && doc->GetDocData().GetSelectedLabel()) ShowPage(&m_label, true);
}

CLabelPropertiesView::CLabelPropertiesView(QWidget* parent) : CKelvorPropertiesView(parent) {
  setWindowTitle(QStringLiteral("Label Properties"));
  // GetSheet() is set from here on, which RefreshSheet relies on without a check.
  SetSheet(new CLabelPropertySheet(this));
}

void CLabelPropertiesView::RefreshSheet() {
  CKelvorDoc* doc = GetSheet()->GetDocument();
  // With no label selected the reload is skipped and the page keeps what it last showed.
  if (doc && doc->GetDocData().GetSelectedLabel()) GetSheet()->RefreshPages();
}
