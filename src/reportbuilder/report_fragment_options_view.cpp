#include "reportbuilder/report_fragment_options_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "document/change_hints.h"
#include "document/multi_view.h"
#include "properties/typed_fields.h"
#include "reportbuilder/report_builder_data.h"
#include "reportbuilder/report_fragment_options_components.h"
#include "reportbuilder/typed_text_step.h"

CReportFragmentOptionsView::CReportFragmentOptionsView(int formId, QWidget* parent) : CResizeableFormView(formId, parent) {
  // The form scrolls inside the view: a pane narrower or lower than the form shows scroll bars
  // instead of cutting controls off.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_pScroll = new QScrollArea(this);
  m_pScroll->setObjectName(QStringLiteral("OptionsScrollArea"));
  m_pScroll->setFrameShape(QFrame::NoFrame);
  m_pScroll->setWidgetResizable(true);
  auto* content = new QWidget;
  m_pForm = new QVBoxLayout(content);
  m_pForm->setContentsMargins(6, 6, 6, 6);
  m_pOptions = new QVBoxLayout;
  m_pForm->addLayout(m_pOptions);
  m_pForm->addStretch(1);
  m_pScroll->setWidget(content);
  outer->addWidget(m_pScroll);
}

void CReportFragmentOptionsView::FitControlsToPane() {
  // Lists as wide as the pane gives them rather than as their longest entry (a long flow group
  // description or format name would widen the whole form), and a caption's field under the
  // caption where the two do not fit side by side.
  for (QComboBox* list : findChildren<QComboBox*>()) {
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(8);
  }
  for (QFormLayout* form : findChildren<QFormLayout*>()) form->setRowWrapPolicy(QFormLayout::WrapLongRows);
}

void CReportFragmentOptionsView::SetBuilderData(CReportBuilderData* data) {
  m_pBuilderData = data;
  m_builderDataLifetime = data ? data->Lifetime() : nullptr;
}

CReportFragment* CReportFragmentOptionsView::GetFragment() const {
  CReportBuilderData* data = GetBuilderData();
  return data ? data->GetCurrentFragment() : nullptr;
}

CReportFragment* CReportFragmentOptionsView::GetViewFragment() const {
  CReportFragment* fragment = GetFragment();
  return fragment && ShowsKind(fragment->GetKind()) ? fragment : nullptr;
}

void CReportFragmentOptionsView::OnUpdate(QWidget*, unsigned hint) {
  if (m_pNameStep) m_pNameStep->OnUpdate(hint);
  UpdateControls();
}

void CReportFragmentOptionsView::UpdateControls() {
  CReportFragment* fragment = GetViewFragment();
  if (!fragment) return;
  if (m_pNameEdit) {
    // Another fragment's name, or this one's put back: what is typed next is an edit of its own.
    if (m_pNameStep && FieldText(m_pNameEdit) != fragment->m_strName) m_pNameStep->End();
    ShowName(m_pNameEdit, fragment);
  }
  if (m_pLandscape && m_pPortrait) SetOrientationButtons(m_pLandscape, m_pPortrait, fragment);
  if (m_pShowName) SetShowNameCheck(m_pShowName, fragment);
}

void CReportFragmentOptionsView::ShowName(QLineEdit* edit, const CReportFragment* fragment) {
  if (!fragment) return;
  // Setting the same text again would move the caret to the end.
  if (FieldText(edit) != fragment->m_strName) SetFieldText(edit, fragment->m_strName);
}

void CReportFragmentOptionsView::SetShowNameCheck(QAbstractButton* check, const CReportFragment* fragment) {
  if (fragment) check->setChecked(fragment->m_bShowName);
}

void CReportFragmentOptionsView::SetOrientationButtons(QAbstractButton* landscape, QAbstractButton* portrait,
                                                       const CReportFragment* fragment) {
  if (!fragment) return;
  landscape->setChecked(fragment->m_bLandscape);
  portrait->setChecked(!fragment->m_bLandscape);
}

void CReportFragmentOptionsView::MarkDocumentModified() {
  if (CMultiViewDocument* doc = GetDocument()) doc->SetModifiedFlag(true);
}

namespace {
// The window a widget belongs to: its child frame inside the main window, else its top level.
const QWidget* FrameOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (qobject_cast<const QMdiSubWindow*>(w) || w->isWindow()) return w;
  return nullptr;
}

// Whether the focus has gone from the edit's window: another child frame or window was picked,
// or the program lost the focus.
bool FocusLeftWindowOf(const QWidget* edit) {
  const QWidget* now = QApplication::focusWidget();
  return !now || FrameOf(now) != FrameOf(edit);
}

class CNumberOptionKeys : public QObject {
public:
  CNumberOptionKeys(QLineEdit* edit, std::function<void()> take, std::function<void()> restore)
      : QObject(edit), m_take(std::move(take)), m_restore(std::move(restore)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
      const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      const bool escape = key->key() == Qt::Key_Escape;
      if (!enter && !escape) return false;
      // Claimed before any shortcut of the window sees it.
      if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
      }
      if (enter) m_take();
      else m_restore();
      return true;
    }
    return false;
  }

private:
  std::function<void()> m_take;
  std::function<void()> m_restore;
};
}  // namespace

