/*
 * Runs the report builder form: it edits the document's report definitions and turns the current
 * one into an RTF file to view or save. Handlers that change a report take an undo checkpoint
 * first, then change the definitions, update the views and mark the document modified; those that
 * only select store a position or kind and update. The update comes back through OnUpdate to
 * Refresh, which refills the lists from m_data, brings the positions into range and shows the
 * matching options view. m_bRefreshing keeps the handlers from reacting to that refill.
 */
#include "reportbuilder/report_builder_view.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <exception>

#include "document/multi_view.h"
#include "document/multi_view_app.h"
#include "document/wait_cursor.h"
#include "platform/file_system.h"
#include "properties/typed_fields.h"
#include "reportbuilder/report_fragment_options_view.h"
#include "reportbuilder/typed_text_step.h"
#include "reports/report_generator.h"
#include "reports/report_rtf_writer.h"
#include "viewcore/report_builder_logic.h"
#include "document/shown_text.h"

namespace {

// Why the report did not open, as the desktop's opener tells it (without a reason, that no viewer
// is installed), and where the file stays, so that the user can open it by hand.
// The report's file and its folder, so that it can be opened by hand.
std::string WrittenTo(const std::string& path) {
  // For /tmp/reports/a.rtf the folder given is /tmp/reports; a bare file name gets no folder part.
  const std::string::size_type slash = path.find_last_of('/');
  return "\n\nThe report has been written to:\n" + path +
         (slash == std::string::npos ? std::string() : "\n\nIn the folder:\n" + path.substr(0, slash));
}

std::string NoViewerMessage(const std::string& path, const std::string& why) {
  if (why.empty())
    return "An RTF compatible viewer, such as LibreOffice Writer, is required to view reports.  An appropriate "
           "viewer is not currently installed." +
           WrittenTo(path);
  // A full stop is added only when the reason lacks one, so "Access denied." does not end in two.
  // Reading the last character relies on the test above having ruled out an empty reason.
  return "The report could not be opened: " + why + (why.back() == '.' ? "" : ".") + WrittenTo(path) +
         "\n\nOpen it with an RTF compatible viewer, such as LibreOffice Writer.";
}

std::string NewReportTitle(int n) { return "<Enter Report " + std::to_string(n) + " Title Here>"; }

CUserPrompts* Prompts() { return CMultiViewApp::AppPrompts(); }

// Does nothing when the application has no prompts, so callers need not check; code that asks a
// question must check, since it needs the answer.
void ShowMessage(const std::string& text) {
  if (CUserPrompts* prompts = Prompts()) prompts->ShowMessage(text);
}

QPushButton* Button(const QString& text, int id, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::number(id));
  return button;
}

std::string& ViewFolderSetting() {
  static std::string folder;
  return folder;
}

}  // namespace

// A folder set through PrepareReportBuilderViewFolder wins; otherwise one under the user's cache
// location is used. The result is empty when the platform names no cache location.
std::string ReportBuilderViewFolder() {
  if (!ViewFolderSetting().empty()) return ViewFolderSetting();
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (cache.isEmpty()) return {};
  return ReportViewFolder((cache + QStringLiteral("/Dravemoor/Kelvor 2/")).toStdString());
}

// Also removes the view files left in the folder, so it belongs before the first report is viewed
// from there. An empty folder restores the default of ReportBuilderViewFolder and removes nothing.
void PrepareReportBuilderViewFolder(const std::string& folder) {
  ViewFolderSetting() = folder;
  if (!folder.empty()) RemoveReportViewFiles(folder);
}

CReportTitleCombo::CReportTitleCombo(QWidget* parent) : QComboBox(parent) {}

// The signal goes out before the list drops down, so that the typing is ended and the entries are
// refilled before the popup shows them.
void CReportTitleCombo::showPopup() {
  emit popupAboutToShow();
  QComboBox::showPopup();
}

