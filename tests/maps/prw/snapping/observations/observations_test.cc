#include <cmath>
#include <numbers>

#include <absl/strings/escaping.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/prw/geometry/gaussian.h"
#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"
#include "maps/prw/snapping/hypotheses/recording_resolver.h"
#include "maps/prw/snapping/hypotheses/sketched_roads.h"
#include "maps/prw/snapping/observations/observation_variant.h"
#include "maps/prw/snapping/records/side_information.h"
#include "maps/prw/snapping/records/tracker_options.h"
#include "proto/traces/snapping_trace.pb.h"

namespace maps_prw_snapping {
namespace {

class ObservationsTest : public ::testing::Test {
 protected:
  template <typename Hypothesis>
  Hypothesis After(Hypothesis hypothesis, const Observation& observation) const {
    hypothesis.ApplyObservation(observation, side, options);
    return hypothesis;
  }
  double WeightOn(const SketchedRoad& road, const Observation& observation) const {
    return After(PlainOn(road, {50, 10}, {4, 1}), observation).density_scale();
  }
  static GaussianPositionObservation Fix(double east, double north, float sd, bool dead_reckoned = false) {
    return {0, At(east, north), sd, 1e-6f, dead_reckoned};
  }

  SketchedRoad straight{At(0, 0), At(0, 100)};
  SketchedRoad right_bend{At(0, 0), At(0, 60), At(60, 60)};
  ObservationSideInformation side;
  MapLocationTrackerOptions options;
};

TEST_F(ObservationsTest, AFixPullsAlongTheRoadAndWeighsTheDistanceFromItsEdge) {
  side.map_position_variance = 7;
  const Plain prior = PlainOn(straight, {50, 10}, {16, 1});
  const Plain inside = After(prior, Fix(1.5, 56, 3));
  EXPECT_NEAR(inside.GetDistanceAlongSegment(), 53, 0.02);
  EXPECT_NEAR(inside.covariance_mat()(0, 0), 8, 1e-9);
  const double spread = std::hypot(4, 0.4);
  EXPECT_NEAR(inside.density_scale(), gaussian::Univariate(6, 0, std::sqrt(32)) * gaussian::Univariate(0, 0, spread),
              2e-5);
  EXPECT_NEAR(After(prior, Fix(-8, 56, 3)).density_scale() / inside.density_scale(),
              gaussian::ScaledUnivariate(6, 0, spread), 0.01);
  EXPECT_NEAR(After(prior, Fix(-8, 56, 3, true)).density_scale() / inside.density_scale(),
              gaussian::ScaledUnivariate(4.5, 0, spread), 0.01);

  EXPECT_TRUE(Fix(19, 0, 3).IsHypothesisReasonable(prior, options));
  EXPECT_FALSE(Fix(20, 0, 3).IsHypothesisReasonable(prior, options));
  EXPECT_FALSE(Fix(19.7, 0, 3).IsHypothesisReasonable(prior, options));  // An eighth of the road's width to spare.
  EXPECT_TRUE(Fix(30, 40, 0).IsHypothesisReasonable(OffSegmentHypothesis(1, At(0, 0)), options))
      << "an exact fix off the road has no spread to judge by";
}

TEST_F(ObservationsTest, AFixPullsSidewaysUnlessLaneLinesKnowBetter) {
  const LaneAware prior = LaneAwareOn(straight, {50, 10, 0, 0}, {1, 1, 1, 1});
  EXPECT_NEAR(After(prior, Fix(4, 50, 1)).mean_vec()(kAcross), 2, 0.02);
  side.lane_boundary_recent = true;
  EXPECT_NEAR(After(prior, Fix(-4, 50, 1)).mean_vec()(kAcross), -0.5, 0.02);
}

TEST_F(ObservationsTest, TheDirectionOfTravelLocatesTheVehicleOnABend) {
  for (const double truth : {38, 52}) {
    SCOPED_TRACE(truth);
    const double bearing = right_bend.GetBearing(truth);
    const GaussianHeadingObservation heading(0, bearing, 1);
    const GaussianSpeedAndBearingObservation velocity(0, 10, bearing, 0.1, 1);
    for (const Observation* observation : std::initializer_list<const Observation*>{&heading, &velocity}) {
      EXPECT_NEAR(After(PlainOn(right_bend, {45, 10}, {400, 1}), *observation).GetDistanceAlongSegment(), truth, 0.5);
      EXPECT_NEAR(
          After(LaneAwareOn(right_bend, {45, 10, 0, 0}, {400, 1, 1, 0.01}), *observation).GetDistanceAlongSegment(),
          truth, 0.5);
    }
  }
}

TEST_F(ObservationsTest, ADirectionOfTravelIsWeighedAgainstTheRoadAndItsUncertainty) {
  // Along the road at the hypothesis's own speed: only the uncertainties of the road's bearing and the speed count.
  side.map_bearing_variance = 25;
  const double road_sd = 5 * std::numbers::pi / 180;
  const double along = 1 + 1 + Square((1 - std::cos(road_sd)) * 10), across = 1 + Square(std::sin(road_sd) * 10);
  EXPECT_NEAR(WeightOn(straight, GaussianSpeedAndBearingObservation(0, 10, 0, 1, 1)),
              1 / (2 * std::numbers::pi * std::sqrt(along * across)), 1e-12);
  // A bend's spread of bearings forgives that much of a difference.
  side.curvature_bearing_spread = 10;
  EXPECT_EQ(WeightOn(straight, GaussianSpeedAndBearingObservation(0, 10, 10, 1, 1)),
            WeightOn(straight, GaussianSpeedAndBearingObservation(0, 10, 0, 1, 1)));
  side = {};

  // On a bend the direction tells how far along only for a precise speed, and a hypothesis that is moving.
  const double bearing = right_bend.GetBearing(52);
  EXPECT_EQ(After(PlainOn(right_bend, {45, 10}, {400, 1}), GaussianSpeedAndBearingObservation(0, 10, bearing, 4, 1))
                .GetDistanceAlongSegment(),
            45);
  EXPECT_EQ(After(PlainOn(right_bend, {45, 0.3}, {400, 1}), GaussianSpeedAndBearingObservation(0, 10, bearing, 0.1, 1))
                .GetDistanceAlongSegment(),
            45);
  // Nor does a crawl, however precise.
  EXPECT_EQ(After(PlainOn(right_bend, {45, 10}, {400, 1}), GaussianSpeedAndBearingObservation(0, 0.4, bearing, 0.1, 1))
                .GetDistanceAlongSegment(),
            45);
}

TEST_F(ObservationsTest, AHeadingTurnsTheVelocityOfAClearlyMovingLaneHypothesis) {
  const GaussianHeadingObservation to_the_right(0, 10, 1);
  // Heading a little right already: more of the speed goes across, less along.
  const LaneAware moving = After(LaneAwareOn(straight, {50, 10, 0, 1}, {1, 1, 1, 1}), to_the_right);
  EXPECT_LT(moving.mean_vec()(kSpeedAlong), 10);
  EXPECT_GT(moving.mean_vec()(kSpeedAcross), 1);
  // It is judged against the direction of its own velocity, not the road's.
  const LaneAware before = LaneAwareOn(straight, {50, 10, 0, 1}, {1, 1, 1, 1});
  EXPECT_GT(After(before, GaussianHeadingObservation(0, before.GetBearing(before.mean_vec()), 1)).density_scale(),
            After(before, GaussianHeadingObservation(0, 0, 1)).density_scale());
  // Slower than its own uncertainty, it is not clearly moving, and the heading leaves its velocity alone; at 0.8 m/s
  // and sure of it, it is.
  const LaneAware creeping = After(LaneAwareOn(straight, {50, 0.8, 0, 0}, {1, 1, 1, 1}), to_the_right);
  EXPECT_EQ(creeping.mean_vec()(kSpeedAcross), 0);
  const LaneAware slow = After(LaneAwareOn(straight, {50, 0.8, 0, 0}, {1, 0.01, 1, 0.01}), to_the_right);
  EXPECT_GT(slow.mean_vec()(kSpeedAcross), 0);
}

TEST_F(ObservationsTest, AHeadingAcrossNorthIsWeighedByTheShorterTurn) {
  side.map_bearing_variance = 11;
  const GaussianHeadingObservation heading(0, 350, 3);
  EXPECT_NEAR(WeightOn(straight, heading), gaussian::Univariate(10, 0, 6), 1e-12);
  EXPECT_NEAR(After(LaneAwareOn(straight, {50, 10, 0, 0}, {1, 1, 1, 100}), heading).GetBearing(), 350, 0.3);
  side.curvature_bearing_spread = 4;
  EXPECT_NEAR(WeightOn(straight, heading), gaussian::Univariate(6, 0, 6), 1e-12);

  EXPECT_NEAR(heading.GetOnRoadLikelihood(Plain(0, straight.ref()), options),
              gaussian::ScaledUnivariate(10, 0, std::sqrt(259)), 1e-12);
  EXPECT_FALSE(heading.CanApplyToHypothesis(Plain(0, straight.ref()), side, options)) << "the position is unknown";
  // A 3-degree heading steers a hypothesis known to 300 m, just not one known to 350 m; off the road, one that moves.
  EXPECT_TRUE(heading.CanApplyToHypothesis(PlainOn(straight, {50, 10}, {300 * 300, 1}), side, options));
  EXPECT_FALSE(heading.CanApplyToHypothesis(PlainOn(straight, {50, 10}, {350 * 350, 1}), side, options));
  OffSegmentHypothesis off_road(1, 1, {0, 0, 0, 0}, Vector<4>(100, 100, 1, 1).asDiagonal());
  EXPECT_TRUE(heading.CanApplyToHypothesis(off_road, side, options));
  off_road.SplitHypothesisForFloating();
  EXPECT_FALSE(heading.CanApplyToHypothesis(off_road, side, options));

  // Still, its direction is uncertain by at least that of 0.5 m/s.
  off_road.ResetDriftState();
  off_road.ApplyObservation(heading, side, options);
  EXPECT_NEAR(off_road.GetHypothesisProbability(),
              1 / std::sqrt(2 * std::numbers::pi * (1 + Square(5 * 0.5 * std::numbers::pi / 180))), 1e-9);

  // A negative flat top counts as none.
  const Plain on_bend = PlainOn(right_bend, {50, 10}, {4, 1});
  options.bearing_observation_flat_top_strength = 0;
  const double flat = heading.GetOnRoadLikelihood(on_bend, options);
  options.bearing_observation_flat_top_strength = 0.5;
  EXPECT_NE(heading.GetOnRoadLikelihood(on_bend, options), flat);
  options.bearing_observation_flat_top_strength = -1;
  EXPECT_EQ(heading.GetOnRoadLikelihood(on_bend, options), flat);
}

TEST_F(ObservationsTest, ASpeedKeepsTheDirectionOfTravel) {
  EXPECT_NEAR(After(PlainOn(straight, {50, 10}, {4, 1}), GaussianSpeedObservation(0, 14, 1)).GetMeanSpeed(), 12, 1e-9);
  const LaneAware faster =
      After(LaneAwareOn(straight, {50, 4, 0, 3}, {1, 1, 1, 1}), GaussianSpeedObservation(0, 15, 1));
  EXPECT_TRUE(faster.mean_vec().isApprox(Vector<4>(50, 8, 0, 6)));
  // A standstill pulls along and across alike; below 0.5 m/s a speed is the speed along the road.
  const LaneAware stopped =
      After(LaneAwareOn(straight, {50, 4, 0, 3}, {1, 1, 1, 1}), GaussianSpeedObservation(0, 0, 1));
  EXPECT_LT(stopped.mean_vec()(kSpeedAlong), 4);
  EXPECT_NEAR(stopped.mean_vec()(kSpeedAlong) - stopped.mean_vec()(kSpeedAcross), 1, 1e-9);
  const LaneAware crawling =
      After(LaneAwareOn(straight, {50, 0.3, 0, 0.2}, {1, 1, 1, 1}), GaussianSpeedObservation(0, 5, 1));
  EXPECT_GT(crawling.mean_vec()(kSpeedAlong), 0.3);
  EXPECT_EQ(crawling.mean_vec()(kSpeedAcross), 0.2);
}

TEST_F(ObservationsTest, AMeasurementThatCannotBeWeighedLeavesNoWeight) {
  const GaussianSpeedObservation nonsense(0, NAN, 1);
  EXPECT_EQ(WeightOn(straight, nonsense), 0);
  EXPECT_EQ(nonsense.CalculateModifiedScaleForOnSegmentHypothesis(PlainOn(straight, {50, 10}, {4, 1}), side, options),
            0);
}

TEST_F(ObservationsTest, ARateOfTurnIsPositiveToTheLeft) {
  const double rate = 10 * std::abs(right_bend.GetCurvature(50)) * kDegreesPerRadian;
  EXPECT_GT(WeightOn(right_bend, GaussianRateOfTurnObservation(0, -rate, 1)),
            WeightOn(straight, GaussianRateOfTurnObservation(0, -rate, 1)));
  EXPECT_LT(WeightOn(right_bend, GaussianRateOfTurnObservation(0, rate, 1)),
            WeightOn(straight, GaussianRateOfTurnObservation(0, rate, 1)));

  // Weighed with 20 degrees a second of steering, and on a bend as uncertain as the speed.
  const double degree = std::numbers::pi / 180;
  EXPECT_NEAR(WeightOn(straight, GaussianRateOfTurnObservation(0, 10, 2)),
              gaussian::Univariate(10 * degree, 0, std::sqrt(Square(2 * degree) + Square(20 * degree))), 1e-12);
  const Plain unsure_speed = PlainOn(right_bend, {50, 10}, {4, 9});
  const double curvature = right_bend.GetCurvature(unsure_speed.GetModalDistanceAlongSegment());
  EXPECT_NEAR(After(unsure_speed, GaussianRateOfTurnObservation(0, 10, 2)).density_scale(),
              gaussian::Univariate(10 * degree, 10 * curvature,
                                   std::sqrt(Square(2 * degree) + Square(3 * curvature) + Square(20 * degree))),
              1e-12);
}

TEST_F(ObservationsTest, OffTheRoadFixesAloneGiveAVelocity) {
  OffSegmentHypothesis hypothesis(1, At(0, 0));
  hypothesis = After(hypothesis, Fix(0, 0, 5));
  EXPECT_NEAR(std::sqrt(hypothesis.covariance()(0, 0)) / kWupm, 5, 0.1);
  EXPECT_FALSE(hypothesis.HaveEnoughSpeedForBearing());
  for (int second = 1; second <= 10; ++second) {
    hypothesis.LocalTransition({1, 5});
    hypothesis = After(hypothesis, Fix(6 * second, -8 * second, 5));
  }
  EXPECT_FALSE(hypothesis.IsDegenerate());
  EXPECT_NEAR(hypothesis.GetSpeed(), 10, 0.1);
  EXPECT_NEAR(hypothesis.GetBearing(), 143.1, 0.5);
  EXPECT_NEAR(After(hypothesis, GaussianHeadingObservation(0, 160, 1)).GetBearing(), 160, 2);
  const OffSegmentHypothesis turned = After(hypothesis, GaussianSpeedAndBearingObservation(0, 12, 170, 0.1, 1));
  EXPECT_NEAR(turned.GetBearing(), 170, 0.2);
  EXPECT_NEAR(turned.GetSpeed(), 12, 0.1);
}

TEST_F(ObservationsTest, OffTheRoadASpeedNeedsAFreshBearingToKnowItsDirection) {
  const OffSegmentHypothesis unsure(1, 1, {0, 0, 0, 0.1}, Vector<4>(100, 100, 100, 100).asDiagonal());
  const GaussianSpeedObservation speed(5000, 9, 1);
  side.last_bearing = 170;
  side.last_bearing_time = 4000;
  EXPECT_NEAR(After(unsure, speed).mean()(3), 4.55, 1e-9);
  side.last_bearing_time = 4001;
  EXPECT_NEAR(After(unsure, speed).mean()(3), -8.91, 0.01);
  side.last_bearing = 60;  // Within 90 degrees of its own direction: no reason to turn round.
  EXPECT_NEAR(After(unsure, speed).mean()(3), 8.91, 0.01);
}

TEST_F(ObservationsTest, OffTheRoadADirectionOfTravelSpreadsSidewaysOnlyWhenThatIsClearlyWider) {
  const auto velocity_variance_after = [&](float bearing_sd) {
    OffSegmentHypothesis still(1, 1, {0, 0, 0, 0}, Vector<4>(100, 100, 1, 1).asDiagonal());
    return After(still, GaussianSpeedAndBearingObservation(0, 20, 0, 1, bearing_sd))
        .covariance()(OffSegmentHypothesis::kVelocityX, OffSegmentHypothesis::kVelocityX);
  };
  // 2.5 m/s sideways against 1 m/s along: within the 2 m/s margin, the speed's deviation holds.
  EXPECT_NEAR(velocity_variance_after(2.5 / (20 * std::numbers::pi / 180)), 0.5, 1e-6);
  EXPECT_NEAR(velocity_variance_after(4 / (20 * std::numbers::pi / 180)), 16.0 / 17, 1e-6);
}

TEST_F(ObservationsTest, ALostOrWeakSignalFavoursTheTunnel) {
  SketchedRoad tunnel = straight;
  tunnel.tunnelness = Tunnelness::kTunnel;
  const struct {
    ObservationVariant observation;
    double open_road, tunnel, off_road;
  } kCases[] = {
      {GpsSignalAvailabilityObservation(0, 0, true), 0.06, 0.3, 0.07},
      {GpsSignalAvailabilityObservation(0, 1), 0.9, 0.05, 0.5},
      {GpsSignalQualityObservation(0, 4, NAN, 3, 30.0f), 0.41, 0.04, 0.06},
      {GpsSignalQualityObservation(0, 4, 1.9), 0.1, 0.95, 0.5},
      {GpsSignalQualityObservation(0, 4, 2.5), 0.9, 0.05, 0.5},
      {GpsSignalQualityObservation(0, 4, 30, 4, 30.0f), 0.94, 0.7, 0.93},  // Too few satellites to judge by strength.
      {GpsSignalQualityObservation(0, 5, 15.2, 5, 17.2f), 0.7003, 0.8897, 0.8897},
  };
  for (const auto& expected : kCases) {
    const Observation& observation = AsObservation(expected.observation);
    SCOPED_TRACE(observation.ToString());
    EXPECT_NEAR(WeightOn(straight, observation), expected.open_road, 1e-4);
    EXPECT_NEAR(WeightOn(tunnel, observation), expected.tunnel, 1e-4);
    EXPECT_NEAR(After(OffSegmentHypothesis(1, At(0, 0)), observation).GetHypothesisProbability(), expected.off_road,
                1e-4);
  }

  // One meant only for a lost signal weighs nothing while there is one.
  const Plain somewhere(0, straight.ref());
  EXPECT_TRUE(
      GpsSignalAvailabilityObservation(0, 0, std::nullopt, true).CanApplyToHypothesis(somewhere, side, options));
  EXPECT_FALSE(
      GpsSignalAvailabilityObservation(0, 1, std::nullopt, true).CanApplyToHypothesis(somewhere, side, options));

  GpsSignalQualityObservation quality(0, 8, 30);
  EXPECT_TRUE(quality.UpdateWithPriorSignalObservation(true, -1, NAN));
  EXPECT_FALSE(quality.UpdateWithPriorSignalObservation(false, 0, 0));
  EXPECT_EQ(quality.PreviouslyHadDecentGpsSignal(), true);
  GpsSignalAvailabilityObservation availability(0, 1);
  EXPECT_TRUE(availability.UpdateWithPriorSignalObservation(true, -1, NAN));
  EXPECT_FALSE(availability.UpdateWithPriorSignalObservation(false, 0, 0));
  EXPECT_NEAR(WeightOn(straight, availability), 0.94, 1e-9);
}

TEST_F(ObservationsTest, HeightLocatesTheVehicleOnARampOnceItCanTellRoadsApart) {
  straight.slope = 0.1;
  const Plain prior = PlainOn(straight, {50, 10}, {200, 1});
  const AltitudeObservation altitude(0, 7, std::sqrt(2), 1e-6);
  EXPECT_NEAR(After(prior, altitude).GetDistanceAlongSegment(), 60, 1e-6);
  side.map_altitude_variance = 2;  // As uncertain again as the altitude itself: a third less of a pull.
  EXPECT_NEAR(After(prior, altitude).GetDistanceAlongSegment(), 50 + 20.0 / 3, 1e-6);
  side.map_altitude_variance = 0;
  side.min_segment_altitude = 5;
  side.max_segment_altitude = 6;
  EXPECT_FALSE(altitude.CanApplyToHypothesis(prior, side, options));
  side.max_segment_altitude = 7;
  EXPECT_TRUE(altitude.CanApplyToHypothesis(prior, side, options));

  const AtmosphericPressureObservation sea_level(0, 101325, 7, 1);
  EXPECT_NEAR(After(prior, sea_level).GetDistanceAlongSegment(), 60, 1);
  EXPECT_FALSE(sea_level.CanApplyToHypothesis(prior, side, options));
  options.use_pressure_observations = true;
  EXPECT_TRUE(sea_level.CanApplyToHypothesis(prior, side, options));
  EXPECT_FALSE(AtmosphericPressureObservation(0, 101325, 0, 0).CanApplyToHypothesis(prior, side, options));
  straight.tunnelness = Tunnelness::kTunnel;
  EXPECT_FALSE(sea_level.CanApplyToHypothesis(prior, side, options));
  straight.tunnelness = Tunnelness::kUnknown;
  EXPECT_FALSE(sea_level.CanApplyToHypothesis(prior, side, options)) << "nor where the road is not known to be open";
}

TEST_F(ObservationsTest, APressureTellsTheResolverTheBiasWhereTheRoadPinsTheAltitudeDown) {
  straight.slope = 0.1;
  side.map_altitude_variance = 3;
  const AtmosphericPressureObservation pressure(0, 100000, 7, 1);
  RecordingResolver resolver;
  PlainOn(straight, {50, 10}, {4, 1}).ApplyToAcausalResolver(&resolver, side, pressure);
  ASSERT_EQ(resolver.pressure_biases.size(), 1u);
  const RecordingResolver::PressureBias& seen = resolver.pressure_biases[0];
  EXPECT_EQ(seen.segment, straight.ref());
  EXPECT_FLOAT_EQ(seen.map_altitude, 5);
  EXPECT_FLOAT_EQ(seen.distance_along, 50);
  EXPECT_FLOAT_EQ(seen.bias, 5 - pressure.BarometricAltitude()) << "the bias the observation carries is left out";
  EXPECT_NEAR(pressure.BarometricAltitude(), 111.0, 0.1);
  EXPECT_FLOAT_EQ(seen.bias_sd, std::hypot(0.2, 2));

  PlainOn(straight, {50, 10}, {1600, 1}).ApplyToAcausalResolver(&resolver, side, pressure);
  PlainOn(straight, {101, 10}, {4, 1}).ApplyToAcausalResolver(&resolver, side, pressure);
  PlainOn(straight, {50, 10}, {4, 1}).ApplyToAcausalResolver(nullptr, side, pressure);
  EXPECT_EQ(resolver.pressure_biases.size(), 1u) << "too vague, or too much of it off the segment";
  PlainOn(straight, {98, 10}, {9, 1}).ApplyToAcausalResolver(&resolver, side, pressure);  // Three quarters on it.
  EXPECT_EQ(resolver.pressure_biases.size(), 2u);
  PlainOn(straight, {98.8, 10}, {9, 1}).ApplyToAcausalResolver(&resolver, side, pressure);  // Two thirds.
  EXPECT_EQ(resolver.pressure_biases.size(), 3u);
  PlainOn(straight, {99.6, 10}, {9, 1}).ApplyToAcausalResolver(&resolver, side, pressure);  // Little over a half.
  EXPECT_EQ(resolver.pressure_biases.size(), 3u);
}

TEST_F(ObservationsTest, ALevelCountsOnlyAgainstRoadsOnAnother) {
  const LevelObservation level(0, {.level_id = 2}, 0.75);
  for (const auto& [level_id, weight] : {std::pair{0u, 0.75}, {2u, 0.75}, {3u, 0.25}}) {
    straight.level.level_id = level_id;
    EXPECT_EQ(WeightOn(straight, level), weight);
  }
}

TEST_F(ObservationsTest, TellsWhatItMeasuredWithItsOwnDeviation) {
  double value = 0, sd = 0;
  const GaussianSpeedAndBearingObservation travel(0, 12, 80, 0.5, 7);
  EXPECT_TRUE(travel.GetSpeed(&value, &sd));
  EXPECT_EQ(std::pair(value, sd), std::pair(12.0, 0.5));
  EXPECT_TRUE(travel.GetBearing(&value, &sd));
  EXPECT_EQ(std::pair(value, sd), std::pair(80.0, 7.0));
  EXPECT_TRUE(GaussianHeadingObservation(0, 350, 3).GetBearing(&value, &sd));
  EXPECT_EQ(std::pair(value, sd), std::pair(350.0, 3.0));
  EXPECT_TRUE(GaussianSpeedObservation(0, 9, 1.5).GetSpeed(&value, &sd));
  EXPECT_EQ(std::pair(value, sd), std::pair(9.0, 1.5));
  EXPECT_FALSE(GaussianHeadingObservation(0, 350, 3).GetSpeed(&value, &sd)) << "a heading knows no speed";
}

TEST_F(ObservationsTest, OnlyFixesAltitudesAndLaneLinesHaveOutliersOfTheirOwn) {
  EXPECT_EQ(Fix(0, 0, 3).GetOutlierProbability(options), 1e-6f);
  EXPECT_EQ(AltitudeObservation(0, 7, 1, 0.02).GetOutlierProbability(options), 0.02);
  for (const ObservationVariant& other : {ObservationVariant(GaussianHeadingObservation(0, 10, 1)),
                                          ObservationVariant(GaussianSpeedAndBearingObservation(0, 10, 10, 1, 1)),
                                          ObservationVariant(GpsSignalAvailabilityObservation(0, 1))}) {
    EXPECT_EQ(AsObservation(other).GetOutlierProbability(options), 1e-7) << AsObservation(other).ToString();
  }
}

TEST_F(ObservationsTest, TracesRoundTruncateAndSurviveNan) {
  logs_prw::SnappingTraceEvent::ObservationExtras extras;
  Fix(0, 0, 2.5).FillSnaptraceObservationExtras(extras);
  AltitudeObservation(0, 12.39, INFINITY, 0).FillSnaptraceObservationExtras(extras);
  GaussianSpeedAndBearingObservation(0, 1.26, NAN, 1, 1).FillSnaptraceObservationExtras(extras);
  GpsSignalQualityObservation(0, 6, NAN).FillSnaptraceObservationExtras(extras);
  EXPECT_EQ(extras.accuracy_meters(), 3);
  EXPECT_EQ(extras.altitude_meters_e1(), 123);
  EXPECT_EQ(extras.speed_mps_e1(), 13);
  EXPECT_EQ(extras.bearing_degrees(), 0);
  EXPECT_FALSE(extras.has_signal_to_noise_ratio());

  EXPECT_FALSE(GaussianSpeedAndBearingObservation(0, 1.26, NAN, 1, 1).GetBearing(nullptr, nullptr));
  const GaussianSpeedAndBearingObservation vague(5, 3, 90, 1, 61);
  EXPECT_FALSE(vague.GetBearing(nullptr, nullptr));
  EXPECT_EQ(vague.ToString(),
            "SpeedAndBearingObservation[when_ms=5, speed=3, bearing=90, speed_sd=1, bearing_sd=61, bad bearing]");
}

TEST(Observation, WritesItselfIntoATraceRoundedOrCutInTheCombinedFormAndWholeInItsOwn) {
  // The combined form rounds halves away from zero, cuts altitude and pressure towards zero, and leaves out a NaN
  // signal ratio; the observation's own message narrows its values to float.
  const struct {
    ObservationVariant observation;
    const char* combined;
    const char* own;
  } kCases[] = {
      {GaussianPositionObservation(0, {}, 2.5, 0.25, true), "08036800", "a2010c0d00002040150000803e1801"},
      {GaussianPositionObservation(0, {}, 2.5, 0.25, false), "08036800", "a2010a0d00002040150000803e"},
      {GaussianSpeedAndBearingObservation(0, 12.25, 271.5, 1, 5), "107b189002",
       "aa01140d00004441150000803f1d00c08743250000a040"},
      {GaussianSpeedObservation(0, 11.25, 0.55), "40714806", "b2010a0d0000344115cdcc0c3f"},
      {GaussianHeadingObservation(0, 180.5, 2.5), "20b5012803", "ba010a0d008034431500002040"},
      {GaussianRateOfTurnObservation(0, -9.5, 1.5), "30f6ffffffffffffffff013802", "c2010a0d000018c1150000c03f"},
      {GpsSignalQualityObservation(0, 7, NAN), "b00107", "ca010a0d07000000150000c07f"},
      {GpsSignalQualityObservation(0, 7, 30.5f), "b00107bd010000f441", "ca010a0d07000000150000f441"},
      {AtmosphericPressureObservation(0, 101325.7f, 0, 0), "a801cd9706", "da01050ddae6c547"},
      {AltitudeObservation(0, -12.39, 2.06, 0.01), "980185ffffffffffffffff01a00114",
       "e2010f0d713d46c1150ad703401d0ad7233c"},
  };
  for (const auto& c : kCases) {
    const Observation& observation = AsObservation(c.observation);
    SCOPED_TRACE(observation.ToString());
    logs_prw::SnappingTraceEvent_ObservationExtras extras;
    observation.FillSnaptraceObservationExtras(extras);
    EXPECT_EQ(absl::BytesToHexString(extras.SerializeAsString()), c.combined);
    logs_prw::SnappingTraceEvent event;
    observation.SetSnaptraceEventDetails(event);
    EXPECT_EQ(absl::BytesToHexString(event.SerializeAsString()), c.own);
  }
}

}  // namespace
}  // namespace maps_prw_snapping
