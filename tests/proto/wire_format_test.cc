// The bytes here are written by hand, so that a changed field number, type or default shows.

#include <map>
#include <tuple>

#include <absl/strings/escaping.h>
#include <absl/strings/str_replace.h>
#include <gmock/gmock.h>

#include "proto/directions/options.pb.h"
#include "proto/directions/route_decorations.pb.h"
#include "proto/geometry/indoor_level_reference.pb.h"
#include "proto/lane_scoring/equality.h"
#include "proto/lane_scoring/trip_with_segments.pb.h"
#include "proto/location/descriptor_enums.pb.h"
#include "proto/location/lat_lng.pb.h"
#include "proto/location/nested_enums.pb.h"
#include "proto/offline/routing_format.h"
#include "proto/offline/routing_resource.pb.h"
#include "proto/perception/physical_lane_detail.pb.h"
#include "proto/snapping/edge_api.pb.h"
#include "proto/snapping/map_matched_location.pb.h"
#include "proto/snapping/snapping_parameters.pb.h"
#include "proto/snapping/state_for_replay.pb.h"
#include "proto/tiles/dataset_metadata.pb.h"
#include "proto/tiles/lane_tile.pb.h"
#include "proto/tiles/routile.pb.h"
#include "proto/tiles/routile_grid_coords.h"
#include "proto/tiles/snaptile.pb.h"
#include "proto/traces/snapping_trace.pb.h"

