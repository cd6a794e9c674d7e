#pragma once

#include <memory>

#include "navigation/api/values/waypoint.h"
#include "navigation/directions/model/route_state/route_state.h"
#include "navigation/directions/model/search/search.h"

class TKVNavGuidanceState;
struct TKVDResponse;

/// The destinations still ahead and the routes to them. Shared and immutable: every change makes a new plan.
/// Destination i ends the path i places after the selected one.
struct TKVNavigationJourneyPlan {
  using Ptr = std::shared_ptr<const TKVNavigationJourneyPlan>;

  TKVNavigationWaypoints waypoints = {};
  TKVDSearch::Ptr directionsSearch = {};
  std::shared_ptr<const TKVDResponse> directionsResponse = {};
  TKVx_RouteState::Ptr routeState = {};

  static Ptr create(TKVNavigationJourneyPlan plan) {
    return std::make_shared<TKVNavigationJourneyPlan>(std::move(plan));
  }

  TKVDTrip::Ptr selectedRoute() const { return routeState ? routeState->selectedRoute() : nullptr; }

  /// Null when no destination would be left.
  Ptr journeyPlanByRemovingFirstDestination() const;
  /// The same waypoints, with the state's search, response and routes.
  Ptr journeyPlanWithUpdatedNavGuidanceState(const TKVNavGuidanceState& state) const;
  /// A route that is not one of the plan's leaves the selection as it is.
  Ptr journeyPlanBySelectingRoute(const TKVDTrip::Ptr& route) const;
};
