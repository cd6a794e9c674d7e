#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/integrators/location_integrator.h"
#include "proto/perception/physical_lane_detail.pb.h"
#include "proto/snapping/observations.pb.h"

namespace maps_prw_snapping {
namespace {

/// Records what reaches each entry point, in order.
class RecordingIntegrator final : public LocationIntegrator {
 public:
  void AddObservationVariant(const ObservationVariant& observation) override {
    observations.push_back(observation);
    calls.push_back("observation");
  }
  void AddBeaconObservation(int64_t time_ms, absl::uint128 id, double first_level, double second_level) override {
    beacon = {time_ms, id, first_level, second_level};
    calls.push_back("beacon");
  }
  void AddAtmosphericPressureObservation(int64_t time_ms, double pressure) override {
    pressure_time_ms = time_ms;
    pressure_pascals = pressure;
    calls.push_back("pressure");
  }
  void AddExpectedLocationObservation(int64_t time_ms, Point point) override {
    expected_time_ms = time_ms;
    expected = point;
    calls.push_back("expected");
  }

  void GetLocation(int64_t, LocationIntegratorResult*) override {}
  void ReplaceRoutes(int64_t, std::shared_ptr<const RouteList>) override {}
  void RestoreState(int64_t, const StateForReplay&) override {}
  Metrics* GetMutableMetrics() override { return nullptr; }
  void RestartAcausalStats() override {}
  void SetSnappingTracer(IntegratorTracer*) override {}

