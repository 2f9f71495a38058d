/*
 * Runs the signal animation of a network layout window and keeps its time and speed controls in
 * step with the document. The second, the speed and the running flag live in the document and are
 * shared by its windows, while each object has its own timer. A tick or an edit changes the
 * document and broadcasts a hint; the listener registered as a view brings that update back to
 * ShowTime, which refreshes the controls.
 */
#include "layout/network_layout_animation.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "layout/network_layout_dialog_bar.h"
#include "model/kelvor_network.h"
#include "properties/typed_fields.h"
#include "viewcore/signal_animation.h"

namespace {
// Lets the animation receive document updates, which go to registered views. The animation owns
// this object, so the reference stays valid for the listener's whole life.
class CAnimationUpdateListener : public QWidget, public CGenericResizeableView {
public:
  explicit CAnimationUpdateListener(CNetworkLayoutAnimation& animation) : m_animation(animation) {}
  void OnUpdate(QWidget*, unsigned hint) override { m_animation.OnDocumentUpdate(hint); }

private:
  CNetworkLayoutAnimation& m_animation;
};
}  // namespace

CNetworkLayoutAnimation::CNetworkLayoutAnimation(CKelvorDoc* document, CNetworkLayoutDialogBar* bar, int viewMode,
                                                 QObject* parent)
    : QObject(parent), m_pDocument(document), m_pBar(bar), m_pTimer(new QTimer(this)), m_nMode(viewMode) {
  connect(m_pTimer, &QTimer::timeout, this, &CNetworkLayoutAnimation::OnTimer);
  connect(bar->TimeSlider(), &QSlider::valueChanged, this, &CNetworkLayoutAnimation::OnSliderMoved);
  connect(bar->TimeSpin(), &QSpinBox::valueChanged, this, &CNetworkLayoutAnimation::OnSpinChanged);
  connect(bar->TimeEdit(), &QLineEdit::editingFinished, this, &CNetworkLayoutAnimation::OnTimeEdited);
  connect(bar->SpeedEdit(), &QLineEdit::editingFinished, this, &CNetworkLayoutAnimation::OnSpeedEdited);
  connect(bar->StartStopButton(), &QPushButton::clicked, this, &CNetworkLayoutAnimation::OnStartStop);
  if (document) {
    m_pListener = std::make_unique<CAnimationUpdateListener>(*this);
    document->AddView(m_pListener.get());
    bar->ShowAnimationSpeed(document->GetDocData().m_nAnimationSpeed);
  }
  // Set explicitly because OnModeChanged runs only for later changes of mode.
  bar->EnableAnimationControls(m_nMode, m_nMode == kSignalAnimationMode);
  ShowTime();
}

CNetworkLayoutAnimation::~CNetworkLayoutAnimation() {
  StopAnimation();
  // The document holds a plain pointer to the listener, so it must be removed before the member is
  // destroyed.
  if (m_pDocument && m_pListener) m_pDocument->RemoveView(m_pListener.get());
}

int CNetworkLayoutAnimation::GetCycleTime() const {
  if (!m_pDocument) return 0;
  const CKelvorNetwork& net = m_pDocument->GetNetwork();
  const CNetworkFlowGroup* group = net.GetNetworkFlowGroup(net.GetCurrentFlowGroupId());
  // No document, no current flow group and a negative cycle time all give 0.
  return group ? std::max(group->GetCycleTime(), 0) : 0;
}

bool CNetworkLayoutAnimation::IsTimerActive() const { return m_pTimer->isActive(); }

void CNetworkLayoutAnimation::OnModeChanged(int oldMode, int newMode) {
  m_nMode = newMode;
  if (m_pBar) m_pBar->EnableAnimationControls(newMode, newMode == kSignalAnimationMode);
  // Animation belongs to the signal mode only, so leaving that mode ends it. StopAnimation leaves
  // an animation driven by another window alone.
  if (oldMode == kSignalAnimationMode && newMode != kSignalAnimationMode) StopAnimation();
  ShowTime();
}

void CNetworkLayoutAnimation::OnDocumentUpdate(unsigned) { ShowTime(); }

void CNetworkLayoutAnimation::ShowTime() {
  if (!m_pDocument) return;
  CKelvorDocData& data = m_pDocument->GetDocData();
  const int cycle = GetCycleTime();
  // A new cycle length takes the time into the cycle; a typed time stays until the next tick.
  if (cycle != m_nCycleShown) {
    // Stored before the broadcast is queued, because the broadcast comes back here through the
    // listener. Finding the same cycle then, it does not queue another.
    m_nCycleShown = cycle;
    // The second is refitted only when the cycle length changes. The delayed call has this object
    // as its context, so Qt drops it if the object is destroyed first.
    if (CSignalAnimation(data.m_nAnimationSecond, data.m_nAnimationSpeed).FitToCycle(cycle))
      // The views draw the signals at the new second; told once the present update is over.
      QTimer::singleShot(0, this, [this] { Broadcast(HintAnimation); });
  }
  if (m_pBar) m_pBar->ShowAnimationTime(data.m_nAnimationSecond, cycle);
}

