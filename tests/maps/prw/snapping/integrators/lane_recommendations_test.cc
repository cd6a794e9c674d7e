#include "maps/prw/snapping/integrators/lane_recommendations.h"

#include <gmock/gmock.h>

#include "maps/prw/snapping/integrators/integrator_result.h"
#include "maps/prw/snapping/segments/segment_bases.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_nav::lane_scoring::LaneScoredTripListProto;
using testing::ElementsAre;

/// Polyline 5 of map 0, 100 m long.
struct Road final : StraightMapSegment<void*> {
  Road() : StraightMapSegment({0, 0}, {1000, 0}) {}
  int ConnectionCount(const OwnerPtr&) const override { return 0; }
  MapSegmentRef Connection(const OwnerPtr&, int) const override { return {}; }
  int RoadId(const OwnerPtr&) const override { return 0; }
  EdgeSegmentId GetEdgeSegmentId(const OwnerPtr&) const override { return {}; }
  double RoadWidth(const OwnerPtr&) const override { return 10; }
  int MapId(const OwnerPtr&) const override { return 0; }
  int64_t PolylineId(const OwnerPtr&) const override { return 5; }
  double DistanceAlongPolyline(const OwnerPtr&) const override { return 0; }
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
  LocationIntegratorResult Locate(std::vector<double> lane_probabilities, bool force) {
    LocationIntegratorResult result;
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

TEST(SegmentIdIsConnector, ReadsTheConnectorBitsOfTheId) {
  EXPECT_FALSE(SegmentIdIsConnector(0));
  EXPECT_FALSE(SegmentIdIsConnector((int64_t{1} << 52) - 1));
  EXPECT_TRUE(SegmentIdIsConnector(int64_t{1} << 52));
  EXPECT_TRUE(SegmentIdIsConnector(int64_t{0x80} << 52));
  EXPECT_FALSE(SegmentIdIsConnector(int64_t{1} << 60));
}

}  // namespace
}  // namespace maps_prw_snapping
