/*
 * Shows and edits the settings of the document's current print page: number, scaling, crop,
 * orientation, title and title block. The page handlers look that print page up again through
 * FindObject at each event and do nothing when there is none. Typed values go through the field
 * definitions registered in the constructor, while lists, radio buttons and check boxes have
 * handlers that compare with the stored value and pass a real change to ApplyPageStep with an undo
 * label. UpdateControls carries values the other way, from the print page into the controls made
 * by BuildControls. The view at the end hides the whole sheet while no print page is current.
 */
#include "properties/print_page_properties_view.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "model/flow_groups.h"
#include "properties/typed_fields.h"

namespace {

using Page = CPrintPagePropertyPageGeneral;

// The title block positions in the order the list offers them, with their stored values.
const std::pair<const char*, int> kPositions[] = {{"No Title Block", CPrintPage::TitleBlockNone},
                                                  {"Right", CPrintPage::TitleBlockRight},
                                                  {"Bottom", CPrintPage::TitleBlockBottom},
                                                  {"Left", CPrintPage::TitleBlockLeft},
                                                  {"Top", CPrintPage::TitleBlockTop}};

// A typed scale no further than this from the stored one is the stored one.
constexpr double kScaleTolerance = 1e-8;

// Left and right blocks are sized by their width, top and bottom ones by their height. For
// TitleBlockNone both tests are false, so neither size edit gets a value.
bool SizedByWidth(const CPrintPage& page) {
  const int position = page.GetTitleBlockPosition();
  return position == CPrintPage::TitleBlockLeft || position == CPrintPage::TitleBlockRight;
}

bool SizedByHeight(const CPrintPage& page) {
  const int position = page.GetTitleBlockPosition();
  return position == CPrintPage::TitleBlockTop || position == CPrintPage::TitleBlockBottom;
}

template <class Button>
Button* MakeButton(QWidget* parent, int id, const char* text) {
  auto* button = new Button(QString::fromUtf8(text), parent);
  button->setObjectName(QString::number(id));
  return button;
}

// A group box of radio buttons, one button group named by their control ids, added to the layout.
QButtonGroup* AddRadioGroup(QWidget* owner, QBoxLayout* layout, const char* title, Qt::Orientation direction,
                            std::initializer_list<std::pair<int, const char*>> buttons, QGroupBox** box = nullptr) {
  auto* group = new QGroupBox(QString::fromUtf8(title), owner);
  auto* groupLayout = new QBoxLayout(direction == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, group);
  auto* radios = new QButtonGroup(owner);
  for (const auto& [id, text] : buttons) {
    auto* radio = MakeButton<QRadioButton>(group, id, text);
    // The control id doubles as the id in the group, so idClicked delivers a control id and
    // button(id) finds the button again.
    radios->addButton(radio, id);
    groupLayout->addWidget(radio);
  }
  // The stretch takes the spare width, which keeps a row of buttons together on the left.
  if (direction == Qt::Horizontal) groupLayout->addStretch(1);
  layout->addWidget(group);
  // Handed out for a caller that adds more rows to the box, as the scaling group does for its
  // scale edit.
  if (box) *box = group;
  return radios;
}

QComboBox* MakeList(QWidget* parent, int id) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::number(id));
  list->setEditable(false);
  list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return list;
}

CKelvorEditCtrl* MakeEdit(CDmvDialog* owner, QWidget* parent, int id, int digits) {
  auto* edit = new CKelvorEditCtrl(owner, parent);
  edit->setObjectName(QString::number(id));
  // Two spare digits plus 12 pixels: a size edit of 4 digits is as wide as six zeros plus 12. With
  // 0 digits no width is fixed, so the page title can grow with the form.
  if (digits > 0) edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(digits + 2, QLatin1Char('0'))) + 12);
  return edit;
}

// Unlike the MakeForm of page_layout.h, this one lets expanding fields take the spare width. That
// header must not be included here as well: the calls below would then be ambiguous between the
// two functions.
QFormLayout* MakeForm() {
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return form;
}

// A size edit with its unit after it.
QHBoxLayout* WithUnit(QWidget* edit, QWidget* parent) {
  auto* row = new QHBoxLayout;
  row->addWidget(edit);
  row->addWidget(new QLabel(QStringLiteral("x 0.1 mm"), parent));
  row->addStretch(1);
  return row;
}

}  // namespace

