#pragma once

#include "navigation/api/location_simulator.h"
#include "navigation/api/services.h"
#include "navigation/api/values/waypoint.h"
#include "navigation/map/integration/map_view_navigation.h"
#include "platform/dispatch/run_loop.h"

/// Accepts the terms, turns navigation on with the speed limit shown, stands at `from` and asks for guidance to the
/// harbour at `to`, then lets five seconds pass for the route to come.
inline void GuideOnMap(TKVMapView& mapView, CLLocationCoordinate2D from, CLLocationCoordinate2D to) {
  TKVNavigationServices::setTermsAndConditionsAccepted();
  setNavigationEnabled(mapView, true);
  setShouldDisplaySpeedLimit(mapView, true);
  locationSimulator(mapView)->simulateLocationAtCoordinate(from);
  navigator(mapView)->setGuidanceActive(true);
  navigator(mapView)->setDestinations({*TKVNavigationWaypoint::create(to, "Harbour")}, nullptr);
  dispatch::RunFor(5);
}
