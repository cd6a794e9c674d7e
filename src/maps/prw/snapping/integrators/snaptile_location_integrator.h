#pragma once

#include <cstdint>

#include <absl/container/flat_hash_set.h>

#include "maps/prw/snapping/integrators/integrator_options.h"
#include "maps/prw/snapping/integrators/location_integrator.h"
#include "maps/prw/snapping/tiles/generic_snaptile.h"

namespace maps_prw_snapping {

class PathUpdateEvent;

/// Watches an integrator's answers, for evaluation.
class IntegratorSpy {
 public:
  virtual ~IntegratorSpy() = default;
  virtual void OnLocation(int64_t time_ms, const LocationIntegratorResult& result) = 0;
};

/// An integrator that snaps to the road graph of snaptiles.
class SnaptileLocationIntegrator : public LocationIntegrator {
 public:
  using Options = SnaptileLocationIntegratorOptions;

  virtual const Options& GetOptions() const = 0;
  /// Names the dataset version that can be fetched online. Ignores versions below 1.
  virtual void UpdatePrefetchingVersion(int version) = 0;
  virtual absl::flat_hash_set<SnaptileId> GetAndClearOnlineTilesNeededButMissing(int64_t time_ms) = 0;
  virtual const BeaconTable& GetBeacons() = 0;
  virtual int GetBeaconSetModificationCount() const = 0;
  /// Whether there are paths to send to a vehicle's own systems.
  virtual bool GetVmsForwardSnaptilePaths(const LocationIntegratorResult& result, PathUpdateEvent** first,
                                          PathUpdateEvent** second) = 0;
  virtual void DidReroute() = 0;
  virtual void EnableAcausalResolver(bool enabled) = 0;
  virtual void WokeFromSleep(int64_t slept_ms, int64_t now_ms) = 0;
  virtual void CancelAllBackgroundWork() = 0;
};

}  // namespace maps_prw_snapping