CReportBuilderView::CReportBuilderView(QWidget* parent) : CResizeableFormView(kFormId, parent) {
  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(6, 6, 6, 6);

  auto* reports = new QGroupBox(this);
  auto* reportsLayout = new QGridLayout(reports);
  m_pCreateReport = Button(QStringLiteral("Create New Report"), IdCreateReport, reports);
  m_pCreateFromTemplate = Button(QStringLiteral("Create New From Template..."), IdCreateFromTemplate, reports);
  reportsLayout->addWidget(m_pCreateReport, 0, 0);
  reportsLayout->addWidget(m_pCreateFromTemplate, 0, 1);
  auto* titleCaption = new QLabel(QStringLiteral("Report Title"), reports);
  m_pTitle = new CReportTitleCombo(reports);
  m_pTitle->setObjectName(QString::number(IdTitle));
  m_pTitle->setEditable(true);
  // A title of any length: the edit shows the ends of a long one, and typing reaches the whole.
  DeclareFreeTextField(m_pTitle->lineEdit());
  // Typing only renames the report: no new entries, and no completion from the other titles.
  m_pTitle->setInsertPolicy(QComboBox::NoInsert);
  m_pTitle->setCompleter(nullptr);
  titleCaption->setBuddy(m_pTitle);
  reportsLayout->addWidget(titleCaption, 1, 0, 1, 2);
  reportsLayout->addWidget(m_pTitle, 2, 0, 1, 2);
  m_pPaperSize = new QComboBox(reports);
  m_pPaperSize->setObjectName(QString::number(IdPaperSize));
  // The item data, 0 or 1, is what m_nPaperSize stores; Refresh and OnPaperSizeSelected go by it
  // and not by the row.
  m_pPaperSize->addItem(QStringLiteral("A4 (210x297mm)"), 0);
  m_pPaperSize->addItem(QStringLiteral("A3 (297x420mm)"), 1);
  m_pDeleteReport = Button(QStringLiteral("Delete Report"), IdDeleteReport, reports);
  reportsLayout->addWidget(m_pPaperSize, 3, 0);
  reportsLayout->addWidget(m_pDeleteReport, 3, 1);
  form->addWidget(reports);

  auto* available = new QGroupBox(QStringLiteral("Available Report Fragments"), this);
  auto* availableLayout = new QHBoxLayout(available);
  m_pKinds = new QComboBox(available);
  m_pKinds->setObjectName(QString::number(IdKinds));
  m_pAdd = Button(QStringLiteral("Add"), IdAdd, available);
  availableLayout->addWidget(m_pKinds, 1);
  availableLayout->addWidget(m_pAdd);
  form->addWidget(available);

  auto* current = new QGroupBox(QStringLiteral("Current Report"), this);
  auto* currentLayout = new QGridLayout(current);
  m_pFragments = new QListWidget(current);
  m_pFragments->setObjectName(QString::number(IdFragments));
  m_pFragments->setSelectionMode(QAbstractItemView::SingleSelection);
  currentLayout->addWidget(m_pFragments, 0, 0, 4, 1);
  m_pMoveUp = Button(QStringLiteral("Move Up"), IdMoveUp, current);
  m_pMoveDown = Button(QStringLiteral("Move Down"), IdMoveDown, current);
  m_pRemove = Button(QStringLiteral("Remove"), IdRemove, current);
  currentLayout->addWidget(m_pMoveUp, 0, 1);
  currentLayout->addWidget(m_pMoveDown, 1, 1);
  currentLayout->addWidget(m_pRemove, 2, 1);
  // The empty fourth row takes the spare height, which keeps the three buttons together at the top
  // beside the list.
  currentLayout->setRowStretch(3, 1);
  auto* outputs = new QHBoxLayout;
  m_pViewReport = Button(QStringLiteral("View Report"), IdViewReport, current);
  m_pSaveReport = Button(QStringLiteral("Save Report..."), IdSaveReport, current);
  m_pSaveTemplate = Button(QStringLiteral("Save As Template..."), IdSaveTemplate, current);
  outputs->addWidget(m_pViewReport);
  outputs->addWidget(m_pSaveReport);
  outputs->addWidget(m_pSaveTemplate);
  currentLayout->addLayout(outputs, 4, 0, 1, 2);
  // This is the one group with a stretch factor, so extra height goes to the fragment list.
  form->addWidget(current, 1);

  connect(m_pCreateReport, &QPushButton::clicked, this, [this] { OnCreateReport(); });
  connect(m_pCreateFromTemplate, &QPushButton::clicked, this, [this] { OnCreateFromTemplate(); });
  connect(m_pDeleteReport, &QPushButton::clicked, this, [this] { OnDeleteReport(); });
  connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAddFragment(); });
  connect(m_pMoveUp, &QPushButton::clicked, this, [this] { OnMoveUp(); });
  connect(m_pMoveDown, &QPushButton::clicked, this, [this] { OnMoveDown(); });
  connect(m_pRemove, &QPushButton::clicked, this, [this] { OnRemoveFragment(); });
  connect(m_pViewReport, &QPushButton::clicked, this, [this] { OnViewReport(); });
  connect(m_pSaveReport, &QPushButton::clicked, this, [this] { OnSaveReport(); });
  connect(m_pSaveTemplate, &QPushButton::clicked, this, [this] { OnSaveAsTemplate(); });
  // The user's choices only: the refresh fills the lists with their signals blocked.
  connect(m_pTitle, &QComboBox::activated, this, [this](int index) { OnTitleSelected(index); });
  // One undo step for a title typed, ended as the title's editing ends below, or by Undo.
  m_pTitleStep = new CTypedTextStep(*this, "Edit Report Title", this);
  connect(m_pTitle->lineEdit(), &QLineEdit::textEdited, this, [this] { OnTitleEdited(); });
  connect(m_pTitle, &CReportTitleCombo::popupAboutToShow, this, [this] { EndTitleEditing(); });
  // Both are watched because the loss of focus may be reported to the editable combo or to its
  // inner edit.
  m_pTitle->lineEdit()->installEventFilter(this);
  m_pTitle->installEventFilter(this);
  connect(m_pPaperSize, &QComboBox::activated, this, [this](int index) { OnPaperSizeSelected(index); });
  connect(m_pKinds, &QComboBox::activated, this, [this](int index) { OnKindSelected(index); });
  // Unlike activated, currentRowChanged also fires when code changes the row, so Refresh has to
  // block the list's signals while refilling it.
  connect(m_pFragments, &QListWidget::currentRowChanged, this, [this](int row) { OnFragmentSelected(row); });
  UpdateControlStates();
}

