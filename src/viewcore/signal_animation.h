#pragma once
// The arithmetic of the layout window's signal animation, apart from its timer and controls: the
// time within the cycle and the speed it runs at, as the document data keeps them (a second
// within the cycle, a speed in percent). One tick moves the time one second on, so at 100 % the
// animation runs in real time.
//
// A typed time may stand at or beyond the cycle time: the next tick starts the cycle again at 0.
// When the cycle itself becomes shorter, the time follows it (FitToCycle). A negative time is
// never kept.
#include <string>

class CSignalAnimation {
public:
  static constexpr int kMinSpeed = 10;
  static constexpr int kMaxSpeed = 1000;
  static constexpr int kDefaultSpeed = 100;

  // Works on the caller's values (the document data's animation second and speed).
  CSignalAnimation(int& second, int& speed) : m_second(second), m_speed(speed) {}

  int GetTime() const { return m_second; }
  // The timer's period at the current speed, in milliseconds.
  int GetPeriod() const { return Period(m_speed); }

  // One timer tick: the next second of a cycle of the given length (0 when the next one reaches
  // or passes it; 0 too without a cycle).
  void Tick(int cycleTime) { m_second = NextTime(m_second, cycleTime); }
  // A time typed or chosen on a control: kept as it is unless negative (then 0). True when the
  // time changed.
  bool SetTime(int typed);
  // A new cycle length: a time at or past its end becomes the same second counted within it
  // (76 s in a 72 s cycle is 4 s). True when the time changed; nothing changes without a cycle.
  bool FitToCycle(int cycleTime);
  // A speed typed in percent, clamped into 10 .. 1000. True when the speed changed.
  bool SetSpeed(int typed);

  static int ClampSpeed(int typed);
  // What the bar refuses of a typed time (a negative one, or one at or past the end of a cycle of
  // this length, so that the box and the spin always show one time) and speed (outside
  // 10 .. 1000), with the message; empty when allowed.
  static std::string TimeError(int typed, int cycleTime = 0);
  static std::string SpeedError(int typed);
  // 100000 / speed milliseconds; a speed of 0 or less counts as 100 %.
  static int Period(int speed);
  static int NextTime(int time, int cycleTime);
  // Whether a cycle of this length gives the time controls a range (0 .. cycle time - 1).
  static bool HasTimeRange(int cycleTime) { return cycleTime > 0; }
  // A step of the spin control from the time shown: up past cycle time - 1 wraps to 0, down
  // past 0 to cycle time - 1; a time outside the range steps from the nearest end. 0 without a
  // cycle.
  static int SpinStep(int time, int steps, int cycleTime);

private:
  int& m_second;
  int& m_speed;
};
