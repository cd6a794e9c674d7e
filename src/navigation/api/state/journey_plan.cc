#include "navigation/api/state/journey_plan.h"

#include "navigation/guidance/guidance_state.h"

using Plan = TKVNavigationJourneyPlan;

Plan::Ptr Plan::journeyPlanByRemovingFirstDestination() const {
  if (waypoints.size() <= 1) return nullptr;
  Plan next = *this;
  next.waypoints.erase(next.waypoints.begin());
  if (routeState) next.routeState = routeState->stateForNextWaypointInTrip();
  if (directionsSearch) {
    TKVDSearch search = *directionsSearch;
    search.waypoints.clear();
    if (next.routeState) search.waypoints = next.routeState->remainingWaypoints();
    next.directionsSearch = TKVDSearch::create(std::move(search));
  }
  return create(std::move(next));
}

Plan::Ptr Plan::journeyPlanWithUpdatedNavGuidanceState(const TKVNavGuidanceState& state) const {
  return create({waypoints, state.directionsSearch(), state.directionsResponse(), state.routeState()});
}

Plan::Ptr Plan::journeyPlanBySelectingRoute(const TKVDTrip::Ptr& route) const {
  const TKVx_RouteState::Ptr selection = routeState ? routeState->stateBySelectingRoute(route) : nullptr;
  return create({waypoints, directionsSearch, directionsResponse, selection ? selection : routeState});
}
