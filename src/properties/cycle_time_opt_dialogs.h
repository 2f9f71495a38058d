#pragma once
// The dialogs of "Build graph data": the progress dialog that generates the combinations of one
// flow group and runs TRANSYT for each on the optimisation's worker thread, and the list of the
// runs whose timings came back invalid.
#include <QDialog>
#include <QPointer>
#include <memory>

#include "transyt/cycle_time_opt_network.h"
#include "transyt/cycle_time_opt_runner.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class CKelvorDoc;

// "Cycletime Optimisation Progress". Shown modally, it generates the combinations, switches the
// document's view locking on and starts the worker; each run reported steps the bar, and the
// worker's closing report ends the dialog: Accepted after the finished or the failed optimisation
// (the failure's message first), Rejected after Abort. Abort (also Esc and the close button) lets
// the run in progress complete.
class CDlgCycleTimeOptRunner : public QDialog, public CCycleTimeOptProgress {
  Q_OBJECT
public:
  enum { IdAbort = 2, IdProgress = 1231, IdCount = 1232 };
  explicit CDlgCycleTimeOptRunner(CKelvorDoc* document, QWidget* parent = nullptr);
  ~CDlgCycleTimeOptRunner() override;

  void SetCombinations(CCycleTimeOptCombinations* combinations) { m_pCombinations = combinations; }
  // The network view the runs are made on; the combinations keep it after the dialog.
  void SetNetwork(std::shared_ptr<CKelvorCycleTimeOptNetwork> network) { m_network = std::move(network); }
  void SetFlowGroup(int flowGroupId) { m_nFlowGroupId = flowGroupId; }

  // The worker's reports (on its thread), each handed on to the user-interface thread.
  void CombinationRun() override;
  void OptimisationFinished() override;
  void OptimisationStopped() override;
  void TransytRunFailed(int code, const std::string& detail) override;

  // Abort: no further run starts.
  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void Begin();
  void OnCombinationRun();
  // The closing report: locking off, the runs complete, the views told.
  void End(int result, const std::string& message);
  void SetCountText();
  void UpdateViews();

  CKelvorDoc* m_pDocument;
  CCycleTimeOptCombinations* m_pCombinations = nullptr;
  std::shared_ptr<CKelvorCycleTimeOptNetwork> m_network;
  int m_nFlowGroupId = -1;
  std::unique_ptr<CCycleTimeOptRunner> m_runner;
  int m_nRunsReported = 0;
  int m_nTotal = 0;
  bool m_bStarted = false;
  bool m_bEnded = false;
  bool m_bAbortRequested = false;
  QProgressBar* m_pProgress;
  QLabel* m_pCount;
  QPushButton* m_pAbort;
};

// "Invalid TRANSYT results": every run whose final timings failed the node checks, one line
// each, in generation order.
class CDlgCycleTimeInvalidTransytResults : public QDialog {
  Q_OBJECT
public:
  enum { IdList = 1669 };
  explicit CDlgCycleTimeInvalidTransytResults(QWidget* parent = nullptr);
  void SetCombinations(const CCycleTimeOptCombinations* combinations);
  QListWidget* GetList() const { return m_pList; }

private:
  QListWidget* m_pList;
};

// True when a run of the combinations was marked invalid.
bool HasInvalidCycleTimeRuns(const CCycleTimeOptCombinations& combinations);
