/*
 * Runs a blocking wait on a second thread while the calling thread keeps handling events. RunWait
 * first runs a local loop for a short time; if the wait is still going, it shows the modal window,
 * whose timer refreshes the elapsed time and whose Cancel button sets the shared flag. The end of
 * the wait comes back as a queued call that stops the loop then running, and the thread is joined
 * before RunWait returns.
 */
#include "document/transyt_run_progress.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

namespace {

// A run shorter than this shows no window.
constexpr std::chrono::milliseconds kShowDelay{400};

}  // namespace

CTransytRunProgressWindow::CTransytRunProgressWindow(std::atomic<bool>& cancel, QWidget* parent)
    : QDialog(parent), m_cancel(cancel) {
  setObjectName(QStringLiteral("TransytRunProgress"));
  setWindowTitle(QStringLiteral("Run TRANSYT"));
  setModal(true);
  m_clock.start();
  m_pState = new QLabel(QStringLiteral("TRANSYT is running."), this);
  m_pElapsed = new QLabel(ElapsedText(0), this);
  m_pElapsed->setObjectName(QStringLiteral("Elapsed"));
  m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_pCancel->setObjectName(QStringLiteral("Cancel"));
  // Otherwise the dialog could make Cancel its default button, and Enter would stop the run.
  m_pCancel->setAutoDefault(false);
  connect(m_pCancel, &QPushButton::clicked, this, [this] { Cancel(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_pCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pState);
  layout->addWidget(m_pElapsed);
  layout->addLayout(buttons);
  m_pTicker = new QTimer(this);
  m_pTicker->setInterval(250);
  connect(m_pTicker, &QTimer::timeout, this, [this] { ShowElapsed(); });
  m_pTicker->start();
}

QString CTransytRunProgressWindow::ElapsedText(qint64 milliseconds) {
  // 65,400 ms is 65 whole seconds, shown as 1:05. Minutes are not split into hours, so 3,725,000
  // ms reads 62:05.
  const qint64 seconds = milliseconds / 1000;
  return QStringLiteral("Elapsed time: %1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void CTransytRunProgressWindow::ShowElapsed() { m_pElapsed->setText(ElapsedText(m_clock.elapsed())); }

void CTransytRunProgressWindow::Cancel() {
  m_cancel = true;
  m_pCancel->setEnabled(false);
  m_pState->setText(QStringLiteral("Stopping TRANSYT..."));
}

// Leaves out QDialog::reject, which would close the window while the wait still runs.
void CTransytRunProgressWindow::reject() { Cancel(); }

CTransytRunner::Waiter CTransytRunProgressWindow::Waiter(std::atomic<bool>& cancel) {
  return [&cancel](const std::function<void()>& wait) { RunWait(wait, cancel, QApplication::activeWindow()); };
}

void CTransytRunProgressWindow::RunWait(const std::function<void()>& wait, std::atomic<bool>& cancel,
                                        QWidget* parent) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return wait();
  CTransytRunProgressWindow window(cancel, parent);
  QEventLoop early;
  bool ended = false;  // user-interface thread only
  // Posted by the waiting thread when the wait has ended; dropped should the window go first.
  const auto end = [&] {
    ended = true;
    early.quit();
    if (window.isVisible()) window.done(QDialog::Accepted);
  };
  std::thread waiting([&] {
    wait();
    QMetaObject::invokeMethod(&window, end, Qt::QueuedConnection);
  });
  QTimer::singleShot(kShowDelay, &early, [&] { early.quit(); });
  early.exec(QEventLoop::ExcludeUserInputEvents);
  // Should the wait end between the two loops, its queued call stays pending until exec handles
  // it, when the window is visible and done closes it.
  if (!ended) {
    // The wait cursor of the command would stand over the Cancel button too.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // Guarded pointers, since either widget may be destroyed while the window is up.
    const QPointer<QWidget> active = QApplication::activeWindow(), focus = QApplication::focusWidget();
    window.exec();
    QApplication::restoreOverrideCursor();
    // The user goes on where the run was started from.
    if (active) QApplication::setActiveWindow(active);
    if (focus) focus->setFocus(Qt::OtherFocusReason);
  }
  // The thread uses this function's locals by reference, so it must finish before they go.
  waiting.join();
}
