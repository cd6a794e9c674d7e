#pragma once

#include <cstdint>
#include <memory>

#include "maps/prw/snapping/integrators/core_location_filter.h"
#include "navigation/location/integrators/location_integrator.h"

class TKVCoreClientParameters;
class TKVTimingClock;

namespace maps_prw_snapping {
class RouteLocationIntegrator;
}

/// Snaps to the line of the selected route. On transit it shows the snapped position only well inside a ride.
class TKVDRouteLocationIntegrator final : public TKVDLocationIntegrator {
 public:
  TKVDRouteLocationIntegrator(std::shared_ptr<TKVTimingClock> timingClock,
                              std::shared_ptr<const TKVCoreClientParameters> params);
  ~TKVDRouteLocationIntegrator() override;

  bool isReadyToProcessLocations() const override { return true; }
  CoreLocationObservation addObservation(const CoreLocationObservation& observation,
                                         const TKVx_RouteState::Ptr& routeState) override;
  TKVDLocation::Ptr roadSnappedLocationWithTimestamp(int64_t timestamp, const TKVx_RouteState::Ptr& routeState,
                                                     const TKVDLocation::Ptr& mostRecentObservedLocation) override;
  void setRouteState(const TKVx_RouteState::Ptr& routeState) override;

 private:
  bool showsSnappedOnTransit(const TKVDLocation& snapped, const TKVDLocation& observed,
                             const TKVx_RouteState& routeState) const;

  const std::shared_ptr<TKVTimingClock> clock_;
  const std::shared_ptr<const TKVCoreClientParameters> params_;
  maps_prw_snapping::CoreLocationFilter filter_;
  const std::unique_ptr<maps_prw_snapping::RouteLocationIntegrator> engine_;
};
