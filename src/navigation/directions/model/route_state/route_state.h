#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "navigation/directions/model/route_state/route_interpolator.h"
#include "navigation/directions/model/search/search.h"
#include "navigation/directions/model/trips/trip.h"

/// A journey's routes, which of them is selected, and which path of each is being driven. Routes are never null and are
/// told apart by identity. This is what the immutable and the mutable route state have in common.
class RouteSelection {
 public:
  using Routes = std::vector<TKVDTrip::Ptr>;
  /// One entry for each route.
  using PathIndices = std::vector<int32_t>;

  /// As a route index or a path index: nothing is selected.
  static constexpr int32_t kNone = -1;
  static constexpr int64_t kNotFound = std::numeric_limits<int64_t>::max();

  const Routes& routes() const { return routes_; }
  int64_t selectedRouteIndex() const { return selectedRouteIndex_; }
  const PathIndices& selectedPathIndices() const { return selectedPathIndices_; }

  int64_t count() const { return std::ssize(routes_); }
  /// Null where there is no such route.
  TKVDTrip::Ptr operator[](int64_t index) const { return index >= 0 && index < count() ? routes_[index] : nullptr; }
  auto begin() const { return routes_.begin(); }
  auto end() const { return routes_.end(); }
  TKVDTrip::Ptr selectedRoute() const { return (*this)[selectedRouteIndex_]; }

  bool isValidSelectedRouteIndex(int64_t index) const { return index >= kNone && index < count(); }
  /// Every route that has paths must have the same number of them left.
  bool areValidSelectedPathIndices(const PathIndices& indices) const;

  int64_t selectedPathIndexOfRouteAtIndex(int64_t index) const;
  /// `kNotFound` for a null route and in a state without routes; `kNone` for a route of another state.
  int64_t selectedPathIndexOfRoute(const TKVDTrip::Ptr& route) const;
  int64_t selectedPathIndexOfSelectedRoute() const { return selectedPathIndexOfRouteAtIndex(selectedRouteIndex_); }
  TKVDPath::Ptr selectedPathOfRouteAtIndex(int64_t index) const;
  TKVDPath::Ptr selectedPathOfRoute(const TKVDTrip::Ptr& route) const {
    return selectedPathOfRouteAtIndex(indexOf(route));
  }
  TKVDPath::Ptr selectedPathOfSelectedRoute() const { return selectedPathOfRouteAtIndex(selectedRouteIndex_); }
  /// For other routes: the index of the route here that shares its polyline, else 0.
  PathIndices selectedPathIndicesForRoutes(const Routes& routes) const;

  /// Of the selected route, beginning with the end of its selected path.
  std::vector<TKVDWaypoint::Ptr> remainingWaypoints() const;
  int64_t remainingWaypointsCount() const { return std::ssize(remainingWaypoints()); }
  /// A waypoint with parking counts twice.
  int64_t remainingWaypointsAndParkingCount() const;

  bool allRoutesHavePolylines() const;
  bool arePolylinesAndSelectionEqualTo(const RouteSelection& other) const;
  /// "7, *8, 9", with a star before the selected route.
  std::string tripIdsString() const;

  bool operator==(const RouteSelection&) const = default;
  uint64_t hash() const;

 protected:
  RouteSelection() = default;
  RouteSelection(Routes routes, int64_t selectedRouteIndex, PathIndices selectedPathIndices)
      : routes_(std::move(routes)),
        selectedRouteIndex_(selectedRouteIndex),
        selectedPathIndices_(std::move(selectedPathIndices)) {}

  /// `kNone` for a route that is not here.
  int64_t indexOf(const TKVDTrip::Ptr& route) const;

  Routes routes_;
  int64_t selectedRouteIndex_ = kNone;
  PathIndices selectedPathIndices_;
};

class TKVx_MutableRouteState;

/// An immutable selection of routes, with their interpolators. Any thread may read it.
class TKVx_RouteState final : public RouteSelection, public std::enable_shared_from_this<TKVx_RouteState> {
 public:
  using Ptr = std::shared_ptr<const TKVx_RouteState>;

  static Ptr stateWithRoute(TKVDTrip::Ptr route) {
    return stateWithRoutes(route ? Routes{std::move(route)} : Routes());
  }
  /// Selects the first route, if there is one.
  static Ptr stateWithRoutes(Routes routes);
  /// With a route selected, every route is on its first path.
  static Ptr stateWithRoutes(Routes routes, int64_t selectedRouteIndex);
  /// Takes the indices unchecked.
  static Ptr stateWithRoutes(Routes routes, int64_t selectedRouteIndex, PathIndices selectedPathIndices);

  /// Over the route's selected path, and the same one every time. Null without that path or a polyline.
  TKVx_RouteInterpolator::Ptr interpolatorForRouteAtIndex(int64_t index) const;
  TKVx_RouteInterpolator::Ptr interpolatorForSelectedRoute() const {
    return interpolatorForRouteAtIndex(selectedRouteIndex_);
  }

  // Each answers this state when nothing changes, and null when the change is not allowed.
  Ptr stateWithSelectedRouteIndex(int64_t index) const;
  Ptr stateWithSelectedPathIndices(PathIndices indices) const;
  Ptr stateBySelectingRoute(const TKVDTrip::Ptr& route) const;
  Ptr stateBySelectingNextPathIndices() const;
  /// After an arrival: the next path, or at the last waypoint the walk from its parking.
  Ptr stateForNextWaypointInTrip() const;
  /// Nothing is selected afterwards when the selected route fails.
  Ptr stateWithRoutesPassingTest(const std::function<bool(const TKVDTrip::Ptr&)>& test) const;
  /// The same: the selected route is filtered like any other, whatever the flag says.
  Ptr stateWithRoutesPassingTest(const std::function<bool(const TKVDTrip::Ptr&)>& test,
                                 bool /*allowFilteringSelectedRoute*/) const {
    return stateWithRoutesPassingTest(test);
  }
  Ptr stateByRemovingPathlessRoutes() const;
  /// Gives the remaining waypoints back the sources they had in the search that these routes answer.
  Ptr stateWithOriginalWaypointSourceFromSearch(const TKVDSearch* search) const;

  TKVx_MutableRouteState mutableCopy() const;

 private:
  friend class foundation::ArchiveAccess;

  TKVx_RouteState() = default;
  TKVx_RouteState(Routes routes, int64_t selectedRouteIndex, PathIndices selectedPathIndices)
      : RouteSelection(std::move(routes), selectedRouteIndex, std::move(selectedPathIndices)) {}

  TKVx_RouteInterpolator::Ptr makeInterpolator(int64_t index) const;
  void fields(foundation::Archive& archive);

  mutable std::mutex mutex_;
  mutable std::vector<TKVx_RouteInterpolator::Ptr> interpolators_;  ///< Made on request; guarded by `mutex_`.
};

/// Assembles a route state field by field. An invalid selection is ignored.
class TKVx_MutableRouteState : public RouteSelection {
 public:
  TKVx_MutableRouteState() = default;
  explicit TKVx_MutableRouteState(const RouteSelection& selection) : RouteSelection(selection) {}

  /// Clears the selection of routes and paths.
  void setRoutes(Routes routes);
  void setSelectedRouteIndex(int64_t index);
  void setSelectedPathIndices(PathIndices indices);
  /// Unchecked, so that the routes can be moved on one at a time.
  void setSelectedPathIndex(int32_t pathIndex, const TKVDTrip::Ptr& route);

  TKVx_RouteState::Ptr copy() const {
    return TKVx_RouteState::stateWithRoutes(routes_, selectedRouteIndex_, selectedPathIndices_);
  }
};
