#include "maps/prw/snapping/records/tracking_result.h"

#include <cmath>

#include <gtest/gtest.h>

#include "maps/prw/snapping/hypotheses/sketched_roads.h"

namespace maps_prw_snapping {
namespace {

TEST(MapTrackingResult, ClearKeepsThePositionTheLanesAndTheSegmentModes) {
  const SketchedRoad road(At(0, 0), At(0, 100));
  MapTrackingResult result;
  result.valid = result.on_road = result.went_off_road = true;
  result.position = At(3, 4);
  result.speed = 12;
  result.bearing = 90;
  result.segment = road.ref();
  result.distance_along_segment = 40;
  result.negative_log_likelihood = 2;
  result.probability_ball.off_segment_hypotheses.emplace_back();
  result.lane_probabilities = {0.25, 0.75};
  result.lane_eligibility.resize(2);
  result.segment_modes[road.ref()] = {40, 0.1};
  result.off_road_result.valid = true;

  result.Clear();
  EXPECT_FALSE(result.valid || result.on_road || result.went_off_road || result.off_road_result.valid);
  EXPECT_TRUE(std::isnan(result.speed) && std::isnan(result.distance_along_segment));
  EXPECT_EQ(result.bearing, MapTrackingResult::kNoBearing);
  EXPECT_TRUE(result.segment.IsNull());
  EXPECT_EQ(result.negative_log_likelihood, 0);
  EXPECT_TRUE(result.probability_ball.off_segment_hypotheses.empty());
  EXPECT_EQ(result.position, At(3, 4));
  EXPECT_EQ(result.lane_probabilities, (std::vector<double>{0.25, 0.75}));
  EXPECT_EQ(result.lane_eligibility.size(), 2u);
  EXPECT_EQ(result.segment_modes.size(), 1u);
}

TEST(MapTrackingResult, MergingStatisticsAddsThemUp) {
  MapTrackingResult result;
  result.transition_reversed = true;
  result.negative_log_likelihood = 1.5;
  result.replay_score = 2;
  result.map_versus_sensor_inconsistencies.push_back({.sensor_altitude = 1});
  MapTrackingResult earlier;
  earlier.regenerated_while_on_road = earlier.went_off_road = true;
  earlier.negative_log_likelihood = 0.25;
  earlier.replay_score = 3;
  earlier.speed = 20;
  earlier.map_versus_sensor_inconsistencies.push_back({.sensor_altitude = 2});

  result.MergeStatsFrom(earlier);
  EXPECT_TRUE(result.regenerated_while_on_road && result.transition_reversed && result.went_off_road);
  EXPECT_FALSE(result.transition_without_path);
  EXPECT_EQ(result.negative_log_likelihood, 1.75);
  EXPECT_EQ(result.replay_score, 5);
  ASSERT_EQ(result.map_versus_sensor_inconsistencies.size(), 2u);
  EXPECT_EQ(result.map_versus_sensor_inconsistencies[1].sensor_altitude, 2);
  EXPECT_TRUE(std::isnan(result.speed)) << "only the statistics";
}

}  // namespace
}  // namespace maps_prw_snapping