// Null both without a document and without a current print page, so callers need only the one
// check.
CPrintPage* CPrintPagePropertyPage::FindObject() const {
  CKelvorDoc* doc = GetDocument();
  return doc ? doc->GetDocData().GetCurrentPrintPage() : nullptr;
}

// ---- Print Page Layout ----

CPrintPagePropertyPageGeneral::CPrintPagePropertyPageGeneral()
    : CPrintPagePropertyPage(kTemplateId, QStringLiteral("Print Page Layout")) {
  AddField<double>(
      IdScale, CFieldReading::Double(2, CPrintZone::MinScale, CPrintZone::MaxScale),
      [](const CPrintPage& p) { return p.GetZone().GetScale(); },
      [](CPrintPage& p, double scale) {
        // The model's own rule judges the scale. A non-empty text is its refusal and is thrown
        // before SetScale, so the zone keeps its old scale.
        const std::string refusal = CPrintZone::ScaleError(scale);
        if (!refusal.empty()) throw std::range_error(refusal);
        p.GetZone().SetScale(scale);
      },
      "Edit Print Page Scale Factor", HintPrintPage, [](const CPrintPage& p) { return !p.GetZone().GetScaleToFit(); });
  AddField<std::string>(
      IdPageTitle, CFieldReading::Text(), [](const CPrintPage& p) { return p.GetName(); },
      [](CPrintPage& p, std::string title) { p.SetName(std::move(title)); }, "Edit Print Page Title", HintPrintPage);
  // The size of the block's side only: the other edit stays empty (UpdateControls).
  auto size = [this](int id, bool (*applies)(const CPrintPage&), int (CPrintPage::*get)() const,
                     void (CPrintPage::*set)(int, bool), const char* undoLabel) {
    // The definition is filled in by hand because its getter must be able to return no value. The
    // test and the member pointers passed in let the same code serve width and height.
    CFieldDef def;
    def.id = id;
    def.reading = CFieldReading::Int(CPrintPage::MinTitleBlockSize, CPrintPage::MaxTitleBlockSize);
    def.get = [this, applies, get]() -> std::optional<FieldValue> {
      const CPrintPage* page = FindObject();
      // For a block on the left the width field returns the stored width and the height field
      // nothing; for a block at the top it is the other way round.
      if (!page || !applies(*page)) return std::nullopt;
      return FieldValue((page->*get)());
    };
    def.set = [this, set](const FieldValue& value) {
      // The print page is looked up again when the value is written, as the current one may have
      // changed since the field was defined.
      if (CPrintPage* page = FindObject()) (page->*set)(std::get<int>(value), true);
    };
    def.undoLabel = undoLabel;
    def.hint = HintPrintPage;
    AddFieldDef(std::move(def));
  };
  size(IdTitleBlockWidth, SizedByWidth, &CPrintPage::GetTitleBlockWidth, &CPrintPage::SetTitleBlockWidth,
       "Edit Title Block Width");
  size(IdTitleBlockHeight, SizedByHeight, &CPrintPage::GetTitleBlockHeight, &CPrintPage::SetTitleBlockHeight,
       "Edit Title Block Height");
}

