#include "maps/prw/snapping/tiles/loaded_snaptile.h"

#include <cmath>
#include <random>

#include <gmock/gmock.h>
#include <sys/resource.h>

#include "maps/pathfinder/offline/client/routile_polyline.h"
#include "proto/traces/map_versus_sensor_inconsistency.pb.h"
#include "support/tiles/loaded_map.h"
#include "support/tiles/road_network.h"

namespace maps_prw_snapping {
namespace {

using pathfinder::Snaptile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::UnorderedElementsAre;

constexpr TileId kTile = support::Layout().tile;

int64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return int64_t{usage.ru_maxrss} << 10;
}

class LoadedSnaptileTest : public ::testing::Test {
 protected:
  std::shared_ptr<LoadedSnaptile> Decode(const Snaptile& message) {
    auto tile =
        std::make_shared<LoadedSnaptile>(SnaptileId{kTile, 3}, message, LoadedSnaptile::Options{true, true, true});
    tile->AssociateWithSnaptileMap(&empty_map_);
    return tile;
  }

  // The message's roads are ABC, CBA, CD, DC and CE.
  support::LoadedMap town_{R"(
      A----B----C----D
                |
                E )",
                           {{.nodes = "ABCD", .name = "High Street", .forward_lanes = 2, .altitudes = {10, 20, 60, 60}},
                            {.nodes = "CE", .backward_lanes = 0, .tunnel = true}}};
  Snaptile message_ = town_.network.MakeSnaptiles().at(kTile);
  PatchworkSnaptileMapSync empty_map_{&town_.provider, {}, nullptr};
};

TEST_F(LoadedSnaptileTest, CutsRoadsIntoConnectedPiecesInBothDirections) {
  EXPECT_THAT(town_.Segment("AB").NonNullConnections(), ElementsAre(town_.Segment("BC")));
  EXPECT_THAT(town_.Segment("BC").NonNullConnections(), ElementsAre(town_.Segment("CD"), town_.Segment("CE")));
  EXPECT_THAT(town_.Segment("BA").NonNullConnections(), IsEmpty());
  EXPECT_TRUE(town_.Segment("BC").Connection(2).IsNull());
  EXPECT_TRUE(town_.Segment("BC").Connection(-1).IsNull());
  EXPECT_TRUE(Decode(message_)->GetHeadSegment(-1, 0).IsNull());

  EXPECT_EQ(town_.Segment("AB").GetSibling(), town_.Segment("BA"));
  EXPECT_EQ(town_.Segment("CB").GetSibling(), town_.Segment("BC"));
  EXPECT_TRUE(town_.Segment("CE").GetSibling().IsNull());
  EXPECT_EQ(town_.Segment("BA").GetPolylineHeadSegment(), town_.Segment("CB"));

  EXPECT_THAT(town_.map.GetSegmentsTouchingBounds(town_.network.BoundsAround('A', 5)),
              ElementsAre(town_.Segment("AB"), town_.Segment("BA")));
  EXPECT_THAT(town_.map.GetSegmentsStartingNear(town_.network.PointOf('C'), 10),
              UnorderedElementsAre(town_.Segment("CB"), town_.Segment("CD"), town_.Segment("CE")));

  // A small box beside a road, in the part of the tile's grid that the road crosses, finds nothing.
  using maps_prw_geometry::M2CellId;
  const M2CellId beside = M2CellId::FromPoint(town_.network.PointNear('A', 50, 25)).parent(kTile.zoom + 10);
  std::vector<MapSegmentRef> found;
  Decode(message_)->AppendSegmentsInBounds(maps_prw_geometry::M2CellUnionBuilder().Add(beside).Build(), &found);
  EXPECT_THAT(found, IsEmpty());
}

