#include "document/kelvor_doc.h"

#include <QApplication>
#include <QByteArray>
#include <QCursor>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/nodes.h"
#include "viewcore/command_table.h"
#include "document/document_files.h"
#include "document/multi_view_app.h"
#include "document/multi_view_frames.h"
#include "document/view_placements.h"
#include "document/wait_cursor.h"
#include "cards/card_errors.h"
#include "cards/card_long_text.h"
#include "cards/file_data_errors.h"
#include "model/preferences.h"
#include "model/validation_errors.h"
#include "platform/file_system.h"
#include "transyt/transyt_run_command.h"
#include "document/shown_text.h"

namespace {
CKelvorDoc::NetworkValidator& Validator() {
  static CKelvorDoc::NetworkValidator validator;
  return validator;
}

// "%.1f" of a value held in tenths, without the process locale.
std::string FormatTenths(int tenths) {
  const long long v = tenths;
  const long long a = v < 0 ? -v : v;
  return (v < 0 ? "-" : "") + std::to_string(a / 10) + "." + std::to_string(a % 10);
}

// Sets the TRANSYT version setting for a while and puts it back, whatever happens.
class CTranVersionSetter {
public:
  explicit CTranVersionSetter(int version) : saved_(Preferences().TranVersion) { Preferences().TranVersion = version; }
  ~CTranVersionSetter() { Preferences().TranVersion = saved_; }

private:
  int saved_;
};

bool StartsWithNoCase(const std::string& line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), line.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// The first two lines of a file's bytes, without their line ends.
std::pair<std::string, std::string> FirstTwoLines(const std::string& bytes) {
  std::string lines[2];
  std::size_t at = 0;
  for (auto& line : lines) {
    if (at >= bytes.size()) break;
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
  }
  return {lines[0], lines[1]};
}

// The TRANSYT version a TRANSYT-based save type is written for.
int TransytVersionOfSaveType(int saveType) { return saveType == SaveTransyt12 ? 2 : 1; }

constexpr int kStatusPanes[] = {StatusPaneFlowGroup,       StatusPaneCycleTime,     StatusPaneTotalPI,
                                StatusPaneTotalTimeSpent,  StatusPaneMeanJourneySpeed, StatusPaneTransytStatus,
                                StatusPaneErrorStatus};

CKelvorDoc::DocumentFilesFactory& DefaultFiles() {
  static CKelvorDoc::DocumentFilesFactory factory;
  return factory;
}

// The formats of a document given none while no defaults are set: every read and write fails.
class CNoDocumentFiles : public CDocumentFiles {
public:
  void ReadDocument(CKelvorDoc&, const std::string&, CFileDataErrors&) override { Fail(); }
  void ImportTransytFile(CKelvorDoc&, const std::string&, CFileDataErrors&) override { Fail(); }
  std::string WriteDocument(CKelvorDoc&, int, bool, CFileDataErrors&) override { Fail(); }
  std::string WriteTransytFile(CKelvorDoc&, int, bool) override { Fail(); }
  std::string WriteSnapshot(CKelvorDoc&) override { Fail(); }
  void ReadSnapshot(CKelvorDoc&, std::string_view) override { Fail(); }

private:
  [[noreturn]] static void Fail() { throw std::runtime_error("No file formats are available."); }
};

std::shared_ptr<CDocumentFiles> TakeDefaultFiles() {
  if (DefaultFiles())
    if (std::unique_ptr<CDocumentFiles> files = DefaultFiles()()) return files;
  return std::make_shared<CNoDocumentFiles>();
}

constexpr const char* kCoordinatesQuestion =
    "The file you have loaded does not contain any graphical coordinates for the nodes and links.\n\nIf you have "
    "an existing Kelvor file for this network, it can be used to obtain the graphical coordinates of the nodes and "
    "links.\n\n"
    "Do you want to use an existing Kelvor file to obtain the graphical coordinate information ?";

constexpr const char* kOlderSchemaWarning =
    "Kelvor 2.1 does not support Bonus Greens or different flare lengths for each flowgroup, which were added "
    "in Kelvor 2.2. If these new features are used in your network, their data cannot be exported to the "
    "version 2.1. file. You may need to subsequently check the validity of the appropriate parts of your "
    "network in the 2.1 file as changes may be required to replicate the lost effects of bonus greens and "
    "flow group specific flare lengths.";
}  // namespace

CKelvorDoc* GetKelvorDocument() {
  CMultiViewApp* app = CMultiViewApp::Instance();
  return app ? dynamic_cast<CKelvorDoc*>(app->GetDocument()) : nullptr;
}