void CPrintPagePropertyPageGeneral::BuildControls() {
  auto* page = new QVBoxLayout(this);
  page->setSpacing(6);

  QFormLayout* number = MakeForm();
  m_pPageNumber = MakeList(this, IdPageNumber);
  // Qt emits activated only for a choice made by the user, not when code fills the list or sets
  // its index, so UpdateControls can refill it without starting an edit. The number comes from the
  // entry's data, not from its index, which starts at 0.
  connect(m_pPageNumber, &QComboBox::activated, this,
          [this](int index) { OnPageNumberChosen(m_pPageNumber->itemData(index).toInt()); });
  number->addRow(QStringLiteral("Print Page Number"), m_pPageNumber);
  page->addLayout(number);

  QGroupBox* scaling = nullptr;
  m_pScaling = AddRadioGroup(this, page, "Page Scaling", Qt::Vertical,
                             {{IdScaleToFit, "Scale To Fit Print Zone to Page"},
                              {IdSpecificScale, "Choose Specific Scale..."}},
                             &scaling);
  // The scale under the choice it belongs to.
  auto* scaleRow = new QHBoxLayout;
  scaleRow->addSpacing(22);
  // The page is the owner of the edit, but the group box is its parent widget, since the edit sits
  // in the layout of that box.
  CKelvorEditCtrl* scale = MakeEdit(this, scaling, IdScale, 5);
  SetFieldName(scale, QStringLiteral("Scale"));
  scaleRow->addWidget(scale);
  scaleRow->addStretch(1);
  // The cast holds because AddRadioGroup always gives its box a QBoxLayout.
  static_cast<QBoxLayout*>(scaling->layout())->addLayout(scaleRow);

  m_pCrop = MakeButton<QCheckBox>(this, IdCrop, "Crop To Print Zone");
  // The clicked signal, unlike toggled, is not emitted by setChecked, so showing the stored state
  // does not come back as a change. The check box on the title block relies on the same.
  connect(m_pCrop, &QAbstractButton::clicked, this, [this](bool checked) { OnCropClicked(checked); });
  page->addWidget(m_pCrop);

  m_pOrientation = AddRadioGroup(this, page, "Page Orientation", Qt::Horizontal,
                                 {{IdPortrait, "Portrait"}, {IdLandscape, "Landscape"}});
  // One handler serves both groups, as the control ids tell the four buttons apart. Like clicked,
  // idClicked does not follow from setChecked.
  for (QButtonGroup* group : {m_pScaling, m_pOrientation})
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { OnRadioClicked(id); });

  QFormLayout* title = MakeForm();
  title->addRow(QStringLiteral("Page Title"), MakeEdit(this, this, IdPageTitle, 0));
  page->addLayout(title);

  auto* block = new QGroupBox(QStringLiteral("Title Block"), this);
  auto* blockLayout = new QVBoxLayout(block);
  QFormLayout* position = MakeForm();
  m_pPosition = MakeList(block, IdTitleBlockPosition);
  connect(m_pPosition, &QComboBox::activated, this,
          [this](int index) { OnTitleBlockPositionChosen(m_pPosition->itemData(index).toInt()); });
  position->addRow(QStringLiteral("Position"), m_pPosition);
  blockLayout->addLayout(position);
  m_pIndicateScale = MakeButton<QCheckBox>(block, IdIndicateScale, "Indicate scale on title block");
  connect(m_pIndicateScale, &QAbstractButton::clicked, this, [this](bool checked) { OnIndicateScaleClicked(checked); });
  blockLayout->addWidget(m_pIndicateScale);
  QFormLayout* sizes = MakeForm();
  for (const auto& [id, name] : {std::pair{int(IdTitleBlockWidth), QStringLiteral("Title Block Width")},
                                 std::pair{int(IdTitleBlockHeight), QStringLiteral("Title Block Height")}}) {
    CKelvorEditCtrl* size = MakeEdit(this, block, id, 4);
    SetFieldName(size, name);
    sizes->addRow(name, WithUnit(size, block));
  }
  blockLayout->addLayout(sizes);
  page->addWidget(block);
  page->addStretch(1);
}