TEST_F(LoadedSnaptileTest, ALonePointBecomesARoadOneUnitEastKeepingItsAltitude) {
  namespace codec = pathfinder::routile_polyline;
  const maps_prw_geometry::LatLngDegrees c = town_.network.LatLngOf('C');
  pathfinder::SnaptileMultiPolyline& ce = *message_.mutable_multipolyline(2);
  ce.clear_encoded_polyline();
  const codec::LatLng lone[] = {
      {static_cast<int32_t>(std::lround(c.lat * 1e5)), static_cast<int32_t>(std::lround(c.lng * 1e5))}};
  codec::Encode(lone, ce.mutable_encoded_polyline());
  const float altitude[] = {5};
  codec::EncodeAltitudesInMeters(altitude, ce.mutable_encoded_altitudes());
  const MapSegmentRef road = Decode(message_)->GetHeadSegment(4, 0);
  const MapSegment::Point start = maps_prw_geometry::WorldUnitPointFromLatLngE5(lone[0].lat, lone[0].lng);
  EXPECT_EQ(road->GetStart(), start);
  EXPECT_EQ(road->GetEnd(), (MapSegment::Point{start.x + 1, start.y}));
  ASSERT_TRUE(road->HasAltitude());
  EXPECT_NEAR(road->GetAltitude(0), 5, 0.125);
}

TEST_F(LoadedSnaptileTest, AltitudesOfZeroAtBothEndsAreUnknown) {
  const float altitudes[] = {0, 0, 3};
  message_.mutable_multipolyline(0)->clear_encoded_altitudes();
  pathfinder::routile_polyline::EncodeAltitudesInMeters(altitudes,
                                                        message_.mutable_multipolyline(0)->mutable_encoded_altitudes());
  const auto tile = Decode(message_);
  EXPECT_FALSE(tile->GetAllSegments()[0]->HasAltitude());
  ASSERT_TRUE(tile->GetAllSegments()[1]->HasAltitude());
  EXPECT_NEAR(tile->GetAllSegments()[1]->GetAltitude(0), 0, 0.125);
}

TEST_F(LoadedSnaptileTest, SegmentsDescribeTheirRoad) {
  const MapSegmentRef street = town_.Segment("BA");
  const MapSegmentRef tunnel = town_.Segment("CE");
  EXPECT_EQ(street.GetName(), "High Street");
  EXPECT_DOUBLE_EQ(street.RoadWidth(), 10.8);
  EXPECT_NEAR(street.GetBearingStandardDeviation(), 3.81, 0.01);
  EXPECT_EQ(street.RoadId(), town_.Segment("CD").RoadId());
  EXPECT_NE(street.RoadId(), tunnel.RoadId());
  EXPECT_EQ(street->GetTunnelness(0), Tunnelness::kNotTunnel);
  EXPECT_EQ(tunnel->GetTunnelness(0), Tunnelness::kTunnel);

  ASSERT_TRUE(street->HasAltitude());
  EXPECT_NEAR(street->GetAltitude(25), 17.5, 0.1);
  EXPECT_FALSE(town_.Segment("BC")->HasAltitude()) << "40 m in 100 m is too steep";
  EXPECT_FALSE(tunnel->HasAltitude());
}

TEST(LoadedSnaptileSegment, TakesItsWidthFromItsLanesAndTrustsOnlyARoadlikeSlope) {
  const double wupm = maps_prw_geometry::WorldUnitsPerMeterAtY(0);
  const MapSegment::Point start = {0, 0};
  const auto segment = [&](double meters, LoadedSnaptileSegment::Road road, double rise) {
    return LoadedSnaptileSegment(start, {static_cast<int>(std::lround(meters * wupm)), 0}, road, 100, 100 + rise, 0);
  };
  EXPECT_DOUBLE_EQ(segment(10, {}, 0).RoadWidth({}), 3.6);
  EXPECT_DOUBLE_EQ(segment(10, {.forward_lanes = 2, .backward_lanes = 1}, 0).RoadWidth({}), 10.8);

  const struct {
    double rise;
    bool has_altitude;
  } slopes[] = {{3, true}, {-3, true}, {4, false}, {NAN, false}};
  for (const auto& c : slopes) EXPECT_EQ(segment(10, {}, c.rise).HasAltitude(), c.has_altitude) << c.rise;
  EXPECT_FALSE(LoadedSnaptileSegment(start, {100, 0}, {}, NAN, 100, 0).HasAltitude());
  EXPECT_NEAR(segment(10, {}, 3).GetAltitude(15), 104.5, 0.125);

  EXPECT_NEAR(BearingStandardDeviationOfLine(5, 200), std::atan2(5, 75) * 180 / M_PI, 1e-9);
  EXPECT_EQ(BearingStandardDeviationOfLine(5, 1), 60);
  EXPECT_EQ(BearingStandardDeviationOfLine(0.01, 200), 1);
}