CKelvorDoc::CKelvorDoc(std::shared_ptr<CDocumentFiles> files)
    : m_files(files ? std::move(files) : TakeDefaultFiles()), m_data(this) {
  AddCommand(kelvor::cmd::FileSave, [this] { OnFileSave(); });
  AddCommand(kelvor::cmd::FileSaveAs, [this] { OnFileSaveAs(); });
  AddCommand(kelvor::cmd::SaveWithTransytResults, [this] { OnFileSaveWithResults(); });
  AddCommand(
      kelvor::cmd::ExportTransytFile, [this] { OnExportTransytFile(); },
      [this](CCommandUpdate& update) { update.Enable(IsValidForExport()); });
  AddCommand(
      kelvor::cmd::EditUndo, [this] { OnEditUndo(); },
      [this](CCommandUpdate& update) {
        update.Enable(CanUndo());
        update.SetText(QString::fromStdString(GetUndoCommandText()));
      });
  AddCommand(
      kelvor::cmd::EditRedo, [this] { OnEditRedo(); },
      [this](CCommandUpdate& update) {
        update.Enable(CanRedo());
        update.SetText(QString::fromStdString(GetRedoCommandText()));
      });
  AddDocumentCommands();
}

void CKelvorDoc::SetDefaultDocumentFiles(DocumentFilesFactory factory) { DefaultFiles() = std::move(factory); }

CDocumentFileChoice* CKelvorDoc::FileChoice() { return dynamic_cast<CDocumentFileChoice*>(CMultiViewApp::Instance()); }

CKelvorDoc::~CKelvorDoc() {
  // Nothing runs aside once the document starts going; its print pages tell the document's data
  // of their removal while it is whole.
  StopPreparing();
  m_replacedContent.reset();
}

namespace {
// Content read or kept aside from the document: a snapshot read ahead of a step (validated or
// not), or the state a step replaced until its snapshot is written. The settings are those the
// reading or writing works under; `kept` marks the document's own former state.
class CKelvorPreparedState : public CDocumentWithUndo::CPreparedState {
public:
  CKelvorPreparedState(std::shared_ptr<CDocumentFiles> files, const CPreferences& settings)
      : files(std::move(files)), settings(settings) {}
  bool WriteSnapshot(std::string& snapshot) override;
  bool WriteSnapshotKeeping(std::string& snapshot, kelvor::CSharedTexts& texts) override;

  std::shared_ptr<CDocumentFiles> files;
  CPreferences settings;
  std::unique_ptr<CKelvorDocContent> content;
  bool validated = false;
  bool kept = false;
};
}  // namespace

void CKelvorDoc::TearDownAside(std::unique_ptr<CKelvorDocContent> content) {
  if (!content) return;
  // No longer the document's: its pages' going is nobody's business.
  content->GetPrintPages().SetOwner(nullptr);
  auto going = std::make_unique<CKelvorPreparedState>(nullptr, CPreferences{});
  going->content = std::move(content);
  DisposeAside(std::move(going));
}

void CKelvorDoc::ShowMessage(const std::string& text) {
  if (CMultiViewApp* app = CMultiViewApp::Instance()) app->Prompts().ShowMessage(text);
}

// A document being loaded beside the open one must not touch the main window yet.
bool CKelvorDoc::IsCurrentDocument() const {
  CMultiViewApp* app = CMultiViewApp::Instance();
  return !app || !app->GetDocument() || app->GetDocument() == this;
}

// Change broadcast.

void CKelvorDoc::UpdateAllViewsWithHint(QWidget* sender, unsigned hint) {
  CScopedWaitCursor wait;
  SetModifiedFlag(true);
  const bool refreshed = (hint & (HintNetworkData | HintFlowGroups)) != 0;
  // The refresh validates only a list that is out of date (after an Undo or Open, always).
  const bool validated =
      refreshed && (m_bValidatedAside ||
                    !GetNetwork().GetValidationErrors().GetErrors(GetNetwork().GetCurrentFlowGroupId())->m_upToDate);
  if (refreshed) RefreshValidation();
  if ((hint & HintNetworkData) && !(hint & (HintFlowGroups | HintTransytResults)))
    GetNetwork().InvalidateResults((hint & HintCurrentFlowGroupOnly) ? GetNetwork().GetCurrentFlowGroupId() : -1);
  // The status bar follows with the views, from the list just validated.
  m_bValidationRefreshed = validated;
  UpdateAllViews(sender, hint);
  m_bValidationRefreshed = false;
}

// Selection.

// The selection change of one kind (own: its hint bit): nothing when the object already is
// the selection; otherwise the hint names the kinds that lose their selection, and the node
// bit whenever the node shown by node views changes.
void CKelvorDoc::ChangeSelection(unsigned own, LinkConnectorKey stored, LinkConnectorKey wanted, bool nodeShownChanges,
                                 const std::function<void()>& store) {
  const CKelvorDocData& d = m_data;
  const std::pair<unsigned, bool> selected[] = {{HintNodeSelection, d.GetSelectedNodeNumber() != -1},
                                                {HintLinkSelection, d.GetSelectedLinkNumber() != -1},
                                                {HintConnectorSelection, d.GetSelectedConnectorId() != -1},
                                                {HintLabelSelection, d.GetSelectedLabelId() != -1}};
  unsigned hint = own;
  bool othersSelected = false;
  for (const auto& [bit, on] : selected) {
    if (bit == own || !on) continue;
    othersSelected = true;
    if (bit != HintNodeSelection) hint |= bit;
  }
  if (wanted == stored && (wanted != -1 || !othersSelected)) return;
  if (nodeShownChanges) hint |= HintNodeSelection;
  store();
  UpdateAllViewsWithHint(nullptr, hint);
}

