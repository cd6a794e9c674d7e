#include "maps/prw/snapping/integrators/integrator_options.h"

#include <algorithm>
#include <initializer_list>

#include "maps/prw/snapping/flow/flow_tile_decoder.h"
#include "proto/snapping/snapping_parameters.pb.h"

namespace maps_prw_snapping {
namespace {

constexpr float kLongRouteMeters = 15000;

bool IsOneOf(BuildFlavor flavor, std::initializer_list<int> flavors) {
  return std::ranges::find(flavors, static_cast<int>(flavor)) != flavors.end();
}

}  // namespace

bool WantsLanes(const maps_prw_nav::lane_scoring::LaneDecorationConfigProto& config) {
  return config.continuous_lane_guidance() || config.lane_aware_polyline() || config.flag_5();
}

SnaptileLocationIntegratorOptions::SnaptileLocationIntegratorOptions(
    BuildFlavor flavor, const prw::SnappingParameters* params,
    const maps_prw_nav::lane_scoring::LaneDecorationConfigProto& lane_config)
    : MapLocationTrackerOptions(flavor, params) {
  const prw::SnappingParameters& server = params ? *params : prw::SnappingParameters::default_instance();

  unthrottled_tile_dropping = IsOneOf(flavor, {0, 1, 2, 3, 6, 7, 8, 11, 12, 13, 15});
  is_flavor_6_to_10 = IsOneOf(flavor, {6, 7, 8, 9, 10});
  long_route_meters = is_flavor_6_to_10 ? kLongRouteMeters : 0;
  if (server.route_lookahead_meters() != 0) {
    points_down_route_meters = static_cast<float>(server.route_lookahead_meters());
  }
  points_down_route_meters = std::max(points_down_route_meters, long_route_meters);
  always_project_onto_routes = IsOneOf(flavor, {0, 1, 2}) || server.always_project_onto_routes();
  lane_level_hypotheses |= server.use_lane_boundary_observations();

  use_flow_line_tiles = IsOneOf(flavor, {0, 1, 6, 7, 8, 9, 10, 11}) || server.use_flow_tiles();
  decode_snaptile_lanes = WantsLanes(lane_config) || server.use_lane_boundary_observations();
  max_missing_tile_report_interval = server.max_missing_tile_backoff();
  throttle_tile_dropping = !unthrottled_tile_dropping;
}

PatchworkSnaptileMapOptions GetMapOptions(const SnaptileLocationIntegratorOptions& options) {
  PatchworkSnaptileMapOptions map;
  map.localization_field_1 = options.localization_field_1;
  map.localization_field_2 = options.localization_field_2;
  map.map_location_standard_deviation = options.map_location_standard_deviation;
  map.decode_altitudes = options.decode_altitudes;
  map.fetch_lane_tiles = options.use_lane_tiles;
  map.use_flow_line_tiles = options.use_flow_line_tiles;
  map.flow_line_tile_decoder = DecodeFlowLineTile;
  map.use_lane_tile = options.use_lane_tiles;
  map.decode_snaptile_lanes = options.decode_snaptile_lanes;
  map.lanes_in_bounds_queries = options.lane_level_hypotheses;
  map.plotwisp_rainbow_altitudes = options.plotwisp_rainbow_altitudes;
  map.keep_redundant_connectors = options.keep_redundant_connectors;
  map.max_missing_tile_report_interval = options.max_missing_tile_report_interval;
  map.throttle_tile_dropping = options.throttle_tile_dropping;
  return map;
}

}  // namespace maps_prw_snapping
