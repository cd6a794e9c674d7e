// Every message with each field that the system writes or reads set, against bytes worked out from the field
// numbers and encodings that readers of these messages expect, so that a changed number, type or packing shows.

#include <absl/strings/escaping.h>
#include <gtest/gtest.h>

#include "proto/directions/decoration_types.pb.h"
#include "proto/directions/route_decorations.pb.h"
#include "proto/location/logged_context.pb.h"
#include "proto/perception/mapped_lane_lines.pb.h"
#include "proto/perception/physical_lane_detail.pb.h"
#include "proto/snapping/breadcrumbs.pb.h"
#include "proto/snapping/edge_segment_paths.pb.h"
#include "proto/snapping/follow_up_work.pb.h"
#include "proto/snapping/likely_future_path.pb.h"
#include "proto/snapping/map_matched_location.pb.h"
#include "proto/snapping/named_branches.pb.h"
#include "proto/snapping/observations.pb.h"
#include "proto/snapping/snapping_parameters.pb.h"
#include "proto/snapping/state_for_replay.pb.h"
#include "proto/tiles/cost_modifier.pb.h"
#include "proto/tiles/maneuver_attributes.pb.h"
#include "proto/tiles/names.pb.h"
#include "proto/tiles/road_attributes.pb.h"
#include "proto/tiles/routile.pb.h"
#include "proto/tiles/routile_graph.pb.h"
#include "proto/tiles/routile_header.pb.h"
#include "proto/tiles/routile_lanes.pb.h"
#include "proto/tiles/routile_notes.pb.h"
#include "proto/tiles/snaptile.pb.h"
#include "proto/tiles/snaptile_lanes.pb.h"
#include "proto/tiles/snaptile_query.pb.h"
#include "proto/traces/snapping_trace.pb.h"

namespace {

struct Written {
  template <typename Message, typename Fill>
  static Written Of(Fill fill) {
    Message message;
    fill(message);
    return {message.SerializePartialAsString()};  // Required fields of nested messages may stay unset.
  }
  std::string bytes;
};

struct Case {
  const char* message;
  Written written;
  const char* hex;
};

void ExpectBytes(const std::vector<Case>& cases) {
  for (const auto& [message, written, hex] : cases) {
    EXPECT_EQ(absl::BytesToHexString(written.bytes), hex) << message;
  }
}

// Tile messages with the same fields share one filler; each type's own field numbers still give its own bytes.
const auto fillXY = [](auto& m) {
  m.set_x(-1);
  m.set_y(-2);
};

const auto fillExternalRetractionData = [](auto& m) {
  m.set_lat_e5_delta(-1);
  m.set_lng_e5_delta(-2);
  m.set_value_3(-3);
};

const auto fillMultiPolyline = [](auto& m) {
  m.set_encoded_polyline("x");
  m.add_vertex_count(-2);
  m.add_vertex_count(-4);
  m.set_encoded_altitudes("x");
  m.add_polyline_without_altitudes(-4);
  m.add_polyline_without_altitudes(-8);
  m.set_encoded_sparse_altitudes("x");
  m.set_sparse_altitude_mask("x");
};

TEST(TraceMessages, ATraceEventAndItsDetails) {
  ExpectBytes({
      {"logs_prw::SnappingTrace", Written::Of<logs_prw::SnappingTrace>([](auto& m) {
         m.mutable_logged_context();
         m.add_events();
         m.add_events();
       }),
       "0a0012001200"},
      {"logs_prw::SnappingTraceEvent", Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) {
         m.set_time_delta_ms(5);
         m.set_dx_meters(-3);
         m.set_dy_meters(4);
         m.set_is_navigating(false);
       }),
       "080510051808800100"},
      {"logs_prw::SnappingTraceEvent observation",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_observation(); }), "2200"},
      {"logs_prw::SnappingTraceEvent processed",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_processed(); }), "2a00"},
      {"logs_prw::SnappingTraceEvent route_fragments",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_route_fragments(); }), "3200"},
      {"logs_prw::SnappingTraceEvent reroute_request",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_reroute_request(); }), "4200"},
      {"logs_prw::SnappingTraceEvent travel_mode", Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) {
         m.set_travel_mode(maps_ferrow::shared::directions::WALK);
       }),
       "4802"},
      {"logs_prw::SnappingTraceEvent guidance_queued",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_guidance_queued(); }), "5200"},
      {"logs_prw::SnappingTraceEvent guidance_started",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_guidance_started(); }), "5a00"},
      {"logs_prw::SnappingTraceEvent guidance_ended", Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) {
         m.set_guidance_ended(logs_prw::SnappingTraceEvent::ALERT_ENDED_3);
       }),
       "6003"},
      {"logs_prw::SnappingTraceEvent is_foreground",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.set_is_foreground(true); }), "6801"},
      {"logs_prw::SnappingTraceEvent hypothesis",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_hypothesis(); }), "7a00"},
      {"logs_prw::SnappingTraceEvent car_projection_update",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_car_projection_update(); }), "8a0100"},
      {"logs_prw::SnappingTraceEvent pressure_bias",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_pressure_bias(); }), "9a0100"},
      {"logs_prw::SnappingTraceEvent position_observation",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_position_observation(); }), "a20100"},
      {"logs_prw::SnappingTraceEvent speed_and_bearing_observation",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_speed_and_bearing_observation(); }), "aa0100"},
      {"logs_prw::SnappingTraceEvent speed_observation",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_speed_observation(); }), "b20100"},
      {"logs_prw::SnappingTraceEvent heading_observation",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_heading_observation(); }), "ba0100"},
      {"logs_prw::SnappingTraceEvent rate_of_turn_observation",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_rate_of_turn_observation(); }), "c20100"},
      {"logs_prw::SnappingTraceEvent gnss_signal_quality_observation",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_gnss_signal_quality_observation(); }),
       "ca0100"},
      {"logs_prw::SnappingTraceEvent beacon_observation",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_beacon_observation(); }), "d20100"},
      {"logs_prw::SnappingTraceEvent atmospheric_pressure_observation",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_atmospheric_pressure_observation(); }),
       "da0100"},
      {"logs_prw::SnappingTraceEvent altitude_observation",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_altitude_observation(); }), "e20100"},
      {"logs_prw::SnappingTraceEvent raw_location",
       Written::Of<logs_prw::SnappingTraceEvent>([](auto& m) { m.mutable_raw_location(); }), "ea0100"},
      {"logs_prw::SnappingTraceEvent_RawLocation", Written::Of<logs_prw::SnappingTraceEvent_RawLocation>([](auto& m) {
         m.set_source("gps");
         m.set_accuracy_meters(1.5f);
         m.set_speed_mps(2.5f);
         m.set_bearing_degrees(90.5f);
         m.set_opened_spontaneously(true);
         m.set_timeout(true);
       }),
       "0a03677073150000c03f1d000020402d0000b54238014001"},
      {"logs_prw::SnappingTraceEvent_ProcessedExtras",
       Written::Of<logs_prw::SnappingTraceEvent_ProcessedExtras>([](auto& m) {
         m.set_accuracy_meters(5);
         m.set_speed_mps_e1(123);
         m.set_bearing_degrees(272);
         m.set_on_road(false);
         m.set_road_snapping_data_version(7);
         m.set_jumped_disconnected_segments(true);
         m.set_jumped_backwards_and_spun(true);
         m.set_failsafes_generated(true);
         m.set_jumped_disconnected_segments_window(true);
         m.set_jumped_backwards_and_spun_window(true);
         m.set_failsafes_generated_window(true);
         m.set_in_tunnel(true);
         m.set_acausal_window(true);
       }),
       "0805107b1890022000280730013801400148015001580160016801"},
      {"logs_prw::SnappingTraceEvent_RouteFragments",
       Written::Of<logs_prw::SnappingTraceEvent_RouteFragments>([](auto& m) {
         m.set_selected_route_index(1);
         m.add_route_start_indices(0);
         m.add_route_start_indices(3);
         m.add_fragment_start_indices(0);
         m.add_fragment_start_indices(2);
         m.add_dx_meters(-100);
         m.add_dx_meters(200);
         m.add_dy_meters(50);
         m.add_dy_meters(-1);
       }),
       "0801100010031800180220c70120900328642801"},
      {"logs_prw::SnappingTraceEvent_OnSegmentHypothesis",
       Written::Of<logs_prw::SnappingTraceEvent_OnSegmentHypothesis>([](auto& m) {
         m.set_distance_along_meters_e1(-5);
         m.set_probability(0.5f);
         m.set_speed_mps_e1(100);
         m.set_bearing_degrees(46);
         m.add_covariance(4.0f);
         m.add_covariance(2.0f);
         m.add_covariance(1.0f);
         m.set_lower_distance_truncation_e1(23);
         m.set_upper_distance_truncation_e1(500);
       }),
       "08091d0000003f2064282e35000080403500000040350000803f382e40e807"},
      {"logs_prw::SnappingTraceEvent_RerouteRequestExtras",
       Written::Of<logs_prw::SnappingTraceEvent_RerouteRequestExtras>([](auto& m) { m.set_triggered_window(true); }),
       "0801"},
      {"logs_prw::SnappingTraceEvent_PressureBiasUpdate",
       Written::Of<logs_prw::SnappingTraceEvent_PressureBiasUpdate>([](auto& m) {
         m.set_bias_e1(-13);
         m.set_deviation_e1(5);
       }),
       "08f3ffffffffffffffff011005"},
      {"logs_prw::SnappingTraceEvent_CarProjectionState",
       Written::Of<logs_prw::SnappingTraceEvent_CarProjectionState>([](auto& m) {
         m.set_projection_flag(false);
         m.set_projection_value(3);
       }),
       "08001003"},
      {"logs_prw::SnappingTraceEvent_GuidanceExtras",
       Written::Of<logs_prw::SnappingTraceEvent_GuidanceExtras>([](auto& m) {
         m.set_alert_code_1(logs_prw::SnappingTraceEvent_GuidanceExtras::ALERT_CODE1_30);
         m.set_alert_code_2(logs_prw::SnappingTraceEvent_GuidanceExtras::ALERT_CODE2_8);
         m.set_alert_code_3(logs_prw::SnappingTraceEvent_GuidanceExtras::ALERT_CODE3_3);
         m.set_alert_text("Turn left");
         m.set_alert_flag(true);
       }),
       "081e1008180322095475726e206c6566742801"},
      {"logs_prw::SnappingTraceEvent_GuidanceAlertStarted",
       Written::Of<logs_prw::SnappingTraceEvent_GuidanceAlertStarted>([](auto& m) { m.set_alert_value(2); }), "0802"},
  });
}