void CNetworkLayoutAnimation::Broadcast(unsigned hint) {
  if (m_pDocument) m_pDocument->UpdateAllViews(nullptr, hint);
}

void CNetworkLayoutAnimation::StartAnimation() {
  if (!m_pDocument) return;
  CKelvorDocData& data = m_pDocument->GetDocData();
  // Another window may already be driving the animation; a second timer would advance the shared
  // second twice as fast.
  if (data.m_bAnimationRunning) return;
  m_pTimer->start(CSignalAnimation::Period(data.m_nAnimationSpeed));
  // The timer has an id only once it is started, so this must follow the start.
  data.m_nAnimationTimerId = m_pTimer->timerId();
  data.m_bAnimationRunning = true;
}

void CNetworkLayoutAnimation::StopAnimation() {
  // Read before the stop, which would make it false. Only the object whose timer was running
  // clears the shared flag, so closing one window does not end an animation run by another.
  const bool mine = m_pTimer->isActive();
  m_pTimer->stop();
  if (!m_pDocument || !mine) return;
  CKelvorDocData& data = m_pDocument->GetDocData();
  data.m_bAnimationRunning = false;
  data.m_nAnimationTimerId = 0;
}

void CNetworkLayoutAnimation::OnTimer() {
  if (!m_pDocument) return;
  CKelvorDocData& data = m_pDocument->GetDocData();
  if (!data.m_bAnimationRunning) {  // stopped in another window
    m_pTimer->stop();
    return;
  }
  // The broadcast below also refreshes this window's own controls, so ShowTime is not called here.
  CSignalAnimation(data.m_nAnimationSecond, data.m_nAnimationSpeed).Tick(GetCycleTime());
  Broadcast(HintAnimation);
}

void CNetworkLayoutAnimation::OnSliderMoved(int value) {
  if (!m_pDocument) return;
  CKelvorDocData& data = m_pDocument->GetDocData();
  CSignalAnimation(data.m_nAnimationSecond, data.m_nAnimationSpeed).SetTime(value);
  ShowTime();
  Broadcast(HintNetworkData);
}

void CNetworkLayoutAnimation::OnSpinChanged(int value) { OnSliderMoved(value); }

// The edit's number when it is one and the rule allows it; otherwise the refusal is shown, the
// text selected, and nothing changes.
std::optional<int> CNetworkLayoutAnimation::TakeTyped(QLineEdit* edit, const std::function<std::string(int)>& rule) {
  // editingFinished also comes when the field merely loses focus, so untouched text is ignored, as
  // is a field whose refusal is still pending.
  if (!edit->isModified() || IsRefusalPending(edit)) return std::nullopt;
  const std::optional<int> typed = TakeNumberField(edit);
  if (!typed) return std::nullopt;
  if (const std::string refusal = rule(*typed); !refusal.empty()) {
    RefuseField(edit, refusal);
    return std::nullopt;
  }
  // Marks the text as taken, so a later loss of focus does not apply it again. A refused text
  // returns earlier.
  edit->setModified(false);
  return typed;
}

void CNetworkLayoutAnimation::OnTimeEdited() {
  if (!m_pDocument || !m_pBar) return;
  CKelvorDocData& data = m_pDocument->GetDocData();
  // A negative time would reach the signal states' lookup, and one past the cycle would leave the
  // box and the spin apart: both are refused.
  const int cycleTime = GetCycleTime();
  const std::optional<int> typed =
      TakeTyped(m_pBar->TimeEdit(), [cycleTime](int t) { return CSignalAnimation::TimeError(t, cycleTime); });
  if (!typed) return;
  // The time is shown again even when unchanged, but the other views are told only of a real
  // change.
  const bool changed = CSignalAnimation(data.m_nAnimationSecond, data.m_nAnimationSpeed).SetTime(*typed);
  ShowTime();
  if (changed) Broadcast(HintNetworkData);
}

void CNetworkLayoutAnimation::OnSpeedEdited() {
  if (!m_pDocument || !m_pBar) return;
  CKelvorDocData& data = m_pDocument->GetDocData();
  const std::optional<int> typed = TakeTyped(m_pBar->SpeedEdit(), &CSignalAnimation::SpeedError);
  if (!typed) return;
  if (CSignalAnimation(data.m_nAnimationSecond, data.m_nAnimationSpeed).SetSpeed(*typed)) Broadcast(HintNetworkData);
  // Shown from the document, so the field displays the stored speed rather than the text as typed.
  m_pBar->ShowAnimationSpeed(data.m_nAnimationSpeed);
  // A running timer takes the new period at once.
  if (m_pTimer->isActive()) m_pTimer->start(CSignalAnimation::Period(data.m_nAnimationSpeed));
}

void CNetworkLayoutAnimation::OnStartStop() {
  if (!m_pDocument) return;
  if (m_pDocument->GetDocData().m_bAnimationRunning) {
    // Cleared here because StopAnimation clears it only for its own timer. If another window
    // drives the animation, that window's OnTimer sees the flag at its next tick and stops its
    // timer.
    m_pDocument->GetDocData().m_bAnimationRunning = false;
    StopAnimation();
  } else {
    StartAnimation();
  }
  Broadcast(HintNetworkData);
}