CReportBuilderView::~CReportBuilderView() = default;

// Kinds have to be registered before OnInitialUpdate, which makes their options views; one added
// after it shows the blank view. The order of registration is also the order in the list of
// available fragments.
int CReportBuilderView::RegisterFragmentKind(int kind, const std::string& name,
                                             ReportFragmentKind::OptionsViewMaker makeOptionsView) {
  return m_data.RegisterKind(kind, name, std::move(makeOptionsView));
}

void CReportBuilderView::OnInitialUpdate() {
  // One options view per registered kind, made once and only shown and hidden afterwards.
  if (m_pPane)
    for (ReportFragmentKind* kind : m_data.GetKinds())
      if (kind->optionsViewId < 0 && kind->makeOptionsView)
        kind->optionsViewId = m_pPane->AddOptionsView(kind->makeOptionsView(), &m_data);
  // Positions count from 1 and 0 means none, so a document with reports opens on the first report
  // and its first fragment. The report position has to be set first, because GetCurrentFragments
  // reads it.
  m_data.m_nCurrentReportPosition = m_data.m_pDefinitions && m_data.m_pDefinitions->GetCount() > 0 ? 1 : 0;
  const CReportFragments* fragments = m_data.GetCurrentFragments();
  m_data.m_nCurrentFragmentPosition = fragments && fragments->GetCount() > 0 ? 1 : 0;
  m_data.m_nSelectedKind = m_data.GetFirstKind();
  CResizeableFormView::OnInitialUpdate();
  if (CMultiViewDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0);
}