TEST(TraceMessages, AnEventHoldsOneKindOfDetails) {
  logs_prw::SnappingTraceEvent event;
  event.mutable_raw_location()->set_timeout(true);
  event.mutable_processed()->set_on_road(false);
  EXPECT_FALSE(event.has_raw_location());
  event.set_is_navigating(false);
  EXPECT_FALSE(event.has_processed());
  EXPECT_EQ(event.event_details_case(), logs_prw::SnappingTraceEvent::kIsNavigating);
}

TEST(TraceMessages, ObservationsInTheCombinedAndTheirOwnForms) {
  ExpectBytes({
      {"logs_prw::SnappingTraceEvent_ObservationExtras",
       Written::Of<logs_prw::SnappingTraceEvent_ObservationExtras>([](auto& m) {
         m.set_accuracy_meters(3);
         m.set_speed_mps_e1(123);
         m.set_bearing_degrees(90);
         m.set_heading_degrees(180);
         m.set_heading_sd_degrees(5);
         m.set_rate_of_turn(7);
         m.set_rate_of_turn_sd(1);
         m.set_speed_observation_mps_e1(110);
         m.set_speed_observation_sd_mps_e1(10);
         m.set_is_raw_location_timeout(true);
         m.set_raw_location_source("gps");
         m.set_opened_spontaneously(true);
         m.set_is_non_position_observation(false);
         m.set_beacon_id_high(int64_t{5});
         m.set_beacon_id_low(int64_t{6});
         m.set_beacon_signal_strength(-70);
         m.set_beacon_reference_signal_strength(-60);
         m.set_is_raw_location(true);
         m.set_altitude_meters_e1(123);
         m.set_altitude_sd_meters_e1(20);
         m.set_pressure_pascals(101325);
         m.set_satellite_count(7);
         m.set_signal_to_noise_ratio(30.5f);
       }),
       "0803107b185a20b401280530073801406e480a50015a03677073600168007005780680018b018801c4ffffffffffffffff0190010198017"
       "ba00114a801cd9706b00107bd010000f441"},
      {"logs_prw::SnappingTraceEvent_PositionObservation",
       Written::Of<logs_prw::SnappingTraceEvent_PositionObservation>([](auto& m) {
         m.set_sd_meters(3.0f);
         m.set_outlier_probability(0.25f);
         m.set_dead_reckoned(true);
       }),
       "0d00004040150000803e1801"},
      {"logs_prw::SnappingTraceEvent_SpeedAndBearingObservation",
       Written::Of<logs_prw::SnappingTraceEvent_SpeedAndBearingObservation>([](auto& m) {
         m.set_speed_mps(12.0f);
         m.set_speed_sd_mps(1.0f);
         m.set_bearing_degrees(90.0f);
         m.set_bearing_sd_degrees(5.0f);
       }),
       "0d00004041150000803f1d0000b442250000a040"},
      {"logs_prw::SnappingTraceEvent_SpeedObservation",
       Written::Of<logs_prw::SnappingTraceEvent_SpeedObservation>([](auto& m) {
         m.set_speed_mps(11.0f);
         m.set_speed_sd_mps(0.5f);
       }),
       "0d00003041150000003f"},
      {"logs_prw::SnappingTraceEvent_HeadingObservation",
       Written::Of<logs_prw::SnappingTraceEvent_HeadingObservation>([](auto& m) {
         m.set_heading_degrees(180.0f);
         m.set_heading_sd_degrees(2.0f);
       }),
       "0d000034431500000040"},
      {"logs_prw::SnappingTraceEvent_RateOfTurnObservation",
       Written::Of<logs_prw::SnappingTraceEvent_RateOfTurnObservation>([](auto& m) {
         m.set_rate_of_turn(9.0f);
         m.set_rate_of_turn_sd(1.0f);
       }),
       "0d00001041150000803f"},
      {"logs_prw::SnappingTraceEvent_GnssSignalQualityObservation",
       Written::Of<logs_prw::SnappingTraceEvent_GnssSignalQualityObservation>([](auto& m) {
         m.set_satellite_count(7);
         m.set_signal_to_noise_ratio(30.5f);
       }),
       "0d07000000150000f441"},
      {"logs_prw::SnappingTraceEvent_BeaconObservation",
       Written::Of<logs_prw::SnappingTraceEvent_BeaconObservation>([](auto& m) {
         m.set_beacon_id_high(5u);
         m.set_beacon_id_low(6u);
         m.set_reference_signal_strength(-60.0f);
         m.set_signal_strength(-70.0f);
       }),
       "0905000000000000001106000000000000001d000070c22500008cc2"},
      {"logs_prw::SnappingTraceEvent_AtmosphericPressureObservation",
       Written::Of<logs_prw::SnappingTraceEvent_AtmosphericPressureObservation>(
           [](auto& m) { m.set_pressure_pascals(101325.0f); }),
       "0d80e6c547"},
      {"logs_prw::SnappingTraceEvent_AltitudeObservation",
       Written::Of<logs_prw::SnappingTraceEvent_AltitudeObservation>([](auto& m) {
         m.set_altitude_meters(12.5f);
         m.set_altitude_sd_meters(2.0f);
         m.set_outlier_probability(0.25f);
       }),
       "0d0000484115000000401d0000803e"},
  });
}

