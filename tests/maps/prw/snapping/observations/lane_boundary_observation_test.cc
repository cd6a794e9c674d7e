#include "maps/prw/snapping/observations/lane_boundary_observation.h"

#include <cmath>
#include <numbers>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lane_packets.h"
#include "maps/prw/geometry/gaussian.h"
#include "maps/prw/snapping/hypotheses/sketched_roads.h"
#include "maps/prw/snapping/records/side_information.h"
#include "maps/prw/snapping/records/tracker_options.h"
#include "maps/prw/snapping/road_marks/local_road_marks.h"
#include "proto/perception/mapped_lane_lines.pb.h"
#include "proto/perception/physical_lane_detail.pb.h"

namespace maps_prw_snapping {
namespace {

namespace vms = vorbel::vms::v1;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Algorithm = LaneBoundaryObservation::Algorithm;

// The points of the packet's first line, emptied for a test to lay out its own.
auto& EmptiedPointsOf(vms::VmsPhysicalLaneDetailPacket& packet) {
  auto& points = *packet.mutable_lane_detail_groups(0)
                      ->mutable_elements(0)
                      ->mutable_line_of_extrusion()
                      ->mutable_body_frame_coordinate_sequence();
  points.clear_x_meters();
  points.clear_y_meters();
  return points;
}

template <typename Item, typename Value>
std::vector<Value> Each(const std::vector<Item>& items, Value Item::* member) {
  std::vector<Value> values;
  for (const Item& item : items) values.push_back(item.*member);
  return values;
}

TEST(LaneBoundaryObservation, LongLinesAreSampledMoreSparselyWithDistance) {
  const LaneBoundaryObservation::Shared seen = Seeing({{2, 0, 30}}).shared();
  EXPECT_EQ(seen.algorithm, Algorithm::kPeaks);
  EXPECT_THAT(Each(seen.samples, &LaneLineObservationSample::forward), ElementsAre(0, 1, 3, 6, 10, 15, 21, 28));
  EXPECT_EQ(seen.samples[0].lateral, 2);
  EXPECT_FLOAT_EQ(seen.samples[0].weight, 0.15);
  EXPECT_EQ(seen.samples[0].pattern, vms::SINGLE_SOLID);
}

TEST(LaneBoundaryObservation, ShortLinesCountOnlyWhereTheyPassTheVehicle) {
  const LaneBoundaryObservation::Shared seen =
      Seeing({{1.8, 0, 2}, {NAN, -1, 1}, {-1.7, -1, 1}, {NAN, 0, 1}, {5.3, 1, 3}, {3, 5, 7}, {4, 0, 2, /*type=*/34}})
          .shared();
  EXPECT_EQ(seen.algorithm, Algorithm::kFit);
  EXPECT_THAT(Each(seen.nearby_lines, &LaneBoundaryObservation::NearbyLineObservation::offset_right_m),
              ElementsAre(-1.7f, 1.8f, 5.3f));
  EXPECT_THAT(seen.samples, IsEmpty());
  EXPECT_EQ(Seeing({{3, 5, 7}}).shared().algorithm, Algorithm::kNone);

  vms::VmsPhysicalLaneDetailPacket packet = PacketOf({{1.8, 0, 15}});
  for (const int property : {1, 2}) {
    auto& entry =
        *packet.add_uncertainty_relations()->mutable_line_of_extrusion_uncertainties()->add_covariance_sequences();
    entry.set_row_property(property);
    entry.set_column_property(2);
    entry.add_values(0.02 * property);
  }
  EXPECT_EQ(Observe(packet).ToString(),
            "LaneBoundaryObservation alg fit sd 0.250  [offset_right_m=1.800,c0,p17,sd0.200]");
}

TEST(LaneBoundaryObservation, AWalkAlongALineEndsAfterAHundredSteps) {
  // 20 m of line in pieces of 10 cm: a hundred steps walk only half of it, too little to align with the road marks.
  vms::VmsPhysicalLaneDetailPacket packet = PacketOf({{1.5, 0, 0}});
  auto& points = EmptiedPointsOf(packet);
  for (int i = 0; i <= 200; ++i) {
    points.add_x_meters(0.1f * i);
    points.add_y_meters(-1.5);
  }
  const LaneBoundaryObservation::Shared seen = Observe(packet).shared();
  EXPECT_EQ(seen.algorithm, Algorithm::kFit);
  ASSERT_EQ(seen.nearby_lines.size(), 1);
  EXPECT_EQ(seen.nearby_lines[0].offset_right_m, 1.5f);

  // 30 m of mapped line in pieces of 15 cm: a hundred steps walk 15 m, enough for mapped lines.
  vorbel::vehicle::quelm::proto::MappedLaneLines lines;
  auto& line = *lines.add_lane_lines();
  for (int i = 0; i <= 200; ++i) {
    line.add_points(0);
    line.add_points(0.15f * i);
  }
  EXPECT_EQ(LaneBoundaryObservation::Shared(lines).algorithm, Algorithm::kPeaks);
}

TEST(LaneBoundaryObservation, ALineIsPlacedWhereItPassesThreeQuartersOfAMetreAhead) {
  vms::VmsPhysicalLaneDetailPacket packet;
  vms::PhysicalLaneDetailElement& element = *packet.add_lane_detail_groups()->add_elements();
  element.set_physical_element_type(33);
  auto& points = *element.mutable_line_of_extrusion()->mutable_body_frame_coordinate_sequence();
  for (const auto& [ahead, right] : {std::pair(-1.0f, 1.0f), std::pair(1.0f, 3.0f)}) {
    points.add_x_meters(ahead);
    points.add_y_meters(-right);
  }
  const LaneBoundaryObservation::Shared seen = Observe(packet).shared();
  ASSERT_EQ(seen.nearby_lines.size(), 1);
  EXPECT_FLOAT_EQ(seen.nearby_lines[0].offset_right_m, 2.75);
  EXPECT_THAT(seen.nearby_lines[0].points, ElementsAre(std::pair(-1.0f, 1.0f), std::pair(1.0f, 3.0f)));

  // A line that ends exactly there still counts.
  points.set_x_meters(1, 0.75);
  ASSERT_EQ(Observe(packet).shared().nearby_lines.size(), 1);
  EXPECT_FLOAT_EQ(Observe(packet).shared().nearby_lines[0].offset_right_m, 3);
}

TEST(LaneBoundaryObservation, AnUnreadablePayloadSaysNothingAndNeverApplies) {
  const std::string packet = PacketOf({{2, 0, 30}}).SerializeAsString();
  const struct {
    std::string payload;
    std::string_view type_name;
  } kCases[] = {
      {packet, "vorbel.vms.v1.SomethingElse"},
      {packet, ""},
      {"\xff\xff\xff", LaneBoundaryObservation::kPacketTypeName},
      {"\xff\xff\xff", LaneBoundaryObservation::kMappedLaneLinesTypeName},
  };
  const SketchedRoad road(At(0, 0), At(100, 0));
  const LaneAware hypothesis = LaneAwareOn(road, {50, 10, 0, 0}, {1, 1, 1, 0.1});
  LocalRoadMarks marks(At(50, 0));
  ObservationSideInformation side;
  side.local_road_marks = &marks;
  MapLocationTrackerOptions options;
  options.lane_level_hypotheses = true;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type_name);
    const LaneBoundaryObservation observation(7, c.payload, c.type_name);
    EXPECT_EQ(observation.shared().algorithm, Algorithm::kNone);
    EXPECT_EQ(observation.shared().sd, 0);
    EXPECT_EQ(observation.GetOutlierProbability(options), 0);
    EXPECT_THAT(observation.shared().samples, IsEmpty());
    EXPECT_THAT(observation.shared().nearby_lines, IsEmpty());
    EXPECT_FALSE(observation.CanApplyToHypothesis(hypothesis, side, options));
  }
  EXPECT_TRUE(Observe(PacketOf({{2, 0, 30}})).CanApplyToHypothesis(hypothesis, side, options));
  EXPECT_EQ(Observe(PacketOf({{2, 0, 30}})).GetOutlierProbability(options), 1e-6f);
}