TEST_F(LoadedSnaptileTest, IdsLeadBackToTheTileAndTheRoad) {
  const MapSegmentRef segment = town_.Segment("BA");
  EXPECT_EQ(segment.GetEdgeSegmentId(), (EdgeSegmentId{0x000F'00000001'0003, 0x4268'2C88'00000003}));
  EXPECT_EQ(LoadedSnaptileSegment::MapVersionOfEdgeId(segment.GetEdgeSegmentId()), 1);

  const MapVersusSensorInconsistency inconsistency = {segment.GetExportId(10), 1, 2, 3};
  std::vector<logs_prw::MapVersusSensorInconsistency> messages;
  town_.map.CopyInconsistenciesToProtos({&inconsistency, 1}, &messages);
  ASSERT_THAT(messages, SizeIs(1));
  EXPECT_EQ(messages[0].sensor_altitude(), 1);
  EXPECT_EQ(messages[0].sensor_altitude_sd(), 2);
  EXPECT_EQ(messages[0].map_altitude(), 3);
  EXPECT_EQ(messages[0].tile_x(), kTile.x);
  EXPECT_EQ(messages[0].tile_y(), kTile.y);
  EXPECT_EQ(messages[0].tile_version(), 1);
  EXPECT_EQ(messages[0].segment_index(), 1);
  EXPECT_NEAR(messages[0].distance(), 110, 1);
  EXPECT_EQ(messages[0].lat_e5(), std::lround(town_.network.LatLngOf('B').lat * 1e5));
  EXPECT_EQ(messages[0].lng_e5(),
            std::lround(maps_prw_geometry::LatLngFromWorldUnits(segment->GetPointAtDistance(10)).lng * 1e5))
      << "where the place lies, not where its piece starts";

  // The version takes 32 bits of the id.
  const auto later = std::make_shared<LoadedSnaptile>(SnaptileId{kTile, 70000}, message_, LoadedSnaptile::Options{});
  EXPECT_EQ(LoadedSnaptileSegment::MapVersionOfEdgeId(later->GetAllSegments()[0].GetEdgeSegmentId()), 70000);

  EXPECT_TRUE(SnaptileMap::GetExportId(4095, 0, 0, {}).IsValid());
  EXPECT_FALSE(SnaptileMap::GetExportId(4096, 0, 0, {}).IsValid());
  EXPECT_TRUE(SnaptileMap::GetExportId(0, 0xFFFFF, 0, {}).IsValid());
  EXPECT_FALSE(SnaptileMap::GetExportId(0, 0x100000, 0, {}).IsValid());
  EXPECT_EQ(SnaptileMap::GetSegmentIndexFromExportId(SnaptileMap::GetExportId(0, 0xFFFFF, 0, {})), 0xFFFFF);

  // Compact ids are handed out in order and kept; another version of the same tile is another tile.
  const SnaptileId first = {{kTile.x + 5, kTile.y, kTile.zoom}, 1};
  const int16_t compact = town_.map.GetCompactTileId(first, kTile.zoom);
  EXPECT_EQ(town_.map.GetCompactTileId(first, kTile.zoom), compact);
  EXPECT_EQ(town_.map.GetCompactTileId({first.tile, 2}, kTile.zoom), compact + 1);
  EXPECT_EQ(town_.map.GetSnaptileGridIdFromCompactId(compact), first);
  EXPECT_EQ(town_.map.GetSnaptileGridIdFromCompactId(compact + 2), SnaptileId());
  EXPECT_EQ(town_.map.GetSnaptileGridIdFromCompactId(-1), SnaptileId());
  // A finer tile is named by the tile at the zoom asked for, which its neighbours share.
  const SnaptileId finer = {{(kTile.x + 9) * 2, kTile.y * 2, kTile.zoom + 1}, 1};
  const int16_t coarse = town_.map.GetCompactTileId(finer, kTile.zoom);
  EXPECT_EQ(town_.map.GetCompactTileId({{finer.tile.x + 1, finer.tile.y + 1, finer.tile.zoom}, 1}, kTile.zoom), coarse);
  EXPECT_EQ(town_.map.GetSnaptileGridIdFromCompactId(coarse), (SnaptileId{{kTile.x + 9, kTile.y, kTile.zoom}, 1}));

  // Positions are rounded to the nearest 1e-5 degree.
  const maps_prw_geometry::LatLngDegrees place = {48.000006, 2.000006};
  const MapSegment::ExportId rounded =
      SnaptileMap::GetExportId(0, 0, 0, maps_prw_geometry::WorldUnitPointFromLatLng(place.lat, place.lng));
  EXPECT_EQ(rounded.lat_e5, 4800001);
  EXPECT_EQ(rounded.lng_e5, 200001);
}

