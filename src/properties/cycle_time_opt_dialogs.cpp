/*
 * Drives a batch of TRANSYT runs behind a modal progress dialog and lists the runs whose timings
 * came out invalid. Showing the dialog queues Begin, which generates the combinations, switches
 * the document's locking on and starts the worker. The worker's reports come back as queued calls,
 * so the counters and widgets are touched on the dialog's own thread alone. End closes the dialog
 * and acts once: it joins the worker before it switches the locking off and marks the combinations
 * complete. The document and the combinations are bare pointers the dialog does not own.
 */
#include "properties/cycle_time_opt_dialogs.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"

namespace {

void ShowMessage(const std::string& text) {
  if (CMultiViewApp* app = CMultiViewApp::Instance()) app->Prompts().ShowMessage(text);
}

}  // namespace

// ---- progress ----

CDlgCycleTimeOptRunner::CDlgCycleTimeOptRunner(CKelvorDoc* document, QWidget* parent)
    : QDialog(parent), m_pDocument(document) {
  setWindowTitle(QStringLiteral("Cycletime Optimisation Progress"));
  auto* layout = new QVBoxLayout(this);
  m_pProgress = new QProgressBar(this);
  m_pProgress->setObjectName(QString::number(IdProgress));
  m_pProgress->setTextVisible(false);
  m_pProgress->setMinimumWidth(fontMetrics().averageCharWidth() * 45);
  m_pCount = new QLabel(this);
  m_pCount->setObjectName(QString::number(IdCount));
  m_pAbort = new QPushButton(QStringLiteral("Abort"), this);
  m_pAbort->setObjectName(QString::number(IdAbort));
  // A push button in a dialog is auto-default unless told otherwise; left so, Enter would press
  // Abort.
  m_pAbort->setAutoDefault(false);
  connect(m_pAbort, &QPushButton::clicked, this, &CDlgCycleTimeOptRunner::reject);
  layout->addWidget(m_pProgress);
  auto* row = new QHBoxLayout;
  row->addWidget(m_pCount, 1);
  row->addWidget(m_pAbort);
  layout->addLayout(row);
}

CDlgCycleTimeOptRunner::~CDlgCycleTimeOptRunner() {
  // A worker still running is stopped and waited for; the locking never outlives the dialog.
  m_runner.reset();
  // End has already switched the locking off when m_bEnded is set; this covers a dialog destroyed
  // after its start but before a closing report.
  if (m_bStarted && !m_bEnded && m_pDocument) m_pDocument->SetLockingEnabled(false);
}

void CDlgCycleTimeOptRunner::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog hidden and shown again gets another show event; the batch must not begin twice.
  if (m_bStarted) return;
  m_bStarted = true;
  // Begun once the dialog is up, so that a refusal can end it.
  QMetaObject::invokeMethod(this, [this] { Begin(); }, Qt::QueuedConnection);
}

void CDlgCycleTimeOptRunner::Begin() {
  if (!m_pDocument || !m_pCombinations || !m_network) {
    End(QDialog::Rejected, {});
    return;
  }
  // Marked incomplete while runs are outstanding. End sets the flag back on each outcome, a
  // refusal by Generate included.
  m_pCombinations->SetComplete(false);
  m_pCombinations->SetOutOfDate(false);
  // An abort may arrive between the show event and this queued call; the button then stays
  // disabled.
  m_pAbort->setEnabled(!m_bAbortRequested);
  try {
    // The page refuses counts beyond the limit before opening the dialog; the model refuses again.
    m_pCombinations->Generate(std::shared_ptr<CCycleTimeOptNetwork>(m_network));
  } catch (const std::exception& e) {
    // No worker exists yet, so End has nothing to join; the exception's text becomes the message
    // the user sees.
    End(QDialog::Rejected, e.what());
    return;
  }
  m_nTotal = m_pCombinations->GetCount();
  m_pProgress->setRange(0, m_nTotal);
  m_pProgress->setValue(0);
  m_nRunsReported = 0;
  SetCountText();

  // Switched on before the worker is made, so that no run starts with the locking off.
  m_pDocument->SetLockingEnabled(true);
  // The runner gets a bare pointer to the network. m_network keeps that object alive, and the
  // destructor drops the runner before the members go.
  m_runner = std::make_unique<CCycleTimeOptRunner>(m_pCombinations, m_network.get(), this, m_pDocument->GetTitle(),
                                                   m_pDocument);
  m_runner->SetDeckBuilder(m_network->MakeDeckBuilder());
  // Aborted before the worker was up: it starts stopped and says so at once.
  if (m_bAbortRequested) m_runner->Stop();
  if (!m_runner->Start(m_nFlowGroupId)) End(QDialog::Rejected, {});
}

void CDlgCycleTimeOptRunner::SetCountText() {
  m_pCount->setText(QStringLiteral("Combinations checked: %1 of %2").arg(m_nRunsReported).arg(m_nTotal));
}

