#pragma once

#include "navigation/api/values/enums.h"

class TKVNavigationNavInfo;
class TKVNavigationWaypoint;
class TKVNavigator;

/// Why the navigator asked for a new route.
struct TKVNavigatorRerouteRequestEventMetadata {
  /// The driver left every route.
  bool rerouteRequestWasCausedByDivergence = false;
};

/// Hears what a navigator is doing; override what you need. It is called on the main thread, and may call the
/// navigator.
class TKVNavigatorListener {
 public:
  virtual ~TKVNavigatorListener() = default;

  /// Guidance has begun along a route, or has ended.
  virtual void navigatorDidChangeGuidanceActive(TKVNavigator&, bool /*active*/) {}
  /// The time to call `continueToNextDestination`, if there is another.
  virtual void navigatorDidArriveAtWaypoint(TKVNavigator&, const TKVNavigationWaypoint&) {}
  virtual void navigatorDidClearDestinations(TKVNavigator&) {}

  /// Routes were found, replaced, dropped or chosen among, or the next leg has begun. A trip update that keeps the
  /// route is no change of it.
  virtual void navigatorDidChangeRoute(TKVNavigator&) {}
  virtual void navigatorDidRequestRerouteWithMetadata(TKVNavigator&, const TKVNavigatorRerouteRequestEventMetadata&) {}
  /// The route is kept, but the stretches of slow traffic and jams along it changed: a trip update found others, or
  /// traffic too old to trust was dropped.
  virtual void navigatorDidUpdateTrafficData(TKVNavigator&) {}

  /// With every location during guidance, and with every change of route or trip update (see
  /// `TKVNavigationNavInfo::routeChanged`).
  virtual void navigatorDidUpdateNavInfo(TKVNavigator&, const TKVNavigationNavInfo&) {}

  // To the next destination, whenever the value has changed by the navigator's threshold.
  virtual void navigatorDidUpdateRemainingTime(TKVNavigator&, double /*seconds*/) {}
  virtual void navigatorDidUpdateRemainingDistance(TKVNavigator&, double /*meters*/) {}
  virtual void navigatorDidUpdateDelayCategory(TKVNavigator&, TKVNavigationDelayCategory) {}

  // While no listener wants one of those two reports, the navigator does not make it.
  virtual bool wantsRemainingTime() const { return true; }
  virtual bool wantsRemainingDistance() const { return true; }

  // Only with speed alert options. 0.1 is ten per cent over the limit, 0 within it, and -1 unknown.
  virtual void navigatorDidUpdateSpeedingPercentage(TKVNavigator&, double /*percentage*/) {}
  virtual void navigatorDidUpdateSpeedAlertSeverity(TKVNavigator&, TKVNavigationSpeedAlertSeverity,
                                                    double /*speedingPercentage*/) {}

  /// The sun has set or risen where the device is.
  virtual void navigatorDidChangeSuggestedLightingMode(TKVNavigator&, TKVNavigationLightingMode) {}

  /// A recording of the drive has begun, where the client parameters ask for one.
  virtual void navigatorDidStartNewNavigationSession(TKVNavigator&) {}
};
