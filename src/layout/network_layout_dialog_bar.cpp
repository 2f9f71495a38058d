#include "layout/network_layout_dialog_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "properties/typed_fields.h"
#include "viewcore/signal_animation.h"
#include "viewkit/flow_layout.h"

namespace {
template <class W>
W* Named(W* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

// Controls that stay on one line together; the growing one (if any) takes the line's spare width.
QWidget* Together(std::initializer_list<QWidget*> controls, QWidget* growing = nullptr) {
  auto* together = new QWidget;
  auto* row = new QHBoxLayout(together);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  for (QWidget* control : controls) row->addWidget(control, control == growing ? 1 : 0);
  if (growing) together->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return together;
}

// An edit box wide enough for the digits it takes.
void FitDigits(QLineEdit* edit, int digits) {
  edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) + 14);
}
}  // namespace

CAnimationTimeSpin::CAnimationTimeSpin(QWidget* parent) : QSpinBox(parent) {
  // Wrapping keeps both arrows live at the ends; stepBy decides where a step goes.
  setWrapping(true);
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

void CAnimationTimeSpin::stepBy(int steps) { setValue(CSignalAnimation::SpinStep(value(), steps, m_cycleTime)); }

CNetworkLayoutDialogBar::CNetworkLayoutDialogBar(QWidget* parent)
    : QWidget(parent),
      m_formats(Named(new QComboBox, IdFormatList)),
      m_manage(Named(new QPushButton(QStringLiteral("...")), IdManageFormats)),
      m_stoplines(Named(new QCheckBox(QStringLiteral("Show Stoplines")), IdShowStoplines)),
      m_inflows(Named(new QCheckBox(QStringLiteral("Show Inflows/Outflows")), IdShowInflowsOutflows)),
      m_group(Named(new QGroupBox(QString::fromLatin1(kSignalTitle)), IdAnimationGroup)),
      m_timeLabel(Named(new QLabel(QStringLiteral("Time Within Cycle")), IdTimeLabel)),
      m_slider(Named(new QSlider(Qt::Horizontal), IdTimeSlider)),
      m_time(Named(new QLineEdit, IdTimeEdit)),
      m_spin(Named(new CAnimationTimeSpin, IdTimeSpin)),
      m_speedLabel(Named(new QLabel(QStringLiteral("Speed %")), IdSpeedLabel)),
      m_speed(Named(new QLineEdit, IdSpeedEdit)),
      m_startStop(Named(new QPushButton(QStringLiteral("Start / Stop")), IdStartStop)) {
  setObjectName(QString::number(kTemplateId));
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(4, 2, 4, 2);
  rows->setSpacing(2);

  // Each group's controls flow: in a narrow window a group takes another line rather than
  // cutting its labels or laying its controls over each other. Controls that belong together
  // (a list and its "...", the time's slider, box and spin) stay on one line.
  auto* display = new QGroupBox(QStringLiteral("Network Display"));
  auto* displayRow = new CFlowLayout(display);
  displayRow->setContentsMargins(6, 2, 6, 2);
  displayRow->addWidget(new QLabel(QStringLiteral("Link Text Format")));
  m_formats->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  m_formats->setMinimumContentsLength(10);
  m_manage->setMaximumWidth(m_manage->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
  displayRow->addWidget(Together({m_formats, m_manage}));
  displayRow->addWidget(m_stoplines);
  displayRow->addWidget(m_inflows);
  rows->addWidget(display);
  // The format list and its "..." answer the view's link text format commands; they stay
  // disabled until a view takes them.
  m_formats->setEnabled(false);
  m_manage->setEnabled(false);

  auto* animationRow = new CFlowLayout(m_group);
  animationRow->setContentsMargins(6, 2, 6, 2);
  animationRow->addWidget(m_timeLabel);
  m_slider->setTickPosition(QSlider::NoTicks);
  m_slider->setSingleStep(1);
  m_slider->setPageStep(1);
  m_slider->setMinimumWidth(120);
  FitDigits(m_time, 5);
  m_spin->setMaximumWidth(m_spin->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 30);
  QWidget* time = Together({m_slider, m_time, m_spin}, m_slider);
  animationRow->addWidget(time);
  FitDigits(m_speed, 5);
  animationRow->addWidget(Together({m_speedLabel, m_speed}));
  m_timeLabel->setBuddy(m_time);
  m_speedLabel->setBuddy(m_speed);
  DeclareNumberField(m_time, kelvor::CNumberRule::WholeFrom(0));
  DeclareNumberField(m_speed, kelvor::CNumberRule::Whole(CSignalAnimation::kMinSpeed, CSignalAnimation::kMaxSpeed));
  animationRow->addWidget(m_startStop);
  rows->addWidget(m_group);
  // As high as its lines at the width it is given.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  EnableAnimationControls(0, false);
}

void CNetworkLayoutDialogBar::ShowAnimationTime(int time, int cycleTime) {
  // The box takes the times the slider and the spin offer.
  if (cycleTime != m_cycleTime)
    DeclareNumberField(m_time, CSignalAnimation::HasTimeRange(cycleTime) ? kelvor::CNumberRule::Whole(0, cycleTime - 1)
                                                                         : kelvor::CNumberRule::WholeFrom(0));
  m_cycleTime = cycleTime;
  const QString text = QString::number(time);
  if (m_time->text() != text) m_time->setText(text);
  // Set quietly: only the user's moves of the controls change the time.
  const int last = std::max(cycleTime - 1, 0);
  {
    const QSignalBlocker block(m_slider);
    if (m_slider->maximum() != last) m_slider->setRange(0, last);
    if (m_slider->value() != time) m_slider->setValue(time);
  }
  {
    const QSignalBlocker block(m_spin);
    m_spin->SetCycleTime(cycleTime);
    if (m_spin->maximum() != last) m_spin->setRange(0, last);
    if (m_spin->value() != time) m_spin->setValue(time);
  }
  EnableTimeControls();
}

void CNetworkLayoutDialogBar::ShowAnimationSpeed(int speed) { m_speed->setText(QString::number(speed)); }

void CNetworkLayoutDialogBar::EnableAnimationControls(int mode, bool enable) {
  m_enabled = enable;
  for (QWidget* w : std::initializer_list<QWidget*>{m_group, m_speedLabel, m_speed, m_startStop}) w->setEnabled(enable);
  if (!enable) m_group->setTitle(QString::fromLatin1(kCycleTitle));
  else if (mode == 2) m_group->setTitle(QString::fromLatin1(kSignalTitle));
  EnableTimeControls();
}

// The time controls follow the group but stay off while there is no cycle to choose a time in.
void CNetworkLayoutDialogBar::EnableTimeControls() {
  const bool on = m_enabled && CSignalAnimation::HasTimeRange(m_cycleTime);
  for (QWidget* w : std::initializer_list<QWidget*>{m_timeLabel, m_slider, m_time, m_spin}) w->setEnabled(on);
}
