#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/api/vorbel_navigation.h"
#include "recording.h"
#include "report.h"

namespace drive {

/// Takes a session to its destinations and reports what it says on the way. Begin it with `simulate` or `replay`, then
/// pump the main queue until it is over.
class Journey : public TKVNavigatorListener,
                public TKVRoadSnappedLocationProviderListener,
                public std::enable_shared_from_this<Journey> {
 public:
  Journey(std::shared_ptr<TKVNavigationSession> session, const std::vector<CLLocationCoordinate2D>& destinations,
          Report& report);

  /// Lets the location simulator follow the route from `start`.
  void simulate(CLLocationCoordinate2D start);
  /// Plays the fixes as the device's own. Without destinations they are only snapped.
  void replay(Recording recording);

  bool isOver() const { return isOver_; }
  /// Why it ended without arriving.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  void listen();
  void requestRoute(std::function<void()> onRoute);
  void endAfter(double seconds, std::optional<std::string> failure);
  void reportRouteIfNew(TKVNavigator& navigator);

  void locationProviderDidUpdateLocation(TKVRoadSnappedLocationProvider&, const CLLocation& location) override;
  void navigatorDidChangeRoute(TKVNavigator& navigator) override;
  void navigatorDidUpdateNavInfo(TKVNavigator& navigator, const TKVNavigationNavInfo& info) override;
  void navigatorDidRequestRerouteWithMetadata(TKVNavigator&, const TKVNavigatorRerouteRequestEventMetadata&) override;
  void navigatorDidArriveAtWaypoint(TKVNavigator& navigator, const TKVNavigationWaypoint& waypoint) override;

  const std::shared_ptr<TKVNavigationSession> session_;
  Report& report_;
  TKVNavigationWaypoints destinations_;
  bool endsAtArrival_ = false;
  bool isOver_ = false;
  std::optional<std::string> failure_;

  bool routeMayBeNew_ = false;
  TKVPath reportedPath_;
  std::pair<int64_t, std::string> reportedStep_;
};

}  // namespace drive
