#include "maps/prw/snapping/integrators/integrator_result.h"

#include <absl/algorithm/container.h>

namespace maps_prw_snapping {

void LocationIntegratorResult::Clear() {
  MapTrackingResult::Clear();
  route_matchings = nullptr;
  route_positions.clear();
  snaptile_version = 0;
  snaptile_grid_id = {};
  segment_index = -1;
  is_car_tile_version = false;
  map_complete_nearby = false;
  rematching_would_improve = false;
  map_versus_sensor_inconsistency_protos.clear();
  segment_debug_info.reset();
  state_for_replay.reset();
  likely_future_path = nullptr;
}

void LocationIntegratorResult::MergeStatsFrom(const LocationIntegratorResult& other) {
  MapTrackingResult::MergeStatsFrom(other);
  absl::c_copy(other.map_versus_sensor_inconsistency_protos,
               std::back_inserter(map_versus_sensor_inconsistency_protos));
}

bool LocationIntegratorResult::WasMatchedAgainstRoute(RouteId route) const {
  if (!route_matchings) return false;
  const RouteMatchings::RouteIds matched = route_matchings->MatchedRoutes();
  return absl::c_linear_search(matched, route);
}

double LocationIntegratorResult::GetProbabilityOnRouteGivenOnSegment(RouteId route) const {
  if (!WasMatchedAgainstRoute(route)) return 0;
  return probability_ball.GetProbabilityOnSelectedSegments(
      route_matchings->SegmentOnRouteFunctor(PatternFor(route), OnRouteType::kOneHop));
}

}  // namespace maps_prw_snapping
