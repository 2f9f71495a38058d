#include "model/preferences.h"

#include <gtest/gtest.h>

TEST(Preferences, NetworkDefaultsAsShipped) {
  const CPreferences p;
  EXPECT_EQ(p.TranVersion, 2);
  EXPECT_EQ(p.DefCycleTime, 60);
  EXPECT_EQ(p.DefValDelay, 1420);
  EXPECT_EQ(p.DefValStops, 260);
  EXPECT_EQ(p.DefStandardLaneSatFlow, 1850);
  EXPECT_EQ(p.DefPCULengthx100, 575);
  EXPECT_EQ(p.DefNodeDiameter, 150);
  EXPECT_EQ(p.TransytTimeoutSeconds, 10);
}

TEST(Preferences, GlobalObjectIsShared) {
  Preferences().TranVersion = 1;
  EXPECT_EQ(Preferences().TranVersion, 1);
  Preferences().TranVersion = 2;
}