void CKelvorDoc::SelectNode(const CKelvorNode* node) {
  ChangeSelection(HintNodeSelection, m_data.GetSelectedNodeNumber(), node ? node->GetNumber() : -1, false,
                  [&] { m_data.SelectNodeObject(node); });
}

void CKelvorDoc::SelectLink(const CKelvorLink* link) {
  const bool nodeChanges = (link ? link->GetNode() : nullptr) != m_data.GetSelectedOrLinkNode();
  ChangeSelection(HintLinkSelection, m_data.GetSelectedLinkNumber(), link ? link->GetNumber() : -1, nodeChanges,
                  [&] { m_data.SelectLinkObject(link); });
}

void CKelvorDoc::SelectLabel(const CLabel* label) {
  ChangeSelection(HintLabelSelection, m_data.GetSelectedLabelId(), label ? label->GetId() : -1,
                  m_data.GetSelectedOrLinkNode() != nullptr, [&] { m_data.SelectLabelObject(label); });
}

void CKelvorDoc::SelectLinkConnector(const CKelvorLinkConnector* connector) {
  ChangeSelection(HintConnectorSelection, m_data.GetSelectedConnectorId(), connector ? connector->GetKey() : -1,
                  m_data.GetSelectedOrLinkNode() != nullptr, [&] { m_data.SelectLinkConnectorObject(connector); });
}

void CKelvorDoc::SelectPrintPage(CPrintPage* page) {
  if (m_data.SetCurrentPrintPage(page)) UpdateAllViewsWithHint(nullptr, HintPrintPage);
}

// Status bar.

void CKelvorDoc::UpdateStatusBar() {
  CMultiViewMainFrame* frame = CMultiViewMainFrame::Current();
  if (!frame || !IsCurrentDocument()) return;
  auto set = [frame](int pane, const std::string& text) { frame->SetPaneText(pane, ShownText(text)); };
  const int id = GetNetwork().GetCurrentFlowGroupId();
  const CFlowGroup* group = GetNetwork().GetFlowGroups().FindFlowGroupById(id);
  if (!group) {
    for (int pane : kStatusPanes) set(pane, std::string());
    return;
  }
  set(StatusPaneFlowGroup, group->GetTitle());
  const CNetworkFlowGroup* timing = GetNetwork().GetNetworkFlowGroup(id);
  set(StatusPaneCycleTime, timing ? std::to_string(timing->GetCycleTime()) + "s" : std::string());

  const CTransytResult* result = m_data.GetTransytResult(id);
  const CTransytResultSet* resultSet = result ? result->GetResultSet(m_data.GetSelectedResultSet()) : nullptr;
  const CTransytTotalsResult* totals =
      resultSet && resultSet->GetAllLinkTotals().valid ? &resultSet->GetAllLinkTotals() : nullptr;
  set(StatusPaneTotalPI, totals ? "Total PI=" + FormatTenths(totals->performanceIndex) : std::string());
  set(StatusPaneTotalTimeSpent, totals ? "Total Time=" + FormatTenths(totals->timeSpent) : std::string());
  set(StatusPaneMeanJourneySpeed,
      totals ? "Mean Speed=" + FormatTenths(totals->meanJourneySpeed) : std::string());
  switch (TransytResultState(result)) {
    case ETransytResultState::None: set(StatusPaneTransytStatus, kNoTransytResults); break;
    case ETransytResultState::Available: set(StatusPaneTransytStatus, kTransytResultsAvailable); break;
    case ETransytResultState::OutOfDate: set(StatusPaneTransytStatus, kTransytResultsOutOfDate); break;
  }

  // Asked right after the broadcast's refresh validated the list, with nothing changed in between,
  // the list stands as it was just made: the whole network is not validated a second time.
  if (m_bValidationRefreshed) GetNetwork().GetValidationErrors().GetErrors(id)->m_upToDate = true;
  const CNetworkValidationErrors* errors = GetValidationErrors(id);
  if (errors->CountBySeverity(SeverityCannotRunTransyt) + errors->CountBySeverity(SeverityCannotCreateTransytFile) > 0)
    set(StatusPaneErrorStatus, kErrorsExist);
  else
    set(StatusPaneErrorStatus, errors->CountBySeverity(SeverityWarning) == 0 ? kNetworkOK : kWarningsExist);
}

// Validation.

void CKelvorDoc::SetNetworkValidator(NetworkValidator validator) { Validator() = std::move(validator); }

void CKelvorDoc::ValidateFlowGroup(int flowGroupId) {
  CNetworkValidationErrors* errors = GetNetwork().GetValidationErrors().GetErrors(flowGroupId);
  if (errors->m_upToDate) return;
  errors->Clear();
  if (Validator())
    Validator()(GetNetwork(), flowGroupId, *errors);
  else
    GetNetwork().Validate(flowGroupId);
  errors->m_upToDate = true;
}

bool CKelvorDoc::IsValidForExportUnder(int tranVersion) {
  const int flowGroupId = GetNetwork().GetCurrentFlowGroupId();
  int& version = Preferences().TranVersion;
  if (tranVersion == version) return IsValidForExport(flowGroupId);
  CNetworkValidationErrors errors(&GetNetwork());
  const int saved = version;
  version = tranVersion;
  try {
    if (Validator())
      Validator()(GetNetwork(), flowGroupId, errors);
    else
      GetNetwork().ValidateInto(flowGroupId, errors);
  } catch (...) {
    version = saved;
    throw;
  }
  version = saved;
  return errors.CountBySeverity(SeverityCannotCreateTransytFile) == 0;
}

