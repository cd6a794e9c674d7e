#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "navigation/api/display.h"
#include "navigation/api/values/enums.h"
#include "navigation/api/values/routing_options.h"
#include "navigation/api/values/waypoint.h"

class TKVDirectionsService;
class TKVDTrip;
class TKVNavigationGuidanceStateProvider;
class TKVNavigationRouteFetcher;
class TKVNavigationServices;
class TKVNavigator;
class TKVx_LocationPipeline;
class TKVx_TrackLocationSource;

/// Feeds a session made-up locations in place of the device's, until `stopSimulation`. Each simulation takes the place
/// of the one before. Main thread only.
class TKVLocationSimulator : public TKVNavigationRouteAvoidances,
                             public std::enable_shared_from_this<TKVLocationSimulator> {
 public:
  /// Stands still there. Throws for `kCLLocationCoordinate2DInvalid`.
  void simulateLocationAtCoordinate(CLLocationCoordinate2D coordinate);
  /// Travels the navigator's route from its start, through all its legs. Does nothing without a route.
  void simulateLocationsAlongExistingRoute();
  /// Finds a route of its own and travels that, whatever the navigator's is. The callback may be empty.
  void simulateAlongNewRouteToDestinations(TKVNavigationWaypoints destinations, TKVRouteStatusCallback callback);
  void simulateAlongNewRouteToDestinations(TKVNavigationWaypoints destinations,
                                           TKVNavigationRoutingOptions routingOptions, TKVRouteStatusCallback callback);
  /// Replays a recorded track.
  void simulateLocationsWithXmlString(std::string_view xml);
  void stopSimulation();

  // These hold from one simulation to the next.
  bool isPaused() const;
  void setPaused(bool paused);
  /// 2 plays twice as fast. A value that is not positive is ignored.
  float speedMultiplier() const;
  void setSpeedMultiplier(float multiplier);
  /// Scales only the speed that the locations report. A negative value is ignored.
  double travelSpeedMultiplier() const;
  void setTravelSpeedMultiplier(double multiplier);
  /// Scatters the locations, as a receiver would.
  bool isLocationJitteringEnabled() const;
  void setLocationJitteringEnabled(bool enabled);

  // Samples, to see how the display looks with them.
  void simulateNavigationPrompt();
  void simulateTrafficIncidentReport();

  // The rest is for the library's own use.

  /// Must be owned by a shared pointer.
  TKVLocationSimulator(std::shared_ptr<TKVNavigationServices> services,
                       std::shared_ptr<TKVDirectionsService> directionsService,
                       const std::shared_ptr<TKVx_LocationPipeline>& locationPipeline,
                       std::shared_ptr<const TKVNavigationGuidanceStateProvider> stateProvider,
                       std::shared_ptr<TKVNavigator> navigator);

  /// The map that shows the cards of the incidents the simulator meets, held weakly.
  std::shared_ptr<TKVNavigationIncidentPresenter> navigationMapController() const { return mapController_.lock(); }
  void setNavigationMapController(std::weak_ptr<TKVNavigationIncidentPresenter> controller) {
    mapController_ = std::move(controller);
  }

 private:
  void logCall(int32_t veType) const;
  void startSimulating(const std::function<void()>& load);
  void replayRoute(const std::shared_ptr<const TKVDTrip>& route);

  const std::shared_ptr<TKVNavigationServices> services_;
  const std::shared_ptr<const TKVNavigationGuidanceStateProvider> stateProvider_;
  const std::shared_ptr<TKVNavigator> navigator_;
  const std::shared_ptr<TKVNavigationRouteFetcher> routeFetcher_;
  const std::shared_ptr<TKVx_TrackLocationSource> track_;
  std::weak_ptr<TKVNavigationIncidentPresenter> mapController_;
  bool simulating_ = false;
};
