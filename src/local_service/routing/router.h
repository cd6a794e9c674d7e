#pragma once

#include <vector>

#include "local_service/routing/anchors.h"
#include "local_service/routing/route.h"

namespace local_service {

/// What a route is asked for: where to go, how, and what to stay off.
struct Journey {
  std::vector<Waypoint> waypoints;  ///< Two or more, the origin first.
  Mode mode = Mode::kDrive;
  // What is avoided is still taken where there is no other way.
  bool avoidHighways = false;
  bool avoidTolls = false;
  bool avoidFerries = false;
  bool wantAlternate = true;
  Route favoured = {};  ///< A route that the traveller chose, and would like to return to.
};

/// The best route and, for a journey of one leg, perhaps a sensible alternate. Empty when there is no route.
std::vector<Route> FindRoutes(const RoadNetwork& network, const Journey& journey);

}  // namespace local_service
