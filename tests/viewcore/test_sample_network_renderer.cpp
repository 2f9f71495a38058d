/*
 * Builds sample networks of 1, 12 and 2000 links and checks that their links and measured drawing
 * keep to the reported bounds.
 */
#include "viewcore/sample_network_renderer.h"

#include <gtest/gtest.h>

TEST(SampleNetworkRenderer, DrawsTheAskedLinksInsideItsBounds) {
  for (int count : {1, 12, 2000}) {
    CSampleNetworkRenderer r(count, {1000, -500});
    ASSERT_EQ(int(r.GetLinks().size()), count);
    CRect bounds;
    r.GetBounds(bounds);
    for (const auto& link : r.GetLinks()) {
      EXPECT_TRUE(bounds.Contains(link.from));
      EXPECT_TRUE(bounds.Contains(link.to));
      EXPECT_NE(link.from, link.to);
    }
    CMeasureDC dc;
    r.DrawInto(dc);
    ASSERT_TRUE(dc.HasBounds());
    const CRect drawn = dc.GetBounds();
    EXPECT_GE(drawn.left, bounds.left);
    // Drawing may pass the right and bottom edges by one unit, but not the left and top.
    EXPECT_LE(drawn.right, bounds.right + 1);
    EXPECT_GE(drawn.top, bounds.top);
    EXPECT_LE(drawn.bottom, bounds.bottom + 1);
  }
}