void CReportBuilderView::OnUpdate(QWidget*, unsigned hint) {
  m_pTitleStep->OnUpdate(hint);
  Refresh();
}

// Rebuilds the controls from m_data in order of dependence: reports, paper size, kinds, fragments,
// then the button states and the options pane. The flag stays set to the end, because disabling a
// control that has the focus can also call a handler, which would start another update.
void CReportBuilderView::Refresh() {
  m_bRefreshing = true;
  CReportDefinitions* definitions = m_data.m_pDefinitions;
  const int reports = definitions ? definitions->GetCount() : 0;
  {
    const QSignalBlocker block(m_pTitle);
    m_pTitle->clear();
    int& position = m_data.m_nCurrentReportPosition;
    // A deletion or an undo can leave the position past the end: 3 with 2 reports left becomes 2.
    // A position of 0 moves to 1 as soon as there is a report.
    position = std::min(position, reports);
    if (position <= 0) position = reports > 0 ? 1 : 0;
    if (definitions)
      for (const CReportDefinition* report : *definitions)
        m_pTitle->addItem(ShownText(report->GetTitle()), report->m_nPosition);
    // Combo rows count from 0. With no report this selects row -1, and the edit is then emptied
    // separately.
    m_pTitle->setCurrentIndex(position - 1);
    if (position == 0) m_pTitle->setEditText(QString());
  }
  const CReportDefinition* report = m_data.GetCurrentReport();
  // The list shows the titles shortened; the edit holds the current one whole.
  if (report) {
    const QSignalBlocker block(m_pTitle);
    SetFieldText(m_pTitle->lineEdit(), report->GetTitle());
  }
  if (report) {
    const QSignalBlocker block(m_pPaperSize);
    const int index = m_pPaperSize->findData(report->m_nPaperSize);
    // A stored size that the list does not offer leaves the selection as it was.
    if (index >= 0) m_pPaperSize->setCurrentIndex(index);
  }
  {
    const QSignalBlocker block(m_pKinds);
    m_pKinds->clear();
    for (const ReportFragmentKind* kind : m_data.GetKinds()) {
      // Kinds that cannot be added are left out, so the rows need not match GetKinds; the kind
      // number travels as item data instead.
      if (!CanAddFragmentKind(kind->kind)) continue;
      m_pKinds->addItem(QString::fromStdString(kind->name), kind->kind);
      if (kind->kind == m_data.m_nSelectedKind) m_pKinds->setCurrentIndex(m_pKinds->count() - 1);
    }
    // A kind the report can hold only once (Header, Footer) leaves the list once added: the first
    // kind on offer is then selected, so that the list and Add never stand blank.
    if (m_pKinds->findData(m_data.m_nSelectedKind) < 0) {
      m_pKinds->setCurrentIndex(m_pKinds->count() > 0 ? 0 : -1);
      if (m_pKinds->count() > 0) m_data.m_nSelectedKind = m_pKinds->itemData(0).toInt();
    }
  }
  {
    const QSignalBlocker block(m_pFragments);
    m_pFragments->clear();
    if (const CReportFragments* fragments = m_data.GetCurrentFragments()) {
      const int count = fragments->GetCount();
      int& position = m_data.m_nCurrentFragmentPosition;
      // Choosing another report keeps the fragment number, so it is brought into range here too:
      // fragment 5 of one report becomes 3 in a report with 3 fragments.
      position = std::min(position, count);
      if (position <= 0) position = count > 0 ? 1 : 0;
      for (const CReportFragment* fragment : *fragments) {
        auto* item = new QListWidgetItem(ShownText(fragment->GetName()), m_pFragments);
        item->setData(Qt::UserRole, fragment->m_nPosition);
      }
      m_pFragments->setCurrentRow(position - 1);
    }
  }
  // Has to follow the refill, since it reads the current kind and fragment rows from the lists.
  UpdateControlStates();
  ShowCurrentOptionsView();
  m_bRefreshing = false;
}