TEST(SnappingMessages, ObservationInput) {
  ExpectBytes({
      {"maps_prw_snapping::ObservationProto", Written::Of<maps_prw_snapping::ObservationProto>([](auto& m) {
         m.set_time_ms(1000u);
         m.mutable_position();
       }),
       "09e8030000000000001200"},
      {"maps_prw_snapping::ObservationProto speed_and_bearing",
       Written::Of<maps_prw_snapping::ObservationProto>([](auto& m) { m.mutable_speed_and_bearing(); }), "1a00"},
      {"maps_prw_snapping::ObservationProto speed",
       Written::Of<maps_prw_snapping::ObservationProto>([](auto& m) { m.mutable_speed(); }), "2200"},
      {"maps_prw_snapping::ObservationProto heading",
       Written::Of<maps_prw_snapping::ObservationProto>([](auto& m) { m.mutable_heading(); }), "2a00"},
      {"maps_prw_snapping::ObservationProto gnss_signal_quality",
       Written::Of<maps_prw_snapping::ObservationProto>([](auto& m) { m.mutable_gnss_signal_quality(); }), "3200"},
      {"maps_prw_snapping::ObservationProto beacon",
       Written::Of<maps_prw_snapping::ObservationProto>([](auto& m) { m.mutable_beacon(); }), "3a00"},
      {"maps_prw_snapping::ObservationProto atmospheric_pressure",
       Written::Of<maps_prw_snapping::ObservationProto>([](auto& m) { m.mutable_atmospheric_pressure(); }), "4200"},
      {"maps_prw_snapping::ObservationProto altitude",
       Written::Of<maps_prw_snapping::ObservationProto>([](auto& m) { m.mutable_altitude(); }), "4a00"},
      {"maps_prw_snapping::ObservationProto encoded_lane_detail",
       Written::Of<maps_prw_snapping::ObservationProto>([](auto& m) { m.mutable_encoded_lane_detail(); }), "5200"},
      {"maps_prw_snapping::ObservationProto level",
       Written::Of<maps_prw_snapping::ObservationProto>([](auto& m) { m.mutable_level(); }), "5a00"},
      {"maps_prw_snapping::ObservationProto rate_of_turn",
       Written::Of<maps_prw_snapping::ObservationProto>([](auto& m) { m.mutable_rate_of_turn(); }), "6200"},
      {"maps_prw_snapping::ObservationProto expected_location",
       Written::Of<maps_prw_snapping::ObservationProto>([](auto& m) { m.mutable_expected_location(); }), "a20600"},
      {"maps_prw_snapping::PositionObservationProto",
       Written::Of<maps_prw_snapping::PositionObservationProto>([](auto& m) {
         m.set_lat_degrees(52.5);
         m.set_lng_degrees(13.25);
         m.set_sd_meters(4.5);
         m.set_outlier_probability(0.25);
         m.set_dead_reckoned(true);
       }),
       "090000000000404a40110000000000802a4019000000000000124021000000000000d03f2801"},
      {"maps_prw_snapping::SpeedAndBearingObservationProto",
       Written::Of<maps_prw_snapping::SpeedAndBearingObservationProto>([](auto& m) {
         m.set_speed_mps(12.0);
         m.set_speed_sd_mps(1.0);
         m.set_bearing_degrees(90.0);
         m.set_bearing_sd_degrees(5.0);
       }),
       "09000000000000284011000000000000f03f190000000000805640210000000000001440"},
      {"maps_prw_snapping::SpeedObservationProto", Written::Of<maps_prw_snapping::SpeedObservationProto>([](auto& m) {
         m.set_speed_mps(11.0);
         m.set_sd_mps(0.5);
       }),
       "09000000000000264011000000000000e03f"},
      {"maps_prw_snapping::HeadingObservationProto",
       Written::Of<maps_prw_snapping::HeadingObservationProto>([](auto& m) {
         m.set_heading_degrees(180.0);
         m.set_sd_degrees(2.0);
       }),
       "090000000000806640110000000000000040"},
      {"maps_prw_snapping::RateOfTurnObservationProto",
       Written::Of<maps_prw_snapping::RateOfTurnObservationProto>([](auto& m) {
         m.set_rate_degrees_per_second(9.0);
         m.set_sd_degrees_per_second(1.0);
       }),
       "09000000000000224011000000000000f03f"},
      {"maps_prw_snapping::GnssSignalQualityObservationProto",
       Written::Of<maps_prw_snapping::GnssSignalQualityObservationProto>([](auto& m) {
         m.set_satellite_count(7);
         m.set_signal_to_noise_ratio(30.5);
       }),
       "0d07000000110000000000803e40"},
      {"maps_prw_snapping::BeaconObservationProto", Written::Of<maps_prw_snapping::BeaconObservationProto>([](auto& m) {
         m.set_beacon_id_high(3u);
         m.set_beacon_id_low(4u);
         m.set_reference_signal_strength(-59.0);
         m.set_signal_strength(-75.0);
       }),
       "090300000000000000110400000000000000190000000000804dc0210000000000c052c0"},
      {"maps_prw_snapping::AtmosphericPressureObservationProto",
       Written::Of<maps_prw_snapping::AtmosphericPressureObservationProto>(
           [](auto& m) { m.set_pressure_pascals(101325.0); }),
       "0900000000d0bcf840"},
      {"maps_prw_snapping::AltitudeObservationProto",
       Written::Of<maps_prw_snapping::AltitudeObservationProto>([](auto& m) {
         m.set_altitude_meters(35.0);
         m.set_sd_meters(3.0);
         m.set_outlier_probability(0.125);
       }),
       "09000000000080414011000000000000084019000000000000c03f"},
      {"maps_prw_snapping::EncodedLaneDetailObservationProto",
       Written::Of<maps_prw_snapping::EncodedLaneDetailObservationProto>([](auto& m) {
         m.set_encoded_payload("ab");
         m.set_payload_type_name("x");
       }),
       "0a026162120178"},
      {"maps_prw_snapping::LevelObservationProto", Written::Of<maps_prw_snapping::LevelObservationProto>([](auto& m) {
         m.set_level_id(42u);
         m.set_correctness_probability(0.75);
       }),
       "092a0000000000000011000000000000e83f"},
      {"maps_prw_snapping::DevOnlyExpectedLocation",
       Written::Of<maps_prw_snapping::DevOnlyExpectedLocation>([](auto& m) {
         m.set_lat_degrees(52.5);
         m.set_lng_degrees(-0.25);
       }),
       "090000000000404a4011000000000000d0bf"},
  });
}

TEST(SnappingMessages, RouteMatchingFollowUpWorkAndTheLikelyFuturePath) {
  ExpectBytes({
      {"maps_prw_snapping::EdgeSegmentPathsUpdate", Written::Of<maps_prw_snapping::EdgeSegmentPathsUpdate>([](auto& m) {
         m.add_paths();
         m.mutable_selected_path_id();
         m.mutable_geometry_table();
         m.set_map_generation(9223372036854775809u);
       }),
       "0a0012001a00210100000000000080"},
      {"maps_prw_snapping::SegmentPathAndPolylinePositions",
       Written::Of<maps_prw_snapping::SegmentPathAndPolylinePositions>([](auto& m) {
         m.mutable_segment_path();
         m.add_route_positions();
         m.add_route_positions();
       }),
       "0a0012001200"},
      {"maps_prw_snapping::FollowUpWorkResult", Written::Of<maps_prw_snapping::FollowUpWorkResult>([](auto& m) {
         m.mutable_lane_decoration_result_list();
         m.mutable_named_branch_from_route_list();
       }),
       "0a001200"},
      {"maps_prw_snapping::NamedBranchFromRouteList",
       Written::Of<maps_prw_snapping::NamedBranchFromRouteList>([](auto& m) { m.add_branches(); }), "0a00"},
      {"maps_prw_snapping::NamedBranchFromRoute", Written::Of<maps_prw_snapping::NamedBranchFromRoute>([](auto& m) {
         m.set_name("Mill Lane");
         m.set_exit_end_x_wu(4294967291);
         m.set_exit_end_y_wu(7);
         m.set_exit_end_bearing(90.5f);
         m.set_named_end_x_wu(8);
         m.set_named_end_y_wu(9);
         m.set_named_start_bearing(180.25f);
       }),
       "0a094d696c6c204c616e6515fbffffff1d07000000250000b5422d0800000035090000003d00403443"},
      {"maps_prw_snapping::LikelyFuturePathProto", Written::Of<maps_prw_snapping::LikelyFuturePathProto>([](auto& m) {
         m.add_x_wu(-2);
         m.add_x_wu(3);
         m.add_x_wu(4);
         m.add_y_wu(5);
         m.add_y_wu(-6);
         m.add_y_wu(7);
         m.add_segments();
       }),
       "0a0cfeffffff0300000004000000120c05000000faffffff070000001a00"},
      {"maps_prw_snapping::LikelyPathSegmentGroup", Written::Of<maps_prw_snapping::LikelyPathSegmentGroup>([](auto& m) {
         m.set_starts_group(true);
         m.mutable_start();
         m.mutable_end();
       }),
       "080112001a00"},
  });
}

TEST(SnappingMessages, TheMapMatchedLocationAndItsProbabilityBall) {
  using namespace maps_prw_snapping;
  // Distinct values in neighbouring fields of one type, and rows with one of two alike fields set, so that two
  // swapped numbers show as well as a changed one.
  ExpectBytes({
      {"MapMatchedLocationProto", Written::Of<MapMatchedLocationProto>([](auto& m) {
         m.set_x_wu(-1);
         m.set_y_wu(-2);
         m.set_accuracy_meters(0.5f);
         m.set_speed_mps(1.5f);
         m.set_speed_accuracy_mps(2.5f);
         m.set_bearing_degrees(3.5f);
         m.set_bearing_accuracy_degrees(4.5f);
         m.set_in_startup_confusion(true);
         m.mutable_snapped_road_info();
         m.mutable_probability_ball();
         m.mutable_level();
         m.add_lane_distribution(0.5);
         m.add_lane_distribution(0.25);
         m.set_will_rematching_improve_route_matching(true);
         m.set_modal_road_probability(0.25f);
         m.set_lane_nudging_message("x");
         m.add_lane_nudging(LANE_NUDGING_RECOMMENDED);
         m.add_lane_nudging(LANE_NUDGING_PARTLY_RECOMMENDED);
         m.add_lane_nudging(LANE_NUDGING_NOT_RECOMMENDED);
       }),
       "0dffffffff15feffffff1d0000003f250000c03f2d0000204035000060403d000090404001"
       "4a0052005a006210000000000000e03f000000000000d03f6801750000803e7a0178820103000102"},
      {"MapMatchedLocationProto startup and road", Written::Of<MapMatchedLocationProto>([](auto& m) {
         m.set_in_startup_confusion(true);
         m.mutable_snapped_road_info()->set_on_road(true);
       }),
       "40014a020801"},
      {"SnappedRoadInfo", Written::Of<SnappedRoadInfo>([](auto& m) {
         m.set_on_road(true);
         m.set_closest_road_x_wu(-2);
         m.set_closest_road_y_wu(-3);
         m.add_connected_non_branching_segment_ids(-4);
         m.add_connected_non_branching_segment_ids(-8);
         m.set_drive_on_right(true);
       }),
       "080115feffffff1dfdffffff2208fcfffffff8ffffff2801"},
      {"SnappedRoadInfo on_road", Written::Of<SnappedRoadInfo>([](auto& m) { m.set_on_road(true); }), "0801"},
      {"PolylineBasedProbabilityBall", Written::Of<PolylineBasedProbabilityBall>([](auto& m) {
         m.add_matched_route_ids(-1);
         m.add_matched_route_ids(-2);
         m.add_on_segment_hypotheses();
         (*m.mutable_modal_route_position())[-1];
         m.add_positions_on_routes();
       }),
       "0a10fffffffffffffffffeffffffffffffff12001a0b09ffffffffffffffff12002200"},
      {"PolylineBasedProbabilityBall positions_on_routes",
       Written::Of<PolylineBasedProbabilityBall>([](auto& m) { m.add_positions_on_routes()->set_route_id(-1); }),
       "220909ffffffffffffffff"},
      {"PositionOnRoute", Written::Of<PositionOnRoute>([](auto& m) {
         m.set_route_id(-1);
         m.mutable_route_position();
         m.mutable_segment_identifier();
         m.set_edge_segment_fraction(0.5f);
       }),
       "09ffffffffffffffff12001a00250000003f"},
      {"PositionOnRoute route_position", Written::Of<PositionOnRoute>([](auto& m) { m.mutable_route_position(); }),
       "1200"},
      {"OnSegmentHypothesisProto", Written::Of<OnSegmentHypothesisProto>([](auto& m) {
         m.set_probability(0.5f);
         m.set_distance_mean_meters(1.5f);
         m.set_distance_variance(2.5f);
         m.set_speed_mean_mps(3.5f);
         m.set_distance_lower_truncation_meters(4.5f);
         m.set_distance_upper_truncation_meters(5.5f);
         (*m.mutable_segment_start())[-1];
         m.set_in_tunnel(true);
         m.set_priority(-9);
         m.mutable_segment_identifier();
       }),
       "0d0000003f150000c03f1d0000204025000060402d00009040350000b0403a0b09ffffffffffffffff120040014df7ffffff5a00"},
  });
}