TEST(LaneBoundaryObservation, MappedLinesTakeTheirLookFromTheirMarkings) {
  vorbel::vehicle::quelm::proto::MappedLaneLines lines;
  auto& line = *lines.add_lane_lines();
  for (const float value : {1, 0, 1, 5, -2, 9}) line.add_points(value);
  auto& marking = *line.add_markings();
  marking.set_marking_type(3);
  marking.set_start_position(1.5);
  marking.set_end_position(2.1);
  const LaneBoundaryObservation::Shared seen =
      LaneBoundaryObservation(0, lines.SerializeAsString(), LaneBoundaryObservation::kMappedLaneLinesTypeName).shared();
  ASSERT_THAT(Each(seen.samples, &LaneLineObservationSample::pattern), ElementsAre(0, 0, vms::SINGLE_DASHED, 0));
  EXPECT_FLOAT_EQ(seen.samples[3].angle, std::atan2(3, 4));

  line.set_points(5, 8.9);
  EXPECT_EQ(LaneBoundaryObservation::Shared(lines).algorithm, Algorithm::kNone);
  EXPECT_THAT(LaneBoundaryObservation::Shared(lines).samples, IsEmpty());
}

TEST(LaneBoundaryObservation, PacketsGiveStripeDetailsOnlyToPaintedStripesAndVariancesByElementId) {
  vms::VmsPhysicalLaneDetailPacket packet;
  struct Element {
    float right;
    int type;
    const char* id;
    bool stripe_detail;  // Otherwise the element holds a crossing stripe's detail.
  };
  for (const Element& e : {Element{1, 33, "a", true}, Element{2, 7, "b", true}, Element{3, 33, "c", false},
                           Element{4, 1, "d", true}, Element{5, 33, "", true}}) {
    vms::PhysicalLaneDetailElement& element = *packet.add_lane_detail_groups()->add_elements();
    element.set_physical_element_type(e.type);
    element.mutable_lane_element_id()->set_id(e.id);
    if (e.stripe_detail) {
      element.mutable_lane_stripe_element_detail()->set_color(vms::COLOR_2);
      element.mutable_lane_stripe_element_detail()->set_pattern(vms::SINGLE_DASHED);
    } else {
      element.set_crossing_stripe_element_detail("\x0a\x01");
    }
    auto& points = *element.mutable_line_of_extrusion()->mutable_body_frame_coordinate_sequence();
    for (const float ahead : {0, 2}) {
      points.add_x_meters(ahead);
      points.add_y_meters(-e.right);
    }
  }
  // For "a": the first entry with both properties lateral and a value counts. For the element without an id: a
  // relation without one.
  auto add_relation = [&](const char* subject, std::initializer_list<std::pair<int, std::vector<double>>> entries) {
    auto& line = *packet.add_uncertainty_relations()->mutable_line_of_extrusion_uncertainties();
    if (*subject) line.mutable_subject_snapshot_id()->mutable_object_id()->set_id(subject);
    for (const auto& [column, values] : entries) {
      auto& entry = *line.add_covariance_sequences();
      entry.set_row_property(2);
      entry.set_column_property(column);
      for (const double value : values) entry.add_values(value);
    }
  };
  add_relation("a", {{1, {9}}, {2, {}}, {2, {0.04}}, {2, {0.16}}});
  add_relation("", {{2, {0.09}}});

  const LaneBoundaryObservation::Shared seen(packet);
  ASSERT_EQ(seen.algorithm, Algorithm::kFit);
  using Line = LaneBoundaryObservation::NearbyLineObservation;
  EXPECT_THAT(Each(seen.nearby_lines, &Line::offset_right_m), ElementsAre(1, 2, 3, 5));
  EXPECT_THAT(Each(seen.nearby_lines, &Line::color), ElementsAre(vms::COLOR_2, 0, 0, vms::COLOR_2));
  EXPECT_THAT(Each(seen.nearby_lines, &Line::pattern), ElementsAre(vms::SINGLE_DASHED, 0, 0, vms::SINGLE_DASHED));
  EXPECT_THAT(Each(seen.nearby_lines, &Line::variance), ElementsAre(0.04f, testing::IsNan(), testing::IsNan(), 0.09f));
}

