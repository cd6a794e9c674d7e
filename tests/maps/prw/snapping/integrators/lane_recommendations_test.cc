#include "maps/prw/snapping/integrators/lane_recommendations.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "maps/prw/snapping/integrators/integrator_result.h"
#include "maps/prw/snapping/segments/segment_bases.h"
#include "proto/lane_scoring/trip_with_segments.pb.h"
#include "util/logging.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_nav::lane_scoring::LaneScoredTripListProto;
using testing::ElementsAre;

/// Polyline 5 of map 0, 100 m long; the piece starts `along` metres into it.
struct Road final : StraightMapSegment<void*> {
  Road() : StraightMapSegment({0, 0}, {1000, 0}) {}
  int ConnectionCount(const OwnerPtr&) const override { return 0; }
  MapSegmentRef Connection(const OwnerPtr&, int) const override { return {}; }
  int RoadId(const OwnerPtr&) const override { return 0; }
  EdgeSegmentId GetEdgeSegmentId(const OwnerPtr&) const override { return {}; }
  double RoadWidth(const OwnerPtr&) const override { return 10; }
  int MapId(const OwnerPtr&) const override { return 0; }
  int64_t PolylineId(const OwnerPtr&) const override { return 5; }
  double DistanceAlongPolyline(const OwnerPtr&) const override { return along; }
  double along = 0;
  double PolylineLength(const OwnerPtr&) const override { return 100; }
};

class LaneRecommendationsTest : public testing::Test {
 protected:
  /// One letter a lane: Recommended, usable, ending at the middle though recommended, or x for unusable.
  static LaneScoredTripListProto Trip(std::string_view lanes) {
    LaneScoredTripListProto list;
    auto& segment = *list.add_trips()->add_segments();
    segment.set_polyline_id(5);
    for (const char lane : lanes) {
      if (lane == 'R' || lane == 'e') {
        auto& portion = *segment.add_recommended_lane_portions();
        portion.set_lane_index(segment.lanes_size());
        portion.set_end(1);
      }
      segment.add_lanes()->set_usable_until(lane == 'x' ? 0 : lane == 'e' ? 0.5F : 1);
    }
    return list;
  }

  /// At 75 m.
  LocationIntegratorResult Locate(std::vector<double> lane_probabilities, bool force,
                                  double modal_road_probability = 1) {
    LocationIntegratorResult result;
    result.modal_road_probability = modal_road_probability;
    result.segment = MapSegmentRef(nullptr, &road);
    result.distance_along_segment = 75;
    result.lane_probabilities = std::move(lane_probabilities);
    table.ComputeLaneNudgingRecommendation(result, force);
    return result;
  }

  Road road;
  LaneRecommendations table;
};

TEST_F(LaneRecommendationsTest, PhrasesTheNudge) {
  const std::pair<std::string_view, std::string_view> kCases[] = {
      {"Ru", "Prefer the left lane"},
      {"xRx", "Use the middle lane"},
      {"xuRx", "Prefer the second from right lane, avoid the left lane, avoid the right lane"},
      {"xxuR", "Prefer the right lane, avoid the left lanes"},
      {"Re", "Use the left lane"},
      {"xxxRxxx", "Use some lane"},
      {"xxRxx", "Use the middle lane"},
      {"R", ""},
      {"uu", ""},
  };
  for (const auto& [lanes, text] : kCases) {
    table = {};
    table.Set(Trip(lanes));
    EXPECT_EQ(Locate(std::vector(lanes.size(), 0.1), /*force=*/true).lane_nudge_text, text) << lanes;
  }
}

TEST_F(LaneRecommendationsTest, NudgesOnceWhileTheDriverIsSurelyInTheWrongLane) {
  table.Set(Trip("Rx"));
  EXPECT_EQ(Locate({0.2, 0.8}, false).lane_nudge_text, "");
  EXPECT_EQ(Locate({0.01, 0.99}, false).lane_nudge_text, "Use the left lane");
  EXPECT_EQ(Locate({0.01, 0.99}, false).lane_nudge_text, "");
  EXPECT_EQ(Locate({0.99, 0.01}, false).lane_nudge_text, "");
  EXPECT_EQ(Locate({0.01, 0.99}, false).lane_nudge_text, "Use the left lane");
}

// Not when the road itself is in doubt, nor when the driver is in a lane that is usable, if not recommended; and never
// without a lane distribution.
TEST_F(LaneRecommendationsTest, DoesNotNudgeWhereTheDriverMayWellBeRight) {
  table.Set(Trip("Rx"));
  // The tenth on no lane at all counts in the doubt about the lane.
  EXPECT_EQ(Locate({0.01, 0.9}, false).lane_nudge_text, "");
  EXPECT_EQ(Locate({0.01, 0.99}, false, 0.9).lane_nudge_text, "");
  EXPECT_EQ(Locate({0, 0}, true).lane_nudge_text, "");
  table.Set(Trip("Ru"));
  EXPECT_EQ(Locate({0.01, 0.99}, false).lane_nudge_text, "");
}

TEST_F(LaneRecommendationsTest, PassesOverARecommendationOfALaneTheRoadDoesNotHave) {
  LaneScoredTripListProto list = Trip("uu");
  auto& portion = *list.mutable_trips(0)->mutable_segments(0)->add_recommended_lane_portions();
  portion.set_lane_index(5);
  portion.set_end(1);
  table.Set(list);
  EXPECT_THAT(Locate({0.5, 0.5}, false).lane_eligibility, ElementsAre(1, 1));
}