TEST(SnappingMessages, BreadcrumbSizesReadTheirDefaultsWhenAbsent) {
  EXPECT_EQ(prw_mylocation_breadcrumbs::Breadcrumb().scale(), 1.0f);
  EXPECT_EQ(prw_mylocation_breadcrumbs::Breadstick().width(), 24);
}

TEST(SnappingMessages, StoredStateAndBreadcrumbs) {
  ExpectBytes({
      {"maps_prw_snapping::StateForReplay", Written::Of<maps_prw_snapping::StateForReplay>([](auto& m) {
         m.add_on_segment_hypotheses();
         m.mutable_inertial_state();
         m.add_off_segment_hypotheses();
         m.set_on_segment_hypothesis_count(30);
         m.set_off_segment_hypothesis_count(2);
       }),
       "0a0012001a00201e2802"},
      {"maps_prw_snapping::OnSegmentHypothesisReplayProto",
       Written::Of<maps_prw_snapping::OnSegmentHypothesisReplayProto>([](auto& m) {
         m.set_point_x(100);
         m.set_point_y(-7);
         m.set_speed(-1.5f);
         m.set_bearing(45.5f);
         m.set_density_scale(0.5f);
         m.set_distance_variance(4.0f);
         m.set_speed_variance(2.0f);
         m.set_distance_speed_covariance(1.0f);
         m.set_distance_along_segment(12.25f);
         m.set_lower_distance_truncation(2.25f);
         m.set_upper_distance_truncation(50.0f);
       }),
       "086410f9ffffffffffffffff011d0000c0bf25000036422d0000003f35000080403d00000040450000803f4d0000444155000010405d000"
       "04842"},
      {"maps_prw_snapping::OffSegmentHypothesisReplayProto",
       Written::Of<maps_prw_snapping::OffSegmentHypothesisReplayProto>([](auto& m) {
         m.set_point_x(-10);
         m.set_point_y(20);
         m.set_speed(1.5f);
         m.set_bearing(90.0f);
         m.set_probability(0.25f);
         m.add_covariance(1.0f);
         m.add_covariance(2.0f);
         m.add_covariance(3.0f);
         m.add_covariance(4.0f);
         m.add_covariance(5.0f);
         m.add_covariance(6.0f);
         m.add_covariance(7.0f);
         m.add_covariance(8.0f);
         m.add_covariance(9.0f);
         m.add_covariance(10.0f);
       }),
       "08f6ffffffffffffffff0110141d0000c03f250000b4422d0000803e32280000803f0000004000004040000080400000a0400000c040000"
       "0e040000000410000104100002041"},
      {"prw_mylocation_breadcrumbs::Breadcrumbs", Written::Of<prw_mylocation_breadcrumbs::Breadcrumbs>([](auto& m) {
         m.add_breadcrumbs();
         m.add_breadsticks();
       }),
       "0a001200"},
      {"prw_mylocation_breadcrumbs::Breadcrumb", Written::Of<prw_mylocation_breadcrumbs::Breadcrumb>([](auto& m) {
         m.set_x_wu(-2);
         m.set_y_wu(3);
         m.set_bearing(90.5f);
         m.set_scale(2.0f);
       }),
       "0dfeffffff15030000001d0000b5422500000040"},
      {"prw_mylocation_breadcrumbs::Breadstick", Written::Of<prw_mylocation_breadcrumbs::Breadstick>([](auto& m) {
         m.add_x_wu(-2);
         m.add_x_wu(3);
         m.add_y_wu(4);
         m.add_y_wu(-5);
         m.set_color(-1358954241);
         m.set_width(30);
         m.set_dash_length(240);
         m.set_gap_length(240);
       }),
       "0a08feffffff03000000120804000000fbffffff1dff0000af201e28f00130f001"},
  });
}

TEST(PerceptionMessages, TheFieldsThatLaneBoundariesAreReadFrom) {
  ExpectBytes({
      {"vorbel::vms::v1::VmsPhysicalLaneDetailPacket",
       Written::Of<vorbel::vms::v1::VmsPhysicalLaneDetailPacket>([](auto& m) {
         m.add_lane_detail_groups();
         m.add_uncertainty_relations();
       }),
       "0a001200"},
      {"vorbel::vms::v1::PhysicalLaneDetailGroup",
       Written::Of<vorbel::vms::v1::PhysicalLaneDetailGroup>([](auto& m) { m.add_elements(); }), "1a00"},
      {"vorbel::vms::v1::PhysicalLaneDetailElement",
       Written::Of<vorbel::vms::v1::PhysicalLaneDetailElement>([](auto& m) {
         m.mutable_lane_element_id();
         m.set_physical_element_type(33);
         m.mutable_line_of_extrusion();
         m.mutable_lane_stripe_element_detail();
       }),
       "0a00182122005a00"},
      {"vorbel::vms::v1::PathSpline",
       Written::Of<vorbel::vms::v1::PathSpline>([](auto& m) { m.mutable_body_frame_coordinate_sequence(); }), "3200"},
      {"vorbel::vms::v1::BodyFrameCoordinateSequence",
       Written::Of<vorbel::vms::v1::BodyFrameCoordinateSequence>([](auto& m) {
         m.add_x_meters(1.5f);
         m.add_x_meters(2.5f);
         m.add_y_meters(0.5f);
       }),
       "0a080000c03f0000204012040000003f"},
      {"vorbel::vms::v1::LaneStripeElementDetail", Written::Of<vorbel::vms::v1::LaneStripeElementDetail>([](auto& m) {
         m.set_color(vorbel::vms::v1::COLOR_2);
         m.set_pattern(vorbel::vms::v1::SINGLE_DASHED);
       }),
       "08021012"},
      {"vorbel::vms::v1::PhysicalLaneDetailUncertaintyRelation",
       Written::Of<vorbel::vms::v1::PhysicalLaneDetailUncertaintyRelation>(
           [](auto& m) { m.mutable_line_of_extrusion_uncertainties(); }),
       "2a00"},
      {"vorbel::vms::v1::PoseUncertaintyRelationSequence",
       Written::Of<vorbel::vms::v1::PoseUncertaintyRelationSequence>([](auto& m) {
         m.mutable_subject_snapshot_id();
         m.add_covariance_sequences();
       }),
       "12002200"},
      {"vorbel::vms::v1::PoseUncertaintyRelationSequence_CovarianceSequenceProto",
       Written::Of<vorbel::vms::v1::PoseUncertaintyRelationSequence_CovarianceSequenceProto>([](auto& m) {
         m.set_row_property(2);
         m.set_column_property(2);
         m.add_values(0.25);
         m.add_values(1.0);
       }),
       "080210021a10000000000000d03f000000000000f03f"},
      {"vorbel::vms::v1::ObjectSnapshotId",
       Written::Of<vorbel::vms::v1::ObjectSnapshotId>([](auto& m) { m.mutable_object_id(); }), "0a00"},
      {"vorbel::vms::v1::ObjectId", Written::Of<vorbel::vms::v1::ObjectId>([](auto& m) { m.set_id("e1"); }),
       "22026531"},
      {"vorbel::vehicle::quelm::proto::MappedLaneLines",
       Written::Of<vorbel::vehicle::quelm::proto::MappedLaneLines>([](auto& m) { m.add_lane_lines(); }), "920100"},
      {"vorbel::vehicle::quelm::proto::LaneLine", Written::Of<vorbel::vehicle::quelm::proto::LaneLine>([](auto& m) {
         m.add_points(0.5f);
         m.add_points(1.5f);
         m.add_points(2.5f);
         m.add_markings();
       }),
       "0a0c0000003f0000c03f000020401a00"},
      {"vorbel::vehicle::quelm::proto::LaneLineMarking",
       Written::Of<vorbel::vehicle::quelm::proto::LaneLineMarking>([](auto& m) {
         m.set_marking_type(3);
         m.set_color(2);
         m.set_start_position(1.5f);
         m.set_end_position(2.75f);
       }),
       "080310021d0000c03f2500003040"},
  });
}