TEST(LaneBoundaryObservation, APacketLineHasAPointForEachPairOfColumnEntries) {
  vms::VmsPhysicalLaneDetailPacket packet = PacketOf({{2, 0, 0}});
  auto& points = EmptiedPointsOf(packet);
  for (const float ahead : {0, 10, 20, 30, 40}) points.add_x_meters(ahead);
  for (int i = 0; i < 3; ++i) points.add_y_meters(-2);
  EXPECT_THAT(Each(Observe(packet).shared().samples, &LaneLineObservationSample::forward),
              ElementsAre(0, 1, 3, 6, 10, 15));
}

TEST(LaneBoundaryObservation, MappedLineMarkingsCoverTheirEndsAndLaterOnesOverride) {
  vorbel::vehicle::quelm::proto::MappedLaneLines lines;
  auto& line = *lines.add_lane_lines();
  // Points 4 m and 12 m ahead put the samples at positions 1, 1.25, 1.75, 2.25 and 2.75; the odd last value is no
  // point.
  for (const float value : {0, 0, 0, 4, 0, 12, 3}) line.add_points(value);
  const struct {
    int type, color;
    float start, end;
  } kMarkings[] = {{2, 2, 1, 1.25}, {5, 1, 1.25, 1.75}, {3, 7, 2.25, 2.25}, {3, 2, 2.75, 2.5}};
  for (const auto& m : kMarkings) {
    auto& marking = *line.add_markings();
    marking.set_marking_type(m.type);
    marking.set_color(m.color);
    marking.set_start_position(m.start);
    marking.set_end_position(m.end);
  }
  const LaneBoundaryObservation::Shared seen(lines);
  ASSERT_EQ(seen.algorithm, Algorithm::kPeaks);
  EXPECT_THAT(Each(seen.samples, &LaneLineObservationSample::forward), ElementsAre(0, 1, 3, 6, 10));
  EXPECT_THAT(Each(seen.samples, &LaneLineObservationSample::pattern),
              ElementsAre(vms::SINGLE_SOLID, vms::SINGLE_SOLID, 0, vms::SINGLE_DASHED, 0));
  EXPECT_THAT(Each(seen.samples, &LaneLineObservationSample::color), ElementsAre(2, 1, 1, 0, 0));
  EXPECT_THAT(Each(seen.samples, &LaneLineObservationSample::line_type), testing::Each(33));
}