CNetworkValidationErrors* CKelvorDoc::GetValidationErrors(int flowGroupId) {
  ValidateFlowGroup(flowGroupId);
  return GetNetwork().GetValidationErrors().GetErrors(flowGroupId);
}

void CKelvorDoc::RefreshValidation() {
  GetValidationErrors(GetNetwork().GetCurrentFlowGroupId())->m_upToDate = false;
}

bool CKelvorDoc::IsValidForExport() { return IsValidForExport(GetNetwork().GetCurrentFlowGroupId()); }

bool CKelvorDoc::IsValidForExport(int flowGroupId) {
  return GetValidationErrors(flowGroupId)->CountBySeverity(SeverityCannotCreateTransytFile) == 0;
}

bool CKelvorDoc::CanRunTransyt(int flowGroupId) {
  return IsValidForExport(flowGroupId) &&
         GetValidationErrors(flowGroupId)->CountBySeverity(SeverityCannotRunTransyt) == 0;
}

CTransytResult* CKelvorDoc::GetCurrentTransytResult() {
  return m_data.GetTransytResult(GetNetwork().GetCurrentFlowGroupId());
}

// Reloads.

void CKelvorDoc::ResetForReload() {
  m_data.Reset();
  RefreshValidation();
}

// Snapshots are compressed (zlib's fastest level): a large network's snapshot shrinks about
// twelvefold, and a hundred of them are held.
namespace {
// A snapshot is written loose: a mark, the length of the card lines and the lines themselves, so
// that the Undo and Redo likely next neither compress nor expand it; older ones are compressed
// (CompactSnapshot). No compressed snapshot starts with the mark: it would claim over 4 GB.
constexpr char kLooseMark[4] = {'\xFF', 'K', 'V', 'R'};
constexpr std::size_t kLooseHead = sizeof kLooseMark + 8;

bool IsLoose(const std::string& snapshot) {
  return snapshot.size() >= kLooseHead && std::equal(kLooseMark, kLooseMark + sizeof kLooseMark, snapshot.begin());
}
}  // namespace

namespace {
// The cards are written straight behind the head, whose length is filled in afterwards.
template <class Append>
bool WriteLooseSnapshot(std::string& snapshot, Append append) {
  snapshot.assign(kLooseMark, sizeof kLooseMark);
  snapshot.append(kLooseHead - sizeof kLooseMark, '\0');
  if (!append(snapshot)) return false;
  const std::uint64_t length = snapshot.size() - kLooseHead;
  if (length == 0) return false;
  for (std::size_t i = 0; i < 8; ++i) snapshot[sizeof kLooseMark + i] = char((length >> (56 - 8 * i)) & 0xFF);
  return true;
}
}  // namespace

bool CKelvorDoc::SaveState(std::string& snapshot) {
  return WriteLooseSnapshot(snapshot, [this](std::string& out) {
    m_files->AppendSnapshot(*this, out);
    return true;
  });
}

bool CKelvorDoc::SaveStateKeeping(std::string& snapshot, kelvor::CSharedTexts& texts) {
  CLongTextsKept keep(texts);
  return SaveState(snapshot);
}

// What SaveState wrote of the document while it held the content, under the settings then.
bool CKelvorPreparedState::WriteSnapshot(std::string& snapshot) {
  if (!files || !content) return false;
  CPreferences working = settings;
  CPreferencesOnThisThread use(working);
  return WriteLooseSnapshot(snapshot, [this](std::string& out) { return files->AppendSnapshotOf(*content, out); });
}

bool CKelvorPreparedState::WriteSnapshotKeeping(std::string& snapshot, kelvor::CSharedTexts& texts) {
  CLongTextsKept keep(texts);
  return WriteSnapshot(snapshot);
}

void CKelvorDoc::CompactSnapshot(std::string& snapshot) {
  if (!IsLoose(snapshot)) return;
  const QByteArray packed =
      qCompress(reinterpret_cast<const uchar*>(snapshot.data() + kLooseHead), qsizetype(snapshot.size() - kLooseHead), 1);
  if (packed.isEmpty()) return;
  std::string compacted(packed.constData(), std::size_t(packed.size()));
  snapshot.swap(compacted);
  // The loose bytes' memory serves the next snapshot.
  KeepSpareBuffer(std::move(compacted));
}

namespace {
// A compressed snapshot's card lines; empty when it is cut short. The length it claims is
// checked against what zlib can reach before anything is allocated for it.
std::string ExpandSnapshot(const std::string& snapshot) {
  if (snapshot.size() < 5) return {};
  const auto byte = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(snapshot[i])); };
  const std::uint64_t claimed = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
  constexpr std::uint64_t kMostInflation = 1032;  // zlib's highest ratio
  if (claimed == 0 || claimed > kMostInflation * snapshot.size()) return {};
  const QByteArray cards = qUncompress(reinterpret_cast<const uchar*>(snapshot.data()), qsizetype(snapshot.size()));
  return std::string(cards.constData(), std::size_t(cards.size()));
}

