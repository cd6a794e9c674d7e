#include "maps/prw/snapping/integrators/core_location_filter.h"

#include <algorithm>

#include "maps/prw/snapping/integrators/location_integrator.h"

namespace maps_prw_snapping {
namespace {

constexpr int64_t kNoTime = -1;
constexpr double kAssumedAccuracyMeters = 30;
constexpr double kMinMovementMeters = 1;
constexpr float kOutlierProbability = 1e-6F;
constexpr double kSignalAvailable = 1;

double AccuracyOf(const CoreLocationObservation& fix) {
  return fix.horizontal_accuracy_meters.value_or(kAssumedAccuracyMeters);
}

}  // namespace

CoreLocationObservation CoreLocationFilter::AddObservation(const CoreLocationObservation& fix,
                                                           double gps_accuracy_threshold_meters,
                                                           LocationIntegrator* integrator) {
  return AddObservation(fix, gps_accuracy_threshold_meters, [integrator](const ObservationVariant& observation) {
    integrator->AddObservationVariant(observation);
  });
}

CoreLocationObservation CoreLocationFilter::AddObservation(const CoreLocationObservation& fix,
                                                           double gps_accuracy_threshold_meters, Sink sink) {
  CoreLocationObservation out = fix;
  if (!parameters_.apply_speed_and_bearing_accuracy) out.speed_accuracy = out.bearing_accuracy = std::nullopt;

  const double accuracy = AccuracyOf(fix);
  const bool usable = IsNewerObservation(fix) && fix.horizontal_accuracy_meters &&
                      *fix.horizontal_accuracy_meters < gps_accuracy_threshold_meters;
  const bool has_velocity = fix.speed && fix.bearing;
  if (!usable) {
    if (fix.bearing && !fix.bearing_accuracy) out.bearing_accuracy = DerivedBearingAccuracy(accuracy);
    if (fix.speed && !fix.speed_accuracy) out.speed_accuracy = DerivedSpeedAccuracy(accuracy, *fix.speed);
  } else if (HasNewPositionOrAccuracy(fix)) {
    AddGPSPositionObservation(fix, sink, out);
    if (has_velocity) {
      AddBearingObservation(fix, accuracy, sink, out);
      AddSpeedObservation(fix, accuracy, sink, out);
    }
  } else if (has_velocity && *fix.speed == 0) {
    // A vehicle that stands still rightly repeats its position.
    if (fix.position) AddGPSPositionObservation(fix, sink, out);
    AddBearingObservation(fix, accuracy, sink, out);
    AddZeroSpeedGpsObservation(fix, sink, out);
  } else {
    out.position.reset();
    out.horizontal_accuracy_meters.reset();
    if (HasNewSpeedOrBearing(fix)) AddBearingObservation(fix, accuracy, sink, out);
  }

  if (out.used) last_observation_ = fix;
  return out;
}

bool CoreLocationFilter::IsNewerObservation(const CoreLocationObservation& fix) const {
  return fix.time_ms != kNoTime && (last_observation_.time_ms == kNoTime || fix.time_ms > last_observation_.time_ms);
}

bool CoreLocationFilter::HasNewPositionOrAccuracy(const CoreLocationObservation& fix) const {
  return fix.position && fix.horizontal_accuracy_meters &&
         (fix.position != last_observation_.position ||
          fix.horizontal_accuracy_meters != last_observation_.horizontal_accuracy_meters);
}

bool CoreLocationFilter::HasNewSpeedOrBearing(const CoreLocationObservation& fix) const {
  return fix.speed && fix.bearing && (fix.speed != last_observation_.speed || fix.bearing != last_observation_.bearing);
}

void CoreLocationFilter::AddGPSPositionObservation(const CoreLocationObservation& fix, Sink sink,
                                                   CoreLocationObservation& out) const {
  const double sd =
      std::max(parameters_.position_minimum_accuracy_meters, AccuracyOf(fix) * parameters_.position_accuracy_scale);
  sink(GpsSignalAvailabilityObservation(fix.time_ms, kSignalAvailable));
  sink(GaussianPositionObservation(fix.time_ms, *fix.position, static_cast<float>(sd), kOutlierProbability));
  out.horizontal_accuracy_meters = sd;
  out.used = true;
}

void CoreLocationFilter::AddBearingObservation(const CoreLocationObservation& fix, double accuracy, Sink sink,
                                               CoreLocationObservation& out) const {
  out.bearing_accuracy = parameters_.apply_speed_and_bearing_accuracy && fix.bearing_accuracy
                             ? *fix.bearing_accuracy
                             : DerivedBearingAccuracy(accuracy);
  sink(GaussianHeadingObservation(fix.time_ms, *fix.bearing, *out.bearing_accuracy));
  out.used = true;
}

void CoreLocationFilter::AddSpeedObservation(const CoreLocationObservation& fix, double accuracy, Sink sink,
                                             CoreLocationObservation& out) const {
  out.speed = PlausibleSpeed(fix);
  out.speed_accuracy = parameters_.apply_speed_and_bearing_accuracy && fix.speed_accuracy
                           ? *fix.speed_accuracy
                           : DerivedSpeedAccuracy(accuracy, *out.speed);
  sink(GaussianSpeedObservation(fix.time_ms, *out.speed, *out.speed_accuracy));
  out.used = true;
}

void CoreLocationFilter::AddZeroSpeedGpsObservation(const CoreLocationObservation& fix, Sink sink,
                                                    CoreLocationObservation& out) const {
  out.speed = 0;
  out.speed_accuracy = parameters_.speed_minimum_accuracy_meters_per_sec;
  sink(GaussianSpeedObservation(fix.time_ms, 0, *out.speed_accuracy));
  out.used = true;
}

double CoreLocationFilter::DerivedBearingAccuracy(double accuracy) const {
  return std::max(parameters_.bearing_minimum_accuracy_deg, accuracy * parameters_.bearing_accuracy_scale) +
         parameters_.road_network_bearing_error_std_deg;
}

double CoreLocationFilter::DerivedSpeedAccuracy(double accuracy, double speed) const {
  const double minimum = parameters_.speed_minimum_accuracy_meters_per_sec;
  if (speed < minimum) return minimum;
  return std::min(std::max(minimum, accuracy * parameters_.speed_accuracy_scale), speed);
}

double CoreLocationFilter::PlausibleSpeed(const CoreLocationObservation& fix) const {
  const int64_t elapsed_ms = fix.time_ms - last_observation_.time_ms;
  if (!fix.position || !last_observation_.position || elapsed_ms <= 0) return *fix.speed;
  const double meters = maps_prw_geometry::DistanceBetweenInMercatorMeters(*fix.position, *last_observation_.position);
  const double computed = meters < kMinMovementMeters ? 0 : meters / (static_cast<double>(elapsed_ms) / 1000);
  return std::min(computed * parameters_.max_reported_to_calculated_speed_ratio, *fix.speed);
}

}  // namespace maps_prw_snapping