TEST(TraceMessages, TheLocationDescriptorOfATrace) {
  ExpectBytes({
      {"location::unified::LoggedContext", Written::Of<location::unified::LoggedContext>([](auto& m) {
         {
           auto& a = *m.add_results();
           {
             auto& b = *a.mutable_descriptor();
             b.set_role(location::unified::CURRENT_LOCATION);
             b.set_producer(location::unified::DEVICE_LOCATION);
             {
               auto& c = *b.mutable_latlng();
               c.set_latitude_e7(-1);
               c.set_longitude_e7(2);
             }
           }
         }
       }),
       "0a120a100801100c320a0dffffffff1502000000"},
  });
}

TEST(TileMessages, ManeuverAttributesFieldByField) {
  using pathfinder::ManeuverAttributes;
  // Negative numbers show a changed varint kind: int32 takes ten bytes, uint32 five and sint32 one.
  ExpectBytes({
      {"value_1", Written::Of<ManeuverAttributes>([](auto& m) { m.set_value_1(-2); }), "08feffffffffffffffff01"},
      {"maneuver_type",
       Written::Of<ManeuverAttributes>([](auto& m) { m.set_maneuver_type(ManeuverAttributes::MANEUVER_FORK); }),
       "1007"},
      {"turn_type",
       Written::Of<ManeuverAttributes>([](auto& m) { m.set_turn_type(ManeuverAttributes::TURN_STRAIGHT); }), "1806"},
      {"turn_side", Written::Of<ManeuverAttributes>([](auto& m) { m.set_turn_side(ManeuverAttributes::SIDE_RIGHT); }),
       "2002"},
      {"flag_5", Written::Of<ManeuverAttributes>([](auto& m) { m.set_flag_5(true); }), "2801"},
      {"value_7", Written::Of<ManeuverAttributes>([](auto& m) { m.set_value_7(-3); }), "38fdffffffffffffffff01"},
      {"value_8", Written::Of<ManeuverAttributes>([](auto& m) { m.set_value_8(-4); }), "40fcffffffffffffffff01"},
      {"verbosity", Written::Of<ManeuverAttributes>([](auto& m) { m.set_verbosity(0xffffffffu); }), "50ffffffff0f"},
      {"value_11", Written::Of<ManeuverAttributes>([](auto& m) { m.set_value_11(-5); }), "58fbffffffffffffffff01"},
      {"value_12", Written::Of<ManeuverAttributes>([](auto& m) { m.set_value_12(-6); }), "60faffffffffffffffff01"},
      {"value_13", Written::Of<ManeuverAttributes>([](auto& m) { m.set_value_13(-7); }), "68f9ffffffffffffffff01"},
      {"name_change",
       Written::Of<ManeuverAttributes>([](auto& m) { m.set_name_change(ManeuverAttributes::CHANGE_ALWAYS); }), "7003"},
      {"flags", Written::Of<ManeuverAttributes>([](auto& m) { m.set_flags(ManeuverAttributes::FLAG_MUTED); }), "7804"},
      {"value_16", Written::Of<ManeuverAttributes>([](auto& m) { m.set_value_16(0.5); }), "8101000000000000e03f"},
      {"value_17", Written::Of<ManeuverAttributes>([](auto& m) { m.set_value_17(-2); }), "890100000000000000c0"},
      {"initial_level_name", Written::Of<ManeuverAttributes>([](auto& m) {
         m.add_initial_level_name()->set_text("B");
         m.add_initial_level_name()->set_text("C");
       }),
       "9201030a01429201030a0143"},
      {"final_level_name", Written::Of<ManeuverAttributes>([](auto& m) { m.add_final_level_name()->set_text("C"); }),
       "9a01030a0143"},
      {"flag_20", Written::Of<ManeuverAttributes>([](auto& m) { m.set_flag_20(true); }), "a00101"},
  });
}

TEST(TileMessages, ManeuverAttributesEnumsHoldExactlyTheirValues) {
  using pathfinder::ManeuverAttributes;
  struct Enum {
    const char* name;
    bool (*is_valid)(int);
    std::vector<int> values;
  };
  std::vector<int> maneuvers = {0};
  for (int value = 3; value <= 28; ++value) maneuvers.push_back(value);
  const std::vector<Enum> enums = {
      {"ManeuverType", pathfinder::ManeuverAttributes_ManeuverType_IsValid, maneuvers},
      {"TurnType", pathfinder::ManeuverAttributes_TurnType_IsValid, {0, 1, 2, 3, 4, 5, 6}},
      {"TurnSide", pathfinder::ManeuverAttributes_TurnSide_IsValid, {1, 2, 3}},
      {"Verbosity", pathfinder::ManeuverAttributes_Verbosity_IsValid, {1, 2}},
      {"NameChange", pathfinder::ManeuverAttributes_NameChange_IsValid, {1, 2, 3}},
      {"Flags", pathfinder::ManeuverAttributes_Flags_IsValid, {1, 2, 4}},
  };
  for (const auto& [name, is_valid, values] : enums) {
    std::vector<int> valid;
    for (int value = -2; value <= 40; ++value) {
      if (is_valid(value)) valid.push_back(value);
    }
    EXPECT_EQ(valid, values) << name;
  }

  // Names, both ways; a value outside the enum has none.
  using namespace pathfinder;
  EXPECT_EQ(ManeuverAttributes_ManeuverType_Name(ManeuverAttributes::MANEUVER_TURN), "MANEUVER_TURN");
  EXPECT_EQ(ManeuverAttributes_ManeuverType_Name(ManeuverAttributes::MANEUVER_PEDESTRIAN_WALKWAY),
            "MANEUVER_PEDESTRIAN_WALKWAY");
  EXPECT_EQ(ManeuverAttributes_ManeuverType_Name(static_cast<ManeuverAttributes::ManeuverType>(2)), "");
  EXPECT_EQ(ManeuverAttributes_TurnSide_Name(ManeuverAttributes::SIDE_UNSPECIFIED), "SIDE_UNSPECIFIED");
  EXPECT_EQ(ManeuverAttributes_NameChange_Name(ManeuverAttributes::CHANGE_POSSIBLY), "CHANGE_POSSIBLY");
  EXPECT_EQ(ManeuverAttributes_Verbosity_Name(ManeuverAttributes::VERBOSITY_TURN_BY_TURN), "VERBOSITY_TURN_BY_TURN");
  EXPECT_EQ(ManeuverAttributes_Flags_Name(ManeuverAttributes::FLAG_SECONDARY_MANEUVER), "FLAG_SECONDARY_MANEUVER");
  ManeuverAttributes::TurnType turn{};
  EXPECT_TRUE(ManeuverAttributes_TurnType_Parse("TURN_KEEP", &turn));
  EXPECT_EQ(turn, ManeuverAttributes::TURN_KEEP);
  EXPECT_FALSE(ManeuverAttributes_TurnType_Parse("TURN_KEE", &turn));
}

TEST(TileMessages, ManeuverAttributesDefaultsAndLevelNames) {
  const pathfinder::ManeuverAttributes defaults;
  EXPECT_EQ(defaults.name_change(), pathfinder::ManeuverAttributes::CHANGE_NEVER);
  EXPECT_EQ(defaults.turn_side(), pathfinder::ManeuverAttributes::SIDE_UNSPECIFIED);
  EXPECT_EQ(defaults.verbosity(), 3u);
  EXPECT_EQ(defaults.ByteSizeLong(), 0u);

  pathfinder::ManeuverAttributes message;
  message.add_final_level_name()->set_text("C");
  EXPECT_TRUE(message.IsInitialized());
  message.add_initial_level_name();
  EXPECT_FALSE(message.IsInitialized());
}

