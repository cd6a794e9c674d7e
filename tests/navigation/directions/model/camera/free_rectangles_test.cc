#include "navigation/directions/model/camera/free_rectangles.h"

#include <gmock/gmock.h>

namespace {

CGRect Columns(double from, double to) { return {from, 0, to - from, 500}; }

TEST(FreeRectangles, FindsTheWidestUncoveredStrip) {
  const struct {
    std::vector<CGRect> covered;
    CGRect free;
  } cases[] = {
      {{Columns(200, 300), Columns(100, 800)}, Columns(800, 1000)},
      {{Columns(-50, 200), Columns(600, 700)}, Columns(200, 600)},
      {{Columns(100, 900)}, Columns(0, 100)},
      {{Columns(100, 200), Columns(300, 900)}, Columns(200, 300)},
      {{{100, 600, 50, 50}}, Columns(0, 1000)},
      {{Columns(0, 1000)}, Columns(0, 0)},
  };
  for (const auto& [covered, free] : cases) {
    EXPECT_EQ(TKVx_MaxRectInRect(Columns(0, 1000), covered, IntervalDirection::kHorizontal), free);
  }
}

TEST(FreeRectangles, PrefersTheLargerStripThenTheWider) {
  const CGRect bounds(0, 0, 100, 100);
  EXPECT_EQ(TKVDMaxRectInRect(bounds, {{CGRect(0, 0, 20, 60)}}), CGRect(20, 0, 80, 100));
  EXPECT_EQ(TKVDMaxRectInRect(bounds, {{CGRect(0, 0, 20, 20)}}), CGRect(0, 20, 100, 80));
}

}  // namespace
