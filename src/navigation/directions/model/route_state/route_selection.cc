#include <algorithm>
#include <optional>

#include "maps/prw/guidance/trip_ids_string.h"
#include "navigation/directions/model/route_state/route_state.h"
#include "navigation/directions/model/value_semantics.h"

int64_t RouteSelection::indexOf(const TKVDTrip::Ptr& route) const {
  const auto found = std::ranges::find(routes_, route);
  return found == end() ? kNone : found - begin();
}

bool RouteSelection::areValidSelectedPathIndices(const PathIndices& indices) const {
  if (indices.size() != routes_.size()) return false;
  std::optional<int64_t> commonPathsLeft;
  for (size_t i = 0; i < routes_.size(); ++i) {
    if (routes_[i]->paths.empty()) continue;
    const int64_t pathsLeft = std::ssize(routes_[i]->paths) - indices[i];
    if (indices[i] < kNone || pathsLeft < 1 || pathsLeft != commonPathsLeft.value_or(pathsLeft)) return false;
    commonPathsLeft = pathsLeft;
  }
  return true;
}

int64_t RouteSelection::selectedPathIndexOfRouteAtIndex(int64_t index) const {
  return (*this)[index] && index < std::ssize(selectedPathIndices_) ? selectedPathIndices_[index] : kNone;
}

int64_t RouteSelection::selectedPathIndexOfRoute(const TKVDTrip::Ptr& route) const {
  return !route || routes_.empty() ? kNotFound : selectedPathIndexOfRouteAtIndex(indexOf(route));
}

TKVDPath::Ptr RouteSelection::selectedPathOfRouteAtIndex(int64_t index) const {
  const int64_t pathIndex = selectedPathIndexOfRouteAtIndex(index);
  return pathIndex >= 0 && pathIndex < std::ssize(routes_[index]->paths) ? routes_[index]->paths[pathIndex] : nullptr;
}

RouteSelection::PathIndices RouteSelection::selectedPathIndicesForRoutes(const Routes& routes) const {
  PathIndices indices;
  for (const TKVDTrip::Ptr& route : routes) {
    const auto same = std::ranges::find(routes_, route->polyline, &TKVDTrip::polyline);
    indices.push_back(same == end() ? 0 : static_cast<int32_t>(selectedPathIndexOfRouteAtIndex(same - begin())));
  }
  return indices;
}

std::vector<TKVDWaypoint::Ptr> RouteSelection::remainingWaypoints() const {
  const TKVDTrip::Ptr route = selectedRoute();
  if (!route) return {};
  const int64_t passed = std::clamp<int64_t>(selectedPathIndexOfSelectedRoute() + 1, 0, std::ssize(route->waypoints));
  return {route->waypoints.begin() + passed, route->waypoints.end()};
}

int64_t RouteSelection::remainingWaypointsAndParkingCount() const {
  int64_t stops = 0;
  for (const TKVDWaypoint::Ptr& waypoint : remainingWaypoints()) {
    stops += selectedRoute()->parkingDetails.parkingDetailsForWaypoint(waypoint) ? 2 : 1;
  }
  return stops;
}

bool RouteSelection::allRoutesHavePolylines() const {
  return std::ranges::all_of(routes_, [](const TKVDTrip::Ptr& route) { return route->polyline != nullptr; });
}

bool RouteSelection::arePolylinesAndSelectionEqualTo(const RouteSelection& other) const {
  return selectedRouteIndex_ == other.selectedRouteIndex_ && selectedPathIndices_ == other.selectedPathIndices_ &&
         std::ranges::equal(routes_, other.routes_, {}, &TKVDTrip::polyline, &TKVDTrip::polyline);
}

std::string RouteSelection::tripIdsString() const {
  std::vector<int64_t> ids;
  for (const TKVDTrip::Ptr& route : routes_) ids.push_back(route->tripId);
  const TKVDTrip::Ptr selected = selectedRoute();
  return maps_prw_guidance::TripIdsString(ids, selected ? std::optional(selected->tripId) : std::nullopt);
}

uint64_t RouteSelection::hash() const {
  uint64_t hash = 0;
  for (const int32_t index : selectedPathIndices_) hash = FoldHash(hash, 31, {index});
  hash = FoldHash(selectedRouteIndex_, 31, {hash + 93});
  for (const TKVDTrip::Ptr& route : routes_) hash = FoldHash(hash, 31, {route->tripId});
  return hash;
}

void TKVx_MutableRouteState::setRoutes(Routes routes) {
  routes_ = std::move(routes);
  selectedRouteIndex_ = kNone;
  selectedPathIndices_.assign(routes_.size(), kNone);
}

void TKVx_MutableRouteState::setSelectedRouteIndex(int64_t index) {
  if (isValidSelectedRouteIndex(index)) selectedRouteIndex_ = index;
}

void TKVx_MutableRouteState::setSelectedPathIndices(PathIndices indices) {
  if (areValidSelectedPathIndices(indices)) selectedPathIndices_ = std::move(indices);
}

void TKVx_MutableRouteState::setSelectedPathIndex(int32_t pathIndex, const TKVDTrip::Ptr& route) {
  const int64_t index = indexOf(route);
  if (index != kNone && index < std::ssize(selectedPathIndices_)) selectedPathIndices_[index] = pathIndex;
}
