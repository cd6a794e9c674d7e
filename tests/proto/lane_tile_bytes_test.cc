// The bytes here are written by hand from the lane tile's field numbers and types.

#include <string>
#include <tuple>

#include <absl/strings/escaping.h>
#include <gmock/gmock.h>

#include "proto/tiles/lane_tile.pb.h"

namespace {

using ::testing::ElementsAre;
using vorbel::vehicle::datalayers::proto::schema::FlowLane;
using vorbel::vehicle::datalayers::proto::schema::LaneTile;

TEST(LaneTileBytes, EveryFieldThatIsReadSitsAtItsNumberWithItsType) {
  // A header with scale factors and segment numbers; one group of one backward lane with a connector, an extra
  // connector, a centre line and a bounding lane marker; one lane marker and one linear stripe style; the coordinates
  // of one neighbouring tile.
  const std::string bytes = absl::HexStringToBytes(
      "0a1f2a1909000000000000d03f11000000000000e03f286430c801381e320207092233123120022a101a0618012002280142062201082a01"
      "0c32041a0220073811480150035a0c220202012a02040532020a098a01002a0a280142062201032a01043a020a00420408051006");
  LaneTile tile;
  ASSERT_TRUE(tile.ParseFromString(bytes));
  EXPECT_EQ(absl::BytesToHexString(tile.SerializeAsString()), absl::BytesToHexString(bytes)) << "nothing unknown";

  const auto& scale = tile.header().scale_factors();
  EXPECT_EQ(scale.lat_lng_scale(), 0.25);
  EXPECT_EQ(scale.altitude_scale(), 0.5);
  EXPECT_EQ(scale.latitude_offset(), 100);
  EXPECT_EQ(scale.longitude_offset(), 200);
  EXPECT_EQ(scale.altitude_offset(), 30);
  EXPECT_THAT(tile.header().snaptile_segment_indices(), ElementsAre(7, 9));

  ASSERT_EQ(tile.flow_lane_groups_size(), 1);
  ASSERT_EQ(tile.flow_lane_groups(0).flow_lanes_size(), 1);
  const FlowLane& lane = tile.flow_lane_groups(0).flow_lanes(0);
  EXPECT_EQ(lane.direction(), FlowLane::BACKWARD);
  EXPECT_EQ(lane.lane_type(), 0x11);
  EXPECT_EQ(lane.segment_index(), 1);
  EXPECT_EQ(lane.lane_number(), 3);
  EXPECT_THAT(lane.line_of_extrusion().latitude_deltas(), ElementsAre(1, -1));
  EXPECT_THAT(lane.line_of_extrusion().longitude_deltas(), ElementsAre(2, -3));
  EXPECT_THAT(lane.line_of_extrusion().altitude_deltas(), ElementsAre(5, -5));
  EXPECT_EQ(lane.bounding_lane_markers_17_size(), 1);
  ASSERT_EQ(lane.connectors_size(), 1);
  const auto& destination = lane.connectors(0).destination();
  EXPECT_EQ((std::tuple{destination.segment_index(), destination.lane_number(), destination.tile_index()}),
            (std::tuple{1u, 2u, 1u}));
  EXPECT_THAT(lane.connectors(0).line_of_extrusion().latitude_deltas(), ElementsAre(4));
  EXPECT_THAT(lane.connectors(0).line_of_extrusion().longitude_deltas(), ElementsAre(6));
  ASSERT_EQ(lane.extra_connectors_size(), 1);
  EXPECT_EQ(lane.extra_connectors(0).destination().lane_number(), 7);

  ASSERT_EQ(tile.lane_markers_size(), 1);
  EXPECT_EQ(tile.lane_markers(0).style_index(), 1);
  EXPECT_THAT(tile.lane_markers(0).line_of_extrusion().latitude_deltas(), ElementsAre(-2));
  ASSERT_EQ(tile.lane_marker_styles_size(), 1);
  EXPECT_TRUE(tile.lane_marker_styles(0).has_linear_stripe_pattern());
  ASSERT_EQ(tile.tile_coordinates_size(), 1);
  EXPECT_EQ(tile.tile_coordinates(0).x(), 5);
  EXPECT_EQ(tile.tile_coordinates(0).y(), 6);
}

TEST(LaneTileBytes, EachMarkerStyleSitsAtItsNumberWithItsParts) {
  // A stripe of a dashed line with attribute 7 beside a solid one; a structure of type 3; a crossing.
  LaneTile tile;
  ASSERT_TRUE(tile.ParseFromString(absl::HexStringToBytes("3a0c0a0a0a04080220070a0208013a041a0208033a021200")));
  ASSERT_EQ(tile.lane_marker_styles_size(), 3);
  const auto& lines = tile.lane_marker_styles(0).linear_stripe_pattern().physical_lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].dash_pattern(), 2);
  EXPECT_EQ(lines[0].line_attribute(), 7);
  EXPECT_EQ(lines[1].dash_pattern(), 1);
  EXPECT_EQ(tile.lane_marker_styles(1).linear_structure_element_detail().structure_type(), 3);
  EXPECT_TRUE(tile.lane_marker_styles(2).has_crossing_stripe_pattern());
}

}  // namespace