void CReportBuilderView::UpdateControlStates() {
  const CReportFragments* fragments = m_data.GetCurrentFragments();
  // The fragment row is passed counted from 1, so no selection (-1) becomes 0.
  const CReportBuilderControlStates s = ReportBuilderControlStates(
      m_data.GetCurrentReport() != nullptr, m_pKinds->currentIndex() >= 0, m_pFragments->currentRow() + 1,
      fragments ? fragments->GetCount() : 0, GetCardReportFragmentFactory() != nullptr);
  m_pDeleteReport->setEnabled(s.deleteReport);
  m_pTitle->setEnabled(s.title);
  m_pPaperSize->setEnabled(s.paperSize);
  m_pKinds->setEnabled(s.kinds);
  m_pAdd->setEnabled(s.add);
  m_pFragments->setEnabled(s.fragments);
  m_pMoveUp->setEnabled(s.moveUp);
  m_pMoveDown->setEnabled(s.moveDown);
  m_pRemove->setEnabled(s.remove);
  m_pViewReport->setEnabled(s.viewReport);
  m_pSaveReport->setEnabled(s.saveReport);
  m_pSaveTemplate->setEnabled(s.saveTemplate);
  m_pCreateReport->setEnabled(s.createReport);
  m_pCreateFromTemplate->setEnabled(s.createFromTemplate);
}

void CReportBuilderView::ShowCurrentOptionsView() {
  if (!m_pPane) return;
  const CReportFragment* fragment = m_data.GetCurrentFragment();
  // No fragment, an unregistered kind and a kind without an options view all lead to the blank
  // view, so the controls of another kind do not stay on show.
  const ReportFragmentKind* kind = fragment ? m_data.FindKind(fragment->GetKind()) : nullptr;
  if (kind && kind->optionsViewId >= 0)
    m_pPane->ShowOptionsView(kind->optionsViewId);
  else
    m_pPane->ShowBlankOptionsView();
}

void CReportBuilderView::UpdateViews() {
  if (CMultiViewDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0);
}

void CReportBuilderView::MarkModified() {
  if (CMultiViewDocument* doc = GetDocument()) doc->SetModifiedFlag(true);
}

std::string CReportBuilderView::DocumentPath() const {
  const CMultiViewDocument* doc = GetDocument();
  return doc ? doc->GetPathName() : std::string();
}

void CReportBuilderView::OnCreateReport() {
  if (!m_data.m_pDefinitions) return;
  AddUndoCheckpoint("Create Report");
  // The new report goes last: with 2 present it gets position 3 and the title <Enter Report 3
  // Title Here>.
  const int n = m_data.m_pDefinitions->GetCount() + 1;
  CReportDefinition* report = m_data.m_pDefinitions->CreateDefinition(n);
  report->m_strTitle = NewReportTitle(n);
  m_data.m_nCurrentReportPosition = n;
  UpdateViews();
  MarkModified();
  // This comes after the update, because Refresh refills the edit, and enables it if this is the
  // first report. With the whole placeholder selected, the first key typed replaces it.
  m_pTitle->setFocus(Qt::OtherFocusReason);
  m_pTitle->lineEdit()->selectAll();
}

void CReportBuilderView::OnDeleteReport() {
  if (!m_data.GetCurrentReport()) return;
  CUserPrompts* prompts = Prompts();
  // Without prompts nothing can be confirmed, so nothing is deleted.
  if (!prompts || !prompts->AskOkCancelDefaultCancel("Are you sure you want to delete this report ?")) return;
  AddUndoCheckpoint("Delete Report");
  // The current position is not adjusted here but in Refresh: deleting report 3 of 3 makes report
  // 2 the current one.
  m_data.m_pDefinitions->DeleteDefinition(m_data.m_nCurrentReportPosition);
  UpdateViews();
  MarkModified();
}

void CReportBuilderView::OnTitleSelected(int index) {
  if (m_bRefreshing) return;
  m_data.m_nCurrentReportPosition = index >= 0 ? m_pTitle->itemData(index).toInt() : 0;
  UpdateViews();
}