TEST(TileMessages, RoadAttributesFieldByField) {
  using namespace pathfinder;
  // As for the maneuvers, negative numbers show a changed varint kind.
  ExpectBytes({
      {"SnaptileLaneConnection", Written::Of<SnaptileLane_SnaptileLaneConnection>([](auto& m) {
         m.set_target_lane(-1);
         m.set_arc_number(-2);
         m.set_target_segment(-3);
       }),
       "08ffffffffffffffffff01"
       "10feffffffffffffffff01"
       "18fdffffffffffffffff01"},
      {"BuiltUpArea", Written::Of<BuiltUpArea>([](auto& m) { m.set_in_built_up_area(true); }), "0801"},
      {"SafetyCamera fixed", Written::Of<SafetyCamera>([](auto& m) { m.mutable_fixed_safety_camera(); }), "0a00"},
      {"SafetyCamera zone", Written::Of<SafetyCamera>([](auto& m) { m.mutable_zone_safety_camera(); }), "1200"},
      {"SafetyCamera zone then fixed", Written::Of<SafetyCamera>([](auto& m) {
         m.mutable_zone_safety_camera();
         m.mutable_fixed_safety_camera();
       }),
       "0a00"},
      {"Slope", Written::Of<Slope>([](auto& m) {
         m.set_value_1(0xffffffffu);
         m.set_value_2(-1);
       }),
       "08ffffffff0f1001"},
      {"SpeedLimit", Written::Of<SpeedLimit>([](auto& m) {
         m.set_value_1(-1);
         m.set_value_2(-2);
         m.add_condition_clusters();
         m.set_flag_4(true);
         m.set_flag_8(true);
         m.set_value_11(SpeedLimit::VALUE11_2);
       }),
       "08ffffffffffffffffff01"
       "10feffffffffffffffff01"
       "1a00200140015802"},
      {"UpcomingObjectBuffer", Written::Of<UpcomingObjectBuffer>([](auto& m) {
         m.set_value_1(-1);
         m.set_value_2(-2);
         m.set_value_3(-3);
         m.set_value_4(UpcomingObjectBuffer::VALUE4_2);
       }),
       "08ffffffffffffffffff01"
       "10feffffffffffffffff01"
       "18fdffffffffffffffff01"
       "2002"},
      {"PositionedSign", Written::Of<PositionedSign>([](auto& m) {
         m.set_value_1(PositionedSign::VALUE1_2);
         m.set_value_2(-1);
         m.set_value_3(-2);
       }),
       "080215ffffffff1dfeffffff"},
      {"PDataToll", Written::Of<PDataToll>([](auto& m) { m.set_value_1(PDataToll::VALUE1_MINUS_2); }),
       "08feffffffffffffffff01"},
      {"PDataName", Written::Of<PDataName>([](auto& m) {
         m.set_text("A");
         m.set_language("de");
         m.set_flags(0xffffffffu);
         m.add_texts_4("a");
         m.add_texts_4("b");
         m.set_text_6("c");
         m.set_value_7(-3);
         m.set_value_8(-4);
         m.set_value_9(PDataName::VALUE9_4);
         m.add_texts_10("d");
         m.add_texts_11("e");
         m.set_text_12("f");
         m.set_value_13(0xffffffffu);
         m.set_text_14("g");
         m.set_value_15(1);
       }),
       "0a01411202646518ffffffff0f220161220162320163"
       "38fdffffffffffffffff01"
       "40fcffffffffffffffff01"
       "48045201645a016562016668ffffffff0f720167790100000000000000"},
      {"PDataSign", Written::Of<PDataSign>([](auto& m) { m.add_name()->set_text("A"); }), "0a030a0141"},
      {"BorderLocationName", Written::Of<BorderLocationName>([](auto& m) {
         m.add_country()->set_text("A");
         m.add_province()->set_text("B");
         m.set_value_3(~uint64_t{0});
       }),
       "0a030a014112030a014219ffffffffffffffff"},
      {"SegmentExperiment", Written::Of<SegmentExperiment>([](auto& m) {
         m.add_experiments(2);
         m.add_experiments(-1);
       }),
       "0a0b02ffffffffffffffffff01"},
  });
}

TEST(TileMessages, RoadAttributeEnumsAndOpaqueMessages) {
  using namespace pathfinder;
  struct Enum {
    const char* name;
    bool (*is_valid)(int);
    std::vector<int> values;
  };
  const std::vector<Enum> enums = {
      {"SpeedLimit.value_11", SpeedLimit_Value11_IsValid, {0, 1, 2}},
      {"UpcomingObjectBuffer.value_4", UpcomingObjectBuffer_Value4_IsValid, {1, 2}},
      {"PositionedSign.value_1", PositionedSign_Value1_IsValid, {1, 2}},
      {"PDataName.value_9", PDataName_Value9_IsValid, {0, 1, 2, 3, 4}},
      {"PDataToll.value_1", PDataToll_Value1_IsValid, {-2, -1, 0, 1}},
  };
  for (const auto& [name, is_valid, values] : enums) {
    std::vector<int> valid;
    for (int value = -5; value <= 10; ++value) {
      if (is_valid(value)) valid.push_back(value);
    }
    EXPECT_EQ(valid, values) << name;
  }

  // The contents of the messages this system never reads come back as they were, in their order.
  SafetyCamera camera;
  ASSERT_TRUE(camera.ParseFromString(absl::HexStringToBytes("0a04100508071203120141")));
  EXPECT_EQ(absl::BytesToHexString(camera.SerializeAsString()), "1203120141");  // The later alternative stays.
  EXPECT_FALSE(camera.has_fixed_safety_camera());
  for (const char* hex : {"10050807", "1201410a0142"}) {
    FixedSafetyCamera fixed;
    ConditionCluster cluster;
    ASSERT_TRUE(fixed.ParseFromString(absl::HexStringToBytes(hex)));
    ASSERT_TRUE(cluster.ParseFromString(absl::HexStringToBytes(hex)));
    EXPECT_EQ(absl::BytesToHexString(fixed.SerializeAsString()), hex);
    EXPECT_EQ(absl::BytesToHexString(cluster.SerializeAsString()), hex);
  }

  // A name needs its text, and so does whatever holds it.
  EXPECT_FALSE(PDataName().IsInitialized());
  EXPECT_FALSE(PDataSign().ParseFromString(absl::HexStringToBytes("0a021202")));
  EXPECT_FALSE(BorderLocationName().ParseFromString(absl::HexStringToBytes("12021202")));
  EXPECT_TRUE(BorderLocationName().ParseFromString(absl::HexStringToBytes("12030a0142")));
  EXPECT_EQ(PDataName().language(), "en");
}

TEST(TileMessages, SnaptileQueryFieldByField) {
  using namespace pathfinder;
  ExpectBytes({
      {"QuerySnaptilesRequest", Written::Of<QuerySnaptilesRequest>([](auto& m) {
         m.add_regions();
         m.add_regions();
         m.set_version(-5);
       }),
       "0a000a0010fbffffffffffffffff01"},
      {"Rectangle", Written::Of<Rectangle>([](auto& m) {
         m.mutable_low();
         m.mutable_high();
       }),
       "0a001200"},
      {"Point", Written::Of<Point>(fillXY),
       "08ffffffffffffffffff01"
       "10feffffffffffffffff01"},
      {"QuerySnaptilesResult", Written::Of<QuerySnaptilesResult>([](auto& m) {
         m.add_tile();
         m.add_tile();
       }),
       "0a000a00"},
      {"SnaptileMetadata", Written::Of<SnaptileMetadata>([](auto& m) {
         m.set_x(-1);
         m.set_y(-2);
         m.set_zoom(-3);
         m.set_version(-4);
       }),
       "08ffffffffffffffffff01"
       "10feffffffffffffffff01"
       "18fdffffffffffffffff01"
       "20fcffffffffffffffff01"},
  });
}

TEST(TileMessages, SnaptileLanesNamesAndRecordsFieldByField) {
  using namespace pathfinder;
  ExpectBytes({
      {"SnaptileSegmentData", Written::Of<SnaptileSegmentData>([](auto& m) {
         m.set_value_1(-1);
         m.set_value_2(-2);
         m.set_value_3(0.5f);
         m.add_lane();
         m.set_value_20("x");
         m.mutable_road_fill_polygon();
       }),
       "08ffffffffffffffffff01"
       "10feffffffffffffffff01"
       "1d0000003f2200a2010178aa0100"},
      {"SnaptileSegmentData.Lane", Written::Of<SnaptileSegmentData_Lane>([](auto& m) {
         m.set_value_1(0.5f);
         m.set_value_2(-1);
         m.set_value_3(-2);
         m.mutable_fill_polygon();
         m.mutable_center_polyline();
         m.add_inner_edge_polyline();
         m.add_inner_edge_polyline();
         m.set_value_7(0.5);
       }),
       "0d0000003f"
       "10ffffffffffffffffff01"
       "18feffffffffffffffff01"
       "22002a0032003200"
       "39000000000000e03f"},
      {"SnaptileLane", Written::Of<SnaptileLane>([](auto& m) {
         m.set_lane_index(-1);
         m.add_connection();
         m.set_lateral_offset(-2);
         m.set_value_5(-3);
         m.set_flag_6(true);
       }),
       "08ffffffffffffffffff01"
       "1a002003"
       "28fdffffffffffffffff01"
       "3001"},
      {"SnaptileCountry", Written::Of<SnaptileCountry>([](auto& m) {
         m.set_country_code("FR");
         m.set_drive_on_right(false);
         m.set_flag_4(true);
       }),
       "0a02465218002001"},
      {"SnaptileNameSet", Written::Of<SnaptileNameSet>([](auto& m) {
         m.add_name();
         m.add_name();
       }),
       "0a000a00"},
      {"SnaptileName", Written::Of<SnaptileName>([](auto& m) {
         m.set_text("A");
         m.add_languages("en");
         m.add_languages("de");
         m.set_flags(0xffffffffu);
         m.set_value_4(-1);
       }),
       "0a01411202656e1202646518ffffffff0f"
       "20ffffffffffffffffff01"},
      {"SnaptileFormattedName", Written::Of<SnaptileFormattedName>([](auto& m) { m.set_text("A"); }), "0a0141"},
      {"SnaptileBeacons", Written::Of<SnaptileBeacons>([](auto& m) {
         m.add_id_high_delta(-1);
         m.add_id_high_delta(2);
         m.add_id_low_delta(3);
         m.set_encoded_positions(std::string("\x01\x02", 2));
       }),
       "0801080410061a020102"},
      {"SnaptileDevAddendum", Written::Of<SnaptileDevAddendum>([](auto& m) {
         m.set_type_name("T");
         m.set_payload(std::string("\x00\xff", 2));
       }),
       "0a0154120200ff"},
  });
}

