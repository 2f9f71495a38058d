#pragma once
// The bar above the network layout view: the network display choices (link text format, stop
// lines, inflows and outflows) and the signal animation's controls (time within the cycle on a
// slider, an edit box and a spin button that wraps at both ends; the speed in percent; Start /
// Stop). Controls are found by their ids as object names. In a narrow window each group's controls
// wrap onto more lines (viewkit/flow_layout.h). The bar only shows; the animation controller of
// the window (network_layout_animation.h) answers its controls.
#include <QSpinBox>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// The time spin: each arrow step goes through the animation's arithmetic, so it wraps at both
// ends of the cycle.
class CAnimationTimeSpin : public QSpinBox {
  Q_OBJECT
public:
  explicit CAnimationTimeSpin(QWidget* parent = nullptr);
  void stepBy(int steps) override;
  // The cycle the steps wrap at (0: none).
  void SetCycleTime(int cycleTime) { m_cycleTime = cycleTime; }

private:
  int m_cycleTime = 0;
};

class CNetworkLayoutDialogBar : public QWidget {
  Q_OBJECT
public:
  static constexpr int kTemplateId = 151;
  enum ControlId {
    IdFormatList = 1065,
    IdManageFormats = 1100,
    IdShowStoplines = 32839,
    IdShowInflowsOutflows = 32814,
    IdAnimationGroup = 1324,
    IdTimeLabel = 1068,
    IdTimeSlider = 1067,
    IdTimeEdit = 1069,
    IdTimeSpin = 1513,
    IdSpeedLabel = 1218,
    IdSpeedEdit = 1071,
    IdStartStop = 1103,
  };
  static constexpr const char* kSignalTitle = "Signal Time Animation";
  static constexpr const char* kCycleTitle = "Cycle Time Animation";

  explicit CNetworkLayoutDialogBar(QWidget* parent = nullptr);

  // The time t within a cycle of c seconds: the edit shows t, the slider and spin range 0 to
  // c - 1 with t as their position. Without a cycle (c of 0 or less) the time controls are
  // disabled, whatever the animation controls' state.
  void ShowAnimationTime(int time, int cycleTime);
  void ShowAnimationSpeed(int speed);
  // Enables or disables the animation controls. Disabled, the group is titled "Cycle Time
  // Animation"; enabled in Signal Animation mode (2), "Signal Time Animation"; enabled in
  // another mode the title stays.
  void EnableAnimationControls(int mode, bool enable);

  QComboBox* FormatList() const { return m_formats; }
  QPushButton* ManageFormatsButton() const { return m_manage; }
  QCheckBox* ShowStoplinesBox() const { return m_stoplines; }
  QCheckBox* ShowInflowsOutflowsBox() const { return m_inflows; }
  QGroupBox* AnimationGroup() const { return m_group; }
  QSlider* TimeSlider() const { return m_slider; }
  QLineEdit* TimeEdit() const { return m_time; }
  CAnimationTimeSpin* TimeSpin() const { return m_spin; }
  QLineEdit* SpeedEdit() const { return m_speed; }
  QPushButton* StartStopButton() const { return m_startStop; }

private:
  void EnableTimeControls();

  QComboBox* m_formats;
  QPushButton* m_manage;
  QCheckBox* m_stoplines;
  QCheckBox* m_inflows;
  QGroupBox* m_group;
  QLabel* m_timeLabel;
  QSlider* m_slider;
  QLineEdit* m_time;
  CAnimationTimeSpin* m_spin;
  QLabel* m_speedLabel;
  QLineEdit* m_speed;
  QPushButton* m_startStop;
  bool m_enabled = false;
  int m_cycleTime = 0;
};