void CReportBuilderView::OnTitleEdited() {
  CReportDefinition* report = m_data.GetCurrentReport();
  if (m_bRefreshing || !report) return;
  // The step has to begin before the title changes, so that undo returns to the title from before
  // the typing.
  m_pTitleStep->BeforeChange();
  report->m_strTitle = FieldText(m_pTitle->lineEdit());
  // The entry in the list follows, without an update while typing, and quietly: told of the
  // change, the combo would put the entry's shortened text back into the edit.
  const int index = m_pTitle->currentIndex();
  if (index >= 0) {
    // The model is blocked and not the combo, since the combo learns of a new item text through
    // the model's dataChanged signal.
    const QSignalBlocker block(m_pTitle->model());
    m_pTitle->setItemText(index, ShownText(report->m_strTitle));
  }
}

bool CReportBuilderView::IsEditingTitle() const { return m_pTitleStep->IsTyping(); }

// Called when the list drops down and when the title loses the focus. The undo step is ended even
// during a refresh, but no update is started then: disabling the focused title inside Refresh
// would otherwise set off a refresh within the refresh.
void CReportBuilderView::EndTitleEditing() {
  m_pTitleStep->End();
  if (m_bRefreshing) return;
  UpdateViews();
  MarkModified();
}

bool CReportBuilderView::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == m_pTitle || watched == m_pTitle->lineEdit()) && event->type() == QEvent::FocusOut) {
    // The list dropping down takes the focus for a moment; showPopup ends the typing then.
    const auto* focus = static_cast<QFocusEvent*>(event);
    // Focus passing between the combo and its own edit does not end the editing, hence the second
    // test.
    if (focus->reason() != Qt::PopupFocusReason && !m_pTitle->hasFocus()) EndTitleEditing();
  }
  return CResizeableFormView::eventFilter(watched, event);
}

void CReportBuilderView::OnPaperSizeSelected(int index) {
  CReportDefinition* report = m_data.GetCurrentReport();
  if (m_bRefreshing || !report) return;
  AddUndoCheckpoint("Report: Set Paper Size");
  if (index >= 0) report->m_nPaperSize = m_pPaperSize->itemData(index).toInt();
  UpdateViews();
  MarkModified();
}

void CReportBuilderView::OnKindSelected(int index) {
  if (m_bRefreshing || index < 0) return;
  // The choice is kept as a kind number in m_data, because Refresh rebuilds the list and selects
  // the entry again from there.
  m_data.m_nSelectedKind = m_pKinds->itemData(index).toInt();
  UpdateViews();
}

void CReportBuilderView::OnAddFragment() {
  CReportFragments* fragments = m_data.GetCurrentFragments();
  const int index = m_pKinds->currentIndex();
  if (!fragments || index < 0) return;
  const int kind = m_pKinds->itemData(index).toInt();
  const ReportFragmentKind* record = m_data.FindKind(kind);
  AddUndoCheckpoint("Add Report Fragment");
  const int n = fragments->GetCount() + 1;
  CReportFragment* fragment = fragments->CreateFragment(n, kind);
  if (fragment) {
    fragment->m_strName = record ? record->name : std::string();
    const std::unique_ptr<CReportSourceDocument> source = MakeReportSource();
    // Done before the update below, so that the options view first shows the fragment with the
    // values it takes from the document already in place.
    fragment->PrepareFromDocument(source.get());
    m_data.m_nCurrentFragmentPosition = n;
  }
  UpdateViews();
  MarkModified();
}

void CReportBuilderView::OnFragmentSelected(int row) {
  // Row -1 means that no row is current, so there would be no item to read.
  if (m_bRefreshing || row < 0) return;
  m_data.m_nCurrentFragmentPosition = m_pFragments->item(row)->data(Qt::UserRole).toInt();
  UpdateViews();
}