TEST(TileMessages, RoutingTileFieldByField) {
  using namespace pathfinder;
  ExpectBytes({
      {"RoutileCostModifier", Written::Of<RoutileCostModifier>([](auto& m) {
         m.set_boolean_option(-1);
         m.set_cost_delta(-2);
         m.set_float_cost(0.5f);
         m.set_is_penalty(true);
       }),
       "08ffffffffffffffffff0110feffffffffffffffff011d0000003f2001"},
      {"RoutilesForCell", Written::Of<RoutilesForCell>([](auto& m) {
         m.mutable_header();
         m.add_routile();
       }),
       "0a007a00"},
      {"Routile", Written::Of<Routile>([](auto& m) {
         m.add_node();
         m.add_segment();
         m.add_shared_segment();
         m.add_external_ref();
         m.add_note_set();
         m.add_note();
         m.set_kd_tree("x");
         m.add_multipolyline();
         m.mutable_header();
         m.add_country();
         m.add_cost_model();
         m.add_lane_data();
         m.mutable_beacons();
         m.mutable_dev_addendum();
         m.mutable_cell_addendum();
         m.set_lane_offset_scale(0.5f);
         m.set_value_26(-26);
         m.set_value_27(-27);
         m.add_segment_experiment_table();
       }),
       "0a0012001a00220032003a004201784a009201009a0100a20100aa0100b20100ba0100c20100cd010000003fd001e6ffffffffffffffff0"
       "1d801e5ffffffffffffffff01e20100"},
      {"RoutileCountry", Written::Of<RoutileCountry>([](auto& m) {
         m.set_country_code("x");
         m.set_distance_units(static_cast<decltype(m.distance_units())>(1));
         m.set_drive_on_right(false);
         m.set_flag_4(true);
       }),
       "0a0178100118002001"},
      {"RoutileCostModel", Written::Of<RoutileCostModel>([](auto& m) { m.set_num_nodes(-1); }),
       "08ffffffffffffffffff01"},
      {"RoutileExternalRef", Written::Of<RoutileExternalRef>([](auto& m) {
         m.mutable_cell();
         m.set_segment_index(-2);
       }),
       "0a0010feffffffffffffffff01"},
      {"RoutileCellAddendum", Written::Of<RoutileCellAddendum>([](auto& m) { m.add_external_retraction(); }), "0a00"},
      {"RoutileExternalRetractionData", Written::Of<RoutileExternalRetractionData>(fillExternalRetractionData),
       "0801100318fdffffffffffffffff01"},
      {"RoutileBeacons", Written::Of<RoutileBeacons>([](auto& m) {
         m.add_id_high_delta(-1);
         m.add_id_high_delta(-2);
         m.add_id_low_delta(-2);
         m.add_id_low_delta(-4);
         m.set_encoded_positions("x");
       }),
       "08010803100310071a0178"},
      {"RoutileDevAddendum", Written::Of<RoutileDevAddendum>([](auto& m) {
         m.set_type_name("x");
         m.set_payload("x");
       }),
       "0a0178120178"},
      {"RoutileHeader", Written::Of<RoutileHeader>([](auto& m) { m.set_slice_index(-1); }), "08ffffffffffffffffff01"},
      {"RoutileCellHeader", Written::Of<RoutileCellHeader>([](auto& m) {
         m.mutable_cell();
         m.set_level(-2);
         m.set_num_local_segments(-3);
         m.set_cell_zoom_level(-4);
         m.set_num_secondary_file_slices(-5);
         m.set_first_xz_slice(-6);
       }),
       "0a0010feffffffffffffffff0118fdffffffffffffffff0120fcffffffffffffffff0128fbffffffffffffffff0130fafffffffffffffff"
       "f01"},
      {"RoutileCellIdProto", Written::Of<RoutileCellIdProto>(fillXY), "08ffffffffffffffffff0110feffffffffffffffff01"},
      {"RoutileSegment", Written::Of<RoutileSegment>([](auto& m) {
         m.set_shadow_of(-2);
         m.set_shared_segment_index(-3);
         m.set_reversed(true);
         m.set_route_name_note_set(-5);
         m.set_maneuver_note_set(-6);
         m.set_other_note_set(-7);
         m.set_flag_8(true);
         m.set_lane_data_index(-9);
         m.set_experiment_index(-10);
       }),
       "10feffffffffffffffff0118fdffffffffffffffff01200128fbffffffffffffffff0130faffffffffffffffff0138f9fffffffffffffff"
       "f01400148f7ffffffffffffffff0150f6ffffffffffffffff01"},
      {"RoutileSharedSegment", Written::Of<RoutileSharedSegment>([](auto& m) {
         m.set_country_index(-2);
         m.mutable_feature_id();
         m.set_value_113(-113);
         m.set_value_114(-114);
       }),
       "10feffffffffffffffff01da060088078fffffffffffffffff0190078effffffffffffffff01"},
      {"RoutileFeatureIdProto", Written::Of<RoutileFeatureIdProto>([](auto& m) {
         m.set_first_word(1);
         m.set_second_word(2);
       }),
       "090100000000000000110200000000000000"},
      {"RoutileNode", Written::Of<RoutileNode>([](auto& m) {
         m.add_outgoing_arc();
         m.add_incoming_arc();
         m.set_travel_time(-3);
         m.set_penalty(-4);
       }),
       "0a00120018fdffffffffffffffff0120fcffffffffffffffff01"},
      {"RoutileArc", Written::Of<RoutileArc>([](auto& m) {
         m.set_target(-1);
         m.set_expansion_minus_255(-2);
         m.set_cost(-3);
         m.add_cost_modifier();
         m.set_flag_5(-5);
         m.set_expansion_plus_one(-6);
         m.set_flag_7(-7);
       }),
       "08ffffffffffffffffff0110feffffffffffffffff0118fdffffffffffffffff01220028fbffffffffffffffff0130fafffffffffffffff"
       "f0138f9ffffffffffffffff01"},
      {"RoutileMultiPolyline", Written::Of<RoutileMultiPolyline>(fillMultiPolyline),
       "0a017810feffffffffffffffff0110fcffffffffffffffff011a01782214fcffffffffffffffff01f8ffffffffffffffff012a017832017"
       "8"},
      {"RoutileNoteSet", Written::Of<RoutileNoteSet>([](auto& m) {
         m.add_note_index(-1);
         m.add_note_index(-2);
       }),
       "08ffffffffffffffffff0108feffffffffffffffff01"},
      {"RoutileNote", Written::Of<RoutileNote>([](auto& m) {
         m.add_subpath_segment(-1);
         m.add_subpath_segment(-2);
         m.add_backward_arc(-2);
         m.add_backward_arc(-4);
         m.add_forward_arc(-3);
         m.add_forward_arc(-6);
         m.set_cost_model_mask(-4);
         m.set_type(static_cast<decltype(m.type())>(1));
         m.mutable_cost_modifier();
         m.mutable_route_name();
         m.mutable_sign();
         m.mutable_border_location_name();
         m.add_maneuver_attributes();
         m.mutable_intersection_name();
         m.set_segment_usage(-12);
         m.mutable_toll();
         m.mutable_port_name();
         m.mutable_snaptile_segment_data();
         m.set_elevation(-16);
         m.set_lane_count(-17);
         m.set_opposite_lane_count(-18);
         m.set_speed_limit_kph(-19);
         m.set_priority(-20);
         m.set_surface(-21);
         m.mutable_endpoint();
         m.mutable_segment_speed_limit();
         m.mutable_upcoming_object_buffer();
         m.mutable_positioned_sign();
         m.mutable_segment_safety_camera();
         m.mutable_roadside_facility();
         m.mutable_retraction();
         m.set_retraction_tangent(-78);
         m.mutable_slope();
         m.mutable_built_up_area();
       }),
       "08ffffffffffffffffff0108feffffffffffffffff0110feffffffffffffffff0110fcffffffffffffffff0118fdffffffffffffffff011"
       "8faffffffffffffffff0120fcffffffffffffffff01280132003a0042004a0052005a0060f4ffffffffffffffff016a0072007a008001f0"
       "ffffffffffffffff018801efffffffffffffffff019001eeffffffffffffffff019801edffffffffffffffff01a001ecfffffffffffffff"
       "f01a801ebffffffffffffffff01d20100a20200e20300f20300aa0400e20400ea0400f004b2ffffffffffffffff01fa0400820500"},
      {"RoutileRetraction", Written::Of<RoutileRetraction>([](auto& m) {
         m.set_vertices(-1);
         m.set_meters(-2);
       }),
       "08ffffffffffffffffff0110feffffffffffffffff01"},
      {"RoutileLaneData", Written::Of<RoutileLaneData>([](auto& m) { m.add_lane(); }), "0a00"},
      {"RoutileLane", Written::Of<RoutileLane>([](auto& m) {
         m.set_flag_1(true);
         m.set_value_2(-2);
         m.add_connection();
         m.set_lateral_offset(-4);
         m.set_value_5(-5);
         m.add_restriction();
       }),
       "080110feffffffffffffffff011a00200728fbffffffffffffffff013200"},
      {"RoutileLaneConnection", Written::Of<RoutileLaneConnection>([](auto& m) {
         m.set_target_lane(-1);
         m.set_arc_number(-2);
         m.set_target_segment(-3);
         m.set_target_global_id(16);
       }),
       "08ffffffffffffffffff0110feffffffffffffffff0118fdffffffffffffffff01800110"},
  });
}

