#include "proto/tiles/lane_tile_reader.h"

#include <gmock/gmock.h>

#include "proto/tiles/snaptile.pb.h"

namespace vorbel::vehicle::datalayers::proto::schema {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Deltas = std::initializer_list<int64_t>;

Wgs84CoordinateSequence Line(Deltas latitudes, Deltas longitudes, Deltas altitudes = {}) {
  Wgs84CoordinateSequence line;
  line.mutable_latitude_deltas()->Add(latitudes.begin(), latitudes.end());
  line.mutable_longitude_deltas()->Add(longitudes.begin(), longitudes.end());
  line.mutable_altitude_deltas()->Add(altitudes.begin(), altitudes.end());
  return line;
}

LaneElementId::FlowLaneReference Reference(uint32_t segment_number, uint32_t tile_index) {
  LaneElementId::FlowLaneReference reference;
  reference.set_segment_index(segment_number);
  reference.set_tile_index(tile_index);
  reference.set_lane_number(2);
  return reference;
}

TEST(LaneTileReader, SumsDifferencesFromTheOffsetsInTheOrderOfTravel) {
  LaneTile tile;
  ScaleFactors& scale = *tile.mutable_header()->mutable_scale_factors();
  scale.set_lat_lng_scale(0.5);
  scale.set_altitude_scale(0.25);
  scale.set_latitude_offset(100);
  scale.set_longitude_offset(-20);
  scale.set_altitude_offset(40);

  FlowLane lane;
  *lane.mutable_line_of_extrusion() = Line({2, -1}, {0, 4}, {4, 4});
  EXPECT_THAT(DecodeCenterLine(tile, lane), ElementsAre(Wgs84Point{51, -10, 11}, Wgs84Point{50.5, -8, 12}));

  lane.mutable_line_of_extrusion()->clear_altitude_deltas();
  lane.set_direction(static_cast<FlowLane::Direction>(2));
  EXPECT_THAT(DecodeCenterLine(tile, lane), ElementsAre(Wgs84Point{50.5, -8, {}}, Wgs84Point{51, -10, {}}));
}

TEST(LaneTileReader, IgnoresShortAndRaggedLines) {
  for (const auto& line : {Line({1}, {1}), Line({1, 2}, {1}), Line({1, 2, 3}, {1, 2, 3}, {1, 2})}) {
    EXPECT_THAT(DecodeLine(LaneTile(), line), IsEmpty());
  }
}

TEST(LaneTileReader, TakesLanesByTheirLeadingHexadecimalDigit) {
  const std::pair<int32_t, bool> cases[] = {{1, true},  {0x1f, true},  {0x100, true}, {0, false},
                                            {2, false}, {0x21, false}, {-1, false}};
  for (const auto& [type, driving] : cases) {
    FlowLane lane;
    lane.set_lane_type(type);
    EXPECT_EQ(IsDrivingLane(lane), driving) << type;
  }
}

TEST(LaneTileReader, ResolvesOnlyReferencesThatTheTileLists) {
  LaneTile tile;
  EXPECT_EQ(ResolveLaneReference(tile, Reference(1, 0)).value().segment_index, 1u);

  tile.mutable_header()->add_snaptile_segment_indices(7);
  tile.mutable_header()->add_snaptile_segment_indices(3);
  tile.add_tile_coordinates();
  const CellId* neighbor = tile.add_tile_coordinates();
  EXPECT_THAT(ResolveLaneReference(tile, Reference(1, 0)).value(), testing::FieldsAre(nullptr, 3u, 2u));
  EXPECT_THAT(ResolveLaneReference(tile, Reference(0, 1)).value(), testing::FieldsAre(neighbor, 7u, 2u));
  for (const uint32_t beyond : {2u, 0xffffffffu}) {
    EXPECT_FALSE(ResolveLaneReference(tile, Reference(beyond, 0)));
    EXPECT_FALSE(ResolveLaneReference(tile, Reference(0, beyond)));
  }
}

TEST(LaneTileReader, FindsAnEmbeddedTileOnlyUnderItsExactName) {
  LaneTile lanes;
  lanes.add_country_codes("NO");
  const auto embedded = [](const std::string& type_name, const std::string& payload) {
    pathfinder::Snaptile snaptile;
    snaptile.mutable_dev_addendum()->set_type_name(type_name);
    snaptile.mutable_dev_addendum()->set_payload(payload);
    return EmbeddedLaneTile(snaptile);
  };
  EXPECT_THAT(embedded(lanes.GetTypeName(), lanes.SerializeAsString()).value().country_codes(), ElementsAre("NO"));
  EXPECT_FALSE(embedded(lanes.GetTypeName() + " ", lanes.SerializeAsString()));
  EXPECT_FALSE(embedded(lanes.GetTypeName(), "\x0a\x05"));
}

}  // namespace
}  // namespace vorbel::vehicle::datalayers::proto::schema