void CReportBuilderView::OnRemoveFragment() {
  CReportFragments* fragments = m_data.GetCurrentFragments();
  const int row = m_pFragments->currentRow();
  if (!fragments || row < 0) return;
  AddUndoCheckpoint("Remove Report Fragment");
  // The current position is left to Refresh: removing the last of 4 selects the third, and
  // removing the only fragment leaves 0.
  fragments->DeleteFragment(m_pFragments->item(row)->data(Qt::UserRole).toInt());
  UpdateViews();
  MarkModified();
}

void CReportBuilderView::MoveSelectedFragment(int step, const char* label) {
  CReportFragments* fragments = m_data.GetCurrentFragments();
  const int row = m_pFragments->currentRow();
  if (!fragments || row < 0) return;
  const int from = m_pFragments->item(row)->data(Qt::UserRole).toInt();
  const int to = from + step;
  // Checked before the checkpoint, so that moving the first fragment up or the last one down
  // leaves no empty undo step. From position 3, up leads to 2 and down to 4.
  if (to < 1 || to > fragments->GetCount()) return;
  AddUndoCheckpoint(label);
  fragments->MoveToPosition(from, to);
  m_data.m_nCurrentFragmentPosition = to;  // the moved fragment stays selected
  UpdateViews();
  MarkModified();
}

void CReportBuilderView::OnMoveUp() { MoveSelectedFragment(-1, "Move Report Fragment Up"); }

void CReportBuilderView::OnMoveDown() { MoveSelectedFragment(1, "Move Report Fragment Down"); }

// Builds the report and puts its RTF text into bytes. On failure the user has already been told
// when it returns false, so callers simply stop.
bool CReportBuilderView::GenerateReport(CReportDefinition& report, std::string& bytes) {
  try {
    // Declared inside the try block, so that the wait cursor is gone before a catch branch shows
    // its message.
    CScopedWaitCursor wait;
    const std::unique_ptr<CReportSourceDocument> source = MakeReportSource();
    CReportGenerator generator(&report, source.get());
    bytes = WriteReportRtf(*generator.BuildReport());
    return true;
  } catch (const std::exception& e) {
    ShowMessage(std::string("The report could not be generated: ") + e.what());
  } catch (...) {
    ShowMessage("The report could not be generated.");
  }
  return false;
}

void CReportBuilderView::OnViewReport() {
  CReportDefinition* report = m_data.GetCurrentReport();
  if (!report) return;
  std::string bytes;
  if (!GenerateReport(*report, bytes)) return;
  std::string error;
  const std::string path = WriteNewReportViewFile(ReportBuilderViewFolder(), bytes, &error);
  if (path.empty()) {
    ShowMessage("The report could not be written for viewing.\n" + error);
    return;
  }
  // The callback passed below may run after this method has returned and even after the view has
  // closed, so it holds its own copy of the path and no pointer to the view.
  CMultiViewApp* app = CMultiViewApp::Instance();
  if (!app) return;
  // The desktop answers later when its opener fails or says nothing: the message then comes from
  // there, whatever window is active by then.
  if (!app->Shell().OpenWatched(path, [path](const std::string& why) { ShowMessage(NoViewerMessage(path, why)); }))
    ShowMessage(NoViewerMessage(path, app->Shell().WhyNotOpened()));
}

void CReportBuilderView::OnSaveReport() {
  CReportDefinition* report = m_data.GetCurrentReport();
  CUserPrompts* prompts = Prompts();
  if (!report || !prompts) return;
  // The name is asked for first, so that a cancelled dialog costs no report generation.
  const auto chosen =
      prompts->AskSaveFileName("Report Save As", ProposedReportFileName(DocumentPath()), "Rich Text Format (*.rtf)");
  if (!chosen) return;
  const std::string path = WithDefaultExtension(*chosen, ".rtf");
  std::string bytes;
  if (!GenerateReport(*report, bytes)) return;
  // Written beside the old file and renamed over it: a failure leaves the old report as it was.
  if (!kelvor::WriteFileAtomically(path, bytes))
    ShowMessage("The report could not be saved to " + path + ": " + std::strerror(errno) + ".");
}