/// An eastbound lane 4 m wide between two solid lines.
class LaneLinesTest : public ::testing::Test {
 protected:
  LaneLinesTest() {
    for (const double north : {-2, 2}) {
      marks.StartPolyline(At(0, north), NAN, vms::SINGLE_SOLID, 0, 0, /*synthetic=*/false);
      marks.ContinuePolylineTo(At(100, north));
    }
    marks.BuildRoadMarkVectorSpatialIndex();
    side.local_road_marks = &marks;
    options.lane_level_hypotheses = true;
  }

  LaneAware After(const LaneBoundaryObservation& observation, double offset = 0) const {
    LaneAware hypothesis = LaneAwareOn(lane, {50, 10, offset, 0}, {1, 1, 1, 0.1});
    EXPECT_TRUE(observation.CanApplyToHypothesis(hypothesis, side, options));
    hypothesis.ApplyObservation(observation, side, options);
    return hypothesis;
  }

  SketchedRoad lane{At(0, 0), At(100, 0)};
  LocalRoadMarks marks{At(50, 0)};
  ObservationSideInformation side;
  MapLocationTrackerOptions options;
};

TEST_F(LaneLinesTest, MoveALaneAwareHypothesisSidewaysAndLeaveAPlainOneAlone) {
  const LaneBoundaryObservation one_line = Seeing({{1, 0, 15}});
  EXPECT_NEAR(After(one_line).mean_vec()(kAcross), 1 / 1.0625, 0.02);
  EXPECT_NEAR(After(Seeing({{-1, 0, 5}, {3, 0, 5}})).mean_vec()(kAcross), -1 / 1.0625, 0.02);
  EXPECT_GT(After(one_line, -1).mean_vec()(kAcross), 0.8) << "matched on the second try";
  EXPECT_NEAR(After(Seeing({{-3, 0, 15}, {1, 0, 15}})).mean_vec()(kAcross), 0.5, 0.1)
      << "aligned, with a deviation of 1 m";
  // Long lines are aligned with the painted marks: where the lane's own are, they pull a hypothesis 1 m off about
  // halfway back, not past the centre.
  const LaneBoundaryObservation long_lines = Seeing({{-2, 0, 30}, {2, 0, 30}});
  ASSERT_EQ(long_lines.shared().algorithm, Algorithm::kPeaks);
  EXPECT_THAT(After(long_lines, 1).mean_vec()(kAcross), testing::AllOf(testing::Gt(0.25), testing::Lt(0.75)));
  // The heading they give is as uncertain as the road's own bearing too: on a road whose bearing the map knows only to
  // 30 degrees, agreeing with it counts for less.
  struct VagueBearing : SketchedRoad {
    using SketchedRoad::SketchedRoad;
    double GetBearingStandardDeviation(const OwnerPtr&) const override { return 30; }
  } const vague{At(0, 0), At(100, 0)};
  LaneAware on_vague = LaneAwareOn(vague, {50, 10, 0, 0}, {1, 1, 1, 0.1});
  on_vague.ApplyObservation(long_lines, side, options);
  EXPECT_LT(on_vague.density_scale(), After(long_lines).density_scale());

  Plain plain = PlainOn(lane, {50, 10}, {1, 1});
  plain.ApplyObservation(one_line, side, options);
  EXPECT_EQ(plain.density_scale(), 1);
  EXPECT_EQ(plain.mean_vec(), Vector<2>(50, 10));
}