TEST_F(LaneRecommendationsTest, ReadsTheFirstPassOfTheSelectedTripFromLeftToRight) {
  LaneScoredTripListProto list = Trip("Rux");
  list.mutable_trips(0)->mutable_segments(0)->set_drive_on_right(false);
  *list.mutable_trips(0)->add_segments() = Trip("RRRR").trips(0).segments(0);
  table.Set(list);
  EXPECT_THAT(Locate({0.25, 0.25, 0.25, 0.25}, false).lane_eligibility, ElementsAre(2, 1, 0));

  list.set_selected_route_id(9);
  table.Set(list);
  EXPECT_THAT(Locate({1}, false).lane_eligibility, ElementsAre());
}

// The two views show the selected trip's lanes, one line a lane: as given, without their curves, and as scored, with
// the stretch where each is recommended.
// A segment without its own map id or lane order takes those of the segment before it.
TEST_F(LaneRecommendationsTest, CarriesTheMapAndLaneOrderOnToLaterSegments) {
  LaneScoredTripListProto list = Trip("Rux");
  auto& first = *list.mutable_trips(0)->mutable_segments(0);
  first.set_polyline_id(4);
  first.set_drive_on_right(false);
  *list.mutable_trips(0)->add_segments() = Trip("Rux").trips(0).segments(0);
  table.Set(list);
  EXPECT_THAT(Locate({0.25, 0.25, 0.25}, false).lane_eligibility, ElementsAre(2, 1, 0));

  first.set_map_id(7);  // The road is on map 0.
  table.Set(list);
  EXPECT_THAT(Locate({0.25, 0.25, 0.25}, false).lane_eligibility, ElementsAre());
}

// Where a lane is recommended twice, the later stretch counts; the place is measured along the whole polyline.
TEST_F(LaneRecommendationsTest, TakesTheLastStretchOfALaneAndThePlaceAlongThePolyline) {
  LaneScoredTripListProto list = Trip("Ru");
  auto& segment = *list.mutable_trips(0)->mutable_segments(0);
  segment.mutable_lanes(1)->set_usable_until(0.8F);
  table.Set(list);
  EXPECT_THAT(Locate({0.5, 0.5}, false).lane_eligibility, ElementsAre(0, 1));
  road.along = 20;  // At 95 of the polyline's 100 m, past where lane 1 may be used.
  EXPECT_THAT(Locate({0.5, 0.5}, false).lane_eligibility, ElementsAre(0, 2));

  auto& later = *segment.add_recommended_lane_portions();
  later.set_lane_index(0);
  later.set_end(0.5F);
  table.Set(list);
  EXPECT_THAT(Locate({0.5, 0.5}, false).lane_eligibility, ElementsAre(1, 2));
}

TEST(LaneScoringViews, LogTheLanesOfTheSelectedTripOnly) {
  maps_prw_nav::lane_scoring::TripWithSegmentsListProto trips;
  trips.set_selected_route_id(2);
  trips.add_trips()->set_route_id(1);
  trips.mutable_trips(0)->add_segments()->add_lanes()->set_lane_number(9);
  auto& trip = *trips.add_trips();
  trip.set_route_id(2);
  auto& segment = *trip.add_segments();
  segment.set_polyline_id(7);
  auto& lane = *segment.add_lanes();
  lane.set_lane_number(1);
  lane.add_lane_bezier();

  LaneScoredTripListProto scored;
  scored.set_selected_route_id(2);
  scored.add_trips()->set_route_id(2);
  auto& scored_segment = *scored.mutable_trips(0)->add_segments();
  scored_segment.set_polyline_id(7);
  scored_segment.add_lanes()->set_lane_index(0);
  scored_segment.add_lanes()->set_lane_index(1);
  for (const double end : {0.5, 0.75}) {
    auto& portion = *scored_segment.add_recommended_lane_portions();
    portion.set_lane_index(1);
    portion.set_start(0.25);
    portion.set_end(end);
  }

  std::vector<std::string> lines;
  const util::LogSink previous = util::SetLogSink([&](const util::LogEntry& entry) {
    if (entry.severity == util::LogSeverity::kInfo) lines.emplace_back(entry.text);
  });
  LogTripWithSegmentsPlotwispView(trips);
  LogLaneScoredTripPlotwispView(scored);
  EXPECT_THAT(lines, ElementsAre("7: lane_number: 1", "7: lane_index: 0", "7: lane_index: 1\nREC {0.250000,0.750000}"));

  // Trips that cannot be scored are not shown either, even when asked: the scoring error comes back first.
  lines.clear();
  const auto decorations = CalculateLaneDecorationResultList(trips, {}, nullptr, /*log=*/true);
  EXPECT_FALSE(decorations.ok());
  EXPECT_THAT(lines, ElementsAre());
  util::SetLogSink(previous);
}

TEST(SegmentIdIsConnector, ReadsTheConnectorBitsOfTheId) {
  EXPECT_FALSE(SegmentIdIsConnector(0));
  EXPECT_FALSE(SegmentIdIsConnector((int64_t{1} << 52) - 1));
  EXPECT_TRUE(SegmentIdIsConnector(int64_t{1} << 52));
  EXPECT_TRUE(SegmentIdIsConnector(int64_t{0x80} << 52));
  EXPECT_FALSE(SegmentIdIsConnector(int64_t{1} << 60));
}

}  // namespace
}  // namespace maps_prw_snapping
