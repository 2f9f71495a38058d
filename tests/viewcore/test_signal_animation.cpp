// The signal animation's arithmetic: speed clamping and the timer period, the ticks wrapping at
// the cycle time (also from a typed time beyond it), the spin control's wrapping steps and typed
// times.
#include <gtest/gtest.h>

#include <vector>

#include "viewcore/signal_animation.h"

TEST(SignalAnimation, TypedSpeedIsClampedAndGivesThePeriod) {
  struct Case {
    int typed, speed, period;
  };
  for (const Case& c : {Case{5, 10, 10000}, Case{5000, 1000, 100}, Case{100, 100, 1000}, Case{-40, 10, 10000},
                        Case{250, 250, 400}, Case{10, 10, 10000}, Case{1000, 1000, 100}}) {
    int second = 0, speed = 100;
    CSignalAnimation animation(second, speed);
    EXPECT_EQ(animation.SetSpeed(c.typed), c.speed != 100) << c.typed;
    EXPECT_EQ(speed, c.speed) << c.typed;
    EXPECT_EQ(animation.GetPeriod(), c.period) << c.typed;
  }
  // A speed never set properly runs at 100 %.
  EXPECT_EQ(CSignalAnimation::Period(0), 1000);
  EXPECT_EQ(CSignalAnimation::Period(-5), 1000);
}

TEST(SignalAnimation, TicksWrapAtTheCycleTime) {
  int second = 58, speed = 100;
  CSignalAnimation animation(second, speed);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    seen.push_back(animation.GetTime());
    animation.Tick(60);
  }
  EXPECT_EQ(seen, (std::vector<int>{58, 59, 0, 1}));
  // A shorter cycle chosen meanwhile: the time past its end starts again at 0.
  second = 70;
  animation.Tick(60);
  EXPECT_EQ(second, 0);
  // No cycle time: the time stays at 0.
  second = 0;
  animation.Tick(0);
  EXPECT_EQ(second, 0);
  animation.Tick(-1);
  EXPECT_EQ(second, 0);
  // A cycle of one second stays at 0.
  animation.Tick(1);
  EXPECT_EQ(second, 0);
}

TEST(SignalAnimation, TypedTimeIsKeptUntilTheNextTickButNeverNegative) {
  int second = 10, speed = 100;
  CSignalAnimation animation(second, speed);
  EXPECT_TRUE(animation.SetTime(75));
  EXPECT_EQ(second, 75);
  animation.Tick(60);
  EXPECT_EQ(second, 0);

  second = 12;
  EXPECT_TRUE(animation.SetTime(-3));
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(animation.SetTime(-3));  // already 0: nothing changes
  EXPECT_FALSE(animation.SetTime(0));
}

// A shorter cycle takes the time with it: the same second counted within the new cycle.
TEST(SignalAnimation, TimeFollowsAShorterCycle) {
  struct Case {
    int time, cycle, expected;
    bool moved;
  };
  for (const Case& c : {Case{76, 72, 4, true}, Case{72, 72, 0, true}, Case{71, 72, 71, false}, Case{150, 72, 6, true},
                        Case{0, 72, 0, false}, Case{40, 0, 40, false}, Case{-3, 60, 0, true}, Case{5, 1, 0, true}}) {
    int second = c.time, speed = 100;
    EXPECT_EQ(CSignalAnimation(second, speed).FitToCycle(c.cycle), c.moved) << c.time << " in " << c.cycle;
    EXPECT_EQ(second, c.expected) << c.time << " in " << c.cycle;
  }
}

TEST(SignalAnimation, SpinStepsWrapAtBothEnds) {
  struct Case {
    int time, steps, cycle, expected;
  };
  for (const Case& c : {Case{59, 1, 60, 0}, Case{0, -1, 60, 59}, Case{30, 1, 60, 31}, Case{30, -1, 60, 29},
                        Case{58, 3, 60, 1}, Case{75, 1, 60, 0}, Case{75, -1, 60, 58}, Case{-2, -1, 60, 59},
                        Case{0, 1, 1, 0}, Case{5, 1, 0, 0}, Case{0, -130, 60, 50}}) {
    EXPECT_EQ(CSignalAnimation::SpinStep(c.time, c.steps, c.cycle), c.expected)
        << c.time << " " << c.steps << " " << c.cycle;
  }
  EXPECT_TRUE(CSignalAnimation::HasTimeRange(1));
  EXPECT_FALSE(CSignalAnimation::HasTimeRange(0));
}
