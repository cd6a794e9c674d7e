#pragma once

#include <functional>

#include "navigation/directions/model/route_state/route_state.h"
#include "util/signal.h"

/// What guidance needs of the location pipeline.
class GuidanceLocationPipeline {
 public:
  virtual ~GuidanceLocationPipeline() = default;

  /// Null before the first fix.
  virtual TKVDLocation::Ptr lastLocation() const = 0;
  /// The last location, while the source is available.
  virtual TKVDLocation::Ptr userLocation() const = 0;
  /// `callback` receives every output location on the main thread, and may receive the last one at once.
  virtual Observation observeOutput(std::function<void(const TKVDLocation::Ptr&)> callback) = 0;

  virtual void setRouteState(const TKVx_RouteState::Ptr& routeState) = 0;
  virtual void clearRouteState() = 0;
  virtual void didStartNavigation() = 0;
  virtual void didEndNavigation() = 0;
  virtual void willReroute() = 0;
};

/// Whatever describes the device's location to servers.
class GuidanceLocationDescriptorManager {
 public:
  virtual ~GuidanceLocationDescriptorManager() = default;
  /// Where the route being followed began; null when none is.
  virtual void setDirectionsStartLocation(const TKVDLocation::Ptr& location) = 0;
};
