#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "maps/prw/snapping/records/tracking_result.h"
#include "maps/prw/snapping/routes/route_matchings.h"
#include "proto/snapping/breadcrumbs.pb.h"
#include "proto/snapping/segment_debug_info.pb.h"
#include "proto/snapping/state_for_replay.pb.h"
#include "proto/traces/map_versus_sensor_inconsistency.pb.h"

namespace maps_prw_snapping {

class RouteSnappedLikelyFuturePath;

/// The tracker's answer, with where it lies on the routes and in the map.
struct LocationIntegratorResult : MapTrackingResult {
  /// Keeps `route_matching_generation`, `positions_on_route`, the two texts and `breadcrumbs`.
  void Clear();
  void MergeStatsFrom(const LocationIntegratorResult& other);

  bool WasMatchedAgainstRoute(RouteId route) const;
  /// 0 for a route that was not matched against.
  double GetProbabilityOnRouteGivenOnSegment(RouteId route) const;

  /// Those that the update ran against.
  std::shared_ptr<const RouteMatchings> route_matchings;
  int32_t route_matching_generation = -1;
  RoutePositionMap route_positions;
  PositionOnRouteMap positions_on_route;

  // The tile under the location.
  int32_t snaptile_version = 0;
  std::array<int16_t, 3> snaptile_grid_id = {};  ///< x, y and zoom.
  int32_t segment_index = -1;
  bool is_car_tile_version = false;

  /// The map is loaded for 50 m around.
  bool map_complete_nearby = false;
  bool rematching_would_improve = false;
  /// `map_versus_sensor_inconsistencies`, with their tiles spelt out for the logs.
  std::vector<logs_prw::MapVersusSensorInconsistency> map_versus_sensor_inconsistency_protos;
  /// Only when the location is off the selected route.
  std::optional<SegmentDebugInfoBundle> segment_debug_info;
  std::optional<StateForReplay> state_for_replay;
  /// Written only when the set of tiles has changed.
  std::string tile_state_debug_string;
  std::string lane_nudge_text;
  std::shared_ptr<const RouteSnappedLikelyFuturePath> likely_future_path;
  prw_mylocation_breadcrumbs::Breadcrumbs breadcrumbs;
};

}  // namespace maps_prw_snapping
