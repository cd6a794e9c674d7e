#include "maps/prw/snapping/trace/snapping_tracer.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/integrators/integrator_result.h"
#include "maps/prw/snapping/routes/route_list.h"

namespace maps_prw_snapping {
namespace {

using logs_prw::SnappingTrace;
using logs_prw::SnappingTraceEvent;
using Point = SnappingTracer::Point;

constexpr bool kOwnMessages = false;
constexpr bool kCombined = true;

const Point kHere = maps_prw_geometry::WorldUnitPointFromLatLng(52.52, 13.40);
const double kWupm = maps_prw_geometry::WorldUnitsPerMeterAtY(kHere.y);

/// `east` and `north` metres from `kHere`.
Point Offset(double east, double north) {
  return {kHere.x + static_cast<int>(std::lround(east * kWupm)),
          kHere.y + static_cast<int>(std::lround(north * kWupm))};
}

/// A tracer whose draws always open the window, or never.
SnappingTracer Tracer(bool format = kOwnMessages, int32_t capacity = 100, float probability = 0) {
  return SnappingTracer(capacity, probability, probability, format, 7);
}

void Fix(SnappingTracer& tracer, int64_t time_ms, Point at = kHere, const std::string& source = "gps") {
  tracer.OnRawLocation(at, 5, 10, 90, source, time_ms);
}

LocationIntegratorResult Processed(Point at) {
  LocationIntegratorResult result;
  result.valid = true;
  result.on_road = true;
  result.position = at;
  result.position_standard_deviation = 4.4;
  result.speed = 12.34;
  result.bearing = 271.5;
  result.snaptile_version = 7;
  return result;
}

std::vector<SnappingTraceEvent> Events(const SnappingTrace& trace) {
  return {trace.events().begin(), trace.events().end()};
}

/// The position each event reaches by the sum of the deltas so far, in metres from the origin.
std::vector<std::pair<int, int>> SummedPositions(const SnappingTrace& trace) {
  std::vector<std::pair<int, int>> positions;
  int x = 0, y = 0;
  for (const auto& event : trace.events()) {
    x += event.dx_meters();
    y += event.dy_meters();
    positions.emplace_back(x, y);
  }
  return positions;
}

TEST(SnappingTracer, StartsWithAnEmptyWindowAndTheDeviceForegroundAndNavigating) {
  const SnappingTracer tracer = Tracer();
  EXPECT_LT(tracer.window_end_ms(), tracer.window_start_ms());
  EXPECT_TRUE(tracer.buffer().empty());
  EXPECT_TRUE(tracer.baseline().is_foreground);
  EXPECT_TRUE(tracer.baseline().is_navigating);
  EXPECT_EQ(tracer.baseline().travel_mode, 0);
}

TEST(SnappingTracer, FlushesTheSpontaneousWindowOnceItLiesInThePast) {
  SnappingTracer tracer = Tracer(kOwnMessages, 100, 1);
  const Point second = Offset(80.4, -30.6);
  Fix(tracer, 100'000);
  EXPECT_EQ(tracer.window_start_ms(), 75'000);
  EXPECT_EQ(tracer.window_end_ms(), 115'000);
  Fix(tracer, 110'000, second);
  EXPECT_EQ(tracer.window_end_ms(), 125'000);

  EXPECT_FALSE(tracer.MaybeFlush(125'000));
  EXPECT_EQ(tracer.window_end_ms(), 125'000);
  const auto trace = tracer.MaybeFlush(125'001);
  ASSERT_TRUE(trace);
  EXPECT_LT(tracer.window_end_ms(), tracer.window_start_ms());
  EXPECT_FALSE(tracer.MaybeFlush(200'000));

  ASSERT_EQ(trace->logged_context().results_size(), 1);
  const auto& descriptor = trace->logged_context().results(0).descriptor();
  EXPECT_EQ(descriptor.role(), 1);
  EXPECT_EQ(descriptor.producer(), 12);
  const Point origin = maps_prw_geometry::WorldUnitPointFromLatLng(descriptor.latlng().latitude_e7() / 1e7,
                                                                   descriptor.latlng().longitude_e7() / 1e7);
  EXPECT_LT(maps_prw_geometry::DistanceBetween(origin, kHere) / kWupm, 0.1);

  const auto events = Events(*trace);
  ASSERT_EQ(events.size(), 2);
  EXPECT_FALSE(events[0].has_time_delta_ms());
  EXPECT_EQ(events[1].time_delta_ms(), 10'000);
  EXPECT_TRUE(events[0].raw_location().opened_spontaneously());
  EXPECT_EQ(events[0].raw_location().source(), "gps");
  EXPECT_FALSE(events[1].raw_location().has_source());
  const auto positions = SummedPositions(*trace);
  EXPECT_EQ(positions[0], std::make_pair(0, 0));
  // Each fix lies within a metre of where the deltas lead from the recorded origin.
  for (const auto& [at, fix] : {std::pair(positions[0], kHere), std::pair(positions[1], second)}) {
    const Point reached{origin.x + static_cast<int>(std::lround(at.first * kWupm)),
                        origin.y + static_cast<int>(std::lround(at.second * kWupm))};
    EXPECT_LE(maps_prw_geometry::DistanceBetween(reached, fix) / kWupm, 1.0);
  }
}

TEST(SnappingTracer, GivesNoTraceWithoutALocatedEventOrForAnInvertedInterval) {
  SnappingTracer tracer = Tracer();
  tracer.OnRoutesChanged(std::make_shared<RouteList>(), 10);
  tracer.OnTravelModeChanged(SnappingTracer::TravelMode{2}, 20);
  for (int i = 0; i < 10; ++i) tracer.OnBleBeaconObservation(1, -60, -70, 30);
  ASSERT_EQ(tracer.buffer().size(), 3);
  EXPECT_FALSE(tracer.GetWholeBufferAsSnappingTrace());
  Fix(tracer, 40);
  EXPECT_FALSE(tracer.GetSnappingTrace(10, 5));
  EXPECT_FALSE(tracer.GetSnappingTrace(0, 30));
  EXPECT_TRUE(tracer.GetSnappingTrace(0, 40));
  EXPECT_FALSE(tracer.Flush());
}

TEST(SnappingTracer, FoldsEvictedEventsIntoTheBaselineThatOpensTheTrace) {
  // Out and back through the 100 m box around the fix, 50 m apart: two passes.
  const Route route{maps_prw_geometry::Route({Offset(-300, 0), Offset(300, 0), Offset(300, 50), Offset(-300, 50)})};
  auto routes =
      std::make_shared<RouteList>(RouteId{4}, 0, std::map<RouteId, Route>{{RouteId{9}, route}, {RouteId{4}, route}});

  SnappingTracer tracer = Tracer(kOwnMessages, 3);
  tracer.OnRoutesChanged(routes, 100);
  tracer.OnForegroundnessChanged(false, 90);
  Fix(tracer, 200);
  Fix(tracer, 300);
  std::vector<int64_t> times;
  for (const auto& stashed : tracer.buffer()) times.push_back(stashed.time_ms);
  EXPECT_EQ(times, (std::vector<int64_t>{100, 200, 300}));
  EXPECT_EQ(tracer.baseline().routes, routes);

  const auto trace = tracer.GetWholeBufferAsSnappingTrace();
  ASSERT_TRUE(trace);
  const auto events = Events(*trace);
  ASSERT_EQ(events.size(), 4);
  ASSERT_TRUE(events[0].has_route_fragments());
  EXPECT_FALSE(events[0].has_time_delta_ms());
  const auto& fragments = events[0].route_fragments();
  EXPECT_EQ(fragments.selected_route_index(), 0);
  EXPECT_EQ(std::vector<int>(fragments.route_start_indices().begin(), fragments.route_start_indices().end()),
            (std::vector<int>{0, 4}));
  EXPECT_EQ(std::vector<int>(fragments.fragment_start_indices().begin(), fragments.fragment_start_indices().end()),
            (std::vector<int>{0, 2, 4, 6}));
  // The first pass, clipped at the box's border, then the way back 50 m further north.
  EXPECT_EQ(std::vector<int>(fragments.dx_meters().begin(), fragments.dx_meters().begin() + 4),
            (std::vector<int>{-100, 200, 0, -200}));
  EXPECT_EQ(std::vector<int>(fragments.dy_meters().begin(), fragments.dy_meters().begin() + 4),
            (std::vector<int>{0, 0, 50, 0}));
  EXPECT_EQ(events[1].is_foreground(), false);
  EXPECT_TRUE(events[2].has_raw_location());
}

TEST(SnappingTracer, WritesTheStateInForceBeforeTheInterval) {
  SnappingTracer tracer = Tracer();
  SnappingTracer::CarProjectionState projection;
  projection.set_projection_value(3);
  tracer.OnPrwCarProjectionState(projection, 10);
  tracer.OnIsNavigatingChanged(false, 20);
  tracer.OnIsNavigatingChanged(false, 30);
  tracer.OnTravelModeChanged(SnappingTracer::TravelMode{2}, 40);
  tracer.OnPressureBias(1.5, 0.5, 50);
  LocationIntegratorResult result = Processed(Offset(10, 10));
  auto& stored = *result.state_for_replay.emplace().add_on_segment_hypotheses();
  stored.set_point_x(Offset(3, 4).x);
  stored.set_point_y(Offset(3, 4).y);
  stored.set_distance_along_segment(12.34);
  stored.set_density_scale(0.5);
  stored.set_speed(9.96);
  stored.set_bearing(45.5);
  stored.set_upper_distance_truncation(50);
  tracer.OnProcessedLocation(result, 60);
  Fix(tracer, 1000);

  // Two null route events, one navigation change.
  int routes_events = 0, navigation_events = 0;
  for (const auto& stashed : tracer.buffer()) {
    routes_events += std::holds_alternative<SnappingTracer::RoutesEvent>(stashed.event);
    navigation_events += std::holds_alternative<SnappingTracer::IsNavigatingUpdateEvent>(stashed.event);
  }
  EXPECT_EQ(routes_events, 2);
  EXPECT_EQ(navigation_events, 1);

  const auto trace = tracer.GetSnappingTrace(1000, 1000);
  ASSERT_TRUE(trace);
  const auto events = Events(*trace);
  // The routes were last cleared, so none are written.
  ASSERT_EQ(events.size(), 6);
  EXPECT_TRUE(events[0].has_is_navigating() && !events[0].is_navigating());
  EXPECT_EQ(events[1].travel_mode(), 2);
  EXPECT_EQ(events[2].car_projection_update().projection_value(), 3);
  EXPECT_EQ(events[3].pressure_bias().bias_e1(), 15);
  EXPECT_EQ(events[3].pressure_bias().deviation_e1(), 5);
  const auto& hypothesis = events[4].hypothesis();
  EXPECT_EQ(hypothesis.distance_along_meters_e1(), 123);
  EXPECT_EQ(hypothesis.speed_mps_e1(), 100);
  EXPECT_EQ(hypothesis.bearing_degrees(), 46);
  EXPECT_EQ(hypothesis.upper_distance_truncation_e1(), 500);
  EXPECT_FALSE(hypothesis.has_lower_distance_truncation_e1());
  EXPECT_EQ(hypothesis.covariance_size(), 3);
  // Times count from the stored state's, which is older than the window.
  EXPECT_EQ(events[5].time_delta_ms(), 940);
  const auto positions = SummedPositions(*trace);
  EXPECT_EQ(positions[4], std::make_pair(3, 4));
  EXPECT_EQ(positions[5], std::make_pair(0, 0));
}

TEST(SnappingTracer, ThinsBeaconsAndPressureBiases) {
  SnappingTracer tracer = Tracer();
  for (int i = 1; i <= 11; ++i) tracer.OnBleBeaconObservation(absl::MakeUint128(1, i), -60, -70, i);
  ASSERT_EQ(tracer.buffer().size(), 1);
  EXPECT_EQ(tracer.buffer()[0].time_ms, 10);
  EXPECT_EQ(std::get<SnappingTracer::BleBeaconObservationEvent>(tracer.buffer()[0].event).id, absl::MakeUint128(1, 10));

  tracer.OnPressureBias(1.234, 0.04, 20);
  ASSERT_EQ(tracer.buffer().size(), 2);
  const auto bias = std::get<SnappingTracer::PressureBiasEvent>(tracer.buffer()[1].event).bias;
  EXPECT_EQ(bias, (SnappingTracer::PressureBias{12, 1}));
  tracer.OnPressureBias(1.21, 0.06, 30);
  EXPECT_EQ(tracer.buffer().size(), 2);
}

TEST(SnappingTracer, WritesRawLocationsObservationsAndBeaconsInEitherForm) {
  for (const bool format : {kOwnMessages, kCombined}) {
    SCOPED_TRACE(format);
    SnappingTracer tracer = Tracer(format);
    for (int i = 0; i < 10; ++i) tracer.OnBleBeaconObservation(absl::MakeUint128(5, 6), -60, -70, 10);
    Fix(tracer, 20, kHere, "gps");
    Fix(tracer, 30, kHere, "gps");
    tracer.OnRawLocation(std::nullopt, NAN, 1.26f, INFINITY, "", 40);
    tracer.OnRawLocationTimeout(50);
    tracer.OnObservation(AltitudeObservation(60, 12.39, 2, 0.01));
    tracer.OnObservation(GaussianPositionObservation(70, Offset(0, 20), 3, 0.01));

    const auto trace = tracer.GetWholeBufferAsSnappingTrace();
    ASSERT_TRUE(trace);
    const auto events = Events(*trace);
    ASSERT_EQ(events.size(), 7);
    EXPECT_EQ(SummedPositions(*trace)[6], std::make_pair(0, 20));
    if (format == kOwnMessages) {
      EXPECT_EQ(events[0].beacon_observation().beacon_id_high(), 5);
      EXPECT_EQ(events[0].beacon_observation().reference_signal_strength(), -60);
      EXPECT_EQ(events[1].raw_location().source(), "gps");
      EXPECT_EQ(events[1].raw_location().bearing_degrees(), 90);
      EXPECT_FALSE(events[2].raw_location().has_source());
      EXPECT_EQ(events[3].raw_location().source(), "unknown");
      EXPECT_FALSE(events[3].raw_location().has_accuracy_meters());
      EXPECT_FALSE(events[3].raw_location().has_bearing_degrees());
      EXPECT_FLOAT_EQ(events[3].raw_location().speed_mps(), 1.26f);
      EXPECT_TRUE(events[4].raw_location().timeout());
      EXPECT_TRUE(events[5].has_altitude_observation());
      EXPECT_TRUE(events[6].has_position_observation());
    } else {
      EXPECT_TRUE(events[0].observation().is_non_position_observation());
      EXPECT_EQ(events[0].observation().beacon_id_low(), 6);
      EXPECT_EQ(events[0].observation().beacon_signal_strength(), -70);
      EXPECT_TRUE(events[1].observation().is_raw_location());
      EXPECT_EQ(events[1].observation().raw_location_source(), "gps");
      EXPECT_EQ(events[1].observation().speed_mps_e1(), 100);
      EXPECT_FALSE(events[2].observation().has_raw_location_source());
      EXPECT_EQ(events[3].observation().raw_location_source(), "unknown");
      EXPECT_EQ(events[3].observation().speed_mps_e1(), 13);
      EXPECT_FALSE(events[3].observation().has_accuracy_meters());
      EXPECT_TRUE(events[4].observation().is_raw_location_timeout());
      EXPECT_EQ(events[5].observation().altitude_meters_e1(), 123);
      // A position observation marks itself as one.
      EXPECT_FALSE(events[6].observation().is_non_position_observation());
      EXPECT_EQ(events[6].observation().accuracy_meters(), 3);
    }
  }
}

TEST(SnappingTracer, WritesProcessedResultsOnceForEachChange) {
  SnappingTracer tracer = Tracer(kOwnMessages, 100, 1);
  LocationIntegratorResult result = Processed(kHere);
  tracer.OnProcessedLocation(result, 10);
  result.bearing = -1;
  result.transition_without_path = true;
  result.regenerated_while_on_road = true;
  tracer.OnProcessedLocation(result, 20);
  result = Processed(Offset(1.4, 0.4));
  result.on_road = false;
  result.snaptile_version = 8;
  result.probability_ball.hypotheses_and_segments.resize(2);
  result.probability_ball.hypotheses_and_segments[0].hypothesis.set_probability(0.8f);
  result.probability_ball.hypotheses_and_segments[0].hypothesis.set_in_tunnel(true);
  tracer.OnProcessedLocation(result, 30);
  result.on_road = true;
  tracer.OnProcessedLocation(result, 40);
  result.valid = false;
  tracer.OnProcessedLocation(result, 50);

  const auto trace = tracer.GetWholeBufferAsSnappingTrace();
  ASSERT_TRUE(trace);
  const auto events = Events(*trace);
  ASSERT_EQ(events.size(), 4);
  const auto& first = events[0].processed();
  EXPECT_EQ(first.accuracy_meters(), 4);
  EXPECT_EQ(first.speed_mps_e1(), 123);
  EXPECT_EQ(first.bearing_degrees(), 272);
  EXPECT_EQ(first.road_snapping_data_version(), 7);
  EXPECT_FALSE(first.has_on_road());
  EXPECT_FALSE(first.has_in_tunnel());
  const auto& second = events[1].processed();
  EXPECT_FALSE(second.has_bearing_degrees());
  EXPECT_FALSE(second.has_road_snapping_data_version());
  EXPECT_TRUE(second.jumped_disconnected_segments() && second.jumped_disconnected_segments_window());
  EXPECT_TRUE(second.failsafes_generated() && second.failsafes_generated_window());
  EXPECT_FALSE(second.has_jumped_backwards_and_spun());
  // Off the road nothing is in a tunnel; back on it, 0.8 of the ball is.
  EXPECT_EQ(events[2].processed().road_snapping_data_version(), 8);
  EXPECT_TRUE(events[2].processed().has_on_road() && !events[2].processed().on_road());
  EXPECT_FALSE(events[2].processed().has_in_tunnel());
  EXPECT_TRUE(events[3].processed().on_road());
  EXPECT_TRUE(events[3].processed().in_tunnel());
  // 1.4 m east rounds to 1; 0.4 m north rounds to the same 0 and is not written.
  EXPECT_EQ(events[2].dx_meters(), 1);
  EXPECT_FALSE(events[2].has_dy_meters());
  EXPECT_FALSE(events[3].has_dx_meters());
  EXPECT_EQ(tracer.window_end_ms(), 20 + SnappingTracer::kWindowAfterMs);
}

TEST(SnappingTracer, OpensAWindowAroundALocationLaterFoundOffTheDrivenPath) {
  SnappingTracer tracer = Tracer(kOwnMessages, 100, 1);
  tracer.OnProcessedLocation(Processed(kHere), 1'000);
  tracer.OnProcessedLocation(Processed(kHere), 2'000);
  tracer.OnRerouteRequested(false, 2'500);
  tracer.OnRerouteRequested(true, 2'600);
  LocationIntegratorResult later = Processed(kHere);
  auto sums = std::make_shared<AcausalSums>();
  sums->max_off_path_reroute_time_ms = 2'400;
  later.acausal_sums = sums;
  tracer.OnProcessedLocation(later, 90'000);

  EXPECT_FALSE(tracer.buffer()[0].triggered_by_acausal_resolution);
  EXPECT_TRUE(tracer.buffer()[1].triggered_by_acausal_resolution);
  EXPECT_TRUE(tracer.buffer()[2].triggered_by_reroute);
  EXPECT_EQ(tracer.buffer().size(), 4);
  EXPECT_EQ(tracer.window_start_ms(), 2'400 - SnappingTracer::kWindowBeforeMs);
  const auto trace = tracer.Flush();
  ASSERT_TRUE(trace);
  EXPECT_TRUE(trace->events(1).processed().acausal_window());
  EXPECT_TRUE(trace->events(2).reroute_request().triggered_window());
}

TEST(SnappingTracer, KeepsGuidanceAlertTimesBeyondThirtyTwoBits) {
  constexpr int64_t kLate = int64_t{1} << 40;
  SnappingTracer tracer = Tracer();
  SnappingTracer::GuidanceExtras extras;
  extras.set_alert_text("Turn left");
  tracer.OnGuidanceAlertQueued(extras, Offset(0, 7), kLate);
  SnappingTracer::GuidanceAlertStarted started;
  started.set_alert_value(2);
  tracer.OnGuidanceAlertStarted(started, kLate + 1);
  tracer.OnGuidanceAlertEnded(SnappingTraceEvent::ALERT_ENDED_3, kLate + 2);
  Fix(tracer, kLate + 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tracer.buffer()[i].time_ms, kLate + i);

  const auto trace = tracer.GetSnappingTrace(kLate, kLate + 3);
  ASSERT_TRUE(trace);
  const auto events = Events(*trace);
  ASSERT_EQ(events.size(), 4);
  EXPECT_EQ(events[0].guidance_queued().alert_text(), "Turn left");
  EXPECT_EQ(events[1].guidance_started().alert_value(), 2);
  EXPECT_EQ(events[2].guidance_ended(), SnappingTraceEvent::ALERT_ENDED_3);
  EXPECT_EQ(events[3].time_delta_ms(), 1);
  // The origin is the fix; the queued alert lies 7 m north of it.
  EXPECT_EQ(SummedPositions(*trace)[0], std::make_pair(0, 7));
  EXPECT_EQ(SummedPositions(*trace)[3], std::make_pair(0, 0));
}

}  // namespace
}  // namespace maps_prw_snapping