TEST(TileMessages, SnaptileGraphAndGeometryFieldByField) {
  using namespace pathfinder;
  ExpectBytes({
      {"Snaptile", Written::Of<Snaptile>([](auto& m) {
         m.add_segment();
         m.add_shared_segment();
         m.add_external_ref();
         m.add_name_set();
         m.add_multipolyline();
         m.mutable_header();
         m.add_country();
         m.add_cost_model();
         m.mutable_beacons();
         m.mutable_dev_addendum();
         m.set_lane_offset_scale(0.5f);
         m.set_value_26(-26);
         m.set_value_27(-27);
         m.add_segment_experiment_table();
       }),
       "12001a00220032004a008a01009a0100a20100aa0100ba0100cd010000003fd001e6ffffffffffffffff01d801e5ffffffffffffffff01e"
       "20100"},
      {"SnaptileHeader", Written::Of<SnaptileHeader>([](auto& m) {
         m.mutable_tile_id();
         m.set_level(-2);
         m.set_num_local_segments(-3);
         m.set_cell_zoom_level(-4);
       }),
       "0a0010feffffffffffffffff0118fdffffffffffffffff0120fcffffffffffffffff01"},
      {"SnaptileIdProto", Written::Of<SnaptileIdProto>(fillXY), "08ffffffffffffffffff0110feffffffffffffffff01"},
      {"SnaptileSegment", Written::Of<SnaptileSegment>([](auto& m) {
         m.add_outgoing_arc();
         m.set_is_shadow(true);
         m.set_shared_segment_index(-3);
         m.set_reversed(true);
         m.set_non_driving_flags(-5);
         m.mutable_segment_data();
         m.set_name_set_index(-7);
         m.add_formatted_name();
         m.set_speed_limit_kph(-9);
         m.set_surface(-10);
         m.set_estimated_speed(0.5f);
         m.add_speed_limits();
         m.add_safety_cameras();
         m.add_upcoming_object_buffers();
         m.add_positioned_signs();
         m.set_has_incoming_external_arc(true);
         m.add_lane();
         m.add_slope();
         m.mutable_built_up_area();
         m.set_experiment_index(-20);
         m.add_incoming_external_arc();
       }),
       "0a00100118fdffffffffffffffff01200128fbffffffffffffffff01320038f9ffffffffffffffff01420048f7ffffffffffffffff0150f"
       "6ffffffffffffffff015d0000003f62006a0072007a008001018a01009201009a0100a001ecffffffffffffffff01aa0100"},
      {"SnaptileArc", Written::Of<SnaptileArc>([](auto& m) {
         m.set_target(-1);
         m.set_not_followable(-5);
       }),
       "08ffffffffffffffffff0128fbffffffffffffffff01"},
      {"SnaptileSharedSegment", Written::Of<SnaptileSharedSegment>([](auto& m) {
         m.set_country_index(-2);
         m.set_elevation(-3);
         m.set_forward_lane_count(-4);
         m.set_backward_lane_count(-5);
         m.set_priority(-6);
         m.set_usage(-7);
         m.set_is_separated_roadway(true);
         m.set_fully_retracted(true);
         m.set_start_retraction_vertices(-10);
         m.set_end_retraction_vertices(-12);
         m.set_start_retraction_tangent(-14);
         m.set_end_retraction_tangent(-15);
         m.set_value_16(-16);
         m.set_value_17(-17);
       }),
       "10feffffffffffffffff0118fdffffffffffffffff0120fcffffffffffffffff0128fbffffffffffffffff0130faffffffffffffffff013"
       "8f9ffffffffffffffff014001480150f6ffffffffffffffff0160f4ffffffffffffffff0170f2ffffffffffffffff0178f1ffffffffffff"
       "ffff018001f0ffffffffffffffff018801efffffffffffffffff01"},
      {"SnaptileSharedSegment.start_retraction_meters",
       Written::Of<SnaptileSharedSegment>([](auto& m) { m.set_start_retraction_meters(-11); }),
       "58f5ffffffffffffffff01"},
      {"SnaptileSharedSegment.end_retraction_meters",
       Written::Of<SnaptileSharedSegment>([](auto& m) { m.set_end_retraction_meters(-13); }), "68f3ffffffffffffffff01"},
      {"SnaptileExternalRef", Written::Of<SnaptileExternalRef>([](auto& m) {
         m.mutable_tile_id();
         m.set_segment_index(-2);
         m.mutable_retraction();
       }),
       "0a0010feffffffffffffffff013200"},
      {"SnaptileExternalRetractionData", Written::Of<SnaptileExternalRetractionData>(fillExternalRetractionData),
       "0801100318fdffffffffffffffff01"},
      {"SnaptileMultiPolyline", Written::Of<SnaptileMultiPolyline>(fillMultiPolyline),
       "0a017810feffffffffffffffff0110fcffffffffffffffff011a017820fcffffffffffffffff0120f8ffffffffffffffff012a017832017"
       "8"},
      {"SnaptileCostModel", Written::Of<SnaptileCostModel>([](auto& m) {
         m.set_boolean_option(static_cast<decltype(m.boolean_option())>(1));
       }),
       "0801"},
  });
}

TEST(DirectionsMessages, RouteDecorationsFieldByField) {
  using namespace maps_ferrow::shared::directions::decorations;
  ExpectBytes({
      {"RouteDecorations", Written::Of<RouteDecorations>([](auto& m) { m.add_polyline_decoration(); }), "0a00"},
      {"PolylineDecoration", Written::Of<PolylineDecoration>([](auto& m) {
         m.mutable_polyline_stretch();
         m.mutable_polyline_decoration_type();
       }),
       "0a004a00"},
      {"PolylineDecoration.PolylineStretch", Written::Of<PolylineDecoration_PolylineStretch>([](auto& m) {
         m.set_start_offset_meters(-1);
         m.set_length_meters(-2);
       }),
       "08ffffffffffffffffff0110feffffffffffffffff01"},
  });

  // Each kind of decoration is the member of its own number.
  using Type = vorbel_serving_proto::directions::decorations::PolylineDecorationType;
  const Type::TypeCase kinds[] = {Type::kHeightRestriction,
                                  Type::kWeightRestriction,
                                  Type::kMarkedBikeLane,
                                  Type::kCombinedBikeLane,
                                  Type::kStairway,
                                  Type::kTrucksProhibitedRestriction,
                                  Type::kHazardousGoodsRestriction,
                                  Type::kHighOccupancyVehicle,
                                  Type::kUnpavedRoad,
                                  Type::kFlyover,
                                  Type::kLowDataQualityZone,
                                  Type::kRoadWeatherCondition,
                                  Type::kNarrowRoad,
                                  Type::kTollGate};
  for (int number = 1; number <= 14; ++number) {
    Type type;
    ASSERT_TRUE(type.ParseFromString({char(number << 3 | 2), 0}));
    EXPECT_EQ(type.type_case(), kinds[number - 1]) << number;
  }
}

TEST(SnappingMessages, TheParametersThatTheIntegratorsRead) {
  ExpectBytes({
      {"SnappingParameters", Written::Of<prw::SnappingParameters>([](auto& m) {
         m.set_use_atmospheric_pressure(true);
         m.set_use_flow_tiles(true);
         m.set_route_lookahead_meters(-10);
         m.set_use_lane_boundary_observations(true);
         m.set_always_project_onto_routes(true);
         m.set_max_missing_tile_backoff(-15);
       }),
       "1001300150f6ffffffffffffffff0158016001"
       "78f1ffffffffffffffff01"},
  });
}

}  // namespace
