#include "maps/prw/snapping/trace/snapping_tracer.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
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
  tracer.OnRawLocation(at, 4.6f, 10, 90, source, time_ms);
}

LocationIntegratorResult Processed(Point at) {
  LocationIntegratorResult result;
  result.valid = true;
  result.on_road = true;
  result.position = at;
  result.position_standard_deviation = 4.6;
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
  stored.set_distance_variance(4);
  stored.set_speed_variance(2);
  stored.set_distance_speed_covariance(1);
  auto& truncated = *result.state_for_replay->add_on_segment_hypotheses();
  truncated.set_point_x(Offset(3, 4).x);
  truncated.set_point_y(Offset(3, 4).y);
  truncated.set_lower_distance_truncation(2.25);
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
  ASSERT_EQ(events.size(), 7);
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
  EXPECT_FLOAT_EQ(hypothesis.probability(), 0.5f);
  EXPECT_THAT(hypothesis.covariance(), testing::ElementsAre(4, 2, 1));
  EXPECT_EQ(events[5].hypothesis().lower_distance_truncation_e1(), 23);
  // Times count from the stored state's, which is older than the window.
  EXPECT_EQ(events[6].time_delta_ms(), 940);
  const auto positions = SummedPositions(*trace);
  EXPECT_EQ(positions[4], std::make_pair(3, 4));
  EXPECT_EQ(positions[6], std::make_pair(0, 0));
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
    tracer.OnRawLocation(std::nullopt, 2.5f, NAN, -0.5f, "", 45);
    tracer.OnRawLocationTimeout(50);
    tracer.OnObservation(AltitudeObservation(60, 12.39, 2, 0.01));
    tracer.OnObservation(GaussianPositionObservation(70, Offset(0, 20), 3, 0.01));

    const auto trace = tracer.GetWholeBufferAsSnappingTrace();
    ASSERT_TRUE(trace);
    const auto events = Events(*trace);
    ASSERT_EQ(events.size(), 8);
    EXPECT_EQ(SummedPositions(*trace)[7], std::make_pair(0, 20));
    // Times follow the stashed ones, observations at their own.
    EXPECT_EQ(events[6].time_delta_ms(), 10);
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
      EXPECT_FALSE(events[4].raw_location().has_source());
      EXPECT_FALSE(events[4].raw_location().has_speed_mps());
      EXPECT_EQ(events[4].raw_location().accuracy_meters(), 2.5f);
      EXPECT_TRUE(events[5].raw_location().timeout());
      EXPECT_TRUE(events[6].has_altitude_observation());
      EXPECT_TRUE(events[7].has_position_observation());
    } else {
      EXPECT_TRUE(events[0].observation().is_non_position_observation());
      EXPECT_EQ(events[0].observation().beacon_id_low(), 6);
      EXPECT_EQ(events[0].observation().beacon_signal_strength(), -70);
      EXPECT_TRUE(events[1].observation().is_raw_location());
      EXPECT_EQ(events[1].observation().raw_location_source(), "gps");
      EXPECT_EQ(events[1].observation().speed_mps_e1(), 100);
      EXPECT_EQ(events[1].observation().accuracy_meters(), 5);
      EXPECT_EQ(events[1].observation().bearing_degrees(), 90);
      EXPECT_FALSE(events[2].observation().has_raw_location_source());
      EXPECT_EQ(events[3].observation().raw_location_source(), "unknown");
      EXPECT_EQ(events[3].observation().speed_mps_e1(), 13);
      EXPECT_FALSE(events[3].observation().has_accuracy_meters());
      EXPECT_FALSE(events[3].observation().has_bearing_degrees());
      // Halves round away from zero.
      EXPECT_EQ(events[4].observation().accuracy_meters(), 3);
      EXPECT_EQ(events[4].observation().bearing_degrees(), -1);
      EXPECT_FALSE(events[4].observation().has_speed_mps_e1());
      EXPECT_TRUE(events[5].observation().is_raw_location_timeout());
      EXPECT_TRUE(events[6].observation().is_non_position_observation());
      EXPECT_EQ(events[6].observation().altitude_meters_e1(), 123);
      // A position observation marks itself as one.
      EXPECT_FALSE(events[7].observation().is_non_position_observation());
      EXPECT_EQ(events[7].observation().accuracy_meters(), 3);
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
  EXPECT_EQ(first.accuracy_meters(), 5);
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

TEST(SnappingTracer, MarksTheLastResultUpToTheOffPathTimeAndNoneForATimeOfZero) {
  SnappingTracer tracer = Tracer(kOwnMessages, 100, 1);
  tracer.OnProcessedLocation(Processed(kHere), 0);
  tracer.OnProcessedLocation(Processed(kHere), 2'400);
  tracer.OnProcessedLocation(Processed(kHere), 2'500);
  LocationIntegratorResult later = Processed(kHere);
  auto sums = std::make_shared<AcausalSums>();
  later.acausal_sums = sums;
  tracer.OnProcessedLocation(later, 3'000);
  EXPECT_LT(tracer.window_end_ms(), tracer.window_start_ms());

  sums->max_off_path_reroute_time_ms = 2'400;
  tracer.OnProcessedLocation(later, 4'000);
  std::vector<bool> marked;
  for (const auto& stashed : tracer.buffer()) marked.push_back(stashed.triggered_by_acausal_resolution);
  EXPECT_EQ(marked, (std::vector<bool>{false, true, false, false, false}));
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

/// The kinds of the stashed events, by their index in the event variant, with their times.
std::vector<std::pair<size_t, int64_t>> Stashed(const SnappingTracer& tracer) {
  std::vector<std::pair<size_t, int64_t>> kinds;
  for (const auto& stashed : tracer.buffer()) kinds.emplace_back(stashed.event.index(), stashed.time_ms);
  return kinds;
}

TEST(SnappingTracer, StashesATravelModeForegroundOrNavigationStateOnlyWhenItChanges) {
  constexpr size_t kTravelMode = 9, kForeground = 11;
  SnappingTracer tracer = Tracer();
  tracer.OnTravelModeChanged(SnappingTracer::TravelMode{2}, 10);
  tracer.OnTravelModeChanged(SnappingTracer::TravelMode{2}, 20);
  tracer.OnTravelModeChanged(SnappingTracer::TravelMode{0}, 30);
  tracer.OnForegroundnessChanged(true, 40);
  tracer.OnForegroundnessChanged(false, 50);
  tracer.OnForegroundnessChanged(false, 60);
  // Navigating already: neither a change nor cleared routes.
  tracer.OnIsNavigatingChanged(true, 70);
  EXPECT_EQ(Stashed(tracer),
            (std::vector<std::pair<size_t, int64_t>>{{kTravelMode, 10}, {kTravelMode, 30}, {kForeground, 50}}));
}

TEST(SnappingTracer, OpensTheTraceWithTheEvictedStateInAFixedOrder) {
  const auto routes = std::make_shared<RouteList>(
      RouteId{1}, 0, std::map<RouteId, Route>{{RouteId{1}, Route{maps_prw_geometry::Route({kHere, Offset(50, 0)})}}});
  SnappingTracer::CarProjectionState projection;
  projection.set_projection_value(3);
  SnappingTracer tracer = Tracer(kOwnMessages, 2);
  tracer.OnIsNavigatingChanged(false, 5);
  tracer.OnRoutesChanged(routes, 10);
  tracer.OnPrwCarProjectionState(projection, 20);
  tracer.OnTravelModeChanged(SnappingTracer::TravelMode{2}, 30);
  tracer.OnForegroundnessChanged(false, 40);
  tracer.OnPressureBias(-1.25, 0.5, 50);
  Fix(tracer, 60);
  Fix(tracer, 70);

  const auto trace = tracer.GetWholeBufferAsSnappingTrace();
  ASSERT_TRUE(trace);
  std::vector<SnappingTraceEvent::EventDetailsCase> details;
  for (const auto& event : trace->events()) details.push_back(event.event_details_case());
  EXPECT_EQ(details, (std::vector<SnappingTraceEvent::EventDetailsCase>{
                         SnappingTraceEvent::kIsForeground, SnappingTraceEvent::kIsNavigating,
                         SnappingTraceEvent::kTravelMode, SnappingTraceEvent::kCarProjectionUpdate,
                         SnappingTraceEvent::kRouteFragments, SnappingTraceEvent::kPressureBias,
                         SnappingTraceEvent::kRawLocation, SnappingTraceEvent::kRawLocation}));
  // -12.5 tenths round away from zero.
  EXPECT_EQ(trace->events(5).pressure_bias().bias_e1(), -13);

  // Stopping navigation clears the routes of the baseline too.
  tracer.OnIsNavigatingChanged(false, 80);
  Fix(tracer, 90);
  Fix(tracer, 100);
  ASSERT_EQ(tracer.baseline().routes, nullptr);
  const auto cleared = tracer.GetWholeBufferAsSnappingTrace();
  ASSERT_TRUE(cleared);
  for (const auto& event : cleared->events()) EXPECT_FALSE(event.has_route_fragments());
}

TEST(SnappingTracer, ATimeOutOpensTheSpontaneousWindowAsAFixDoes) {
  for (const bool format : {kOwnMessages, kCombined}) {
    SCOPED_TRACE(format);
    SnappingTracer tracer = Tracer(format, 100, 1);
    tracer.OnRawLocationTimeout(40'000);
    EXPECT_TRUE(tracer.buffer()[0].opened_spontaneously);
    EXPECT_EQ(tracer.window_start_ms(), 15'000);
    Fix(tracer, 41'000);
    const auto trace = tracer.Flush();
    ASSERT_TRUE(trace);
    const auto& timeout = trace->events(0);
    if (format == kOwnMessages) {
      EXPECT_TRUE(timeout.raw_location().timeout() && timeout.raw_location().opened_spontaneously());
      EXPECT_TRUE(trace->events(1).raw_location().opened_spontaneously());
    } else {
      EXPECT_TRUE(timeout.observation().is_raw_location_timeout() && timeout.observation().opened_spontaneously());
      EXPECT_TRUE(trace->events(1).observation().opened_spontaneously());
    }
  }
}

TEST(SnappingTracer, AResultOpensAWindowForEachAnomalyAndBringsItsStateAndPressureBias) {
  SnappingTracer tracer = Tracer(kOwnMessages, 100, 1);
  LocationIntegratorResult result = Processed(kHere);
  result.transition_without_path = true;
  result.transition_reversed = true;
  result.regenerated_while_on_road = true;
  result.state_for_replay.emplace();
  result.pressure_bias = 2.04;
  result.pressure_bias_standard_deviation = 0.3;
  tracer.OnProcessedLocation(result, 1'000);
  result.pressure_bias_standard_deviation = 0;
  result.pressure_bias = 5;
  tracer.OnProcessedLocation(result, 2'000);

  constexpr size_t kProcessed = 4, kState = 5, kPressure = 6;
  EXPECT_EQ(Stashed(tracer),
            (std::vector<std::pair<size_t, int64_t>>{
                {kProcessed, 1'000}, {kState, 1'000}, {kPressure, 1'000}, {kProcessed, 2'000}, {kState, 2'000}}));
  const auto& first = tracer.buffer()[0];
  EXPECT_TRUE(first.triggered_by_jumped_disconnected_segments && first.triggered_by_jumped_backwards_and_spun &&
              first.triggered_by_failsafes_generated);

  // The stored states add nothing of their own.
  const auto trace = tracer.GetWholeBufferAsSnappingTrace();
  ASSERT_TRUE(trace);
  ASSERT_EQ(trace->events_size(), 3);
  const auto& processed = trace->events(0).processed();
  EXPECT_TRUE(processed.jumped_disconnected_segments() && processed.jumped_disconnected_segments_window());
  EXPECT_TRUE(processed.jumped_backwards_and_spun() && processed.jumped_backwards_and_spun_window());
  EXPECT_TRUE(processed.failsafes_generated() && processed.failsafes_generated_window());
  EXPECT_EQ(trace->events(1).pressure_bias().bias_e1(), 20);
  EXPECT_EQ(trace->events(1).pressure_bias().deviation_e1(), 3);
  EXPECT_TRUE(trace->events(2).has_processed());
}

TEST(SnappingTracer, CountsAResultInATunnelWhenTunnelHypothesesCarryMoreThanThreeQuarters) {
  struct Case {
    std::vector<std::pair<float, bool>> ball;  // Probability, in a tunnel.
    bool in_tunnel;
  };
  for (const auto& [ball, in_tunnel] : std::vector<Case>{
           {{{0.8f, true}}, true},
           {{{0.5f, true}, {0.25f, true}, {0.25f, false}}, false},
           {{{0.7f, true}, {0.3f, false}}, false},
           {{{0.5f, true}, {0.3f, true}}, true},
       }) {
    SnappingTracer tracer = Tracer();
    LocationIntegratorResult result = Processed(kHere);
    for (const auto& [probability, tunnel] : ball) {
      auto& entry = result.probability_ball.hypotheses_and_segments.emplace_back();
      entry.hypothesis.set_probability(probability);
      entry.hypothesis.set_in_tunnel(tunnel);
    }
    tracer.OnProcessedLocation(result, 10);
    EXPECT_EQ(std::get<SnappingTracer::ProcessedLocationEvent>(tracer.buffer()[0].event).in_tunnel, in_tunnel)
        << ball.size() << " hypotheses, the first " << ball[0].first;
  }
}

TEST(SnappingTracer, WritesTheDataVersionFromZeroAndNeverMinusOne) {
  SnappingTracer tracer = Tracer();
  LocationIntegratorResult result = Processed(kHere);
  for (const int version : {0, -1, 3, -1, 3}) {
    result.snaptile_version = version;
    tracer.OnProcessedLocation(result, 10);
  }
  const auto trace = tracer.GetWholeBufferAsSnappingTrace();
  ASSERT_TRUE(trace);
  std::vector<std::optional<int>> written;
  for (const auto& event : trace->events()) {
    written.push_back(event.processed().has_road_snapping_data_version()
                          ? std::optional<int>(event.processed().road_snapping_data_version())
                          : std::nullopt);
  }
  EXPECT_EQ(written, (std::vector<std::optional<int>>{std::nullopt, std::nullopt, 3, std::nullopt, std::nullopt}));
}

TEST(SnappingTracer, ClipsRoutesToTheBoxAroundEveryLocatedEventInOrderOfId) {
  // The second fix is 500 m east of the first; one route passes only near it, one passes near neither, and the last
  // starts where the one before it ends.
  const Route near_second{
      maps_prw_geometry::Route({Offset(500, -300), Offset(500, 20), Offset(500.3, 20.2), Offset(500, 50)})};
  const Route far{maps_prw_geometry::Route({Offset(-900, 900), Offset(900, 900)})};
  const Route onwards{maps_prw_geometry::Route({Offset(500, 50), Offset(450, 50)})};
  const auto routes = std::make_shared<RouteList>(
      RouteId{8}, 0, std::map<RouteId, Route>{{RouteId{3}, far}, {RouteId{8}, near_second}, {RouteId{12}, onwards}});
  SnappingTracer tracer = Tracer();
  Fix(tracer, 10);
  tracer.OnRoutesChanged(routes, 20);
  tracer.OnIsNavigatingChanged(false, 30);
  Fix(tracer, 40, Offset(500, 0));

  const auto trace = tracer.GetWholeBufferAsSnappingTrace();
  ASSERT_TRUE(trace);
  ASSERT_EQ(trace->events_size(), 5);
  const auto& fragments = trace->events(1).route_fragments();
  ASSERT_TRUE(fragments.has_selected_route_index());
  EXPECT_EQ(fragments.selected_route_index(), 1);
  EXPECT_THAT(fragments.route_start_indices(), testing::ElementsAre(0, 0, 3));
  EXPECT_THAT(fragments.fragment_start_indices(), testing::ElementsAre(0, 3));
  // Points in the same whole metre are written once, except where a fragment starts.
  EXPECT_THAT(fragments.dx_meters(), testing::ElementsAre(500, 0, 0, 0, -50));
  EXPECT_THAT(fragments.dy_meters(), testing::ElementsAre(-100, 120, 30, 0, 0));
  // Cleared routes are written as none.
  EXPECT_TRUE(trace->events(2).has_route_fragments());
  EXPECT_EQ(trace->events(2).route_fragments().ByteSizeLong(), 0u);
}

TEST(SnappingTracer, NamesTheOriginInTenMillionthsOfADegreeRoundedToTheNearest) {
  for (int i = 0; i < 8; ++i) {
    const Point at = Offset(0.37 * i, 0.61 * i);
    SnappingTracer tracer = Tracer();
    Fix(tracer, 10, at);
    const auto latlng = tracer.GetWholeBufferAsSnappingTrace()->logged_context().results(0).descriptor().latlng();
    const auto degrees = maps_prw_geometry::LatLngFromWorldUnits(at);
    EXPECT_EQ(latlng.latitude_e7(), std::lround(degrees.lat * 1e7));
    EXPECT_EQ(latlng.longitude_e7(), std::lround(degrees.lng * 1e7));
  }
}

}  // namespace
}  // namespace maps_prw_snapping