namespace {

using ::testing::ElementsAre;

std::string Bytes(const char* hex) { return absl::HexStringToBytes(absl::StrReplaceAll(hex, {{" ", ""}})); }

template <typename Message>
bool Parses(const char* hex) {
  return Message().ParseFromString(Bytes(hex));
}

/// Parses `hex`, expecting that the message writes the same bytes back.
template <typename Message>
Message RoundTrip(const char* hex) {
  Message message;
  EXPECT_TRUE(message.ParseFromString(Bytes(hex))) << hex;
  EXPECT_EQ(absl::BytesToHexString(message.SerializeAsString()), absl::BytesToHexString(Bytes(hex)));
  return message;
}

TEST(TileBytes, SnaptileKeepsOpaqueAndUndefinedFields) {
  const auto tile = RoundTrip<pathfinder::Snaptile>(
      "12 14 0a02 0805  1801  6a04 0a02082a  8a01 02 2003  f00107"  // A segment with a camera and an undefined field.
      "1a 04 2002 580c"                                             // A shared segment.
      "8a01 0a 0a04 08641049 100f 200d"                             // The header.
      "0809");                                                      // Undefined.
  const pathfinder::SnaptileSegment& segment = tile.segment(0);
  EXPECT_EQ(segment.outgoing_arc(0).target(), 5);
  EXPECT_EQ(segment.shared_segment_index(), 1);
  EXPECT_TRUE(segment.safety_cameras(0).has_fixed_safety_camera());
  EXPECT_EQ(segment.lane(0).lateral_offset(), -2);
  EXPECT_EQ(tile.shared_segment(0).forward_lane_count(), 2);
  EXPECT_EQ(tile.shared_segment(0).backward_lane_count(), 1);
  EXPECT_EQ(tile.shared_segment(0).start_retraction_meters(), 12);
  EXPECT_EQ(tile.header().tile_id().y(), 73);
  EXPECT_EQ(tile.header().cell_zoom_level(), 13);
}

TEST(TileBytes, PolylinesWithoutAltitudesArePackedOnlyInRoutingTiles) {
  EXPECT_THAT(RoundTrip<pathfinder::SnaptileMultiPolyline>("2001 2002").polyline_without_altitudes(),
              ElementsAre(1, 2));
  EXPECT_THAT(RoundTrip<pathfinder::RoutileMultiPolyline>("2202 0102").polyline_without_altitudes(), ElementsAre(1, 2));
}

TEST(TileBytes, DefaultsAreReadButNotWritten) {
  const auto options = RoundTrip<prw::directions::Options>("");
  EXPECT_TRUE(options.flag_25());
  EXPECT_EQ(options.value_39(), 3);
  EXPECT_EQ(options.value_54(), 1);

  const auto maneuver = RoundTrip<pathfinder::ManeuverAttributes>("");
  EXPECT_EQ(maneuver.verbosity(), 3u);
  EXPECT_EQ(maneuver.turn_side(), 3);

  const auto note = RoundTrip<pathfinder::RoutileNote>("");
  EXPECT_EQ(note.type(), -1);
  EXPECT_EQ(note.cost_model_mask(), 255);
  EXPECT_EQ(note.priority(), 48);
  EXPECT_EQ(note.route_name().language(), "en");

  const auto routile = RoundTrip<pathfinder::Routile>("");
  EXPECT_EQ(routile.lane_offset_scale(), 0.1f);
  EXPECT_EQ(routile.value_26(), 10000);
  EXPECT_EQ(routile.value_27(), 10000);
  EXPECT_TRUE(pathfinder::RoutileCountry().drive_on_right());

  EXPECT_EQ(pathfinder::Snaptile().lane_offset_scale(), 0.1f);
  EXPECT_TRUE(pathfinder::SnaptileCountry().drive_on_right());
}

TEST(TileBytes, GraphLaneAndAttributeDefaultsAreReadButNotWritten) {
  using namespace pathfinder;
  const auto segment = RoundTrip<RoutileSegment>("");
  for (const int32_t index : {segment.shadow_of(), segment.route_name_note_set(), segment.maneuver_note_set(),
                              segment.other_note_set(), segment.lane_data_index()}) {
    EXPECT_EQ(index, -1);
  }
  const auto arc = RoundTrip<RoutileArc>("");
  EXPECT_EQ(arc.flag_5(), 1);
  EXPECT_EQ(arc.flag_7(), -1);
  EXPECT_EQ(RoundTrip<RoutileCostModifier>("").boolean_option(), -1);
  EXPECT_EQ(RoundTrip<RoutileLane>("").value_2(), 2);

  const auto note = RoundTrip<RoutileNote>("");
  EXPECT_EQ(note.segment_usage(), 17);
  EXPECT_EQ(note.elevation(), 3);
  EXPECT_EQ(note.lane_count(), 1);
  EXPECT_EQ(note.speed_limit_kph(), -1);
  EXPECT_EQ(note.surface(), 1);

  const auto snaptile_segment = RoundTrip<SnaptileSegment>("");
  EXPECT_EQ(snaptile_segment.name_set_index(), -1);
  EXPECT_EQ(snaptile_segment.speed_limit_kph(), -1);
  EXPECT_EQ(snaptile_segment.surface(), 1);
  const auto shared = RoundTrip<SnaptileSharedSegment>("");
  EXPECT_EQ(shared.elevation(), 1);
  EXPECT_EQ(shared.forward_lane_count(), 1);
  EXPECT_EQ(shared.backward_lane_count(), 1);
  EXPECT_EQ(shared.priority(), 48);
  EXPECT_EQ(RoundTrip<SnaptileCostModel>("").boolean_option(), RoutileCostModifier::UNCONDITIONAL);
  EXPECT_EQ(RoundTrip<SnaptileName>("").value_4(), 255);
  const auto surface = RoundTrip<SnaptileSegmentData>("");
  EXPECT_EQ(surface.value_1(), 1);
  EXPECT_EQ(surface.value_2(), 16);
  EXPECT_EQ(RoundTrip<SnaptileSegmentData_Lane>("").value_2(), 2);
  const auto tile = RoundTrip<Snaptile>("");
  EXPECT_EQ(tile.value_26(), 10000);
  EXPECT_EQ(tile.value_27(), 10000);

  const auto name = RoundTrip<PDataName>("0a00");
  EXPECT_EQ(name.flags(), 1u);
  EXPECT_EQ(name.value_7(), -1);
  EXPECT_EQ(name.value_8(), -1);
  EXPECT_EQ(RoundTrip<PDataToll>("").value_1(), -1);
  EXPECT_EQ(RoundTrip<PositionedSign>("").value_1(), 1);
  EXPECT_EQ(RoundTrip<UpcomingObjectBuffer>("").value_4(), 1);
  EXPECT_TRUE(RoundTrip<logs_prw::SnappingTraceEvent_CarProjectionState>("").projection_flag());
  EXPECT_EQ(RoundTrip<logs_prw::SnappingTraceEvent_GuidanceExtras>("").alert_code_3(), 1);
}

TEST(TileBytes, DatasetMetadataFieldByField) {
  using namespace pathfinder;
  const auto snaptile = RoundTrip<SnaptileDatasetMetadata>(
      "0809  1204 080d 5804  1801  2001  2802  3046"
      "3a13 0801 1002 18fdffffffffffffffff01 2001 2803");  // The routing version, its third value -3.
  EXPECT_EQ(snaptile.version(), 9);
  EXPECT_EQ(snaptile.tiling().level(), 13);
  EXPECT_EQ(snaptile.tiling().value_11(), 4);
  EXPECT_EQ(snaptile.routile_type(), ROUTILE_TYPE_1);
  EXPECT_TRUE(snaptile.flag_4());
  EXPECT_EQ(snaptile.value_5(), DATASET_VALUE5_2);
  EXPECT_EQ(snaptile.rank(), 70);
  const RoutingVersion& version = snaptile.routing_version();
  EXPECT_EQ((std::tuple{version.value_1(), version.value_2(), version.value_3()}), (std::tuple{1, 2u, -3}));
  EXPECT_EQ(version.value_4(), RoutingVersion::VALUE4_1);
  EXPECT_EQ(version.value_5(), RoutingVersion::VALUE5_3);

  const auto routile = RoundTrip<RoutileDatasetMetadata>(
      "0809  1214 080f 1001 1803 2004 2805 3006 3807 4008 500a 580b"  // Tiling, its lists unpacked.
      "1a00  2a00  3001  3801 3802  4002  4a02 0801  5046");
  EXPECT_EQ(routile.version(), 9);
  const RoutileTilingMetadata& tiling = routile.tiling();
  EXPECT_EQ(tiling.level(), 15);
  EXPECT_THAT(tiling.values_2(), ElementsAre(1));
  EXPECT_THAT(tiling.values_4(), ElementsAre(4));
  EXPECT_EQ((std::tuple{tiling.value_3(), tiling.value_5(), tiling.value_6(), tiling.value_7(), tiling.value_8(),
                        tiling.value_10(), tiling.value_11()}),
            (std::tuple{3, 5, 6, 7, 8, 10, 11}));
  EXPECT_EQ(routile.cost_model_metadata_size(), 1);
  EXPECT_TRUE(routile.has_describer_config());
  EXPECT_EQ(routile.routile_type(), ROUTILE_TYPE_1);
  EXPECT_THAT(routile.boolean_options(),
              ElementsAre(RoutileCostModifier::AVOID_TOLLS, RoutileCostModifier::AVOID_FERRIES));
  EXPECT_EQ(routile.value_8(), DATASET_VALUE5_2);
  EXPECT_EQ(routile.routing_version().value_1(), 1);
  EXPECT_EQ(routile.rank(), 70);
}

TEST(TileBytes, ClosedEnumsKeepValuesOutsideTheirRange) {
  using namespace pathfinder;
  EXPECT_FALSE(RoundTrip<SnaptileCostModel>("0803").has_boolean_option());
  EXPECT_TRUE(RoundTrip<SnaptileCostModel>("0802").has_boolean_option());
  EXPECT_FALSE(RoundTrip<SnaptileDatasetMetadata>("1802").has_routile_type());
  EXPECT_FALSE(RoundTrip<PDataToll>("0805").has_value_1());
  EXPECT_TRUE(RoundTrip<PDataToll>("08feffffffffffffffff01").has_value_1());  // -2.
  EXPECT_FALSE(RoundTrip<PositionedSign>("0803").has_value_1());
  EXPECT_FALSE(RoundTrip<SpeedLimit>("5803").has_value_11());
  EXPECT_TRUE(RoundTrip<SpeedLimit>("5802").has_value_11());
  EXPECT_FALSE(RoundTrip<PDataName>("0a00 4805").has_value_9());
}

TEST(TileBytes, ARetractionHoldsOneFormAtEachEnd) {
  pathfinder::SnaptileSharedSegment shared;
  shared.set_start_retraction_vertices(2);
  shared.set_end_retraction_meters(7);
  shared.set_start_retraction_meters(30);
  EXPECT_FALSE(shared.has_start_retraction_vertices());
  EXPECT_EQ(shared.start_retraction_meters(), 30);
  EXPECT_EQ(shared.end_retraction_meters(), 7);
  EXPECT_EQ(absl::BytesToHexString(shared.SerializeAsString()), "581e6807");
}

TEST(TileBytes, UnknownEnumValuesAndExtensionsAreWrittenBack) {
  EXPECT_FALSE(RoundTrip<pathfinder::RoutileCountry>("1002").has_distance_units());
  EXPECT_TRUE(RoundTrip<pathfinder::RoutileCountry>("1003").has_distance_units());
  EXPECT_FALSE(RoundTrip<pathfinder::ManeuverAttributes>("1001").has_maneuver_type());
  EXPECT_EQ(RoundTrip<pathfinder::ManeuverAttributes>("101c 80e209 07").maneuver_type(),  // With extension 20000.
            pathfinder::ManeuverAttributes::MANEUVER_PEDESTRIAN_WALKWAY);
  EXPECT_EQ(RoundTrip<pathfinder::RoutileNote>("2875").type(), pathfinder::RoutileNote::SEGMENT_BUILT_UP_AREA);
  EXPECT_FALSE(RoundTrip<pathfinder::RoutileNote>("2876").has_type());

  const auto options = RoundTrip<prw::directions::Options>("b00304");  // Field 54 holds only 0 to 3.
  EXPECT_FALSE(options.has_value_54());
  EXPECT_EQ(options.value_54(), prw::directions::Options::VALUE54_1);
}

/// The names of an enum's values over a stretch of numbers, "" for a number that is not a value.
template <typename IsValid, typename Name>
std::map<int, std::string> ValuesOf(IsValid is_valid, Name name, int from, int to) {
  std::map<int, std::string> values;
  for (int value = from; value <= to; ++value) {
    if (is_valid(value)) values[value] = name(value);
  }
  return values;
}

TEST(TileBytes, RoutingTileEnumsHoldTheirValuesUnderTheirNames) {
  using namespace pathfinder;
  const auto note_type = [](int value) { return RoutileNote_Type_Name(static_cast<RoutileNote_Type>(value)); };
  EXPECT_EQ(ValuesOf(RoutileNote_Type_IsValid, note_type, -2, 200),
            (std::map<int, std::string>{{-1, "TYPE_INVALID"},
                                        {0, "COST_MODIFIER"},
                                        {1, "ROUTE_NAME"},
                                        {2, "SIGN"},
                                        {3, "BORDER_LOCATION"},
                                        {4, "TOLL"},
                                        {6, "FERRY_BOAT"},
                                        {7, "FERRY_TRAIN"},
                                        {8, "PORT_NAME"},
                                        {12, "INTERSECTION_NAME"},
                                        {16, "PRIVATE_ROAD"},
                                        {22, "MANEUVER_ATTRIBUTES"},
                                        {23, "SEGMENT_USAGE"},
                                        {24, "LICENSE_PLATE_RESTRICTION"},
                                        {28, "ENDPOINT"},
                                        {29, "ROADSIDE_FACILITY"},
                                        {33, "ROAD_BEACON"},
                                        {100, "SNAPTILE_SEGMENT_DATA"},
                                        {101, "SEGMENT_ELEVATION"},
                                        {102, "DRIVING_LANES"},
                                        {103, "SEGMENT_SPEED_LIMIT_KPH"},
                                        {104, "SEGMENT_PRIORITY"},
                                        {105, "SEGMENT_SURFACE"},
                                        {106, "IS_SEPARATED_ROADWAY"},
                                        {107, "SEGMENT_SPEED_LIMIT"},
                                        {108, "SEGMENT_SAFETY_CAMERA"},
                                        {109, "UPCOMING_OBJECT_BUFFER"},
                                        {110, "POSITIONED_SIGN"},
                                        {111, "FULLY_RETRACTED"},
                                        {112, "START_RETRACTION"},
                                        {113, "END_RETRACTION"},
                                        {114, "START_RETRACTION_TANGENT"},
                                        {115, "END_RETRACTION_TANGENT"},
                                        {116, "SEGMENT_SLOPE"},
                                        {117, "SEGMENT_BUILT_UP_AREA"}}));
  const auto units = [](int value) {
    return RoutileCountry_DistanceUnits_Name(static_cast<RoutileCountry_DistanceUnits>(value));
  };
  EXPECT_EQ(
      ValuesOf(RoutileCountry_DistanceUnits_IsValid, units, -2, 10),
      (std::map<int, std::string>{{0, "DISTANCE_KILOMETERS"}, {1, "DISTANCE_MILES"}, {3, "DISTANCE_MILES_YARDS"}}));
  const auto option = [](int value) {
    return RoutileCostModifier_BooleanOption_Name(static_cast<RoutileCostModifier_BooleanOption>(value));
  };
  EXPECT_EQ(ValuesOf(RoutileCostModifier_BooleanOption_IsValid, option, -2, 10),
            (std::map<int, std::string>{
                {-1, "UNCONDITIONAL"}, {0, "AVOID_HIGHWAYS"}, {1, "AVOID_TOLLS"}, {2, "AVOID_FERRIES"}}));
  EXPECT_EQ(RoutileNote_ElevationCategory_Name(RoutileNote::ELEVATION_TUNNEL), "ELEVATION_TUNNEL");
  EXPECT_EQ(RoutileNote_Type_Name(static_cast<RoutileNote_Type>(5)), "");
  RoutileNote_Type parsed;
  EXPECT_TRUE(RoutileNote_Type_Parse("ROAD_BEACON", &parsed));
  EXPECT_EQ(parsed, 33);
  EXPECT_FALSE(RoutileNote_Type_Parse("ROAD_BEACONS", &parsed));
  // The directions options' closed enum holds 0 to 3.
  EXPECT_EQ(ValuesOf(
                prw::directions::Options_Value54_IsValid, [](int) { return std::string(); }, -2, 10),
            (std::map<int, std::string>{{0, ""}, {1, ""}, {2, ""}, {3, ""}}));
  EXPECT_TRUE(prw::directions::Options_Value54_IsValid(3));
  EXPECT_FALSE(prw::directions::Options_Value54_IsValid(4));
}

TEST(TileBytes, EnumsKnowExactlyTheirValues) {
  EXPECT_FALSE(pathfinder::RoutileCountry_DistanceUnits_IsValid(2));
  EXPECT_FALSE(pathfinder::RoutileNote_Type_IsValid(5));
  EXPECT_FALSE(pathfinder::RoutileNote_Type_IsValid(118));
  EXPECT_TRUE(pathfinder::RoutileNote_ElevationCategory_IsValid(3));
  EXPECT_FALSE(pathfinder::RoutileNote_ElevationCategory_IsValid(0));
}

TEST(TileBytes, ANameWithoutTextFailsItsWholeTile) {
  EXPECT_TRUE(Parses<pathfinder::Routile>("3a05 3a03 0a0141"));
  EXPECT_FALSE(Parses<pathfinder::Routile>("3a05 3a03 120141"));
}

TEST(TileBytes, LaneTileKeepsOpaqueFieldsAndRefusesInvalidUtf8) {
  using vorbel::vehicle::datalayers::proto::schema::LaneTile;
  EXPECT_EQ(RoundTrip<LaneTile>("3202 0801  1005").signs_size(), 1);  // A sign with contents; undefined field 2.
  EXPECT_THAT(RoundTrip<LaneTile>("4a02 4e4f").country_codes(), ElementsAre("NO"));
  EXPECT_FALSE(Parses<LaneTile>("4a02 c328"));
}

TEST(DirectionsBytes, DecorationKeepsTheContentsOfItsType) {
  const auto decorations = RoundTrip<maps_ferrow::shared::directions::decorations::RouteDecorations>(
      "0a0d 0a05 088407 1064  4a04 0a02 0823");
  EXPECT_EQ(decorations.polyline_decoration(0).polyline_stretch().start_offset_meters(), 900);
  EXPECT_TRUE(decorations.polyline_decoration(0).polyline_decoration_type().has_height_restriction());
}

TEST(SnappingBytes, Parameters) {
  const auto parameters = RoundTrip<prw::SnappingParameters>("3001 50f403 7808");
  EXPECT_TRUE(parameters.use_flow_tiles());
  EXPECT_EQ(parameters.route_lookahead_meters(), 500);
  EXPECT_EQ(parameters.max_missing_tile_backoff(), 8);
}

TEST(SnappingBytes, IdsAndPrioritiesHaveFixedWidth) {
  const auto id = RoundTrip<maps_edge_api::SegmentIdentifier>("09 0100000000000000 11 0200000000000000");
  EXPECT_EQ(id.id_low(), 1u);
  EXPECT_EQ(id.id_high(), 2u);

  const auto level = RoundTrip<maps_prw_geometry::IndoorLevelReferenceProto>("09 0700000000ab0000  1001");
  EXPECT_EQ(level.level_id(), 0xab0000000007u);
  EXPECT_TRUE(level.outdoors());

  const auto hypothesis =
      RoundTrip<maps_prw_snapping::OnSegmentHypothesisProto>("3a0d 09fdffffffffffffff 1202 0804  4d 30000000");
  EXPECT_EQ(hypothesis.segment_start().at(-3).route_polyline_segment_index(), 4);
  EXPECT_EQ(hypothesis.priority(), 48);
}

TEST(SnappingBytes, EdgePathsAndGeometry) {
  const auto path = RoundTrip<maps_edge_api::SegmentPath>(
      "0a02 0805  1209 09 0100000000000000"                               // Path 5 of one segment.
      "1a14 0801 1210 0a09 11 0200000000000000 25 0000003f  2202 0802");  // From half way along segment 1 to 2.
  EXPECT_EQ(path.id().id(), 5);
  EXPECT_EQ(path.segments(0).id_low(), 1u);
  EXPECT_EQ(path.start().segment_index(), 1);
  EXPECT_EQ(path.start().position().segment().id_high(), 2u);
  EXPECT_EQ(path.start().position().fraction(), 0.5f);
  EXPECT_EQ(path.end().segment_index(), 2);

  const auto table = RoundTrip<maps_edge_api::RoadGeometryTable>(
      "0a2a 0a09 09 0300000000000000  2200"  // Segment 3 with one lane.
      "2a10 01000000 ffffffff 02000000 feffffff  3204 0000803f  3d 00002040");
  const maps_edge_api::Segment& segment = table.segments(0);
  EXPECT_EQ(segment.id().id_low(), 3u);
  EXPECT_EQ(segment.lanes_size(), 1);
  EXPECT_THAT(segment.coords_e7(), ElementsAre(1, -1, 2, -2));
  EXPECT_THAT(segment.values(), ElementsAre(1.0f));
  EXPECT_EQ(segment.length_meters(), 2.5f);
}

TEST(SnappingBytes, TracesKeepUnknownEnumValues) {
  using logs_prw::SnappingTraceEvent;
  EXPECT_EQ(RoundTrip<SnappingTraceEvent>("6004").event_details_case(), SnappingTraceEvent::kGuidanceEnded);
  EXPECT_EQ(RoundTrip<SnappingTraceEvent>("6007").event_details_case(), SnappingTraceEvent::EVENT_DETAILS_NOT_SET);

  // A boolean member is written even when false; an event with nothing set is empty.
  EXPECT_FALSE(RoundTrip<SnappingTraceEvent>("800100").is_navigating());
  EXPECT_EQ(SnappingTraceEvent().ByteSizeLong(), 0u);

  const auto descriptor = RoundTrip<location::unified::LoggedDescriptor>("100c 0814");
  EXPECT_EQ(descriptor.producer(), location::unified::DEVICE_LOCATION);
  EXPECT_FALSE(descriptor.has_role());
  EXPECT_EQ(descriptor.role(), location::unified::UNKNOWN_ROLE);
}

TEST(SnappingBytes, LocationEnumsKnowTheirValuesAndNames) {
  using namespace location::unified;
  EXPECT_TRUE(LocationRole_IsValid(-1));
  EXPECT_FALSE(LocationRole_IsValid(14));
  EXPECT_TRUE(LocationRoleProto_LocationRole_IsValid(13));
  EXPECT_FALSE(LocationProvenance_IsValid(13));
  EXPECT_TRUE(LocationProvenance_IsValid(200));
  EXPECT_EQ(ActivityRecord_Type_Name(ActivityRecord_Type_EXPERIMENTAL_EXTRA_PERSONAL_VEHICLE),
            "EXPERIMENTAL_EXTRA_PERSONAL_VEHICLE");
  EXPECT_EQ(ActivityRecord_Type_Name(static_cast<ActivityRecord_Type>(22)), "");

  LocationSemantic semantic = SEMANTIC_UNKNOWN;
  EXPECT_FALSE(LocationSemantic_Parse("semantic_home", &semantic));
  EXPECT_EQ(semantic, SEMANTIC_UNKNOWN);
  EXPECT_TRUE(LocationSemantic_Parse("SEMANTIC_HOME", &semantic));
  EXPECT_EQ(semantic, 4);

  LatLng point;
  point.set_latitude_e7(-1);
  EXPECT_EQ(absl::BytesToHexString(point.SerializeAsString()), "0dffffffff");
}

TEST(SnappingBytes, UnreadMessagesAndIdsPassUnchanged) {
  EXPECT_TRUE(RoundTrip<maps_prw_snapping::StateForReplay>("1205 0807 1201ff 2003").has_inertial_state());
  // An id that is not UTF-8, and an edge description that is present though empty.
  EXPECT_EQ(RoundTrip<vorbel::vms::v1::PhysicalLaneDetailElement>("0a03 2201ff 1821 920100").lane_element_id().id(),
            "\xff");
}

TEST(RoutingDatabaseBytes, IndexAndCellHeader) {
  using namespace maps_prw_offline::routing;
  EXPECT_EQ(SuperblockZoom(RoundTrip<RCellIndex>("0808")), 9);
  EXPECT_EQ(SuperblockZoom(RoundTrip<RCellIndex>("0808 1000")), 0);

  const auto header = RoundTrip<RCellHeader>("9a01 0e 0a0c 00000000 28000000 28000000");
  EXPECT_THAT(header.snaptile().layer_begin_offset(), ElementsAre(0, 40, 40));
  EXPECT_EQ(std::tuple(header.format_version(), header.patch_slice_index(), header.reserved_index()),
            std::tuple(1, -1, -1));
  EXPECT_FALSE(header.has_format_version() || header.has_patch_slice_index() || header.has_reserved_index());

  EXPECT_FALSE(RoundTrip<RoutileGroupIdentifier>("2802").has_variant());
}

// Every field of the stored records, with bytes written as a file of an earlier build would hold them.
TEST(RoutingDatabaseBytes, EveryStoredFieldKeepsItsNumberAndType) {
  using namespace maps_prw_offline::routing;
  const auto index = RoundTrip<RCellIndex>(
      "0808 100a 1a1a 0801 1002 1801 220172 280a 300b 3a09312d322d7a31302d62 4008 2205 0a0172 1005"
      "2a08 0805 1200 1a00 200c");
  EXPECT_EQ(std::tuple(index.format_version(), SuperblockZoom(index)), std::tuple(kIndexFormatVersion, 10));
  const RCellSuperblockEntry& superblock = index.superblocks(0);
  EXPECT_EQ(std::tuple(superblock.superblock_x(), superblock.superblock_y(), superblock.use_b_file(),
                       superblock.region_ids(0), superblock.min_format_version(), superblock.max_format_version(),
                       superblock.file_id(), superblock.min_cell_zoom_level()),
            std::tuple(1, 2, true, "r", 10, 11, "1-2-z10-b", 8));
  EXPECT_EQ(std::tuple(index.regions(0).region_id(), index.regions(0).data_version()), std::tuple("r", 5));
  const DatasetEntry& dataset = index.datasets(0);
  EXPECT_EQ(std::tuple(dataset.data_version(), dataset.has_routile_dataset_metadata(),
                       dataset.has_snaptile_dataset_metadata(), dataset.grid_zoom()),
            std::tuple(5, true, true, 12));

  const auto stored = RoundTrip<RCellSuperblock>("0a19 080b 220c 0a0408011002 1003 1804 2005 3202780b 3a0172 4004");
  const RCellEntry& entry = stored.entries(0);
  EXPECT_EQ(std::tuple(entry.format_version(), entry.key().cell_id().x(), entry.key().cell_id().y(), entry.key().zoom(),
                       entry.key().data_version(), entry.key().num_layers(), entry.header().format_version(),
                       entry.region_ids(0), entry.data_version()),
            std::tuple(kCellFormatVersion, 1, 2, 3, 4, 5, kCellFormatVersion, "r", 4));
}

// A cell's header: each element array at its own number (its first layer begins at that number), two slices,
// and one data file.
TEST(RoutingDatabaseBytes, EveryCellHeaderFieldKeepsItsNumberAndType) {
  using namespace maps_prw_offline::routing;
  const auto header = RoundTrip<RCellHeader>(
      "0a08 0a0408011002 1003"
      "1212 0801 1002 1803 2001 2805 3504030201 3a016b 1202 2002"
      "1a18 0a080000000028000000 1208280000002c000000 1801 200a"
      "2206 0a0404000000 2a06 0a0405000000 3206 0a0406000000 3a06 0a0407000000 4206 0a0408000000"
      "4a06 0a0409000000 5206 0a040a000000 5a06 0a040b000000 6206 0a040c000000"
      "6a0166 7001 7000 780b 8201016b 8a0106 0a0411000000 9001e807"
      "9a0106 0a0413000000 a20106 0a0414000000 aa0106 0a0415000000 b00100 b80107"
      "c20106 0a0418000000 ca0106 0a0419000000 d20106 0a041a000000");
  EXPECT_EQ(std::tuple(header.header().cell().x(), header.header().cell().y(), header.header().level()),
            std::tuple(1, 2, 3));

  const RCellSliceProto& slice = header.slices(0);
  EXPECT_EQ(std::tuple(slice.file_index(), slice.begin_offset(), slice.end_offset(), slice.compression(),
                       slice.uncompressed_size(), slice.crc32(), slice.inline_key()),
            std::tuple(1, 2, 3, RCellSliceProto::COMPRESSION_FLATE, 5, 0x01020304u, "k"));
  EXPECT_EQ(header.slices(1).compression(), RCellSliceProto::COMPRESSION_XZ);

  const MemoryRegionProto& arcs = header.arcs();
  EXPECT_THAT(arcs.layer_begin_offset(), ElementsAre(0, 40));
  EXPECT_THAT(arcs.layer_end_offset(), ElementsAre(40, 44));
  EXPECT_THAT(arcs.layer_slice(), ElementsAre(1));
  EXPECT_THAT(arcs.layer_num_elements(), ElementsAre(10));
  using Region = const MemoryRegionProto& (RCellHeader::*)() const;
  const std::pair<int, Region> regions[] = {
      {4, &RCellHeader::nodes},           {5, &RCellHeader::segments},
      {6, &RCellHeader::shared_segments}, {7, &RCellHeader::external_refs},
      {8, &RCellHeader::note_sets},       {9, &RCellHeader::note_data},
      {10, &RCellHeader::cost_modifiers}, {11, &RCellHeader::feature_ids},
      {12, &RCellHeader::kd_tree},        {17, &RCellHeader::multipolylines},
      {19, &RCellHeader::snaptile},       {20, &RCellHeader::lane_data},
      {21, &RCellHeader::beacons},        {24, &RCellHeader::dev_addendums},
      {25, &RCellHeader::cell_addendums}, {26, &RCellHeader::segment_experiments}};
  for (const auto& [number, region] : regions)
    EXPECT_THAT((header.*region)().layer_begin_offset(), ElementsAre(number));

  EXPECT_THAT(header.data_file_ids(), ElementsAre("f"));
  EXPECT_THAT(header.data_file_flags(), ElementsAre(true, false));
  EXPECT_THAT(header.data_file_keys(), ElementsAre("k"));
  EXPECT_EQ(std::tuple(header.format_version(), header.expiration_time(), header.has_patch_slice_index(),
                       header.patch_slice_index(), header.reserved_index()),
            std::tuple(kCellFormatVersion, 1000, true, 0, 7));
}

TEST(RoutingDatabaseBytes, ResourcesKeepTheirFieldsAndNameOneThing) {
  using namespace maps_prw_offline::routing;
  const auto group = RoundTrip<RoutingResourceIdentifier>("0a12 0a0408011002 0a020803 1003 1804 2005 2801");
  ASSERT_TRUE(group.has_routile_id());
  const RoutileGroupIdentifier& cells = group.routile_id();
  EXPECT_EQ(std::tuple(cells.cell_id_size(), cells.cell_id(1).x(), cells.zoom(), cells.data_version(),
                       cells.num_layers(), cells.variant()),
            std::tuple(2, 3, 3, 4, 5, ROUTING_VARIANT_1));
  const auto metadata = RoundTrip<RoutingResourceIdentifier>("1204 0804 1001");
  EXPECT_EQ(std::tuple(metadata.metadata_id().data_version(), metadata.metadata_id().variant()),
            std::tuple(4, ROUTING_VARIANT_1));

  // Of two names the later one holds.
  RoutingResourceIdentifier both;
  ASSERT_TRUE(both.ParseFromString(Bytes("0a020803 1204 0804 1001")));
  EXPECT_FALSE(both.has_routile_id());
  EXPECT_EQ(absl::BytesToHexString(both.SerializeAsString()), "120408041001");

  const auto resource = RoundTrip<RoutingResource>("0a04 0a021003 1202 1200 1801 1802");
  EXPECT_EQ(std::tuple(resource.routiles(0).header().level(), resource.metadata().has_dataset_metadata()),
            std::tuple(3, true));
  EXPECT_THAT(resource.values(), ElementsAre(1, 2));
}

TEST(RoutileGridCoords, PrintsSignedCoordinates) {
  EXPECT_EQ(testing::PrintToString(pathfinder::RoutileGridCoords{-1, 5}), "-1:5");
}

TEST(LaneScoring, TripListsDifferByAnyNestedField) {
  maps_prw_nav::lane_scoring::TripWithSegmentsListProto trips;
  trips.add_trips()->add_segments()->set_polyline_id(4);
  auto other = trips;
  EXPECT_TRUE(AreTripWithSegmentsListProtosEqual(trips, other));
  other.mutable_trips(0)->mutable_segments(0)->set_drive_on_right(false);
  EXPECT_FALSE(AreTripWithSegmentsListProtosEqual(trips, other));
}

}  // namespace
