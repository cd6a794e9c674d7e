#include "maps/prw/snapping/tracker/mode_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "../hypotheses/sketched_roads.h"
#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"

namespace maps_prw_snapping {
namespace {

double Meters(MapSegment::Point a, MapSegment::Point b) {
  return maps_prw_geometry::DistanceBetweenInMercatorMeters(a, b);
}

TEST(ModeSearch, ScoresTheLastStepOnlyWhenDanglingHypothesesAreAdmitted) {
  const SketchedRoad road(At(0, 0), At(200, 0));
  Plain heavy = PlainOn(road, {50, 10}, {25, 1}), light = PlainOn(road, {50.1, 10}, {25, 1});
  light.ScaleProbabilityDensity(0.5);
  const std::vector<OnSegmentHypothesis*> span = {&heavy, &light};

  // Both searches stop after one step of less than 0.1 m; only the second looks at where that step led.
  MapTrackingResult result;
  const SpanPeak strict = FindMostLikelyPointInSpan(span, false, false, &result);
  EXPECT_EQ(result.distance_along_segment, 50);
  const double at_start = heavy.GetDensityAtPoint({50, 10}) + light.GetDensityAtPoint({50, 10});
  EXPECT_DOUBLE_EQ(*strict.density, at_start);
  EXPECT_NEAR(strict.probability, heavy.GetHypothesisProbability() + light.GetHypothesisProbability(), 1e-12);

  const SpanPeak relaxed = FindMostLikelyPointInSpan(span, false, true, &result);
  EXPECT_NEAR(result.distance_along_segment, 50.033, 0.005);
  EXPECT_DOUBLE_EQ(*relaxed.density, at_start);
  EXPECT_TRUE(result.valid && result.on_road);
  EXPECT_EQ(result.segment, road.ref());
  EXPECT_NEAR(result.bearing, 90, 1e-9);
}

TEST(ModeSearch, ALoneHypothesisAnswersItsOwnModeUnlessItDanglesUnadmitted) {
  const SketchedRoad road(At(0, 0), At(200, 0));
  for (const bool lane_level : {false, true}) {
    Plain plain = PlainOn(road, {210, 10}, {4, 1});
    LaneAware lane_aware = LaneAwareOn(road, {210, 10, 0, 0}, {4, 1, 1, 0.1});
    OnSegmentHypothesis* alone = lane_level ? static_cast<OnSegmentHypothesis*>(&lane_aware) : &plain;
    const std::vector<OnSegmentHypothesis*> span = {alone};
    MapTrackingResult result;
    const SpanPeak admitted = FindMostLikelyPointInSpan(span, lane_level, true, &result);
    EXPECT_EQ(result.distance_along_segment, road.GetLengthMeters());
    ASSERT_TRUE(admitted.density);
    EXPECT_GT(*admitted.density, 0);
    EXPECT_EQ(admitted.probability, alone->GetHypothesisProbability());
    EXPECT_EQ(lane_level, result.centerline_position.has_value());

    // The stricter first search neither starts from a dangling hypothesis nor counts it, even alone on its segment.
    const SpanPeak left_out = FindMostLikelyPointInSpan(span, lane_level, false, &result);
    EXPECT_FALSE(left_out.density);
    EXPECT_EQ(left_out.probability, 0);
    EXPECT_FALSE(result.valid);
  }

  // A plain answer written over a lane-level one leaves nothing of it across the road.
  Plain plain = PlainOn(road, {50, 10}, {4, 1});
  LaneAware lane_aware = LaneAwareOn(road, {50, 10, 1, 0}, {4, 1, 1, 0.1});
  MapTrackingResult result;
  FindMostLikelyPointInSpan(std::vector<OnSegmentHypothesis*>{&lane_aware}, true, true, &result);
  ASSERT_TRUE(result.centerline_position);
  FindMostLikelyPointInSpan(std::vector<OnSegmentHypothesis*>{&plain}, false, true, &result);
  EXPECT_FALSE(result.centerline_position);
  EXPECT_TRUE(std::isnan(result.distance_across_segment));
  EXPECT_TRUE(std::isnan(result.speed_across_segment));
}

TEST(ModeSearch, ASpanWithNothingToSearchClearsTheAnswer) {
  const SketchedRoad road(At(0, 0), At(200, 0));
  Plain beyond = PlainOn(road, {210, 10}, {4, 1}), before = PlainOn(road, {-8, 10}, {4, 1});
  Plain inside = PlainOn(road, {50, 10}, {4, 1});
  Plain just_beyond = PlainOn(road, {203, 10}, {4, 1});  // Within the 5 m that a hypothesis may overshoot.
  const std::vector<OnSegmentHypothesis*> dangling = {&beyond, &before}, alone = {&inside};
  const struct {
    std::vector<OnSegmentHypothesis*> span;
    bool include_dangling;
    bool found;
  } kCases[] = {
      {{}, true, false},
      {dangling, false, false},
      {dangling, true, true},
      {{&beyond, &inside}, false, true},
      {{&just_beyond}, false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.span.size() << " hypotheses, dangling " << c.include_dangling);
    MapTrackingResult result;
    ASSERT_TRUE(FindMostLikelyPointInSpan(alone, false, false, &result).density);
    ASSERT_TRUE(result.valid);
    const SpanPeak peak = FindMostLikelyPointInSpan(c.span, false, c.include_dangling, &result);
    EXPECT_EQ(peak.density.has_value(), c.found);
    EXPECT_EQ(result.valid, c.found);
    EXPECT_EQ(result.on_road, c.found);
    EXPECT_EQ(result.segment.IsNull(), !c.found);
    if (!c.found) {
      EXPECT_TRUE(std::isnan(result.distance_along_segment));
    }
  }
}

// Of two peaks equally high, the one climbed from the earlier hypothesis wins.
TEST(ModeSearch, ClimbsFromEveryHypothesisAndKeepsTheHighestPeak) {
  for (const auto& [first_scale, found] : {std::pair(0.5, 150.0), std::pair(1.0, 30.0)}) {
    SCOPED_TRACE(first_scale);
    const SketchedRoad road(At(0, 0), At(200, 0));
    Plain first = PlainOn(road, {30, 10}, {4, 1}), second = PlainOn(road, {150, 10}, {4, 1});
    first.ScaleProbabilityDensity(first_scale);
    const std::vector<OnSegmentHypothesis*> span = {&first, &second};
    MapTrackingResult result;
    const SpanPeak peak = FindMostLikelyPointInSpan(span, false, false, &result);
    EXPECT_NEAR(result.distance_along_segment, found, 0.1);
    EXPECT_NEAR(*peak.density, second.GetDensityAtPoint({150, 10}), 1e-3 * *peak.density);
  }
}

TEST(ModeSearch, StartsFromTheModeOfTheTruncatedDistribution) {
  const SketchedRoad road(At(0, 0), At(200, 0));
  // Far below the slowest speed allowed: the speed is pinned there, and the distance follows it.
  Plain reversing(0, road.ref(), 1, {100, -20}, Matrix<2>{{16, 4}, {4, 4}});
  const std::vector<OnSegmentHypothesis*> span = {&reversing};
  MapTrackingResult result;
  const SpanPeak peak = FindMostLikelyPointInSpan(span, false, false, &result);
  EXPECT_NEAR(result.speed_along_segment, reversing.GetLowerSpeedTruncation(), 1e-9);
  EXPECT_NEAR(result.distance_along_segment, 100 + 4 * (reversing.GetLowerSpeedTruncation() + 20) / 4, 1e-9);
  EXPECT_DOUBLE_EQ(*peak.density,
                   reversing.GetDensityAtPoint({result.distance_along_segment, result.speed_along_segment}));
}

TEST(ModeSearch, MeasuresTheSpreadAcrossTheSeamOfTheWorld) {
  const auto east_of_seam = [](double meters) {
    return MapSegment::Point(maps_prw_geometry::WrapX(int64_t{(int64_t{1} << 29) + std::llround(meters * kWupm)}), 0);
  };
  const SketchedRoad road(east_of_seam(-50), east_of_seam(150));
  Plain hypothesis = PlainOn(road, {50, 10}, {9, 4});
  const std::vector<OnSegmentHypothesis*> span = {&hypothesis};
  MapTrackingResult result;
  FindMostLikelyPointInSpan(span, false, true, &result);
  CalculateOverviewAccuracyOnSegment(span, &result);
  EXPECT_LT(Meters(result.position, east_of_seam(0)), 0.1);
  EXPECT_NEAR(result.position_standard_deviation, 3, 0.01);

  using Off = OffSegmentHypothesis;
  const double sd_wu = 10 * kWupm;
  const MapSegment::Point at = east_of_seam(5);
  Off off_road(0, 1, {static_cast<double>(at.x), 0, 0, 10}, Vector<4>(sd_wu * sd_wu, sd_wu * sd_wu, 1, 1).asDiagonal());
  const std::vector<Off*> off_span = {&off_road};
  const NonMapMatchedResult mode = FindOffSegmentMode(off_span);
  NonMapMatchedResult off_result;
  MaybeUpdateWithOffSegmentMode(off_span, mode, 0, &off_result);
  EXPECT_NEAR(off_result.position_standard_deviation, 10, 0.5);
}

TEST(ModeSearch, MeasuresTheSpreadOfTheRoadHypothesesAroundTheAnswer) {
  const struct {
    double slope;  // Metres of altitude per metre along.
    double density_scale;
    bool altitude_known, consistent;
  } cases[] = {{0.1, 1, true, true},
               {0.3, 0.5, true, false},  // The altitude's spread is not divided by the probability.
               {0.2, 1, true, false},
               {0, 1, false, false},
               {0.1, 0, false, false}};
  for (const auto& c : cases) {
    SketchedRoad road(At(0, 0), At(200, 0));
    road.slope = c.slope;
    Plain hypothesis = PlainOn(road, {50, 10}, {9, 4});
    hypothesis.ScaleProbabilityDensity(c.density_scale);
    const std::vector<OnSegmentHypothesis*> span = {&hypothesis};
    MapTrackingResult result;
    FindMostLikelyPointInSpan(span, false, true, &result);
    CalculateOverviewAccuracyOnSegment(span, &result);
    if (c.density_scale == 0) {
      EXPECT_TRUE(std::isinf(result.position_standard_deviation) && std::isinf(result.speed_standard_deviation));
      EXPECT_TRUE(std::isinf(result.bearing_standard_deviation) && std::isinf(result.altitude_standard_deviation));
      continue;
    }
    // Three samples a deviation of sqrt(1.5) apart give back the deviation itself.
    EXPECT_NEAR(result.position_standard_deviation, 3, 0.01) << c.slope;
    EXPECT_NEAR(result.speed_standard_deviation, 2, 0.01);
    EXPECT_NEAR(result.bearing_standard_deviation, road.GetBearingStandardDeviation({}), 1e-6);
    EXPECT_EQ(result.overview_range_narrow, c.consistent) << c.slope;
    if (!c.altitude_known) {
      EXPECT_TRUE(std::isinf(result.altitude_standard_deviation));
      continue;
    }
    const double map_variance = std::pow(road.ref().GetAltitudeStandardDeviation(), 2);
    const double expected = std::sqrt(map_variance + 9 * c.slope * c.slope * hypothesis.GetHypothesisProbability());
    EXPECT_NEAR(result.altitude_standard_deviation, std::max(0.5, expected), 1e-6) << c.slope;
  }

  // The altitude is unknown in a tunnel, or when any hypothesis is on a road without one; a degenerate hypothesis
  // counts for nothing.
  SketchedRoad sloped(At(0, 0), At(200, 0)), flat(At(0, 0), At(200, 0));
  sloped.slope = 0.1;
  Plain on_sloped = PlainOn(sloped, {50, 10}, {9, 4}), on_flat = PlainOn(flat, {50, 10}, {9, 4});
  Plain degenerate = PlainOn(sloped, {50, 10}, {9, 4});
  degenerate.ScaleProbabilityDensity(NAN);
  const auto spread_of = [](const std::vector<OnSegmentHypothesis*>& span) {
    MapTrackingResult result;
    FindMostLikelyPointInSpan(std::vector{span.front()}, false, true, &result);
    CalculateOverviewAccuracyOnSegment(span, &result);
    return result;
  };
  EXPECT_TRUE(std::isinf(spread_of({&on_sloped, &on_flat}).altitude_standard_deviation));
  const MapTrackingResult alone = spread_of({&on_sloped});
  const MapTrackingResult with_degenerate = spread_of({&on_sloped, &degenerate});
  EXPECT_EQ(with_degenerate.position_standard_deviation, alone.position_standard_deviation);
  EXPECT_EQ(with_degenerate.speed_standard_deviation, alone.speed_standard_deviation);
  EXPECT_EQ(with_degenerate.altitude_standard_deviation, alone.altitude_standard_deviation);
  sloped.tunnelness = Tunnelness::kTunnel;
  const MapTrackingResult in_tunnel = spread_of({&on_sloped});
  EXPECT_TRUE(std::isnan(in_tunnel.altitude));
  EXPECT_TRUE(std::isinf(in_tunnel.altitude_standard_deviation));

  // However tight the hypotheses, no answer claims better than 2 m, or 0.5 m/s.
  const SketchedRoad road(At(0, 0), At(200, 0));
  Plain tight = PlainOn(road, {50, 10}, {0.25, 0.01});
  const std::vector<OnSegmentHypothesis*> span = {&tight};
  MapTrackingResult result;
  FindMostLikelyPointInSpan(span, false, true, &result);
  CalculateOverviewAccuracyOnSegment(span, &result);
  EXPECT_EQ(result.position_standard_deviation, 2);
  EXPECT_EQ(result.speed_standard_deviation, 0.5);
}

// The road hypotheses' altitudes span a narrow range only when they lie less than 1 m apart: exactly 1 m is not.
TEST(ModeSearch, CallsAnAltitudeRangeNarrowOnlyBelowOneMetre) {
  for (const auto& [rise, narrow] : {std::pair(0.5, true), std::pair(1.0, false)}) {
    SCOPED_TRACE(rise);
    SketchedRoad road(At(0, 0), At(200, 0));
    const double end = road.GetLengthMeters();
    road.slope = rise / end;
    while (road.GetAltitude(end) > rise) road.slope = std::nextafter(road.slope, 0.0);
    while (road.GetAltitude(end) < rise) road.slope = std::nextafter(road.slope, 1.0);
    ASSERT_EQ(road.GetAltitude(end), rise);
    // Every sample of each is held at an end of the road.
    Plain before = PlainOn(road, {-10, 10}, {25, 1}), after = PlainOn(road, {end + 10, 10}, {25, 1});
    const std::vector<OnSegmentHypothesis*> span = {&before, &after};
    MapTrackingResult result;
    FindMostLikelyPointInSpan(span, false, true, &result);
    ASSERT_FALSE(std::isnan(result.altitude));
    CalculateOverviewAccuracyOnSegment(span, &result);
    EXPECT_EQ(result.overview_range_narrow, narrow);
  }
}

// The three samples of each hypothesis stay on its road and within its speeds: near the end of the road, or near the
// slowest speed allowed, the spread counts only what lies within.
TEST(ModeSearch, MeasuresTheSpreadOnlyWithinTheRoadAndTheSpeedsAllowed) {
  const SketchedRoad road(At(0, 0), At(200, 0));
  Plain hypothesis = PlainOn(road, {195, 0}, {100, 16});
  const std::vector<OnSegmentHypothesis*> span = {&hypothesis};
  MapTrackingResult result;
  FindMostLikelyPointInSpan(span, false, true, &result);
  CalculateOverviewAccuracyOnSegment(span, &result);
  const auto spread = [](double mean, double sd, double lower, double upper, auto distance) {
    double sum = 0;
    for (const double k : {0.0, 1.0, -1.0})
      sum += std::pow(distance(std::clamp(mean + k * std::sqrt(1.5) * sd, lower, upper)), 2);
    return std::sqrt(sum / 3);
  };
  ASSERT_GT(hypothesis.GetDistanceAlongSegment() + std::sqrt(1.5) * hypothesis.GetDistanceStandardDeviation(), 200);
  EXPECT_NEAR(result.position_standard_deviation,
              spread(hypothesis.GetDistanceAlongSegment(), hypothesis.GetDistanceStandardDeviation(),
                     hypothesis.GetLowerDistanceTruncation(), hypothesis.GetUpperDistanceTruncation(),
                     [&](double distance) { return Meters(result.position, road.GetPointAtDistance(distance)); }),
              1e-3);
  ASSERT_LT(hypothesis.GetMeanSpeed() - std::sqrt(1.5) * hypothesis.GetSpeedStandardDeviation(),
            hypothesis.GetLowerSpeedTruncation());
  EXPECT_NEAR(
      result.speed_standard_deviation,
      spread(hypothesis.GetMeanSpeed(), hypothesis.GetSpeedStandardDeviation(), hypothesis.GetLowerSpeedTruncation(),
             hypothesis.GetUpperSpeedTruncation(), [&](double speed) { return speed - result.speed; }),
      1e-6);
}

TEST(ModeSearch, FindsTheOffRoadModeAndOnlyTightensItsSpeedAndBearing) {
  using Off = OffSegmentHypothesis;
  const double sd_wu = 10 * kWupm;
  const Off::Covariance covariance = Vector<4>(sd_wu * sd_wu, sd_wu * sd_wu, 1, 1).asDiagonal();
  Off west(0, 0.5, {0, 0, 0, 10}, covariance), east(0, 0.5, {10 * kWupm, 0, 0, 10}, covariance);
  const std::vector<Off*> both = {&west, &east};
  const NonMapMatchedResult mode = FindOffSegmentMode(both);
  ASSERT_TRUE(mode.valid);
  EXPECT_LT(Meters(mode.position, At(5, 0)), 0.2);
  EXPECT_NEAR(mode.speed, 10, 1e-6);
  EXPECT_NEAR(mode.bearing, 0, 1e-6);
  EXPECT_FALSE(FindOffSegmentMode({}).valid);

  NonMapMatchedResult loose;
  MaybeUpdateWithOffSegmentMode(both, mode, 7000, &loose);
  EXPECT_TRUE(loose.valid);
  EXPECT_EQ(loose.time, 7000);
  EXPECT_EQ(loose.position, mode.position);
  EXPECT_NEAR(loose.position_standard_deviation, std::sqrt((5 * 5 + 2 * 10 * 10) / 2.0), 0.3);
  EXPECT_EQ(loose.outlier_probability, 1e-6);
  EXPECT_EQ(loose.speed, 10);
  EXPECT_NEAR(loose.speed_standard_deviation, 1, 0.1);
  EXPECT_EQ(loose.bearing, 0);
  EXPECT_LT(loose.bearing_standard_deviation, 10);  // Bearings either side of north are close.

  NonMapMatchedResult tight{
      .speed = 7, .speed_standard_deviation = 0.3, .bearing = 45, .bearing_standard_deviation = 1};
  MaybeUpdateWithOffSegmentMode(both, mode, 7000, &tight);
  EXPECT_EQ(tight.speed, 7);
  EXPECT_EQ(tight.speed_standard_deviation, 0.3);
  EXPECT_EQ(tight.bearing, 45);
  EXPECT_EQ(tight.bearing_standard_deviation, 1);

  // As precise as the mixture, a speed and bearing stay too.
  NonMapMatchedResult as_precise{.speed = 7,
                                 .speed_standard_deviation = loose.speed_standard_deviation,
                                 .bearing = 45,
                                 .bearing_standard_deviation = loose.bearing_standard_deviation};
  MaybeUpdateWithOffSegmentMode(both, mode, 7000, &as_precise);
  EXPECT_EQ(as_precise.speed, 7);
  EXPECT_EQ(as_precise.bearing, 45);

  NonMapMatchedResult untouched;
  MaybeUpdateWithOffSegmentMode(both, NonMapMatchedResult(), 7000, &untouched);
  MaybeUpdateWithOffSegmentMode({}, mode, 7000, &untouched);
  EXPECT_FALSE(untouched.valid);
}

}  // namespace
}  // namespace maps_prw_snapping
