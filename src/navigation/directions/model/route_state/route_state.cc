#include "navigation/directions/model/route_state/route_state.h"

#include <algorithm>

#include "navigation/directions/model/route_state/eta_map.h"
#include "platform/foundation/archive.h"

namespace {

/// The route with the sources of `originals` on its last waypoints; the route itself when it has them already.
TKVDTrip::Ptr RouteWithSourcesFrom(const TKVDTrip::Ptr& route, const std::vector<TKVDWaypoint::Ptr>& originals) {
  std::vector<TKVDWaypoint::Ptr> destinations = route->destinationWaypoints();
  auto destination = destinations.end() - std::ssize(originals);
  bool changed = false;
  for (const TKVDWaypoint::Ptr& original : originals) {
    if ((*destination)->source != original->source) {
      TKVDWaypoint restored = (*destination)->mutableCopy();
      restored.source = original->source;
      *destination = TKVDWaypoint::create(std::move(restored));
      changed = true;
    }
    ++destination;
  }
  const TKVDTrip::Ptr replacement = changed ? route->tripWithDestinationWaypoints(destinations) : nullptr;
  return replacement ? replacement : route;
}

}  // namespace

TKVx_RouteState::Ptr TKVx_RouteState::stateWithRoutes(Routes routes) {
  const int64_t selected = routes.empty() ? kNone : 0;
  return stateWithRoutes(std::move(routes), selected);
}

TKVx_RouteState::Ptr TKVx_RouteState::stateWithRoutes(Routes routes, int64_t selectedRouteIndex) {
  PathIndices indices(routes.size(), selectedRouteIndex < 0 ? kNone : 0);
  return stateWithRoutes(std::move(routes), selectedRouteIndex, std::move(indices));
}

TKVx_RouteState::Ptr TKVx_RouteState::stateWithRoutes(Routes routes, int64_t selectedRouteIndex,
                                                      PathIndices selectedPathIndices) {
  return Ptr(new TKVx_RouteState(std::move(routes), selectedRouteIndex, std::move(selectedPathIndices)));
}

TKVx_RouteInterpolator::Ptr TKVx_RouteState::interpolatorForRouteAtIndex(int64_t index) const {
  if (!(*this)[index]) return nullptr;
  const std::lock_guard lock(mutex_);
  interpolators_.resize(routes_.size());
  if (!interpolators_[index]) interpolators_[index] = makeInterpolator(index);
  return interpolators_[index];
}

TKVx_RouteInterpolator::Ptr TKVx_RouteState::makeInterpolator(int64_t index) const {
  const TKVDTrip& route = *routes_[index];
  if (route.paths.empty()) return TKVx_RouteInterpolator::createWithRoute(route);
  const TKVDPath::Ptr path = selectedPathOfRouteAtIndex(index);
  if (!path || !route.polyline) return nullptr;
  TKVx_ETAMap::Ptr map = route.etaMap();
  if (map) map = map->mapWithStartVertexIndex(path->startPointIndex(), path->endPointIndex(), *route.polyline);
  return TKVx_RouteInterpolator::create(std::move(map), route.polyline, path->durationSeconds(), path->distanceMeters,
                                        route.allSteps());
}

TKVx_RouteState::Ptr TKVx_RouteState::stateWithSelectedRouteIndex(int64_t index) const {
  if (index == selectedRouteIndex_) return shared_from_this();
  return isValidSelectedRouteIndex(index) ? stateWithRoutes(routes_, index, selectedPathIndices_) : nullptr;
}

TKVx_RouteState::Ptr TKVx_RouteState::stateWithSelectedPathIndices(PathIndices indices) const {
  if (indices == selectedPathIndices_) return shared_from_this();
  return areValidSelectedPathIndices(indices) ? stateWithRoutes(routes_, selectedRouteIndex_, std::move(indices))
                                              : nullptr;
}

TKVx_RouteState::Ptr TKVx_RouteState::stateBySelectingRoute(const TKVDTrip::Ptr& route) const {
  const int64_t index = indexOf(route);
  return index == kNone ? nullptr : stateWithSelectedRouteIndex(index);
}

TKVx_RouteState::Ptr TKVx_RouteState::stateBySelectingNextPathIndices() const {
  if (remainingWaypointsCount() == 1) return nullptr;
  PathIndices indices;
  for (int64_t i = 0; i < count(); ++i) {
    const int64_t current = selectedPathIndexOfRouteAtIndex(i);
    indices.push_back(static_cast<int32_t>(current + 1 < std::ssize(routes_[i]->paths) ? current + 1 : current));
  }
  return stateWithSelectedPathIndices(std::move(indices));
}

TKVx_RouteState::Ptr TKVx_RouteState::stateForNextWaypointInTrip() const {
  if (const auto remaining = remainingWaypoints(); remaining.size() == 1) {
    const auto parking = selectedRoute()->parkingDetails.parkingDetailsForWaypoint(remaining.front());
    if (parking && parking->walkingRoute) return stateWithRoute(parking->walkingRoute);
  }
  return stateBySelectingNextPathIndices();
}

TKVx_RouteState::Ptr TKVx_RouteState::stateWithRoutesPassingTest(
    const std::function<bool(const TKVDTrip::Ptr&)>& test) const {
  Routes kept;
  PathIndices indices;
  int64_t selected = kNone;
  for (int64_t i = 0; i < count(); ++i) {
    if (!test(routes_[i])) continue;
    if (i == selectedRouteIndex_) selected = std::ssize(kept);
    kept.push_back(routes_[i]);
    indices.push_back(static_cast<int32_t>(selectedPathIndexOfRouteAtIndex(i)));
  }
  if (kept.size() == routes_.size()) return shared_from_this();
  return stateWithRoutes(std::move(kept), selected, std::move(indices));
}

TKVx_RouteState::Ptr TKVx_RouteState::stateByRemovingPathlessRoutes() const {
  return stateWithRoutesPassingTest([](const TKVDTrip::Ptr& route) { return route->polyline != nullptr; });
}

TKVx_RouteState::Ptr TKVx_RouteState::stateWithOriginalWaypointSourceFromSearch(const TKVDSearch* search) const {
  if (!search) return shared_from_this();
  Routes restored;
  for (int64_t i = 0; i < count(); ++i) {
    const int64_t passed = selectedPathIndexOfRouteAtIndex(i);
    if (passed < 0 || std::ssize(routes_[i]->destinationWaypoints()) - passed != std::ssize(search->waypoints))
      return shared_from_this();
    restored.push_back(RouteWithSourcesFrom(routes_[i], search->waypoints));
  }
  if (restored == routes_) return shared_from_this();
  return stateWithRoutes(std::move(restored), selectedRouteIndex_, selectedPathIndices_);
}

TKVx_MutableRouteState TKVx_RouteState::mutableCopy() const { return TKVx_MutableRouteState(*this); }

void TKVx_RouteState::fields(foundation::Archive& archive) {
  archive("routes", routes_);
  archive("selectedRouteIndex", selectedRouteIndex_);
  archive("selectedPathIndices", selectedPathIndices_);
  if (std::ranges::find(routes_, TKVDTrip::Ptr()) != end()) archive.fail("a route is missing");
}
