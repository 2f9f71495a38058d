/*
 * Keeps an animation's second and speed within bounds, writing through references to the caller's
 * own variables; the setters return whether the value changed, and the static helpers need no
 * object.
 */
#include "viewcore/signal_animation.h"

#include <algorithm>

bool CSignalAnimation::SetTime(int typed) {
  const int time = std::max(typed, 0);
  if (time == m_second) return false;
  m_second = time;
  return true;
}

bool CSignalAnimation::FitToCycle(int cycleTime) {
  if (!HasTimeRange(cycleTime) || (m_second >= 0 && m_second < cycleTime)) return false;
  m_second = m_second < 0 ? 0 : m_second % cycleTime;
  return true;
}

bool CSignalAnimation::SetSpeed(int typed) {
  const int speed = ClampSpeed(typed);
  if (speed == m_speed) return false;
  m_speed = speed;
  return true;
}

int CSignalAnimation::ClampSpeed(int typed) { return std::clamp(typed, kMinSpeed, kMaxSpeed); }

std::string CSignalAnimation::TimeError(int typed, int cycleTime) {
  if (typed < 0) return "Time within cycle must not be negative";
  if (HasTimeRange(cycleTime) && typed >= cycleTime)
    return "Time within cycle must be in the range 0 to " + std::to_string(cycleTime - 1) + " seconds";
  return std::string();
}

std::string CSignalAnimation::SpeedError(int typed) {
  return typed < kMinSpeed || typed > kMaxSpeed ? "Speed must be in the range 10 to 1000 %" : std::string();
}

// Integer division, so 300 % gives 333 ms; the test for a positive speed also keeps the divisor
// from being zero.
int CSignalAnimation::Period(int speed) { return 100000 / (speed > 0 ? speed : kDefaultSpeed); }

int CSignalAnimation::NextTime(int time, int cycleTime) {
  // Tested as "at or past" the cycle, so a typed time beyond it starts the cycle again.
  if (time < 0 || time + 1 >= cycleTime) return 0;
  return time + 1;
}

int CSignalAnimation::SpinStep(int time, int steps, int cycleTime) {
  if (!HasTimeRange(cycleTime)) return 0;
  const int from = std::clamp(time, 0, cycleTime - 1);
  // The sum is widened to long long so that a large step count cannot overflow. A C++ remainder
  // keeps the sign of the dividend: one step down from 0 in a 60 s cycle gives -1, which the
  // return turns into 59.
  const long long moved = (static_cast<long long>(from) + steps) % cycleTime;
  return static_cast<int>(moved < 0 ? moved + cycleTime : moved);
}
