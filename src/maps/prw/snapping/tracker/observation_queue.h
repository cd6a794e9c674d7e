#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "maps/prw/snapping/observations/observation_variant.h"

namespace maps_prw_snapping {

/// A value with its standard deviation, which for a point is in metres.
template <typename T>
struct Estimate {
  T value{};
  double sd = 0;
};

// What an observation reports, if it does.
std::optional<Estimate<Observation::Point>> LocationOf(const Observation& observation);
std::optional<Estimate<double>> SpeedOf(const Observation& observation);
std::optional<Estimate<double>> BearingOf(const Observation& observation);

inline int64_t TimeOf(const ObservationVariant& observation) { return AsObservation(observation).when_ms; }

/// The observations that wait to be applied, and the latest of each kind that has been.
class ObservationQueue {
 public:
  void Add(const ObservationVariant& observation) { pending_.push_back(observation); }
  /// Earliest first; equal times keep their order.
  void SortObservations();
  /// Queues the remembered location and bearing again if they are later than `time_ms`.
  void RequeueRememberedAfter(int64_t time_ms);

  /// Inserts a loss of signal wherever `timeout_ms` passes without news of it (unless `infer_loss` is clear), and tells
  /// each observation up to `time_ms` the signal state before it. `starting` means that nothing is being tracked.
  void FixQueuedGpsSignalObservations(int64_t time_ms, int64_t timeout_ms, bool starting, bool infer_loss);
  /// Removes the first `count` observations, and the earliest of the rest if there are too many.
  void RemoveConsumed(size_t count);

  std::vector<ObservationVariant>& pending() { return pending_; }
  const std::vector<ObservationVariant>& pending() const { return pending_; }

  /// Keeps the observation as the latest of each kind that it reports.
  void Remember(const ObservationVariant& observation);
  void RememberLocationIfFirst(const ObservationVariant& observation);
  void ForgetRemembered();

  // A `NullObservation` until there has been one.
  const Observation& last_location() const { return AsObservation(last_location_); }
  const Observation& last_speed() const { return AsObservation(last_speed_); }
  const Observation& last_bearing() const { return AsObservation(last_bearing_); }

 private:
  std::vector<ObservationVariant> pending_;
  ObservationVariant last_location_;
  ObservationVariant last_speed_;
  ObservationVariant last_bearing_;
  ObservationVariant last_gps_signal_;
};

}  // namespace maps_prw_snapping
