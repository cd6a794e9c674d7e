#include "navigation/directions/model/camera/free_rectangles.h"

#include <limits>

#include <gmock/gmock.h>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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
  // A rectangle of no width covers nothing, and leaves no mark at the origin outside the bounds.
  EXPECT_EQ(
      TKVx_MaxRectInRect(Columns(100, 1000), {{Columns(500, 500), Columns(300, 950)}}, IntervalDirection::kHorizontal),
      Columns(100, 300));
}

TEST(FreeRectangles, PrefersTheLargerStripThenTheWider) {
  const CGRect bounds(10, 30, 100, 100);
  EXPECT_EQ(TKVDMaxRectInRect(bounds, {{CGRect(10, 30, 20, 60)}}), CGRect(30, 30, 80, 100));
  EXPECT_EQ(TKVDMaxRectInRect(bounds, {{CGRect(10, 30, 20, 20)}}), CGRect(10, 50, 100, 80));
}

TEST(FreeRectangles, IntersectsIntervalsAndFindsGaps) {
  const struct {
    Interval1D a, b, common;
  } cases[] = {
      {{0, 50}, {20, 100}, {20, 50}}, {{kNaN, 50}, {20, 100}, {20, 50}}, {{30, kNaN}, {20, 100}, {30, 100}},
      {{0, 20}, {20, 100}, {}},       {{0, 10}, {20, 100}, {}},
  };
  for (const auto& [a, b, common] : cases) {
    EXPECT_EQ(TKVx_IntersectInterval(a, b), common) << a.start << " " << a.end;
  }
  const CGRect bounds(0, 40, 1000, 60);
  EXPECT_EQ(TKVx_GetMaxInterval({}, bounds, IntervalDirection::kVertical), Interval1D(40, 100));
  const Interval1D covered[] = {{50, 60}, {80, 90}};
  EXPECT_EQ(TKVx_GetMaxInterval(covered, bounds, IntervalDirection::kVertical), Interval1D(60, 80));
}

}  // namespace