void CReportFragmentOptionsView::WatchNumberOption(QLineEdit* edit, std::function<void()> take) {
  const auto restore = [this, edit] {
    if (IsRefusalPending(edit)) return;
    edit->setModified(false);
    UpdateControls();
    edit->selectAll();
  };
  edit->installEventFilter(new CNumberOptionKeys(edit, std::move(take), restore));
}

bool CReportFragmentOptionsView::TakeNumberOption(QLineEdit* edit, int& stored,
                                                  const std::function<std::string(int)>& rule, const char* undoLabel) {
  if (IsRefusalPending(edit)) return false;
  // Left without typing, the stored value is taken again as it is (a value a file gave is never
  // judged then); typed text must be a number the rule allows.
  std::optional<int> typed = stored;
  if (edit->isModified()) {
    const bool leftWindow = FocusLeftWindowOf(edit);
    typed = leftWindow ? ReadNumberField(edit) : TakeNumberField(edit);
    if (!typed) return false;
    if (const std::string refusal = rule ? rule(*typed) : std::string(); !refusal.empty()) {
      if (!leftWindow) RefuseField(edit, refusal);
      return false;
    }
    edit->setModified(false);
  }
  // Every leaving of the edit with a value it takes is a step, changed or not.
  AddUndoCheckpoint(undoLabel);
  stored = *typed;
  MarkDocumentModified();
  if (CMultiViewDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr, HintNetworkData);
  return true;
}

void CReportFragmentOptionsView::OnNameChanged(QLineEdit* edit, CReportFragment* fragment) {
  if (!fragment) return;
  std::string name = FieldText(edit);
  if (name == fragment->m_strName) return;
  if (m_pNameStep) m_pNameStep->BeforeChange();
  fragment->m_strName = std::move(name);
  MarkDocumentModified();
  if (CMultiViewDocument* doc = GetDocument()) doc->UpdateAllViews(this, 0);
}

void CReportFragmentOptionsView::OnShowNameClicked(QAbstractButton* check, CReportFragment* fragment) {
  if (fragment)
    OptionFlagClicked(check, fragment->m_bShowName, "Report: Show Fragment Name", "Report: Don't show Fragment Name",
                      *this);
}

void CReportFragmentOptionsView::OnLandscape(CReportFragment* fragment) {
  if (!fragment) return;
  AddUndoCheckpoint("Report: Set Landscape");
  fragment->m_bLandscape = true;
  MarkDocumentModified();
}

void CReportFragmentOptionsView::OnPortrait(CReportFragment* fragment) {
  if (!fragment) return;
  AddUndoCheckpoint("Report: Set Portrait");
  fragment->m_bLandscape = false;
  MarkDocumentModified();
}

void CReportFragmentOptionsView::BuildCommonControls(const CommonControlIds& ids) {
  auto* common = new QVBoxLayout;
  if (ids.nameEdit) {
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Report Fragment Name"), this);
    m_pNameEdit = new QLineEdit(this);
    m_pNameEdit->setObjectName(QString::number(ids.nameEdit));
    DeclareFreeTextField(m_pNameEdit);
    caption->setBuddy(m_pNameEdit);
    row->addWidget(caption);
    row->addWidget(m_pNameEdit, 1);
    common->addLayout(row);
    // One undo step for a name typed, as long as the typing lasts.
    m_pNameStep = new CTypedTextStep(*this, "Report: Edit Fragment Name", this);
    m_pNameStep->Watch(m_pNameEdit);
    // Only the user's edits rename: textChanged also fires when UpdateControls loads the name.
    connect(m_pNameEdit, &QLineEdit::textEdited, this, [this] { OnNameChanged(m_pNameEdit, GetViewFragment()); });
  }
  if (ids.showName) {
    m_pShowName = new QCheckBox(QStringLiteral("Show Report Fragment Name"), this);
    m_pShowName->setObjectName(QString::number(ids.showName));
    common->addWidget(m_pShowName);
    connect(m_pShowName, &QAbstractButton::clicked, this, [this] { OnShowNameClicked(m_pShowName, GetViewFragment()); });
  }
  if (ids.portrait && ids.landscape) {
    auto* box = new QGroupBox(this);
    auto* row = new QHBoxLayout(box);
    m_pPortrait = new QRadioButton(QStringLiteral("Portrait"), box);
    m_pPortrait->setObjectName(QString::number(ids.portrait));
    m_pLandscape = new QRadioButton(QStringLiteral("Landscape"), box);
    m_pLandscape->setObjectName(QString::number(ids.landscape));
    row->addWidget(m_pPortrait);
    row->addWidget(m_pLandscape);
    row->addStretch(1);
    common->addWidget(box);
    connect(m_pPortrait, &QAbstractButton::clicked, this, [this] { OnPortrait(GetViewFragment()); });
    connect(m_pLandscape, &QAbstractButton::clicked, this, [this] { OnLandscape(GetViewFragment()); });
  }
  m_pForm->insertLayout(0, common);
}

CBlankReportFragmentOptionsView::CBlankReportFragmentOptionsView(QWidget* parent)
    : CReportFragmentOptionsView(kFormId, parent) {
  auto* text = new QLabel(QStringLiteral("Options for the selected report fragment will be displayed here."), this);
  text->setWordWrap(true);
  OptionsLayout()->addWidget(text);
}
