#pragma once

#include <cstdint>

#include "maps/prw/snapping/location/core_location_observation.h"
#include "navigation/directions/model/location/location.h"
#include "navigation/directions/model/route_state/route_state.h"

/// Feeds fixes and routes to the snapping engine and turns its answers into locations. A route state may be null.
/// Except for `isReadyToProcessLocations`, it belongs to one serial queue.
class TKVDLocationIntegrator {
 public:
  using CoreLocationObservation = maps_prw_snapping::CoreLocationObservation;

  virtual ~TKVDLocationIntegrator() = default;

  virtual bool isReadyToProcessLocations() const = 0;
  /// Returns the fix as the engine took it; its `used` tells whether it brought anything new.
  virtual CoreLocationObservation addObservation(const CoreLocationObservation& observation,
                                                 const TKVx_RouteState::Ptr& routeState) = 0;
  /// `timestamp` is in the time base of the observations. Null when not ready or without an observed location.
  virtual TKVDLocation::Ptr roadSnappedLocationWithTimestamp(int64_t timestamp, const TKVx_RouteState::Ptr& routeState,
                                                             const TKVDLocation::Ptr& mostRecentObservedLocation) = 0;
  virtual void setRouteState(const TKVx_RouteState::Ptr& routeState) = 0;

  /// Forgets all fixes.
  virtual void reset() {}
  virtual void willReroute() {}
  virtual void didStartNavigation() {}
  virtual void didEndNavigation() {}
  /// The moment for work that should not delay a location.
  virtual void roadSnappedLocationWasDispatched() {}
};