// The card lines of a loose or compressed snapshot; empty when it is neither, or cut short. A
// loose one's lines are read where they lie; a compressed one is expanded into `expanded`.
std::string_view UnpackSnapshot(const std::string& snapshot, std::string& expanded) {
  if (IsLoose(snapshot)) {
    std::uint64_t length = 0;
    for (std::size_t i = sizeof kLooseMark; i < kLooseHead; ++i)
      length = (length << 8) | static_cast<unsigned char>(snapshot[i]);
    if (length == 0 || length != snapshot.size() - kLooseHead) return {};
    return std::string_view(snapshot).substr(kLooseHead);
  }
  expanded = ExpandSnapshot(snapshot);
  return expanded;
}

}  // namespace

// The snapshot is read into fresh content that replaces the document's only when the whole
// read succeeded, so a snapshot that cannot be read leaves the document as it was.
bool CKelvorDoc::RestoreState(const std::string& snapshot, int stateTag) {
  return RestoreStateWithChanges(snapshot, stateTag, nullptr);
}

namespace {
// Whether every link and node of the two networks has the same id in both (a network read back
// numbers its items in the order the file holds them, which need not be the order they were made
// in): only then do notes of items by id mean the same items in both. A walk of the numbers, far
// cheaper than filing every item again.
bool HaveTheSameIds(const CKelvorNetwork& a, const CKelvorNetwork& b) {
  const CKelvorLinks* linksA = a.GetLinks();
  const CKelvorLinks* linksB = b.GetLinks();
  const CKelvorNodes* nodesA = a.GetNodes();
  const CKelvorNodes* nodesB = b.GetNodes();
  if (!linksA || !linksB || !nodesA || !nodesB) return false;
  if (linksA->GetCount() != linksB->GetCount() || nodesA->GetCount() != nodesB->GetCount()) return false;
  CKelvorLinks::CLinkIter la(*linksA), lb(*linksB);
  for (CKelvorLink *x = la.First(), *y = lb.First(); x || y; x = la.Next(), y = lb.Next())
    if (!x || !y || x->GetNumber() != y->GetNumber() || x->GetId() != y->GetId()) return false;
  CKelvorNodes::CNodeIter na(*nodesA), nb(*nodesB);
  for (CKelvorNode *x = na.First(), *y = nb.First(); x || y; x = na.Next(), y = nb.Next())
    if (!x || !y || x->GetNumber() != y->GetNumber() || x->GetId() != y->GetId()) return false;
  return true;
}
}  // namespace

std::optional<CChangeMark> CKelvorDoc::GetChangeMark() const {
  const CGeometryChanges& notes = m_data.GetNetwork().GetGeometryChanges();
  return CChangeMark{notes.Serial(), notes.End()};
}

bool CKelvorDoc::GetChangesSince(const CChangeMark& mark, std::vector<CGeometryChange>& changes) const {
  const CGeometryChanges& notes = m_data.GetNetwork().GetGeometryChanges();
  const CGeometryChange* first = nullptr;
  std::size_t count = 0;
  if (notes.Serial() != mark.serial || !notes.Since(mark.place, first, count)) return false;
  changes.insert(changes.end(), first, first + count);
  return true;
}

bool CKelvorDoc::RestoreStateWithTexts(const std::string& snapshot, const kelvor::CSharedTexts& texts, int stateTag,
                                       const std::vector<CGeometryChange>* changes) {
  CLongTextsGiven given(texts);
  return RestoreStateWithChanges(snapshot, stateTag, changes);
}

bool CKelvorDoc::RestoreStateWithChanges(const std::string& snapshot, int stateTag,
                                         const std::vector<CGeometryChange>* changes) {
  CScopedWaitCursor wait;
  std::string expanded;
  const std::string_view cards = UnpackSnapshot(snapshot, expanded);
  // Never two networks kept: the one an earlier step replaced goes now if it is still here.
  TearDownAside(std::move(m_replacedContent));
  m_data.SaveSelection();
  try {
    if (cards.empty()) throw std::runtime_error("not an undo snapshot");
    m_files->ReadSnapshot(*this, cards);
  } catch (const std::exception&) {
    ShowMessage("Cannot Undo\n");
    return false;
  }
  FinishRestore(stateTag, changes, false);
  return true;
}

void CKelvorDoc::FinishRestore(int stateTag, const std::vector<CGeometryChange>* changes, bool validatedAside) {
  if (changes != nullptr && m_replacedContent && HaveTheSameIds(m_replacedContent->GetNetwork(), GetNetwork()))
    GetNetwork().ContinueGeometryChanges(m_replacedContent->GetNetwork(), *changes);
  m_data.ClearSelectionState();
  m_data.RestoreSelection();
  if (stateTag == 1 && Preferences().RunTransytAfterUndo) {
    RunTransytQuietly();
    // The run changed the network: the broadcast judges it afresh, as after any restore.
    validatedAside = false;
  }
  // The broadcast validates the reloaded network (its hint carries the network-data bit), unless
  // it came validated.
  m_bValidatedAside = validatedAside;
  UpdateAllViewsWithHint(nullptr, HintUndoRefresh);
  m_bValidatedAside = false;
  // Queued behind the views' repaints, which the broadcast asked for.
  if (m_replacedContent) QTimer::singleShot(0, this, [this] { TearDownAside(std::move(m_replacedContent)); });
}

