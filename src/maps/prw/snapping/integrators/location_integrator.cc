#include "maps/prw/snapping/integrators/location_integrator.h"

#include <limits>

#include "maps/prw/geometry/world_units.h"
#include "proto/snapping/edge_segment_paths.pb.h"
#include "proto/snapping/follow_up_work.pb.h"
#include "proto/snapping/observations.pb.h"

namespace maps_prw_snapping {
namespace {

template <typename Proto>
LocationIntegrator::Point PointOf(const Proto& proto) {
  return maps_prw_geometry::WorldUnitPointFromLatLng(proto.lat_degrees(), proto.lng_degrees());
}

GaussianPositionObservation FromProto(int64_t time_ms, const PositionObservationProto& proto) {
  return {time_ms, PointOf(proto), static_cast<float>(proto.sd_meters()),
          static_cast<float>(proto.outlier_probability()), proto.dead_reckoned()};
}

GaussianSpeedAndBearingObservation FromProto(int64_t time_ms, const SpeedAndBearingObservationProto& proto) {
  return {time_ms, static_cast<float>(proto.speed_mps()), static_cast<float>(proto.bearing_degrees()),
          static_cast<float>(proto.speed_sd_mps()), static_cast<float>(proto.bearing_sd_degrees())};
}

GpsSignalQualityObservation FromProto(int64_t time_ms, const GnssSignalQualityObservationProto& proto) {
  return {time_ms, proto.satellite_count(),
          proto.has_signal_to_noise_ratio() ? static_cast<float>(proto.signal_to_noise_ratio())
                                            : std::numeric_limits<float>::quiet_NaN()};
}

LaneBoundaryObservation FromProto(int64_t time_ms, const EncodedLaneDetailObservationProto& proto) {
  return {time_ms, proto.encoded_payload(),
          proto.has_payload_type_name() ? proto.payload_type_name() : LaneBoundaryObservation::kPacketTypeName};
}

LevelObservation FromProto(int64_t time_ms, const LevelObservationProto& proto) {
  return {time_ms, {.level_id = proto.level_id()}, static_cast<float>(proto.correctness_probability())};
}

void Add(const ObservationProto& proto, LocationIntegrator& to) {
  const auto time_ms = static_cast<int64_t>(proto.time_ms());
  switch (proto.observation_case()) {
    case ObservationProto::kPosition:
      return to.AddObservationVariant(FromProto(time_ms, proto.position()));
    case ObservationProto::kSpeedAndBearing:
      return to.AddObservationVariant(FromProto(time_ms, proto.speed_and_bearing()));
    case ObservationProto::kSpeed:
      return to.AddObservationVariant(
          GaussianSpeedObservation(time_ms, proto.speed().speed_mps(), proto.speed().sd_mps()));
    case ObservationProto::kHeading:
      return to.AddObservationVariant(
          GaussianHeadingObservation(time_ms, proto.heading().heading_degrees(), proto.heading().sd_degrees()));
    case ObservationProto::kGnssSignalQuality:
      return to.AddObservationVariant(FromProto(time_ms, proto.gnss_signal_quality()));
    case ObservationProto::kBeacon:
      return to.AddBeaconObservation(time_ms,
                                     absl::MakeUint128(proto.beacon().beacon_id_high(), proto.beacon().beacon_id_low()),
                                     proto.beacon().reference_signal_strength(), proto.beacon().signal_strength());
    case ObservationProto::kAtmosphericPressure:
      return to.AddAtmosphericPressureObservation(time_ms, proto.atmospheric_pressure().pressure_pascals());
    case ObservationProto::kAltitude:
      return to.AddObservationVariant(AltitudeObservation(time_ms, proto.altitude().altitude_meters(),
                                                          proto.altitude().sd_meters(),
                                                          proto.altitude().outlier_probability()));
    case ObservationProto::kEncodedLaneDetail:
      return to.AddObservationVariant(FromProto(time_ms, proto.encoded_lane_detail()));
    case ObservationProto::kLevel:
      return to.AddObservationVariant(FromProto(time_ms, proto.level()));
    case ObservationProto::kRateOfTurn:
      return to.AddObservationVariant(GaussianRateOfTurnObservation(
          time_ms, proto.rate_of_turn().rate_degrees_per_second(), proto.rate_of_turn().sd_degrees_per_second()));
    case ObservationProto::kExpectedLocation:
      return to.AddExpectedLocationObservation(time_ms, PointOf(proto.expected_location()));
    case ObservationProto::OBSERVATION_NOT_SET:
      return;
  }
}

}  // namespace

ObservationsResponse LocationIntegrator::AddObservations(const Observations& observations) {
  for (const ObservationProto& proto : observations.observations()) Add(proto, *this);
  return {};
}

absl::StatusOr<EdgeSegmentPathsUpdate> LocationIntegrator::MatchRoutes(std::shared_ptr<const RouteList>) const {
  return absl::UnimplementedError("MatchRoutes not supported by the current LocationIntegrator");
}

absl::Status LocationIntegrator::ReplaceEdgeSegmentRoutes(const EdgeSegmentPathsUpdate&) {
  return absl::UnimplementedError("ReplaceEdgeSegmentRoutes not supported by current LocationIntegrator");
}

FollowUpWorkResult LocationIntegrator::DoFollowUpWork(int64_t, bool) { return {}; }

}  // namespace maps_prw_snapping
