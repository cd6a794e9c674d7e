#include "maps/prw/snapping/tracker/tracker_tuneables.h"

#include <cmath>

#include <absl/strings/str_cat.h>
#include <gtest/gtest.h>

#include "maps/prw/snapping/hypotheses/fuzzer.h"
#include "maps/prw/snapping/records/tracker_options.h"
#include "maps/prw/snapping/tracker/map_location_tracker.h"
#include "proto/snapping/snapping_parameters.pb.h"

namespace maps_prw_snapping {
namespace {

TEST(TrackerTuneables, TakeTheirDefaultsOrTheOverrideOfTheirName) {
  const struct {
    const char* name;
    double default_value;
    double override_value;
    double overridden;  // As stored: the times are truncated toward zero.
    double (*read)(const TrackerTuneables&);
  } cases[] = {
      {"go_on_road_likelihood_threshold", 0.37, 0.5, 0.5, [](auto& t) { return t.go_on_road_likelihood_threshold; }},
      {"go_off_road_likelihood_threshold", 0.005, 0.01, 0.01,
       [](auto& t) { return t.go_off_road_likelihood_threshold; }},
      {"on_segment_acceleration_variance", 2.5, 3, 3, [](auto& t) { return t.on_segment_acceleration_variance; }},
      {"off_segment_acceleration_variance", 5, 6, 6, [](auto& t) { return t.off_segment_acceleration_variance; }},
      {"on_segment_speed_variance", 1, 2, 2, [](auto& t) { return t.on_segment_speed_variance; }},
      {"minimum_hypothesis_probability", 8e-18, 1e-17, 1e-17, [](auto& t) { return t.minimum_hypothesis_probability; }},
      {"road_graph_sample_radius_meters", 50, 60, 60, [](auto& t) { return t.road_graph_sample_radius_meters; }},
      {"lack_of_gps_evidence_timeout_ms", 1300, 1299.9, 1299,
       [](auto& t) { return static_cast<double>(t.lack_of_gps_evidence_timeout_ms); }},
      {"max_hypothesis_lag_ms", 50, -49.9, -49, [](auto& t) { return static_cast<double>(t.max_hypothesis_lag_ms); }},
      {"failsafe_travel_distance_meters", 205, 100, 100, [](auto& t) { return t.failsafe_travel_distance_meters; }},
      {"bearing_observation_flat_top_strength", 0.2, 0.25, 0.25,
       [](auto& t) { return static_cast<double>(t.bearing_observation_flat_top_strength); }},
  };
  for (const auto& [name, default_value, override_value, overridden, read] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FLOAT_EQ(read(TrackerTuneables(Fuzzer())), default_value);
    EXPECT_FLOAT_EQ(read(TrackerTuneables(Fuzzer(0, absl::StrCat(name, "=", override_value)))), overridden);
  }
}

TEST(TrackerTuneables, ASeedMovesEachWithinItsOwnSpread) {
  const Fuzzer seeded(12347, "");  // One that moves the two times by whole milliseconds.
  const TrackerTuneables tuneables(seeded);
  // Where the seed puts each tuneable, from -1 at the bottom of its spread to 1 at the top.
  const auto linear = [&](const char* name) { return 2 * seeded.Uniform01(name) - 1; };
  const auto& log_scale = linear;  // As the power of the factor.
  const struct {
    const char* name;
    double value, expected;
  } cases[] = {
      {"go_on_road_likelihood_threshold", tuneables.go_on_road_likelihood_threshold,
       0.37 * std::pow(2, log_scale("go_on_road_likelihood_threshold"))},
      {"go_off_road_likelihood_threshold", tuneables.go_off_road_likelihood_threshold,
       0.005 * std::pow(2, log_scale("go_off_road_likelihood_threshold"))},
      {"on_segment_acceleration_variance", tuneables.on_segment_acceleration_variance,
       2.5 + 0.1 * linear("on_segment_acceleration_variance")},
      {"off_segment_acceleration_variance", tuneables.off_segment_acceleration_variance,
       5 + 0.1 * linear("off_segment_acceleration_variance")},
      {"on_segment_speed_variance", tuneables.on_segment_speed_variance,
       1 + 0.05 * linear("on_segment_speed_variance")},
      {"minimum_hypothesis_probability", tuneables.minimum_hypothesis_probability,
       8e-18 * std::pow(10, log_scale("minimum_hypothesis_probability"))},
      {"road_graph_sample_radius_meters", tuneables.road_graph_sample_radius_meters,
       50 + 5 * linear("road_graph_sample_radius_meters")},
      {"lack_of_gps_evidence_timeout_ms", static_cast<double>(tuneables.lack_of_gps_evidence_timeout_ms),
       std::trunc(1300 + 50 * linear("lack_of_gps_evidence_timeout_ms"))},
      {"max_hypothesis_lag_ms", static_cast<double>(tuneables.max_hypothesis_lag_ms),
       std::trunc(50 + 5 * linear("max_hypothesis_lag_ms"))},
      {"failsafe_travel_distance_meters", tuneables.failsafe_travel_distance_meters,
       205 + 50 * linear("failsafe_travel_distance_meters")},
      {"bearing_observation_flat_top_strength", tuneables.bearing_observation_flat_top_strength,
       0.2 + 0.2 * linear("bearing_observation_flat_top_strength")},
  };
  for (const auto& [name, value, expected] : cases) EXPECT_NEAR(value, expected, 1e-6 * std::abs(expected)) << name;
}

TEST(TrackerTuneables, TheFlatTopOfBearingsReachesTheTrackersOptions) {
  const MapLocationTracker tracker(nullptr, Fuzzer(0, "bearing_observation_flat_top_strength=0.3"),
                                   MapLocationTrackerOptions());
  EXPECT_FLOAT_EQ(tracker.options().bearing_observation_flat_top_strength, 0.3);
}

TEST(TrackerOptions, TheFlavourDecidesWhetherBatchesSpanLonger) {
  for (int flavor = 0; flavor <= 16; ++flavor) {
    SCOPED_TRACE(flavor);
    const bool is_short = flavor == 4 || flavor == 5 || flavor == 9 || flavor == 10 || flavor == 14 || flavor == 16;
    const MapLocationTrackerOptions options(static_cast<BuildFlavor>(flavor));
    EXPECT_EQ(options.use_long_batch_window, !is_short);
    EXPECT_EQ(options.flavor_flag, !is_short);
  }
}

TEST(TrackerOptions, UsePressureObservationsOnlyWhereTheParametersSaySo) {
  prw::SnappingParameters params;
  EXPECT_FALSE(MapLocationTrackerOptions(BuildFlavor(14), nullptr).use_pressure_observations);
  EXPECT_FALSE(MapLocationTrackerOptions(BuildFlavor(14), &params).use_pressure_observations);
  params.set_use_atmospheric_pressure(true);
  EXPECT_TRUE(MapLocationTrackerOptions(BuildFlavor(14), &params).use_pressure_observations);
}

}  // namespace
}  // namespace maps_prw_snapping
