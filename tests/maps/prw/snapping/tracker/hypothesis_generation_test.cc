#include <algorithm>

#include <gtest/gtest.h>

#include "sketched_drive.h"

namespace maps_prw_snapping {
namespace {

// A first fix puts hypotheses on each road within three deviations of it, the road's own width and position
// deviation counted in: for a road 4 m wide whose position is known to 5 m and a fix of 10 m, up to about 33.7 m.
TEST(TrackerGeneration, StartsOnTheRoadsWithinThreeDeviationsOfTheFirstFix) {
  for (const auto& [north, starts] : {std::pair(30.0, true), std::pair(40.0, false)}) {
    SCOPED_TRACE(north);
    const SketchedRoad road(At(0, 0), At(300, 0));
    SketchedDrive drive({&road});
    drive.Fix(100, north, 10, true);
    EXPECT_EQ(drive.tracker.mixture().on_road().empty(), !starts);
    EXPECT_FALSE(drive.result.regenerated_while_on_road);  // Nothing was on the road before.
  }
}

// A fix that no hypothesis explains first tries the roads within 205 m along the map from the hypotheses' own; only
// beyond them does the tracker start afresh from the map around the fix.
TEST(TrackerGeneration, LooksForAStrayFixOnTheRoadsAheadBeforeStartingAfresh) {
  for (const auto& [jump_to, afresh] : {std::pair(350.0, false), std::pair(700.0, true)}) {
    SCOPED_TRACE(jump_to);
    SketchedRoad first(At(0, 0), At(300, 0)), second(At(300, 0), At(550, 0)), third(At(550, 0), At(1500, 0));
    first.next = {&second};
    second.next = {&third};
    SketchedDrive drive({&first, &second, &third});
    drive.East(10, 100);
    ASSERT_TRUE(drive.result.on_road);
    ASSERT_FALSE(drive.result.regenerated_while_on_road);
    drive.Fix(jump_to, 0, 5, true);
    EXPECT_EQ(drive.result.regenerated_while_on_road, afresh);
  }
}

// Hypotheses made for a fix that nothing explained are kept a place in the population until the next update.
TEST(TrackerGeneration, MarksHypothesesMadeForAStrayFixUntilUnmarked) {
  const SketchedRoad road(At(0, 0), At(2000, 0)), other(At(0, 300), At(2000, 300));
  SketchedDrive drive({&road, &other});
  drive.East(10, 100);
  drive.Fix(110, 300, 5, true);
  const auto marked = [&] {
    return std::ranges::count_if(drive.tracker.mixture().on_road(), &LocationHypothesis::failsafe);
  };
  EXPECT_GT(marked(), 0);
  drive.tracker.UnmarkHypothesesAsRecentFailsafes();
  EXPECT_EQ(marked(), 0);
}

}  // namespace
}  // namespace maps_prw_snapping