TEST_F(LoadedSnaptileTest, KeepsSupplementsCountriesAndBeaconsOnRequest) {
  message_.add_country()->set_country_code("FR");
  message_.add_country()->set_drive_on_right(false);
  message_.mutable_country(1)->set_country_code("GB");
  message_.mutable_shared_segment(2)->set_country_index(1);
  message_.mutable_shared_segment(1)->set_country_index(2);  // Not a country of the tile.
  message_.mutable_segment(0)->add_speed_limits();
  message_.mutable_segment(0)->add_safety_cameras();
  message_.mutable_segment(1)->add_formatted_name()->set_text("Rue Haute");
  message_.mutable_beacons()->set_encoded_positions(message_.multipolyline(0).encoded_polyline());
  message_.mutable_beacons()->add_id_high_delta(5);
  message_.mutable_beacons()->add_id_low_delta(1);
  const auto tile = Decode(message_);

  const MapSegmentRef second_piece = tile->GetAllSegments()[1];
  EXPECT_NEAR(second_piece.DistanceAlongPolyline(), 100, 1);
  EXPECT_NEAR(second_piece.PolylineLength(), 200, 1);
  EXPECT_DOUBLE_EQ(second_piece.GetPriority(), 48 / 144.0);
  EXPECT_EQ(second_piece.GetSnaptileSegmentProto()->speed_limits_size(), 1);
  EXPECT_EQ(tile->GetHeadSegment(3, 0).PolylineId(), 0x000F'4268'2C88'0003);
  EXPECT_EQ(second_piece.GetCountryCode(), "FR");
  EXPECT_FALSE(tile->GetHeadSegment(4, 0).DriveOnRight());
  EXPECT_EQ(tile->GetHeadSegment(4, 0).GetCountryCode(), "GB");
  // A one-way road has a length only under its own direction's code.
  EXPECT_NEAR(tile->GetHeadSegment(4, 0).PolylineLength(), tile->GetHeadSegment(4, 0)->GetLengthMeters(), 0.01);
  EXPECT_EQ(tile->beacons().at(absl::MakeUint128(15, 3)), town_.network.PointOf('C'));
  EXPECT_EQ(second_piece.GetSnaptileSegmentProto()->safety_cameras_size(), 1);
  EXPECT_EQ(tile->GetHeadSegment(2, 0).GetSnaptileSegmentProto(), nullptr);
  EXPECT_EQ(tile->GetHeadSegment(2, 0).GetCountryCode(), "FR");
  EXPECT_EQ(tile->GetHeadSegment(1, 0).GetName(), "High Street") << "the first name counts";
  EXPECT_TRUE(std::isnan(tile->GetLengthFromPolylineCode(99)));

  // Without being asked, a tile keeps no supplements, polyline details or beacons.
  const auto plain =
      std::make_shared<LoadedSnaptile>(SnaptileId{kTile, 3}, message_, LoadedSnaptile::Options{true, false, false});
  EXPECT_TRUE(plain->beacons().empty());
  EXPECT_TRUE(std::isnan(plain->GetLengthFromPolylineCode(0)));
  EXPECT_EQ(plain->GetSnaptileSegmentProtoForPolylineCode(0), nullptr);

  EXPECT_EQ(town_.Segment("BC").PolylineId(), -1);
  EXPECT_TRUE(std::isnan(town_.Segment("BC").GetPriority()));
  EXPECT_TRUE(std::isnan(town_.Segment("BC").DistanceAlongPolyline()));
  EXPECT_TRUE(std::isnan(town_.Segment("BC").PolylineLength()));

  // A priority of 0 is none.
  for (auto& shared : *message_.mutable_shared_segment()) shared.set_priority(0);
  const MapSegmentRef unprioritised = Decode(message_)->GetAllSegments()[1];
  EXPECT_NEAR(unprioritised.DistanceAlongPolyline(), 100, 1);
  EXPECT_FALSE(unprioritised.GetSnaptileSegmentPriority());
  EXPECT_TRUE(std::isnan(unprioritised.GetPriority()));
}

TEST_F(LoadedSnaptileTest, AnEmptyFirstNameNamesNoRoad) {
  for (const int road : {2, 3}) {
    message_.mutable_segment(road)->clear_formatted_name();
    message_.mutable_segment(road)->add_formatted_name();
    message_.mutable_segment(road)->add_formatted_name()->set_text("High Street");
  }
  const auto tile = Decode(message_);
  EXPECT_NE(tile->GetHeadSegment(2, 0).RoadId(), tile->GetHeadSegment(3, 0).RoadId());
  EXPECT_EQ(tile->GetHeadSegment(2, 0).GetName(), "");
}

TEST_F(LoadedSnaptileTest, BeaconPositionsThatFailToDecodeGiveNoBeacons) {
  pathfinder::SnaptileBeacons& beacons = *message_.mutable_beacons();
  beacons.set_encoded_positions(message_.multipolyline(0).encoded_polyline() + "\xff");
  beacons.add_id_high_delta(5);
  EXPECT_THAT(Decode(message_)->beacons(), IsEmpty());
}

TEST_F(LoadedSnaptileTest, LeavesOutWhatCannotBeDrivenAndEntersShadowsByTheirRoad) {
  message_.mutable_segment(2)->set_non_driving_flags(1);
  pathfinder::SnaptileSegment* shadow = message_.add_segment();
  shadow->set_is_shadow(true);
  shadow->set_shared_segment_index(2);
  message_.mutable_header()->set_num_local_segments(8);
  message_.mutable_segment(0)->mutable_outgoing_arc(1)->set_not_followable(1);
  message_.mutable_segment(0)->add_outgoing_arc()->set_target(7);  // Neither a segment nor an external reference.
  message_.mutable_segment(0)->add_outgoing_arc()->set_target(5);
  const auto tile = Decode(message_);

  EXPECT_TRUE(tile->GetHeadSegment(2, 0).IsNull());
  EXPECT_EQ(tile->GetAllSegments()[1].ConnectionCount(), 1);
  EXPECT_EQ(tile->GetAllSegments()[1].Connection(0), tile->GetHeadSegment(4, 0));

  // Only bit 0 bars an arc.
  message_.mutable_segment(0)->mutable_outgoing_arc(1)->set_not_followable(2);
  EXPECT_EQ(Decode(message_)->GetAllSegments()[1].ConnectionCount(), 2);
}

TEST_F(LoadedSnaptileTest, AShadowIsEnteredByTheFirstRoadItRepeats) {
  *message_.add_segment() = message_.segment(2);
  pathfinder::SnaptileSegment* shadow = message_.add_segment();
  shadow->set_is_shadow(true);
  shadow->set_shared_segment_index(1);  // Road 2's polyline, and that of its copy.
  message_.mutable_header()->set_num_local_segments(message_.segment_size());
  const auto tile = Decode(message_);
  EXPECT_EQ(tile->GetHeadSegment(6, 0), tile->GetHeadSegment(2, 0));
  EXPECT_NE(tile->GetHeadSegment(6, 0), tile->GetHeadSegment(5, 0));
}

TEST(InvalidSnaptile, SaysSoInItsDebugText) {
  InvalidSnaptile tile({{10, 20, 14}, 3});
  tile.set_load_index(7);
  EXPECT_EQ(tile.ShortDebugString(), "Invalid:i7x10y20z14v3");
}

TEST_F(LoadedSnaptileTest, ADamagedTileFailsAndStaysEmpty) {
  const std::pair<const char*, void (*)(Snaptile&)> kDamages[] = {
      {"negative arc", [](Snaptile& t) { t.mutable_segment(0)->add_outgoing_arc()->set_target(-1); }},
      {"arc beyond the references", [](Snaptile& t) { t.mutable_segment(0)->add_outgoing_arc()->set_target(5); }},
      {"negative polyline", [](Snaptile& t) { t.mutable_segment(0)->set_shared_segment_index(-1); }},
      {"no shared segment", [](Snaptile& t) { t.mutable_shared_segment()->RemoveLast(); }},
      {"no polyline", [](Snaptile& t) { t.mutable_multipolyline()->RemoveLast(); }},
      {"empty polyline", [](Snaptile& t) { t.mutable_multipolyline(0)->clear_encoded_polyline(); }},
      {"truncated polyline", [](Snaptile& t) { t.mutable_multipolyline(0)->mutable_encoded_polyline()->pop_back(); }},
      {"too many vertices", [](Snaptile& t) { t.mutable_multipolyline(2)->add_vertex_count(3); }},
      {"off the grid", [](Snaptile& t) { t.mutable_header()->mutable_tile_id()->set_x(1 << 15); }},
      {"negative level", [](Snaptile& t) { t.mutable_header()->set_level(-1); }},
      {"zoom too fine", [](Snaptile& t) { t.mutable_header()->set_cell_zoom_level(27); }},
      {"one polyline under many roads",
       [](Snaptile& t) {
         for (int i = 0; i < 20'000; ++i) *t.add_segment() = t.segment(0);
       }},
  };
  for (const auto& [name, damage] : kDamages) {
    SCOPED_TRACE(name);
    Snaptile message = message_;
    damage(message);
    const auto tile = Decode(message);
    EXPECT_FALSE(tile->IsLoadedSuccessfully());
    EXPECT_THAT(tile->GetAllSegments(), IsEmpty());
  }
}

TEST_F(LoadedSnaptileTest, ASmallTileOfOnePolylineUnderTwentyThousandRoadsIsRefusedInLittleMemory) {
  std::string bytes;
  ASSERT_TRUE(support::OnePolylineUnderManyRoads(message_, town_.network.PointOf('A'), 20'000, 20'000)
                  .SerializeToString(&bytes));
  EXPECT_LT(bytes.size(), 128u << 10);
  Snaptile message;
  ASSERT_TRUE(message.ParseFromString(bytes));
  const int64_t peak = PeakResidentBytes();
  const auto tile = Decode(message);
  EXPECT_FALSE(tile->IsLoadedSuccessfully());
  EXPECT_LT(PeakResidentBytes() - peak, int64_t{64} << 20);
}

TEST_F(LoadedSnaptileTest, RoadsWhoseAltitudesAreDamagedLoadWithoutThem) {
  Snaptile message = message_;
  for (auto& group : *message.mutable_multipolyline()) group.set_encoded_altitudes("\xFF");  // Runs past its end.
  const auto tile = Decode(message);
  ASSERT_TRUE(tile->IsLoadedSuccessfully());
  EXPECT_THAT(tile->GetAllSegments(),
              testing::Each(testing::Not(testing::Truly([](const auto& segment) { return segment->HasAltitude(); }))));
}

TEST_F(LoadedSnaptileTest, RandomDamageNeverLeavesAReferenceOutsideTheTile) {
  std::mt19937 random(1);
  for (int round = 0; round < 500; ++round) {
    std::string bytes = message_.SerializeAsString();
    bytes[random() % bytes.size()] = static_cast<char>(random());
    Snaptile message;
    if (!message.ParseFromString(bytes)) continue;
    const std::vector<MapSegmentRef> segments = Decode(message)->GetAllSegments();
    for (const MapSegmentRef& segment : segments) {
      if (segment.GetSibling().IsNull()) continue;
      EXPECT_THAT(segments, testing::Contains(segment.GetSibling()));
    }
  }
}

}  // namespace
}  // namespace maps_prw_snapping
