#pragma once

#include <absl/functional/function_ref.h>

#include "maps/prw/snapping/location/core_location_observation.h"
#include "maps/prw/snapping/observations/observation_variant.h"

namespace maps_prw_snapping {

class LocationIntegrator;

/// Turns the device's fixes into observations, leaving out what is stale, inaccurate or repeated.
class CoreLocationFilter {
 public:
  using Sink = absl::FunctionRef<void(const ObservationVariant&)>;

  /// Each scale turns metres of horizontal accuracy into the deviation of its quantity.
  struct Parameters {
    double position_minimum_accuracy_meters = 0;
    double position_accuracy_scale = 0;
    double bearing_minimum_accuracy_deg = 0;
    double bearing_accuracy_scale = 0;
    double speed_minimum_accuracy_meters_per_sec = 0;
    double speed_accuracy_scale = 0;
    double road_network_bearing_error_std_deg = 0;
    double max_reported_to_calculated_speed_ratio = 0;
    /// Whether to believe the speed and bearing accuracies that a fix reports.
    bool apply_speed_and_bearing_accuracy = false;
  };

  explicit CoreLocationFilter(const Parameters& parameters) : parameters_(parameters) {}

  /// Returns the fix with the speed and accuracies that were used, and without its position if that was not new.
  CoreLocationObservation AddObservation(const CoreLocationObservation& fix, double gps_accuracy_threshold_meters,
                                         Sink sink);
  CoreLocationObservation AddObservation(const CoreLocationObservation& fix, double gps_accuracy_threshold_meters,
                                         LocationIntegrator* integrator);
  void Reset() { last_observation_ = {}; }

  // Each compares with the last fix that was used.
  bool IsNewerObservation(const CoreLocationObservation& fix) const;
  bool HasNewPositionOrAccuracy(const CoreLocationObservation& fix) const;
  bool HasNewSpeedOrBearing(const CoreLocationObservation& fix) const;

  // Each hands `sink` the observations of one quantity of `fix` and writes what it used into `out`, which it marks as
  // used. `accuracy` is the horizontal accuracy, in metres, from which missing deviations are derived.
  /// The signal is there, and the position with a deviation from the fix's horizontal accuracy.
  void AddGPSPositionObservation(const CoreLocationObservation& fix, Sink sink, CoreLocationObservation& out) const;
  void AddBearingObservation(const CoreLocationObservation& fix, double accuracy, Sink sink,
                             CoreLocationObservation& out) const;
  /// The reported speed, capped by the distance covered since the last fix used.
  void AddSpeedObservation(const CoreLocationObservation& fix, double accuracy, Sink sink,
                           CoreLocationObservation& out) const;
  void AddZeroSpeedGpsObservation(const CoreLocationObservation& fix, Sink sink, CoreLocationObservation& out) const;

 private:
  double DerivedBearingAccuracy(double accuracy) const;
  double DerivedSpeedAccuracy(double accuracy, double speed) const;
  /// The reported speed, capped by the distance covered since the last fix.
  double PlausibleSpeed(const CoreLocationObservation& fix) const;

  Parameters parameters_;
  CoreLocationObservation last_observation_;
};

}  // namespace maps_prw_snapping