CDocumentWithUndo::Preparation CKelvorDoc::MakePreparation() {
  if (!m_files->HandlesSnapshotsApart()) return {};
  // A test's validator is the test's: it validates at the step, on the window's thread.
  const bool validate = !Validator();
  return [files = m_files, settings = Preferences(), validate](const std::string& snapshot,
                                                               const kelvor::CSharedTexts& texts) -> PreparedState {
    CLongTextsGiven given(texts);
    auto state = std::make_unique<CKelvorPreparedState>(files, settings);
    CPreferences working = settings;
    CPreferencesOnThisThread use(working);
    std::string expanded;
    const std::string_view cards = UnpackSnapshot(snapshot, expanded);
    if (cards.empty()) return nullptr;
    state->content = files->ReadSnapshotApart(cards);
    if (!state->content) return nullptr;
    if (validate) {
      // As the broadcast's refresh validates the reloaded network's current flow group.
      CKelvorNetwork& network = state->content->GetNetwork();
      const int flowGroupId = network.GetCurrentFlowGroupId();
      CNetworkValidationErrors* errors = network.GetValidationErrors().GetErrors(flowGroupId);
      errors->Clear();
      network.Validate(flowGroupId);
      errors->m_upToDate = true;
      state->validated = true;
    }
    return state;
  };
}

bool CKelvorDoc::WritesStateAside() const { return m_files->HandlesSnapshotsApart(); }

CDocumentWithUndo::PreparedState CKelvorDoc::TakeReplacedState() {
  if (!m_replacedContent) return nullptr;
  auto state = std::make_unique<CKelvorPreparedState>(m_files, Preferences());
  m_replacedContent->GetPrintPages().SetOwner(nullptr);
  state->content = std::move(m_replacedContent);
  state->kept = true;
  return state;
}

// The read content takes the document's report objects and print page owner, then is swapped
// in as the card loader swaps a snapshot read at the step.
bool CKelvorDoc::RestorePreparedState(PreparedState& state, int stateTag, const std::vector<CGeometryChange>* changes) {
  auto* prepared = dynamic_cast<CKelvorPreparedState*>(state.get());
  if (!prepared || !prepared->content) return false;
  const bool sameSettings = prepared->settings == Preferences();
  if (!prepared->kept && !sameSettings) return false;
  CKelvorDocContent& fresh = *prepared->content;
  CKelvorDocContent& content = m_data.GetContent();
  if (!fresh.TakeReportBlockKindOf(content)) return false;
  CScopedWaitCursor wait;
  TearDownAside(std::move(m_replacedContent));
  m_data.SaveSelection();
  fresh.GetPrintPages().SetOwner(content.GetPrintPages().GetOwner());
  fresh.Selection = content.Selection;
  content.SwapContent(fresh);
  KeepReplacedContent(std::move(prepared->content));
  if (prepared->kept) {
    // The document's own former state: judged afresh, as a read one would be.
    CNetworkValidationErrors* errors = GetNetwork().GetValidationErrors().GetErrors(GetNetwork().GetCurrentFlowGroupId());
    errors->m_upToDate = false;
  }
  FinishRestore(stateTag, changes, prepared->validated && sameSettings && !prepared->kept && !Validator());
  return true;
}

void CKelvorDoc::KeepReplacedContent(std::unique_ptr<CKelvorDocContent> replaced) {
  m_replacedContent = std::move(replaced);
}

int CKelvorDoc::GetStateTag() {
  const CTransytResult* result = GetCurrentTransytResult();
  return HasTransytResults(result) ? 1 : 0;
}

void CKelvorDoc::OnUndoFailed() { ShowMessage("Cannot Undo\n"); }

void CKelvorDoc::OnEditUndo() {
  if (CanUndo()) Step(1);
}

void CKelvorDoc::OnEditRedo() {
  if (CanRedo()) Step(-1);
}

std::string CKelvorDoc::GetUndoCommandText() const {
  return CanUndo() ? "Undo " + GetUndoDescription() : "Can't Undo";
}

std::string CKelvorDoc::GetRedoCommandText() const {
  return CanRedo() ? "Redo " + GetRedoDescription() : "Can't Redo";
}

bool CKelvorDoc::RunTransytQuietly() {
  ValidateFlowGroup(GetNetwork().GetCurrentFlowGroupId());
  CTransytRunRequest request;
  request.documentName = GetTitle();
  request.interactive = false;
  const CTransytRunOutcome outcome = RunTransytForCurrentFlowGroup(GetNetwork(), request);
  if (outcome.Succeeded()) m_data.SetSelectedResultSet(outcome.resultSetNumber);
  return outcome.Succeeded();
}

// New, open, save, close.

