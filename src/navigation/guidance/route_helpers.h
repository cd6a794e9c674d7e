#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "navigation/directions/model/route_state/route_state.h"

/// Whether the mode is one of those that follow the road network by motor: car, two-wheeler and taxi.
constexpr bool TKVNIsDrivingTravelMode(XEJTravelMode mode) {
  return mode == XEJTravelMode::kDriving || mode == XEJTravelMode::kTwoWheeler || mode == XEJTravelMode::kTaxiDriver;
}

/// Where a path leads: its waypoint, or that waypoint's parking place. Null without such a path.
TKVDWaypoint::Ptr TKVNDestinationWaypointToDisplay(const TKVDTrip::Ptr& route, int64_t pathIndex);
TKVDWaypoint::Ptr TKVNSelectedDestinationWaypointToDisplay(const TKVx_RouteState::Ptr& routeState);

/// The name of the road that leads to a step's maneuver; empty when it has none.
std::string TKVNPreviousStepNameForCurrentStep(const TKVDStep::Ptr& step);

/// For each route, how many world units along its polyline `coordinate` lies. Only the stretch that can have been
/// reached from the previous offset is searched, so that the offset does not jump where a route passes a place twice.
std::vector<double> TKVNOffsetsAlongRoutes(const TKVx_RouteState& routeState, TKVCoordinate coordinate,
                                           TKVCoordinate previousCoordinate,
                                           const std::vector<double>& previousOffsets);