// The views are told without marking the document modified or its results out of date, and
// only when the worker is not holding the document just now.
void CDlgCycleTimeOptRunner::UpdateViews() {
  CSemaphoreControl lock(m_pDocument, 1);
  if (lock.Granted()) m_pDocument->UpdateAllViews(nullptr, HintNetworkData | HintCurrentFlowGroupOnly);
}

void CDlgCycleTimeOptRunner::CombinationRun() {
  // Queued, so the worker returns at once instead of waiting for the views. With the dialog as
  // context, calls still pending when it is destroyed are discarded.
  QMetaObject::invokeMethod(this, [this] { OnCombinationRun(); }, Qt::QueuedConnection);
}

void CDlgCycleTimeOptRunner::OnCombinationRun() {
  // A report delivered after the closing one must not switch the locking on again.
  if (m_bEnded) return;
  ++m_nRunsReported;
  // QProgressBar ignores a value beyond its range, so the count is capped: of 12 combinations the
  // bar shows 12 at most.
  m_pProgress->setValue(std::min(m_nRunsReported, m_nTotal));
  SetCountText();
  m_pDocument->SetLockingEnabled(true);
  UpdateViews();
}

void CDlgCycleTimeOptRunner::OptimisationFinished() {
  QMetaObject::invokeMethod(this, [this] { End(QDialog::Accepted, {}); }, Qt::QueuedConnection);
}

void CDlgCycleTimeOptRunner::OptimisationStopped() {
  QMetaObject::invokeMethod(this, [this] { End(QDialog::Rejected, {}); }, Qt::QueuedConnection);
}

void CDlgCycleTimeOptRunner::TransytRunFailed(int, const std::string&) {
  // The code and the detail are dropped; the user sees the fixed text.
  QMetaObject::invokeMethod(this, [this] { End(QDialog::Accepted, kCycleTimeOptFailedText); }, Qt::QueuedConnection);
}

void CDlgCycleTimeOptRunner::End(int result, const std::string& message) {
  if (m_bEnded) return;
  // Set before the rest, so that the first closing report decides the result and later ones do
  // nothing.
  m_bEnded = true;
  // The closing report is the worker's last act.
  if (m_runner) m_runner->Join();
  if (m_pDocument) m_pDocument->SetLockingEnabled(false);
  if (m_pCombinations) {
    m_pCombinations->SetComplete(true);
    m_pCombinations->SetOutOfDate(false);
  }
  // Hides the dialog before the message is shown. A caller waiting in a modal loop still resumes
  // only after End has returned.
  done(result);
  if (!message.empty()) ShowMessage(message);
  if (m_pDocument) UpdateViews();
}

void CDlgCycleTimeOptRunner::reject() {
  // Ended by the worker's closing report only.
  if (m_bEnded) return;
  m_pAbort->setEnabled(false);
  // The runner is missing until Begin has generated the combinations. An abort in that time is
  // only noted, and Begin stops the new runner before starting it.
  if (m_runner)
    m_runner->Stop();
  else
    m_bAbortRequested = true;
}

void CDlgCycleTimeOptRunner::closeEvent(QCloseEvent* event) {
  if (m_bEnded) {
    QDialog::closeEvent(event);
    return;
  }
  // The window stays open: closing it counts as an abort request, and End hides it later.
  event->ignore();
  reject();
}

// ---- invalid runs ----

CDlgCycleTimeInvalidTransytResults::CDlgCycleTimeInvalidTransytResults(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Invalid TRANSYT results"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral("In the following runs, TRANSYT produced stage timings that were invalid.  "
                                         "These runs will not be displayed on the graph."),
                          this);
  text->setWordWrap(true);
  m_pList = new QListWidget(this);
  m_pList->setObjectName(QString::number(IdList));
  m_pList->setMinimumWidth(fontMetrics().averageCharWidth() * 55);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(text);
  layout->addWidget(m_pList);
  layout->addWidget(buttons);
}

void CDlgCycleTimeInvalidTransytResults::SetCombinations(const CCycleTimeOptCombinations* combinations) {
  // Cleared first, so a second call replaces the list and null empties it.
  m_pList->clear();
  if (!combinations) return;
  CCycleTimeOptCombinations::CCombinationIter it(*combinations);
  for (const CCycleTimeOptCombination* c = it.First(); c; c = it.Next())
    if (c->IsInvalid()) m_pList->addItem(QString::fromStdString(c->GetDescription()));
}

// Stops at the first invalid run; an empty set gives false.
bool HasInvalidCycleTimeRuns(const CCycleTimeOptCombinations& combinations) {
  CCycleTimeOptCombinations::CCombinationIter it(combinations);
  for (const CCycleTimeOptCombination* c = it.First(); c; c = it.Next())
    if (c->IsInvalid()) return true;
  return false;
}