bool CKelvorDoc::OnNewDocument() {
  if (!CMultiViewDocument::OnNewDocument()) return false;
  CFlowGroup* group = GetNetwork().GetFlowGroups().InsertFlowGroup(1, -1, true);
  if (!group) return false;
  GetNetwork().SetCurrentFlowGroup(group);
  group->SetTitle("Flow Group 1");
  UpdateAllViewsWithHint(nullptr, HintFullRefresh);
  SetModifiedFlag(false);
  return true;
}

bool CKelvorDoc::OnOpenDocument(const std::string& path) {
  std::string bytes;
  if (!ReadFileToOpen(path, bytes)) return false;
  // What a save of this file that was killed midway left beside it goes now (one that a save
  // still writes is held locked and stays).
  kelvor::RemoveStaleTemporaryFilesOf(path);
  CDocumentFileChoice* app = FileChoice();
  const int kind = DetectOpenFileKind(app ? app->m_nOpenFileKind : OpenDocument, bytes);
  if (app) app->m_nOpenFileKind = kind;

  CFileDataErrors problems;
  try {
    if (kind == OpenDocument) {
      m_files->ReadDocument(*this, bytes, problems);
    } else {
      m_files->ImportTransytFile(*this, bytes, problems);
      m_bImportedFromTransyt = true;
    }
  } catch (const std::exception& e) {
    ShowOpenFailure(e, path);
    return false;
  }

  m_data.MarkSelectedObjects();
  UpdateAllViewsWithHint(nullptr, HintFullRefresh);

  // A load that had to drop or change something says what.
  ShowProblems("The file was opened, but some of its data could not be loaded as it was:\n\n", problems, path);

  // A file without a diagram (an imported data file) may take its positions from a document of
  // the same network; never while such a second file is being read.
  if (!(app && app->m_bImportingCoordinates) && !GetNetwork().HasGraphicalCoordinates()) {
    CMultiViewApp* multiViewApp = CMultiViewApp::Instance();
    if (multiViewApp && multiViewApp->Prompts().AskYesNo(kCoordinatesQuestion)) {
      if (app) app->m_bImportingCoordinates = true;
      ImportGraphicalCoordinates();
      if (app) app->m_bImportingCoordinates = false;
    }
  }
  return true;
}

// Every message about a file ends with its name, so that it says which file it means.
bool CKelvorDoc::ReadFileToOpen(const std::string& path, std::string& bytes) {
  if (kelvor::IsRegularFile(path) && kelvor::ReadWholeFile(path, bytes)) return true;
  const int error = errno;
  std::string why;
  if (kelvor::IsDirectory(path))
    why = "It is a folder, not a file.";
  else if (kelvor::FileExists(path) && !kelvor::IsRegularFile(path))
    why = "It is not a file that holds data.";
  else if (error == ENOENT || error == ENOTDIR)
    why = "There is no such file.";
  else if (error == EACCES || error == EPERM)
    why = "You are not allowed to read it.";
  else
    why = std::string(std::strerror(error)) + ".";
  ShowMessage(NamingFile("This file could not be opened\n" + why, path));
  return false;
}

std::string CKelvorDoc::NamingFile(const std::string& message, const std::string& path) {
  std::string text = message;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text + "\n\n" + path;
}

void CKelvorDoc::ShowOpenFailure(const std::exception& e, const std::string& path) {
  std::string text;
  if (dynamic_cast<const errCorruptCardData*>(&e)) {
    text = std::string("The file is not a valid Kelvor file. Please consult Technical Support\n") + e.what();
  } else if (dynamic_cast<const errIncompatibleSchema*>(&e)) {
    text = std::string("The file was created on a later version of Kelvor which is not compatible with this version.\n") +
           e.what();
  } else if (dynamic_cast<const std::logic_error*>(&e) && !dynamic_cast<const std::runtime_error*>(&e)) {
    text = e.what();
  } else {
    text = std::string("The file contains invalid data.\n\n") + e.what() + "\n\nPlease consult Technical Support";
  }
  ShowMessage(NamingFile(text, path));
}

int CKelvorDoc::DetectOpenFileKind(int kind, const std::string& bytes) {
  const auto [line1, line2] = FirstTwoLines(bytes);
  if (kind == OpenDocument) {
    if (StartsWithNoCase(line1, "TRANSYT") || StartsWithNoCase(line2, "    1")) kind = OpenTransytFile;
  } else if (StartsWithNoCase(line1, "SCHEM")) {
    kind = OpenDocument;
  }
  return kind;
}

// Lists what a load or save of the file dropped or changed, if anything, naming the file.
void CKelvorDoc::ShowProblems(const std::string& heading, const CFileDataErrors& problems, const std::string& path) {
  if (problems.GetCount() == 0) return;
  constexpr int kMaxListed = 30;
  std::string text = heading;
  for (int i = 0; i < problems.GetCount() && i < kMaxListed; ++i) text += "- " + problems.GetAt(i)->Message + "\n";
  if (problems.GetCount() > kMaxListed) text += "... and " + std::to_string(problems.GetCount() - kMaxListed) + " more.\n";
  ShowMessage(NamingFile(text, path));
}

void CKelvorDoc::ResetSaveChoice() {
  if (CDocumentFileChoice* app = FileChoice()) {
    app->m_nSaveType = SaveCurrentSchema;
    app->m_bEmbedResults = false;
  }
}

