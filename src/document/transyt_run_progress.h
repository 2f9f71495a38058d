#pragma once
// The window that keeps the program answering while TRANSYT runs: the wait for TRANSYT runs on a
// thread of its own while the user-interface thread shows the time that has passed and a Cancel
// button. Cancel sets the run's cancel flag; the runner then stops TRANSYT, and the window closes
// when the wait has ended. Nothing but the wait runs on the other thread: the window, the model
// and the document are touched on the user-interface thread only.
//
// A short run shows no window: for its first moments the wait runs under a local event loop
// that paints but holds back the user's input (which is handled after the run), so nothing can
// edit the document while TRANSYT works on its deck.
#include <QDialog>
#include <QElapsedTimer>
#include <atomic>
#include <functional>

#include "transyt/transyt_runner.h"

class QLabel;
class QPushButton;
class QTimer;

class CTransytRunProgressWindow : public QDialog {
  Q_OBJECT
public:
  CTransytRunProgressWindow(std::atomic<bool>& cancel, QWidget* parent = nullptr);

  // Runs wait on a thread of its own and returns once it has ended, showing the window (modal)
  // when the wait lasts longer than 400 ms. The window that was active before, and its focus,
  // are active again afterwards.
  static void RunWait(const std::function<void()>& wait, std::atomic<bool>& cancel, QWidget* parent = nullptr);
  // A runner's waiter that waits behind this window over the window active when the wait starts;
  // Cancel sets `cancel`, which must outlive the run.
  static CTransytRunner::Waiter Waiter(std::atomic<bool>& cancel);

  // The elapsed time as the window shows it: "Elapsed time: 1:05".
  static QString ElapsedText(qint64 milliseconds);

  // Esc and the window's close button cancel as the button does; the window closes only when the
  // wait has ended.
  void reject() override;

private:
  void Cancel();
  void ShowElapsed();

  std::atomic<bool>& m_cancel;
  QElapsedTimer m_clock;
  QLabel* m_pElapsed;
  QLabel* m_pState;
  QPushButton* m_pCancel;
  QTimer* m_pTicker;
};