  struct Beacon {
    int64_t time_ms = 0;
    absl::uint128 id = 0;
    double reference = 0;
    double strength = 0;
  } beacon;
  std::vector<ObservationVariant> observations;
  std::vector<std::string> calls;
  int64_t pressure_time_ms = 0;
  double pressure_pascals = 0;
  int64_t expected_time_ms = 0;
  Point expected;
};

/// One message of every kind, and one of none, each at a time of its own.
Observations EveryKind() {
  Observations batch;
  auto next = [&batch, time = int64_t{1000}]() mutable {
    ObservationProto& proto = *batch.add_observations();
    proto.set_time_ms(time++);
    return &proto;
  };
  auto& position = *next()->mutable_position();
  position.set_lat_degrees(52.5);
  position.set_lng_degrees(13.4);
  position.set_sd_meters(4.5);
  position.set_outlier_probability(0.01);
  position.set_dead_reckoned(true);
  auto& velocity = *next()->mutable_speed_and_bearing();
  velocity.set_speed_mps(12);
  velocity.set_speed_sd_mps(1);
  velocity.set_bearing_degrees(90);
  velocity.set_bearing_sd_degrees(5);
  auto& speed = *next()->mutable_speed();
  speed.set_speed_mps(11);
  speed.set_sd_mps(0.5);
  auto& heading = *next()->mutable_heading();
  heading.set_heading_degrees(180);
  heading.set_sd_degrees(2);
  auto& turning = *next()->mutable_rate_of_turn();
  turning.set_rate_degrees_per_second(9);
  turning.set_sd_degrees_per_second(1);
  next()->mutable_gnss_signal_quality()->set_satellite_count(7);
  auto& beacon = *next()->mutable_beacon();
  beacon.set_beacon_id_high(3);
  beacon.set_beacon_id_low(4);
  beacon.set_reference_signal_strength(-59);
  beacon.set_signal_strength(-75);
  next()->mutable_atmospheric_pressure()->set_pressure_pascals(101325);
  auto& altitude = *next()->mutable_altitude();
  altitude.set_altitude_meters(35);
  altitude.set_sd_meters(3);
  altitude.set_outlier_probability(0.125);
  next()->mutable_encoded_lane_detail()->set_encoded_payload("\xff\xff not a packet");
  auto& level = *next()->mutable_level();
  level.set_level_id(42);
  level.set_correctness_probability(0.9);
  next();  // No observation: skipped.
  next()->mutable_expected_location()->set_lat_degrees(52.5);
  batch.add_observations()->mutable_speed();  // No time: at 0.
  next()->mutable_gnss_signal_quality()->set_signal_to_noise_ratio(30.5);
  // A packet of 30 m of painted line, without its type's name, and the same bytes named as mapped lane lines.
  vorbel::vms::v1::VmsPhysicalLaneDetailPacket packet;
  auto& line = *packet.add_lane_detail_groups()->add_elements();
  line.set_physical_element_type(33);
  for (const float ahead : {0, 30}) {
    line.mutable_line_of_extrusion()->mutable_body_frame_coordinate_sequence()->add_x_meters(ahead);
    line.mutable_line_of_extrusion()->mutable_body_frame_coordinate_sequence()->add_y_meters(-2);
  }
  next()->mutable_encoded_lane_detail()->set_encoded_payload(packet.SerializeAsString());
  auto& named = *next()->mutable_encoded_lane_detail();
  named.set_encoded_payload(packet.SerializeAsString());
  named.set_payload_type_name(std::string(LaneBoundaryObservation::kMappedLaneLinesTypeName));
  return batch;
}

TEST(ObservationMessages, ReachTheIntegratorsEntryPointsInOrder) {
  std::string bytes;
  ASSERT_TRUE(EveryKind().SerializeToString(&bytes));
  Observations parsed;
  ASSERT_TRUE(parsed.ParseFromString(bytes));
  RecordingIntegrator integrator;
  EXPECT_TRUE(integrator.AddObservations(parsed).SerializeAsString().empty());

  EXPECT_EQ(integrator.calls,
            (std::vector<std::string>{"observation", "observation", "observation", "observation", "observation",
                                      "observation", "beacon", "pressure", "observation", "observation", "observation",
                                      "expected", "observation", "observation", "observation", "observation"}));
  const auto& seen = integrator.observations;
  ASSERT_EQ(seen.size(), 13);
  const auto& position = std::get<GaussianPositionObservation>(seen[0]);
  EXPECT_EQ(position.when_ms, 1000);
  EXPECT_EQ(position.position, maps_prw_geometry::WorldUnitPointFromLatLng(52.5, 13.4));
  EXPECT_FLOAT_EQ(position.sd, 4.5f);
  EXPECT_TRUE(position.GetDeadReckoned());
  const auto& velocity = std::get<GaussianSpeedAndBearingObservation>(seen[1]);
  EXPECT_EQ(velocity.speed, 12);
  EXPECT_EQ(velocity.speed_sd, 1);
  EXPECT_EQ(velocity.bearing, 90);
  EXPECT_EQ(velocity.bearing_sd, 5);
  EXPECT_EQ(std::get<GaussianSpeedObservation>(seen[2]).speed, 11);
  EXPECT_EQ(std::get<GaussianSpeedObservation>(seen[2]).sd, 0.5);
  EXPECT_EQ(std::get<GaussianHeadingObservation>(seen[3]).bearing, 180);
  EXPECT_EQ(std::get<GaussianHeadingObservation>(seen[3]).sd, 2);
  EXPECT_EQ(std::get<GaussianRateOfTurnObservation>(seen[4]).rate, 9);
  EXPECT_EQ(std::get<GaussianRateOfTurnObservation>(seen[4]).sd, 1);
  const auto& signal = std::get<GpsSignalQualityObservation>(seen[5]);
  EXPECT_EQ(signal.curr_sats, 7);
  EXPECT_TRUE(std::isnan(signal.curr_snr));
  EXPECT_EQ(integrator.beacon.time_ms, 1006);
  EXPECT_EQ(integrator.beacon.id, absl::MakeUint128(3, 4));
  EXPECT_EQ(integrator.beacon.reference, -59);
  EXPECT_EQ(integrator.beacon.strength, -75);
  EXPECT_EQ(integrator.pressure_time_ms, 1007);
  EXPECT_EQ(integrator.pressure_pascals, 101325);
  const auto& height = std::get<AltitudeObservation>(seen[6]);
  EXPECT_EQ(height.altitude, 35);
  EXPECT_EQ(height.sd, 3);
  EXPECT_EQ(height.outlier_probability, 0.125);
  const auto& lanes = std::get<LaneBoundaryObservation>(seen[7]);
  EXPECT_EQ(lanes.when_ms, 1009);
  EXPECT_EQ(lanes.shared().algorithm, LaneBoundaryObservation::Algorithm::kNone);
  EXPECT_NE(lanes.ToString().find("alg none"), std::string::npos);
  const auto& level = std::get<LevelObservation>(seen[8]);
  EXPECT_EQ(level.level.level_id, 42);
  EXPECT_FALSE(level.level.outdoors);
  EXPECT_FLOAT_EQ(level.correctness_probability, 0.9f);
  EXPECT_EQ(integrator.expected_time_ms, 1012);
  EXPECT_EQ(integrator.expected, maps_prw_geometry::WorldUnitPointFromLatLng(52.5, 0));
  EXPECT_EQ(std::get<GaussianSpeedObservation>(seen[9]).when_ms, 0);
  EXPECT_FLOAT_EQ(std::get<GpsSignalQualityObservation>(seen[10]).curr_snr, 30.5f);
  // Unnamed, the payload is read as a packet; the name given is kept, so the packet's bytes do not read as lines.
  EXPECT_EQ(std::get<LaneBoundaryObservation>(seen[11]).shared().algorithm, LaneBoundaryObservation::Algorithm::kPeaks);
  EXPECT_EQ(std::get<LaneBoundaryObservation>(seen[12]).shared().algorithm, LaneBoundaryObservation::Algorithm::kNone);
}

}  // namespace
}  // namespace maps_prw_snapping