bool CPrintPagePropertyPageGeneral::ApplyControlValue(int controlId) {
  const CPrintPage* page = FindObject();
  const CDmvEditProtocol* edit = FindEditCtrl(controlId);
  // True here means that nothing stands in the way: there is no print page, no such edit, or no
  // typed text waiting to be applied.
  if (!page || !edit || !edit->IsModified()) return true;
  switch (controlId) {
    case IdScale: {
      // The stored scale again (as it shows, to two places) only reloads the edit.
      const std::optional<double> typed = ReadDecimal(controlId);
      // Text that cannot be read as a number is reported as not applied, before any comparison
      // with the stored scale.
      if (!typed) return false;
      // With 12.5 stored, typing 12.50 gives a difference of 0: the edit is filled again and the
      // base class is not asked to store anything. Typing 12.51 goes on to the base class as a
      // change.
      if (std::fabs(*typed - page->GetZone().GetScale()) <= kScaleTolerance) {
        UpdateControls();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return CPrintPagePropertyPage::ApplyControlValue(controlId);
}

void CPrintPagePropertyPageGeneral::UpdateControls() {
  const CPrintPage* page = FindObject();
  // The second test covers a call made before BuildControls has created the lists.
  if (!page || !m_pPageNumber) return;

  // The list is rebuilt at each update because the number of print pages can change. Entries carry
  // numbers from 1, so three pages give 1, 2 and 3.
  m_pPageNumber->clear();
  const int count = page->GetOwner() ? page->GetOwner()->GetCount() : 0;
  for (int number = 1; number <= count; ++number) m_pPageNumber->addItem(QString::number(number), number);
  // Without an owner the list is empty; findData then returns -1 and no entry is chosen.
  m_pPageNumber->setCurrentIndex(m_pPageNumber->findData(page->GetPosition()));

  const CPrintZone& zone = page->GetZone();
  // Exactly one of these two buttons is set in either case, so the group can stay exclusive:
  // checking one unchecks the other.
  m_pScaling->button(IdScaleToFit)->setChecked(zone.GetScaleToFit());
  m_pScaling->button(IdSpecificScale)->setChecked(!zone.GetScaleToFit());

  m_pCrop->setChecked(zone.GetCropToPrintZone());
  // An orientation other than the two leaves neither button checked.
  m_pOrientation->setExclusive(false);
  // An exclusive group refuses to uncheck its checked button, so the former choice would stay on
  // show for an orientation that is neither of these. The group is therefore not exclusive while
  // both buttons are set.
  m_pOrientation->button(IdPortrait)->setChecked(page->GetOrientation() == CPrintPage::Portrait);
  m_pOrientation->button(IdLandscape)->setChecked(page->GetOrientation() == CPrintPage::Landscape);
  // Exclusive again, so that a click on one button unchecks the other.
  m_pOrientation->setExclusive(true);

  m_pPosition->clear();
  for (const auto& [text, position] : kPositions) m_pPosition->addItem(QString::fromUtf8(text), position);
  // A stored position that is not in the table gives index -1, which shows no choice.
  m_pPosition->setCurrentIndex(m_pPosition->findData(page->GetTitleBlockPosition()));

  m_pIndicateScale->setChecked(page->GetIndicateScale());

  // Both size edits are emptied and disabled first, and the base class then fills in the one that
  // applies. This order matters: after a change from Left to Top the old width would otherwise
  // remain in its edit.
  for (int id : {IdTitleBlockWidth, IdTitleBlockHeight}) {
    if (CDmvEditProtocol* edit = FindEditCtrl(id)) edit->SetText(QString());
    if (QWidget* control = FindControl(id)) control->setEnabled(false);
  }
  // The scale (shown also while disabled), the title and the size of the block's side.
  CPrintPagePropertyPage::UpdateControls();
}

void CPrintPagePropertyPageGeneral::ApplyPageStep(const std::string& undoLabel,
                                                  const std::function<void(CPrintPage&)>& change) {
  // Every list, button and check box change of this page passes through here, so they all carry
  // the same hint and differ only in label and change.
  ApplyObjectStep(undoLabel, HintPrintPage, change);
}

void CPrintPagePropertyPageGeneral::OnPageNumberChosen(int number) {
  const CPrintPage* page = FindObject();
  if (!page || !page->GetOwner()) return;
  const int from = page->GetPosition();
  // Choosing the page's own number makes no undo step, and a number outside 1 to the count is
  // ignored: with three pages, 4 never reaches MovePage.
  if (number == from || number < 1 || number > page->GetOwner()->GetCount()) return;
  // The old position is captured by value before the step starts; the owner is taken from the page
  // that the step passes in.
  ApplyPageStep("Edit Print Page Number", [from, number](CPrintPage& p) { p.GetOwner()->MovePage(from, number); });
}

void CPrintPagePropertyPageGeneral::OnRadioClicked(int controlId) {
  const CPrintPage* page = FindObject();
  if (!page) return;
  switch (controlId) {
    case IdScaleToFit:
    case IdSpecificScale: {
      // Qt has already switched the button when the click is reported, so this reads the new
      // state.
      const bool checked = m_pScaling->button(controlId)->isChecked();
      // Both buttons come down to the one stored flag. With scale to fit on, a click on the
      // specific scale finds that button checked, so fit becomes false and the label is "Use
      // Specific Scale For Print Page". A click on the button already chosen gives the stored
      // value and ends at the next line.
      const bool fit = controlId == IdScaleToFit ? checked : !checked;
      if (fit == page->GetZone().GetScaleToFit()) return;
      const char* label = controlId == IdScaleToFit
                              ? (checked ? "Scale To Fit Print Zone to Page" : "Don't Scale To Fit Print Zone to Page")
                              : (checked ? "Use Specific Scale For Print Page" : "Don't Use Specific Scale For Print Page");
      ApplyPageStep(label, [fit](CPrintPage& p) { p.GetZone().SetScaleToFit(fit); });
      return;
    }
    case IdPortrait:
    case IdLandscape: {
      const int orientation = controlId == IdPortrait ? CPrintPage::Portrait : CPrintPage::Landscape;
      // Clicking the orientation already in use makes no undo step. When the stored one is neither
      // of the two, either button makes a change.
      if (orientation == page->GetOrientation()) return;
      ApplyPageStep(controlId == IdPortrait ? "Set Portrait" : "Set Landscape",
                    [orientation](CPrintPage& p) { p.SetOrientation(orientation); });
      return;
    }
    default:
      return;
  }
}

void CPrintPagePropertyPageGeneral::OnCropClicked(bool checked) {
  const CPrintPage* page = FindObject();
  // The new state of the box is compared with the zone, so only a real difference becomes an undo
  // step.
  if (!page || checked == page->GetZone().GetCropToPrintZone()) return;
  ApplyPageStep(checked ? "Crop Page To Print Zone" : "Don't Crop Page To Print Zone",
                [checked](CPrintPage& p) { p.GetZone().SetCropToPrintZone(checked); });
}

void CPrintPagePropertyPageGeneral::OnTitleBlockPositionChosen(int position) {
  const CPrintPage* page = FindObject();
  // Choosing the same position again makes no step. The value is a stored position from the
  // entry's data, not the row in the list.
  if (!page || position == page->GetTitleBlockPosition()) return;
  ApplyPageStep("Edit Title Block Position", [position](CPrintPage& p) { p.SetTitleBlockPosition(position); });
}

void CPrintPagePropertyPageGeneral::OnIndicateScaleClicked(bool checked) {
  const CPrintPage* page = FindObject();
  if (!page || checked == page->GetIndicateScale()) return;
  // The same undo label serves for switching the scale text on and off, unlike the crop box, which
  // has one for each direction.
  ApplyPageStep("Indicate Scale On Title Block", [checked](CPrintPage& p) { p.SetIndicateScale(checked); });
}

// ---- sheet and pane ----

CPrintPagePropertySheet::CPrintPagePropertySheet(CKelvorPropertiesView* pane) : CKelvorPropertySheet(pane) {
  // The page is a member of the sheet, so its address stays valid as long as the sheet exists.
  AddPage(&m_general);
}

void CPrintPagePropertySheet::UpdatePageSet() {
  CKelvorDoc* doc = GetDocument();
  // This only ever shows the page. Without a current print page nothing is hidden here;
  // RefreshSheet of the view hides the whole sheet instead.
  if (doc && doc->GetDocData().GetCurrentPrintPage()) ShowPage(&m_general, true);
}

CPrintPagePropertiesView::CPrintPagePropertiesView(QWidget* parent) : CKelvorPropertiesView(parent) {
  setWindowTitle(QStringLiteral("Print Page Properties"));
  SetSheet(new CPrintPagePropertySheet(this));
}

CPrintPagePropertySheet* CPrintPagePropertiesView::GetPrintPageSheet() const {
  // The cast relies on the constructor, which gives the view a sheet of exactly this type.
  return static_cast<CPrintPagePropertySheet*>(GetSheet());
}

void CPrintPagePropertiesView::OnInitialUpdate() {
  // The base class does its own first update before the sheet is matched to the current print
  // page.
  CKelvorPropertiesView::OnInitialUpdate();
  RefreshSheet();
}

void CPrintPagePropertiesView::RefreshSheet() {
  // The cast gives null for a missing document and for one of another type; both count as having
  // no print page.
  auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument());
  const bool hasPage = doc && doc->GetDocData().GetCurrentPrintPage();
  // Nothing of a page that is no longer current stays on show.
  GetSheet()->setVisible(hasPage);
  // Pages are refreshed only while there is a print page to read from, after the sheet has been
  // made visible.
  if (hasPage) GetSheet()->RefreshPages();
}

CPrintPagePropertiesChildFrame::CPrintPagePropertiesChildFrame(CMultiViewDocument* document,
                                                               CPrintPagePropertiesView* view)
    : CMultiViewChildFrame(document), m_pView(view) {
  // The view is both the content of the frame and its active view.
  SetContent(view);
  SetActiveView(view);
  SetCaption(QStringLiteral("Print Page Properties"));
  SetSmallestTrackingSize(QSize(200, 200));
  // The opening size, well above the smallest size of 200 by 200 set before it.
  resize(340, 560);
}
