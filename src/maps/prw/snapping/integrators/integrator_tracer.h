#pragma once

#include <cstdint>
#include <memory>

#include <absl/numeric/int128.h>

#include "maps/prw/snapping/observations/observation_variant.h"

namespace maps_prw_snapping {

class RouteList;
struct LocationIntegratorResult;

/// Is told all that goes into and comes out of an integrator, on the integrator's queue.
class IntegratorTracer {
 public:
  virtual ~IntegratorTracer() = default;

  virtual void OnObservation(const ObservationVariant& observation) = 0;
  virtual void OnBleBeaconObservation(absl::uint128 id, int first_level, int second_level, int64_t time_ms) = 0;
  /// `routes` is never null.
  virtual void OnRoutesChanged(std::shared_ptr<const RouteList> routes, int64_t time_ms) = 0;
  virtual void OnProcessedLocation(const LocationIntegratorResult& result, int64_t time_ms) = 0;
};

}  // namespace maps_prw_snapping