bool CKelvorDoc::WriteBytes(const std::string& path, const std::string& bytes) {
  if (kelvor::WriteFileAtomically(path, bytes)) return true;
  ShowWriteFailure(path, errno);
  return false;
}

void CKelvorDoc::ShowWriteFailure(const std::string& path, int error) {
  ShowMessage("The file could not be saved:\n" + path + "\n\n" + std::strerror(error) +
              "\n\nAny earlier file of that name is unchanged.");
}

bool CKelvorDoc::SaveTransytFile(const std::string& path, int saveType) {
  const int flowGroupId = GetNetwork().GetCurrentFlowGroupId();
  std::string bytes;
  bool valid = false;
  {
    CTranVersionSetter version(TransytVersionOfSaveType(saveType));
    RefreshValidation();
    valid = IsValidForExport(flowGroupId);
    if (valid) {
      try {
        bytes = m_files->WriteTransytFile(*this, flowGroupId, saveType == SaveVersion1);
      } catch (const std::exception& e) {
        valid = false;
        ShowMessage("The file could not be saved:\n" + path + "\n\n" + e.what());
      }
    } else {
      ShowMessage("The TRANSYT file was not written: the current flow group has errors that stop a TRANSYT "
                  "file being created.");
    }
  }
  RefreshValidation();
  UpdateStatusBar();
  return valid && WriteBytes(path, bytes);
}

bool CKelvorDoc::SaveDocumentFile(const std::string& path, int saveType) {
  CDocumentFileChoice* app = FileChoice();
  const bool embed = saveType == SaveCurrentSchema && app && app->m_bEmbedResults;
  if (saveType == SaveOlderSchema) ShowMessage(kOlderSchemaWarning);
  CFileDataErrors warnings;
  // The cards are written straight into the file; a value that does not fit its field ends the
  // save with its own message, a file that cannot be written with the system's reason.
  bool written = false;
  try {
    written = m_files->SaveDocument(*this, path, saveType, embed, warnings);
  } catch (const std::exception& e) {
    ShowMessage("The file could not be saved:\n" + path + "\n\n" + e.what());
    return false;
  }
  if (!written) {
    ShowWriteFailure(path, errno);
    return false;
  }
  SetModifiedFlag(false);
  ShowProblems("The file was saved, but some values did not fit the file and were written changed:\n\n", warnings,
               path);
  return true;
}

bool CKelvorDoc::WriteRecoveryCopy(const std::string& path) {
  // A failure's reason goes to the auto-save, which tells the user: errno, or the exception.
  CFileDataErrors warnings;
  return m_files->SaveDocument(*this, path, SaveCurrentSchema, false, warnings);
}

std::string CKelvorDoc::TakeRecoveryCopy(std::string room) {
  CFileDataErrors warnings;
  return m_files->WriteDocumentInto(*this, SaveCurrentSchema, false, warnings, std::move(room));
}

void CKelvorDoc::ReopenSavedViews() {
  const std::vector<CViewPlacement> views = std::move(m_savedViews);
  m_savedViews.clear();
  RestoreViewPlacements(*this, views);
}

bool CKelvorDoc::OnSaveDocument(const std::string& path) {
  CDocumentFileChoice* app = FileChoice();
  const int saveType = app ? app->m_nSaveType : SaveCurrentSchema;
  bool saved = false;
  switch (saveType) {
    case SaveTransyt11:
    case SaveTransyt12:
    case SaveVersion1:
      saved = SaveTransytFile(path, saveType);
      break;
    case SaveOlderSchema:
      saved = SaveDocumentFile(path, SaveOlderSchema);
      break;
    default:
      saved = SaveDocumentFile(path, SaveCurrentSchema);
      break;
  }
  ResetSaveChoice();
  return saved;
}

bool CKelvorDoc::SaveModified() {
  ResetSaveChoice();
  const bool result = CMultiViewDocument::SaveModified();
  ResetSaveChoice();
  return result;
}

void CKelvorDoc::CloseAllFrames() {
  if (CMultiViewMainFrame* frame = CMultiViewMainFrame::Current(); frame && IsCurrentDocument())
    for (int pane : kStatusPanes) frame->SetPaneText(pane, QString());
  CMultiViewDocument::CloseAllFrames();
}

void CKelvorDoc::OnFileSave() {
  ResetSaveChoice();
  DoFileSave();
  ResetSaveChoice();
}

void CKelvorDoc::OnFileSaveAs() {
  ResetSaveChoice();
  DoSave(std::string(), true);
  ResetSaveChoice();
}

void CKelvorDoc::OnFileSaveWithResults() {
  ResetSaveChoice();
  if (CDocumentFileChoice* app = FileChoice()) app->m_bEmbedResults = true;
  DoSave(std::string(), true);
  ResetSaveChoice();
}

void CKelvorDoc::OnExportTransytFile() {
  if (!IsValidForExport()) return;
  if (CDocumentFileChoice* app = FileChoice()) {
    const int version = Preferences().TranVersion;
    if (version == 0 || version == 1)
      app->m_nSaveType = SaveTransyt11;
    else if (version == 2)
      app->m_nSaveType = SaveTransyt12;
  }
  DoSave(std::string(), true);
  ResetSaveChoice();
}
