#include <gtest/gtest.h>

#include "sketched_drive.h"

namespace maps_prw_snapping {
namespace {

// A dead-reckoned position comes from the vehicle's own sensors, which follow the road; from then on the tracker keeps
// no hypotheses off the road, whatever fixes come later.
TEST(TrackerEvidence, ADeadReckonedPositionEndsTheOffRoadHypothesesForGood) {
  const SketchedRoad road(At(0, 0), At(2000, 0));
  MapLocationTrackerOptions options;
  options.use_off_segment_hypotheses = true;
  SketchedDrive drive({&road}, options);
  drive.East(10, 50);
  ASSERT_FALSE(drive.tracker.mixture().off_road().empty());

  drive.now += 1000;
  drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(60, 0), 5, 1e-6f, true));
  drive.Update();
  EXPECT_TRUE(drive.tracker.mixture().off_road().empty());
  drive.East(70, 120);
  EXPECT_TRUE(drive.tracker.mixture().off_road().empty());
  EXPECT_TRUE(drive.result.on_road);
}

}  // namespace
}  // namespace maps_prw_snapping