TEST_F(LaneLinesTest, FavourTheLaneThatTheyFit) {
  const double fitting = After(Seeing({{-2, 0, 5}, {2, 0, 5}})).density_scale();
  EXPECT_NEAR(fitting, 0.1592 * 0.7 * 0.7 * 0.9 * 0.9 * 0.387, 0.001);
  EXPECT_LT(After(Seeing({{-1.5, 0, 5}, {1.5, 0, 5}})).density_scale(), fitting / 10);

  marks.ResetAround(At(50, 0));
  EXPECT_DOUBLE_EQ(After(Seeing({{2, 0, 5}})).density_scale(), 1e-7 * 0.9 * 0.1);
  EXPECT_DOUBLE_EQ(After(Seeing({{2, 0, 30}})).density_scale(), 1e-7);
}

TEST_F(LaneLinesTest, WeighEachReadingByTheLookAndPlaceOfTheMarkings) {
  // The right-hand marking is now dashed and of another colour than the solid lines the camera reports.
  marks.ResetAround(At(50, 0));
  marks.StartPolyline(At(0, 2), NAN, vms::SINGLE_SOLID, 0, 0, /*synthetic=*/false);
  marks.ContinuePolylineTo(At(100, 2));
  marks.StartPolyline(At(0, -2), NAN, vms::SINGLE_DASHED, 1, 0, /*synthetic=*/false);
  marks.ContinuePolylineTo(At(100, -2));
  marks.BuildRoadMarkVectorSpatialIndex();
  // A marking d metres away counts by whether a line was matched to it, and less and less beyond 8 m.
  const auto in_view = [](double d, double matched_or_not) {
    const auto logistic = [](double t) { return 1 / (1 + std::exp(-t)); };
    return logistic(d - 8) + logistic(8 - d) * matched_or_not;
  };
  // The fit puts it where it was, give or take the world units that the markings are drawn in.
  const double agrees = gaussian::Univariate(0, 0, std::sqrt(1.0625));

  // One line on the left-hand marking; the right-hand one, as near, not seen.
  const double left = After(Seeing({{-2, 0, 5}})).density_scale();
  EXPECT_NEAR(left, gaussian::Univariate(0, 0, 1) * in_view(2, 0.7) * in_view(2, 0.4) * 0.9 * agrees, 1e-4 * left);
  // On the right-hand one instead, its pattern and its colour each look wrong.
  const double right = After(Seeing({{2, 0, 5}})).density_scale();
  EXPECT_NEAR(right / left, 0.25, 1e-9);

  // A further line that the map does not explain costs 0.9 x 0.1: one off by more than a third of the road's width,
  // one that would take a marking already taken, and one beyond a marking the walk has passed.
  EXPECT_NEAR(After(Seeing({{-2, 0, 5}, {3.5, 0, 5}})).density_scale() / left, 0.09, 1e-9);
  EXPECT_NEAR(
      After(Seeing({{-2.2, 0, 5}, {-1.8, 0, 5}})).density_scale() / After(Seeing({{-2.2, 0, 5}})).density_scale(), 0.09,
      1e-9);
  EXPECT_NEAR(After(Seeing({{-3.5, 0, 5}, {2, 0, 5}})).density_scale() / right, 0.09, 1e-9);

  // 1 m right of the right-hand marking, a line 1 m left reads as that marking; read as the left-hand one instead it
  // would look right, but less than ten times as likely, so the first reading stands.
  EXPECT_NEAR(After(Seeing({{-1, 0, 5}}), 3).mean_vec()(kAcross), 3, 0.05);
}

