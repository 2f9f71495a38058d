#pragma once
// The signal animation of a network layout window: its timer and the answers to the animation
// controls of the window's bar. The time within the cycle, the speed and whether the animation
// runs are the document data's; one tick moves the time one second on and tells the views with
// hint 4096, a change made on the bar with hint 1, both through the plain update that leaves the
// document unmodified. The controls are live only in Signal Animation mode (2); leaving that mode
// or closing the window stops the timer.
//
// With two layout windows in Signal Animation mode the running flag is shared: Stop in one window
// stops the other's timer at its next tick.
#include <QObject>
#include <QPointer>
#include <memory>
#include <functional>
#include <optional>
#include <string>

class CKelvorDoc;
class CNetworkLayoutDialogBar;
class QLineEdit;
class QTimer;
class QWidget;

class CNetworkLayoutAnimation : public QObject {
  Q_OBJECT
public:
  static constexpr int kSignalAnimationMode = 2;

  CNetworkLayoutAnimation(CKelvorDoc* document, CNetworkLayoutDialogBar* bar, int viewMode, QObject* parent = nullptr);
  ~CNetworkLayoutAnimation() override;

  // The view's mode changed: entering Signal Animation mode enables the controls, leaving it
  // disables them and stops the animation.
  void OnModeChanged(int oldMode, int newMode);
  // A change of the document: shows the time again; a cycle made shorter takes the time with it.
  void OnDocumentUpdate(unsigned hint);

  void StartAnimation();
  void StopAnimation();
  // One timer tick (also what the timer runs).
  void OnTimer();
  bool IsTimerActive() const;
  const QTimer* GetTimer() const { return m_pTimer; }

  // The cycle time of the current flow group; 0 when there is none.
  int GetCycleTime() const;

private:
  void OnSliderMoved(int value);
  void OnSpinChanged(int value);
  void OnTimeEdited();
  void OnSpeedEdited();
  static std::optional<int> TakeTyped(QLineEdit* edit, const std::function<std::string(int)>& rule);
  void OnStartStop();
  void ShowTime();
  void Broadcast(unsigned hint);

  QPointer<CKelvorDoc> m_pDocument;
  QPointer<CNetworkLayoutDialogBar> m_pBar;
  QTimer* m_pTimer;
  int m_nMode;
  // The cycle time the bar showed last (-1 before the first showing).
  int m_nCycleShown = -1;
  // Hears the document's changes as a view outside any window (not saved with the document).
  std::unique_ptr<QWidget> m_pListener;
};
