#include <cmath>
#include <numbers>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/prw/geometry/gaussian.h"
#include "maps/prw/snapping/hypotheses/allocation_pool.h"
#include "maps/prw/snapping/hypotheses/recording_resolver.h"
#include "maps/prw/snapping/hypotheses/sketched_roads.h"
#include "maps/prw/snapping/records/tracker_options.h"
#include "maps/prw/snapping/records/tracking_result.h"
#include "proto/snapping/state_for_replay.pb.h"

namespace maps_prw_snapping {
namespace {

using ::testing::HasSubstr;

/// Pooled hypotheses that all descend from one, moved the way the tracker moves them.
template <typename Form>
class Population {
 public:
  explicit Population(const Form& first, uint16_t slots = 50)
      : pool(AllocationPool::For<Form>(slots)), all{first.Clone(pool)} {}
  ~Population() {
    for (OnSegmentHypothesis* hypothesis : all) pool.Destroy(hypothesis);
  }

  Form& operator[](size_t index) { return static_cast<Form&>(*all.at(index)); }

  void Predict(double dt, bool has_evidence = true, std::optional<TrafficSpeed> traffic = std::nullopt,
               bool slow_lateral_decay = false) {
    all[0]->LocalTransitionAll(
        all, has_evidence, dt, /*acceleration_noise=*/2.5, /*speed_noise=*/1,
        [&](const SegmentPosition&) { return traffic; }, slow_lateral_decay);
  }

  void Drive(double dt, TransitionWeight weight = kEqualWeights) {
    Predict(dt);
    OnSegmentHypothesis::CloneQueue queue;
    for (OnSegmentHypothesis* hypothesis : all) queue.push({hypothesis, hypothesis->GetCdfCacheError(), 1});
    while (!queue.empty()) {
      OnSegmentHypothesis* hypothesis = queue.top().hypothesis;
      queue.pop();
      hypothesis->CloneToNeighbourSegments(options, queue, all, pool, weight, resolver);
    }
  }

  double ProbabilityOn(const SketchedRoad& road) const {
    double probability = 0;
    for (const OnSegmentHypothesis* hypothesis : all) {
      if (hypothesis->GetSegment() == road.ref()) probability += hypothesis->GetHypothesisProbability();
    }
    return probability;
  }

  static constexpr auto kEqualWeights = [](const MapSegmentRef&, const MapSegmentRef&) { return 1.0; };
  MapLocationTrackerOptions options;
  AcausalResolver* resolver = nullptr;
  AllocationPool pool;
  OnSegmentHypothesis::List all;
};

class OnSegmentHypothesisTest : public ::testing::Test {
 protected:
  SketchedRoad road{At(0, 0), At(0, 100)};
  SketchedRoad ahead{At(0, 100), At(0, 300)};
  SketchedRoad west{At(0, 100), At(-200, 100)};
  SketchedRoad east{At(0, 100), At(200, 100)};
  SketchedRoad opposite{road.GetEnd(), road.GetStart()};  ///< `road`'s other carriageway once `MakeTwoWay` joins them.