TEST_F(LaneLinesTest, FitSeveralLinesCountingTheNearerOnesMore) {
  // Three markings 4 m apart, the middle one under the vehicle.
  marks.ResetAround(At(50, 0));
  for (const double north : {-4, 0, 4}) {
    marks.StartPolyline(At(0, north), NAN, vms::SINGLE_SOLID, 0, 0, /*synthetic=*/false);
    marks.ContinuePolylineTo(At(100, north));
  }
  marks.BuildRoadMarkVectorSpatialIndex();
  // The middle line is seen a metre to the right. A line weighs 1 / (sd (1 + (its offset / 1.5 m)^2)), so the
  // outer two pull alike: the fit keeps the scale and shifts by the middle line's share of the squared weights.
  const double sd = 0.25, seen = 1;
  const auto squared_weight = [sd](double offset) { return 1 / std::pow(sd * (1 + std::pow(offset / 1.5, 2)), 2); };
  const double outer = squared_weight(4), middle = squared_weight(seen);
  const double shift = middle * seen / (2 * outer + middle);
  const double misfit = 2 * outer * shift * shift + middle * (shift - seen) * (shift - seen);
  const double offset = -shift;  // Of the vehicle, right of the centre line.
  const auto in_view = [offset](double marking) {
    const auto logistic = [](double t) { return 1 / (1 + std::exp(-t)); };
    const double d = std::abs(offset - marking);
    return logistic(d - 8) + logistic(8 - d) * 0.7;
  };
  const double expected = std::exp(-misfit / 2) / std::pow(2 * std::numbers::pi, 1.5) * in_view(-4) * in_view(0) *
                          in_view(4) * std::pow(0.9, 3) * gaussian::Univariate(offset, 0, std::sqrt(1 + sd * sd));
  const LaneAware after = After(Seeing({{-4, 0, 5}, {seen, 0, 5}, {4, 0, 5}}));
  EXPECT_NEAR(after.density_scale(), expected, 0.01 * expected);
  EXPECT_NEAR(after.mean_vec()(kAcross), offset / (1 + sd * sd), 0.01);
}

TEST_F(LaneLinesTest, NeverApplyWhenUnreadable) {
  for (const LaneBoundaryObservation& unreadable :
       {LaneBoundaryObservation(0, "\xff", LaneBoundaryObservation::kPacketTypeName),
        LaneBoundaryObservation(0, PacketOf({{2, 0, 30}}).SerializeAsString(), "other")}) {
    EXPECT_FALSE(unreadable.CanApplyToHypothesis(LaneAware(0, lane.ref()), side, options));
    EXPECT_EQ(unreadable.GetOutlierProbability(options), 0);
  }
}

}  // namespace
}  // namespace maps_prw_snapping