  void MakeTwoWay() {
    road.sibling = &opposite;
    opposite.sibling = &road;
  }
};

TEST_F(OnSegmentHypothesisTest, ModeIsTheLikeliestPointInsideTheBounds) {
  const Matrix<2> correlated{{16, 2}, {2, 1}};
  const Plain beyond_end(0, road.ref(), 1, {108, 10}, correlated);
  EXPECT_EQ(beyond_end.GetPosition(), road.GetEnd());
  EXPECT_NEAR(beyond_end.GetSpeed(), 9, 0.01);
  EXPECT_TRUE(beyond_end.IsDanglingHypothesis(5));
  EXPECT_FALSE(beyond_end.IsDanglingHypothesis(10));
  EXPECT_FALSE(PlainOn(road, {-3, 10}, {4, 1}).IsDanglingHypothesis(5));
  EXPECT_TRUE(PlainOn(road, {-8, 10}, {4, 1}).IsDanglingHypothesis(5));

  const Plain reversing(0, road.ref(), 1, {50, -5}, correlated);
  EXPECT_EQ(reversing.GetMode(), Vector<2>(54, -3));
  // Just below the slowest speed allowed, and where pinning the speed moves the distance past the end.
  EXPECT_EQ(Plain(0, road.ref(), 1, {50, -3.5}, correlated).GetMode(), Vector<2>(51, -3));
  EXPECT_EQ(Plain(0, road.ref(), 1, {99, -5}, correlated).GetMode(), Vector<2>(road.GetLengthMeters(), -3));
  // Outside its bounds a hypothesis has no density.
  EXPECT_GT(reversing.GetDensityAtPoint({50, 0}), 0);
  EXPECT_EQ(reversing.GetDensityAtPoint({-1, 0}), 0);
  EXPECT_EQ(reversing.GetDensityAtPoint({50, -4}), 0);

  // No faster than 125 m/s along the road, nor 10 m/s across it.
  EXPECT_EQ(PlainOn(road, {50, 130}, {4, 1}).GetMode()(kSpeedAlong), 125);
  EXPECT_EQ(LaneAwareOn(road, {50, 10, 0, 12}, {4, 1, 1, 1}).GetMode()(kSpeedAcross), 10);
  EXPECT_EQ(LaneAwareOn(road, {50, 10, 0, -12}, {4, 1, 1, 1}).GetMode()(kSpeedAcross), -10);
  EXPECT_EQ(LaneAwareOn(road, {50, 10, 3, 0}, {4, 1, 1, 1}).GetModalDistanceAcrossSegment(), 2) << "held on the road";
  EXPECT_TRUE(std::isnan(PlainOn(road, {50, 10}, {4, 1}).GetModalDistanceAcrossSegment()));
  // Only the slowest speed moves the distance; a speed above the fastest is just cut.
  EXPECT_EQ(Plain(0, road.ref(), 1, {50, 130}, correlated).GetMode(), Vector<2>(50, 125));
}

TEST_F(OnSegmentHypothesisTest, ReadsItsRoadAtItsMode) {
  // A bend that climbs, and enters a tunnel 52 m along.
  struct IntoATunnel : SketchedRoad {
    using SketchedRoad::SketchedRoad;
    Tunnelness GetTunnelness(double distance) const override {
      return distance > 52 ? Tunnelness::kTunnel : Tunnelness::kNotTunnel;
    }
  } bend{At(0, 0), At(0, 60), At(60, 60)};
  bend.slope = 0.1;
  // Reversing faster than allowed: the mode lies 4 m past the mean.
  const Plain reversing(0, bend.ref(), 1, {50, -5}, Matrix<2>{{16, 2}, {2, 1}});
  const double modal = reversing.GetModalDistanceAlongSegment();
  ASSERT_EQ(modal, 54);
  EXPECT_EQ(reversing.GetSegmentBearing(), bend.GetBearing(modal));
  EXPECT_EQ(reversing.GetSegmentAltitude(), bend.GetAltitude(modal));
  EXPECT_EQ(reversing.GetTunnelness(), Tunnelness::kTunnel);
}

TEST_F(OnSegmentHypothesisTest, TheCdfCacheErrorAddsUpHowFarEachWindowEndHasDrifted) {
  // Moving out over the road's end, and standing near its start while growing vaguer.
  for (const Vector<2>& start : {Vector<2>(90, 10), Vector<2>(2, 0)}) {
    Population<Plain> moved(PlainOn(road, start, {4, 1}));
    const Plain before = moved[0];
    moved.Predict(1);
    const Plain& after = moved[0];
    double drift = 0;
    for (const int i : {kAlong, kSpeedAlong}) {
      const auto cdf = [i](const Plain& h, double x) {
        return gaussian::UnivariateCdf(x, h.mean_vec()(i), std::sqrt(h.covariance_mat()(i, i)));
      };
      const double lower = i == kAlong ? after.GetLowerDistanceTruncation() : after.GetLowerSpeedTruncation();
      const double upper = i == kAlong ? after.GetUpperDistanceTruncation() : after.GetUpperSpeedTruncation();
      drift += std::abs(cdf(before, lower) - cdf(after, lower)) + std::abs(cdf(before, upper) - cdf(after, upper));
    }
    EXPECT_NEAR(after.GetCdfCacheError(), drift, 1e-12) << start;
    EXPECT_EQ(after.GetCdfCacheError(), after.GetCdfCacheError()) << "asking changes nothing";
    Plain updated = after;
    updated.UpdateCdfCache();
    EXPECT_EQ(updated.GetCdfCacheError(), 0);
  }

  // The clone queue serves the largest error times weight first.
  OnSegmentHypothesis::CloneQueue queue;
  queue.push({nullptr, 0.1, 1});
  queue.push({nullptr, 0.05, 4});
  EXPECT_EQ(queue.top().weight, 4);
}

TEST_F(OnSegmentHypothesisTest, AcrossIsToTheRightOfTheDirectionOfTravel) {
  const LaneAware eastbound = LaneAwareOn(east, {50, 10, 1.5, 1}, {1, 1, 1, 1});
  MapTrackingResult result;
  eastbound.SetMapTrackingResult(eastbound.GetMode(), &result);
  EXPECT_LT(maps_prw_geometry::DistanceBetweenInMercatorMeters(result.position, At(50, 98.5)), 0.1);
  EXPECT_EQ(result.centerline_position, east.GetPointAtDistance(50));
  // In whole world units, cut toward zero: 0.7 of a unit past one is still that one.
  const MapSegment::Point centre = east.GetPointAtDistance(50);
  const double whole_units = std::floor(maps_prw_geometry::WorldUnitsPerMeterAtY(centre.y));
  const double offset = (whole_units + 0.3) / maps_prw_geometry::WorldUnitsPerMeterAtY(centre.y);
  EXPECT_EQ(LaneAwareOn(east, {50, 10, offset, 0}, {1, 1, 1, 1}).GetPosition().y,
            centre.y - static_cast<int>(whole_units) - 1);
  EXPECT_NEAR(result.bearing, 95.71, 0.01);
  EXPECT_NEAR(result.speed, std::hypot(10, 1), 1e-9);
  EXPECT_NEAR(LaneAwareOn(east, {50, 0.1, 0, 0.1}, {1, 1, 1, 1}).GetBearing(), 90, 0.01)
      << "too slow to have a direction";
  // At 1.5 m/s the direction of travel counts nearly in full.
  EXPECT_NEAR(LaneAwareOn(east, {50, 1.2, 0, 0.9}, {1, 1, 1, 1}).GetBearing(),
              90 + std::atan2(0.9, 1.2) * 180 / std::numbers::pi / (1 + std::exp(-5)), 0.01);
  // Drifting left off a road due north, the bearing goes round past 0 to below 360.
  EXPECT_NEAR(LaneAwareOn(road, {50, 10, 0, -1}, {1, 1, 1, 1}).GetBearing(), 360 - 5.71, 0.01);
}

TEST_F(OnSegmentHypothesisTest, IsDegenerateWithoutWeightWidthOrASoundCovariance) {
  const Plain sound(0, road.ref());
  EXPECT_FALSE(sound.IsDegenerate());
  for (const double factor : {0.0, -1.0, double{NAN}, double{INFINITY}}) {
    Plain scaled = sound;
    scaled.ScaleProbabilityDensity(factor);
    EXPECT_TRUE(scaled.IsDegenerate()) << factor;
  }
  EXPECT_TRUE(PlainOn(road, {0, 0}, {1, 0}).IsDegenerate());
  road.width = 0;
  EXPECT_TRUE(LaneAwareOn(road, {0, 0, 0, 0}, {1, 1, 1, 1}).IsDegenerate());
  road.width = -2;  // Bounds the wrong way round hold nothing, rather than less than nothing.
  EXPECT_EQ(LaneAwareOn(road, {50, 0, 0, 0}, {1, 1, 1, 1}).GetHypothesisProbability(), 0);
}

TEST_F(OnSegmentHypothesisTest, SurvivesBeingStored) {
  const Plain original(7, road.ref(), 0.25, {30, 12}, Matrix<2>{{16, 2}, {2, 1}});
  const LaneAware restored(8, road.ref(), original.GetOnSegmentHypothesisReplayProto());
  EXPECT_EQ(restored.density_scale(), 0.25);
  EXPECT_EQ(restored.mean_vec(), Vector<4>(30, 12, 0, 0));
  EXPECT_EQ(restored.covariance_mat(), (Matrix<4>{{16, 2, 0, 0}, {2, 1, 0, 0}, {0, 0, 6, 0}, {0, 0, 0, 0.1}}));
  EXPECT_THAT(original.ToString(), HasSubstr("mean_vec=[[30], [12]], covariance_mat=[[16, 2], [2, 1]] HighProb]"));
  EXPECT_FALSE(original.GetOnSegmentHypothesisProto().has_in_tunnel());
  const OnSegmentHypothesisProto proto = original.GetOnSegmentHypothesisProto();
  const auto& identifier = proto.segment_identifier();
  EXPECT_EQ((EdgeSegmentId{identifier.id_low(), identifier.id_high()}), road.ref().GetEdgeSegmentId());
  EXPECT_EQ(proto.distance_mean_meters(), 30);
  EXPECT_EQ(proto.speed_mean_mps(), 12);

  // Half of it past the end of the road: stored at its mean, with its bearing and its density scale.
  const Plain at_end(9, east.ref(), 0.25, {200, 12}, Matrix<2>{{16, 2}, {2, 1}});
  const OnSegmentHypothesisReplayProto stored = at_end.GetOnSegmentHypothesisReplayProto();
  EXPECT_EQ(MapSegment::Point(stored.point_x(), stored.point_y()), east.GetPointAtDistance(200));
  EXPECT_EQ(stored.bearing(), 90);
  EXPECT_EQ(stored.density_scale(), 0.25);
  const OnSegmentHypothesisReplayProto reversing =
      Plain(0, road.ref(), 1, {50, -5}, Matrix<2>{{16, 2}, {2, 1}}).GetOnSegmentHypothesisReplayProto();
  EXPECT_EQ(MapSegment::Point(reversing.point_x(), reversing.point_y()), road.GetPointAtDistance(50));
  EXPECT_EQ(reversing.speed(), -5) << "the mean speed, not the mode's";
  road.tunnelness = Tunnelness::kTunnel;
  EXPECT_TRUE(original.GetOnSegmentHypothesisProto().in_tunnel());
}

TEST_F(OnSegmentHypothesisTest, PredictionFollowsTheMotionModel) {
  Population free(LaneAwareOn(road, {10, 10, 1, 0.5}, {4, 1, 1, 1}));
  free.Predict(3);
  EXPECT_TRUE(free[0].mean_vec().isApprox(Vector<4>(40, 10, 1.25, 0.25)));
  EXPECT_TRUE((free[0].covariance_mat().topLeftCorner<2, 2>().isApprox(Matrix<2>{{72.625, 36.75}, {36.75, 23.5}})));
  EXPECT_NEAR(free[0].covariance_mat()(kSpeedAcross, kSpeedAcross), 0.25 + 0.15 * std::pow(1.5 / std::numbers::ln2, 2),
              1e-9);
  EXPECT_GT(free[0].GetCdfCacheError(), 0) << "the cache must stay stale until the mass is handed on";

  Population in_traffic(PlainOn(road, {0, 10}, {4, 1}));
  in_traffic.Predict(15, true, TrafficSpeed{20, 2});
  const double carry = 7.5 / std::numbers::ln2;
  EXPECT_TRUE(in_traffic[0].mean_vec().isApprox(Vector<2>(300 - 10 * carry, 15)));
  EXPECT_NEAR(in_traffic[0].covariance_mat()(kSpeedAlong, kSpeedAlong), 0.25 + 1 + 2.5 * carry * carry, 1e-9);

  in_traffic.Predict(600);
  EXPECT_NEAR(in_traffic[0].GetDistanceStandardDeviation(), 2000, 1e-6);
  EXPECT_NEAR(in_traffic[0].GetSpeedStandardDeviation(), 30, 1e-6);
}

TEST_F(OnSegmentHypothesisTest, DriftsBackToTheCentreLineInThreeSecondsOrFifteenSecondsToTheHalf) {
  Population quick(LaneAwareOn(road, {10, 10, 1, 0.5}, {4, 1, 1, 1}));
  quick.Predict(3);
  Population slow(LaneAwareOn(road, {10, 10, 1, 0.5}, {4, 1, 1, 1}));
  slow.Predict(3, true, std::nullopt, /*slow_lateral_decay=*/true);
  const double kept = std::exp2(-3.0 / 15);
  EXPECT_NEAR(quick[0].mean_vec()(kAcross), 0.5 * (1 + 3 * 0.5), 1e-9);
  EXPECT_NEAR(slow[0].mean_vec()(kAcross), kept * (1 + 3 * 0.5), 1e-9);
  EXPECT_NEAR(slow[0].mean_vec()(kSpeedAcross), kept * 0.5, 1e-9);

  Population plain(PlainOn(road, {10, 10}, {4, 1}));
  plain.Predict(3, true, std::nullopt, /*slow_lateral_decay=*/true);
  EXPECT_TRUE(plain[0].mean_vec().isApprox(Vector<2>(40, 10)));
}

TEST_F(OnSegmentHypothesisTest, AsksForTheTrafficSpeedAtItsMode) {
  Population beyond(PlainOn(road, {108, 10}, {4, 1}));
  std::vector<double> asked;
  beyond.all[0]->LocalTransitionAll(
      beyond.all, true, 1, 2.5, 1,
      [&](const SegmentPosition& position) {
        asked.push_back(position.distance);
        return std::optional<TrafficSpeed>();
      },
      false);
  EXPECT_THAT(asked, testing::ElementsAre(road.GetLengthMeters()));
}

TEST_F(OnSegmentHypothesisTest, ATurnedHypothesisKeepsHeadingBackwardsUntilItIsFasterThanSevenMetresASecond) {
  MakeTwoWay();
  Population population(LaneAwareOn(road, {32, -2, 0.5, 0}, {1, 0.01, 0.01, 0.01}));
  population.Drive(1);
  ASSERT_TRUE(population[1].heading_backwards());
  ASSERT_EQ(population[1].GetMeanSpeed(), 3);

  // The flag is looked at before each step, and traffic at 20 m/s speeds the hypothesis up.
  const TrafficSpeed traffic{20, 1};
  population.Predict(15 * std::log2(17 / 13.1), true, traffic);  // To 6.9 m/s.
  population.Predict(0);
  EXPECT_NEAR(population[1].GetMeanSpeed(), 6.9, 1e-6);
  EXPECT_TRUE(population[1].heading_backwards());
  population.Predict(15 * std::log2(13.1 / 12.9), true, traffic);  // To 7.1 m/s.
  EXPECT_TRUE(population[1].heading_backwards());
  population.Predict(0);
  EXPECT_FALSE(population[1].heading_backwards());
}

TEST_F(OnSegmentHypothesisTest, WithoutEvidenceItStopsOrCoastsExceptInATunnel) {
  Population population(PlainOn(road, {30, 10}, {4, 1}));
  population[0].SplitHypothesisForFloating(population.pool, population.all, nullptr);
  population.Predict(0.7, /*has_evidence=*/false);
  EXPECT_NEAR(population[0].GetHypothesisProbability(), 0.7, 1e-9);
  EXPECT_NEAR(population[0].GetMeanSpeed(), 2.5, 1e-9);
  EXPECT_NEAR(population[1].GetHypothesisProbability(), 0.3 * std::exp2(-0.7), 1e-9);
  EXPECT_EQ(population[1].GetMeanSpeed(), 10);
  EXPECT_EQ(population[0].covariance_mat(), population[1].covariance_mat());
  population[0].SplitHypothesisForFloating(population.pool, population.all, nullptr);  // Already stopping.
  EXPECT_EQ(population.all.size(), 2u);

  // Stopping, a lane-level hypothesis stops moving sideways too.
  Population lane_level(LaneAwareOn(road, {30, 10, 0, 1}, {4, 1, 1, 1}));
  lane_level[0].SplitHypothesisForFloating(lane_level.pool, lane_level.all, nullptr);
  lane_level.Predict(0.7, /*has_evidence=*/false);
  EXPECT_NEAR(lane_level[0].mean_vec()(kSpeedAcross), 0.25, 1e-9);
  EXPECT_NEAR(lane_level[1].mean_vec()(kSpeedAcross), std::exp2(-0.7 / 3), 1e-9);

  road.tunnelness = Tunnelness::kTunnel;
  population.Predict(1, /*has_evidence=*/false);
  EXPECT_NEAR(population[0].GetMeanSpeed(), 2.5, 1e-9);
  EXPECT_NEAR(population[1].GetHypothesisProbability(), 0.3 * std::exp2(-0.7), 1e-9);  // Silence is normal there.
  population[0].SplitHypothesisForFloating(population.pool, population.all, nullptr);
  EXPECT_EQ(population.all.size(), 2u);
}

TEST_F(OnSegmentHypothesisTest, MassPastAJunctionIsSharedByWeight) {
  road.next = {&west, &east, &ahead};
  Population population(PlainOn(road, {80, 20}, {4, 1}));
  population.Drive(1, [&](const MapSegmentRef&, const MapSegmentRef& to) { return to == ahead.ref() ? 2.0 : 1.0; });
  EXPECT_NEAR(population.ProbabilityOn(road), 0.5, 0.01);
  const double forward = 1 - population.ProbabilityOn(road);
  EXPECT_NEAR(population.ProbabilityOn(west), forward / 4, 1e-9);
  EXPECT_NEAR(population.ProbabilityOn(east), forward / 4, 1e-9);
  EXPECT_NEAR(population.ProbabilityOn(ahead), forward / 2, 1e-9);
  EXPECT_NEAR(population[1].GetDistanceAlongSegment(), 0, 0.05);

  Population unweighted(PlainOn(road, {80, 20}, {4, 1}));
  unweighted.Drive(1, [](const MapSegmentRef&, const MapSegmentRef&) { return 0.0; });
  EXPECT_NEAR(unweighted.ProbabilityOn(ahead), forward / 3, 1e-9);
}

TEST_F(OnSegmentHypothesisTest, MassCrossesAShortSegmentInOneStep) {
  SketchedRoad link(At(0, 100), At(0, 103));
  SketchedRoad beyond(At(0, 103), At(0, 300));
  road.next = {&link};
  link.next = {&beyond};
  Population population(LaneAwareOn(road, {80, 25, 0, 0}, {4, 1, 0.01, 0.01}));
  population.Drive(1);
  const double past_link = 1 - gaussian::UnivariateCdf(103, 105, population[0].GetDistanceStandardDeviation());
  EXPECT_NEAR(population.ProbabilityOn(beyond), past_link, 0.01);
  EXPECT_NEAR(population.ProbabilityOn(road) + population.ProbabilityOn(link) + population.ProbabilityOn(beyond), 1,
              1e-9);
}

TEST_F(OnSegmentHypothesisTest, MassIsLostAtADeadEndAndWhenThePoolIsFull) {
  for (const bool dead_end : {true, false}) {
    if (!dead_end) road.next = {&ahead};
    Population population(PlainOn(road, {80, 20}, {4, 1}), dead_end ? 50 : 1);
    population.Drive(1);
    EXPECT_EQ(population.all.size(), 1u);
    EXPECT_NEAR(population.ProbabilityOn(road), 0.5, 0.01);
  }
}

TEST_F(OnSegmentHypothesisTest, WrongWayMassTurnsOntoTheOppositeCarriageway) {
  MakeTwoWay();
  const LaneAware reversing = LaneAwareOn(road, {32, -2, 0.5, 0}, {1, 0.01, 0.01, 0.01});

  Population population(reversing);
  population.Drive(1);
  const double below_bound = gaussian::UnivariateCdf(-3, -2, std::sqrt(2.51));
  EXPECT_NEAR(population.ProbabilityOn(opposite), 0.3 * below_bound, 1e-9);
  EXPECT_NEAR(population.ProbabilityOn(road), 1 - 0.3 * below_bound, 1e-9);
  EXPECT_TRUE(population[1].heading_backwards());
  EXPECT_NEAR(population[1].GetDistanceAlongSegment(), 70, 0.05);
  EXPECT_EQ(population[1].GetMeanSpeed(), 3);
  EXPECT_EQ(population[1].mean_vec()(kAcross), -population[0].mean_vec()(kAcross));
  // A U-turned hypothesis stays apart from one that has not turned, however alike.
  LaneAware unturned(0, opposite.ref(), 1, population[1].mean_vec(), population[1].covariance_mat());
  LaneAware twin = unturned;
  EXPECT_FALSE(unturned.AttemptMerge(population[1]));
  EXPECT_TRUE(unturned.AttemptMerge(twin));

  Population forbidden(reversing);
  forbidden.options.clone_to_sibling_segments = false;
  forbidden.Drive(1);
  EXPECT_EQ(forbidden.all.size(), 1u);

  // The U-turn lands beside where the vehicle was, on a twin that runs on 10 m further.
  SketchedRoad longer(road.GetEnd(), At(0, -10));
  road.sibling = &longer;
  longer.sibling = &road;
  Population onto_longer(reversing);
  onto_longer.Drive(1);
  ASSERT_EQ(onto_longer.all.size(), 2u);
  EXPECT_NEAR(onto_longer[1].GetDistanceAlongSegment(), 70, 0.05);
  road.sibling = &opposite;

  // A carriageway that does not know its own twin takes no U-turn.
  opposite.sibling = nullptr;
  Population one_sided(reversing);
  one_sided.Drive(1);
  EXPECT_EQ(one_sided.all.size(), 1u);
}

// A hypothesis that has turned once turns back with all of its wrong-way mass, whatever its speed, and the clone that
// turns back heads forwards again.
TEST_F(OnSegmentHypothesisTest, ATurnedHypothesisTurnsBackWithAllItsWrongWayMass) {
  MakeTwoWay();
  Population first(LaneAwareOn(road, {32, -2, 0.5, 0}, {1, 9, 0.01, 0.01}));
  first.Drive(1);
  ASSERT_EQ(first.all.size(), 2u);
  ASSERT_TRUE(first[1].heading_backwards());

  Population back(first[1]);
  ASSERT_TRUE(back[0].heading_backwards());
  ASSERT_GT(back[0].GetMeanSpeed(), 0);
  const auto below_bound = [&] {
    return gaussian::UnivariateCdf(back[0].GetLowerSpeedTruncation(), back[0].mean_vec()(kSpeedAlong),
                                   std::sqrt(back[0].covariance_mat()(kSpeedAlong, kSpeedAlong)));
  };
  const double density = back[0].density_scale();
  const double below_before = below_bound();
  back.Drive(1);
  ASSERT_EQ(back.all.size(), 2u);
  EXPECT_FALSE(back[1].heading_backwards());
  // All of the speed that the prediction carries below the slowest allowed turns back.
  const double wrong_way = density * (below_bound() - below_before);
  EXPECT_NEAR(back.ProbabilityOn(road), wrong_way, 1e-3 * wrong_way);
}

TEST_F(OnSegmentHypothesisTest, SidewaysMassMovesToTheAdjacentLaneInItsOwnCoordinates) {
  SketchedRoad left(At(-5, 0), At(-5, 100));
  SketchedRoad right(At(5, 0), At(5, 100));
  left.width = right.width = 6;
  road.left = &left;
  road.right = &right;
  for (const double direction : {-1, 1}) {
    Population population(LaneAwareOn(road, {30, 10, direction, 1.5 * direction}, {1, 1, 0.01, 0.01}));
    population.Drive(1);
    const SketchedRoad& lane = direction < 0 ? left : right;
    EXPECT_NEAR(population.ProbabilityOn(lane), 0.47, 0.03);
    EXPECT_NEAR(population.ProbabilityOn(lane) + population.ProbabilityOn(road), 1, 1e-9);
    EXPECT_NEAR(population[1].mean_vec()(kAcross), population[0].mean_vec()(kAcross) - 5 * direction, 1e-9);
    EXPECT_NEAR(population[1].GetDistanceAlongSegment(), 40, 1e-9);
  }
  // Past the end of the road, where the lane is found at the likeliest point, the clone keeps its own place along.
  Population past_the_end(LaneAwareOn(road, {98, 10, 1, 1.5}, {1, 1, 0.01, 0.01}));
  past_the_end.Drive(1);
  ASSERT_EQ(past_the_end.all.size(), 2u);
  EXPECT_EQ(past_the_end[1].GetSegment(), right.ref());
  EXPECT_NEAR(past_the_end[1].GetDistanceAlongSegment(), past_the_end[0].GetDistanceAlongSegment(), 1e-9);
  EXPECT_GT(past_the_end[1].GetDistanceAlongSegment(), 105);
}

// On a lane whose length runs at half that of the road, a clone's place along and its spread there halve too.
TEST_F(OnSegmentHypothesisTest, ASidewaysCloneScalesToALaneOfAnotherLength) {
  struct HalvedLanes : SketchedRoad {
    using SketchedRoad::SketchedRoad;
    SegmentPosition GetAdjacentLaneRight(const OwnerPtr&, double distance) const override {
      return {{nullptr, right}, distance / 2, 0.5};
    }
  };
  HalvedLanes halved(At(0, 0), At(0, 100));
  SketchedRoad right(At(5, 0), At(5, 50));
  right.width = 6;
  halved.right = &right;
  Population population(LaneAwareOn(halved, {30, 10, 1, 1.5}, {4, 1, 0.01, 0.01}));
  population.Drive(1);
  ASSERT_EQ(population.all.size(), 2u);
  EXPECT_NEAR(population[1].GetDistanceAlongSegment(), population[0].GetDistanceAlongSegment() / 2, 1e-9);
  EXPECT_NEAR(population[1].GetDistanceStandardDeviation(), population[0].GetDistanceStandardDeviation() / 2, 1e-9);
}

// A hypothesis that leaps its whole segment in one step hands on what it held and no more: here half of it had not
// yet reached the segment's start.
TEST_F(OnSegmentHypothesisTest, MassThatLeapsTheWholeSegmentMovesOnNoMoreThanWasHeld) {
  road.next = {&ahead};
  Population population(PlainOn(road, {0, 120}, {400, 0.01}));
  const double held = population[0].GetHypothesisProbability();
  population.Drive(1);
  EXPECT_GE(population.ProbabilityOn(road), 0);
  EXPECT_LE(population.ProbabilityOn(ahead), held * (1 + 1e-9));
  EXPECT_NEAR(population.ProbabilityOn(road) + population.ProbabilityOn(ahead), held, 1e-9);
}

TEST_F(OnSegmentHypothesisTest, LanesShareWhatIsLeftAfterTheMassThatGoesAhead) {
  SketchedRoad left(At(-4, 0), At(-4, 100));
  SketchedRoad right(At(4, 0), At(4, 100));
  road.left = &left;
  road.right = &right;
  road.next = {&ahead};
  Population population(LaneAwareOn(road, {95, 10, 0, 0}, {1, 1, 4, 100}));
  const double probability = population[0].GetHypothesisProbability();
  population.Drive(1);
  const double on_lanes = population.ProbabilityOn(left) + population.ProbabilityOn(right);
  EXPECT_NEAR(population.ProbabilityOn(ahead), probability, 0.01 * probability);
  EXPECT_GT(on_lanes, 0) << "the lanes wanted far more, and get what is left";
  EXPECT_NEAR(population.ProbabilityOn(left), population.ProbabilityOn(right), 1e-12);
  EXPECT_NEAR(population.ProbabilityOn(road), 0, 1e-12);
  EXPECT_NEAR(population.ProbabilityOn(ahead) + on_lanes, probability, 1e-12);
}

TEST_F(OnSegmentHypothesisTest, ALaneCloneIsStretchedToFit) {
  ahead.width = 2;
  Population population(LaneAwareOn(road, {30, 10, 1, 0}, {1, 1, 1, 1}));
  population.all.push_back(population[0].CloneToNeigbourLane(population.pool, ahead.ref()));
  EXPECT_TRUE(population[1].mean_vec().isApprox(Vector<4>(60, 10, 0.5, 0), 1e-3));
  EXPECT_TRUE(population[1].covariance_mat().diagonal().isApprox(Vector<4>(4, 1, 0.25, 1), 1e-3));
  EXPECT_EQ(population.ProbabilityOn(ahead), population.ProbabilityOn(road));
}

TEST_F(OnSegmentHypothesisTest, MigrationAndMergingKeepTheProbability) {
  Plain migrant = PlainOn(road, {99, 10}, {4, 1});
  const double probability = migrant.GetHypothesisProbability();
  migrant.MaybeMigrateHypothesis(
      [&](const SegmentPosition& old) { return SegmentPosition{ahead.ref(), old.distance + 21}; }, nullptr);
  EXPECT_EQ(migrant.GetSegment(), ahead.ref());
  EXPECT_NEAR(migrant.GetHypothesisProbability(), probability, 1e-12);
  // Onto a segment of the same geometry and width it moves as it is, whatever the offset.
  const SketchedRoad twin(ahead.GetStart(), ahead.GetEnd());
  const double along = migrant.GetDistanceAlongSegment();
  migrant.MigrateToApproximateSegment(twin.ref(), 5, nullptr);
  EXPECT_EQ(migrant.GetSegment(), twin.ref());
  EXPECT_EQ(migrant.GetDistanceAlongSegment(), along);
  migrant.MigrateToApproximateSegment(ahead.ref(), 0, nullptr);
  // A remapping onto its own segment is no move, and the resolver hears of none.
  RecordingResolver resolver;
  migrant.MaybeMigrateHypothesis([&](const SegmentPosition& old) { return old; }, &resolver);
  EXPECT_TRUE(resolver.clones.empty());

  Plain elsewhere = PlainOn(east, {120, 10}, {4, 1});
  Plain distant = PlainOn(ahead, {125, 10}, {4, 1});
  Plain alike = PlainOn(ahead, {121, 10}, {4, 1});
  EXPECT_FALSE(migrant.AttemptMerge(elsewhere));
  EXPECT_FALSE(migrant.AttemptMerge(distant));
  ASSERT_TRUE(migrant.AttemptMerge(alike));
  EXPECT_NEAR(migrant.GetHypothesisProbability(), probability + 1, 1e-12);
  EXPECT_NEAR(migrant.GetDistanceAlongSegment(), 120 + 1 / (probability + 1), 1e-9);
  EXPECT_TRUE(alike.IsDegenerate());

  // A stopping hypothesis and a coasting one stay apart, however alike, and apart from a normal one.
  Population floating(PlainOn(ahead, {121, 10}, {4, 1}));
  floating[0].SplitHypothesisForFloating(floating.pool, floating.all, nullptr);
  Plain normal = PlainOn(ahead, {121, 10}, {4, 1});
  EXPECT_FALSE(floating[0].AttemptMerge(floating[1]));
  EXPECT_FALSE(normal.AttemptMerge(floating[0]));
}

TEST_F(OnSegmentHypothesisTest, TellsTheResolverWhereItsProbabilityWent) {
  MakeTwoWay();
  road.next = {&west, &ahead};
  RecordingResolver resolver;
  Population population(PlainOn(road, {80, 20}, {4, 1}));
  population.resolver = &resolver;
  population.Drive(1);
  ASSERT_EQ(resolver.clones.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(resolver.clones[i].origin, road.ref());
    EXPECT_EQ(resolver.clones[i].segment, population[i + 1].GetSegment());
    EXPECT_NEAR(resolver.clones[i].probability, population[i + 1].GetHypothesisProbability(), 1e-12);
  }
  EXPECT_NEAR(resolver.clones[0].probability, population.ProbabilityOn(west), 1e-12);

  resolver.clones.clear();
  Population reversing(PlainOn(road, {32, -2}, {1, 0.01}));
  reversing.resolver = &resolver;
  reversing.Drive(1);
  ASSERT_EQ(resolver.clones.size(), 1u);
  EXPECT_EQ(resolver.clones[0].origin, road.ref());
  EXPECT_EQ(resolver.clones[0].segment, opposite.ref());
  EXPECT_NEAR(resolver.clones[0].probability, reversing.ProbabilityOn(opposite), 1e-12);

  resolver.clones.clear();
  population[0].SplitHypothesisForFloating(population.pool, population.all, &resolver);
  population[0].MigrateToApproximateSegment(east.ref(), 10, &resolver);
  ASSERT_EQ(resolver.clones.size(), 2u);
  EXPECT_EQ(resolver.clones[0].segment, road.ref()) << "the coasting half stays where it was";
  EXPECT_NEAR(resolver.clones[0].probability, population[3].GetHypothesisProbability(), 1e-12);
  EXPECT_EQ(resolver.clones[1].origin, road.ref());
  EXPECT_EQ(resolver.clones[1].segment, east.ref());
}

}  // namespace
}  // namespace maps_prw_snapping
