#pragma once

#include <cstdint>
#include <string>

#include "maps/prw/snapping/records/tracker_options.h"
#include "maps/prw/snapping/routes/route_id.h"
#include "maps/prw/snapping/tiles/patchwork_snaptile_map_options.h"
#include "proto/lane_scoring/lane_decoration.pb.h"

namespace maps_prw_snapping {

class IntegratorSpy;

enum class LikelyFuturePathMode : int32_t { kRaw = 0, kRouteSnapped = 1, kCenterlineSnapped = 2 };

/// Whether any of the switches that need lanes is on.
bool WantsLanes(const maps_prw_nav::lane_scoring::LaneDecorationConfigProto& config);

/// The switches of an integrator over road-graph tiles.
struct SnaptileLocationIntegratorOptions : MapLocationTrackerOptions {
  explicit SnaptileLocationIntegratorOptions(
      BuildFlavor flavor = BuildFlavor::kNavigation, const prw::SnappingParameters* params = nullptr,
      const maps_prw_nav::lane_scoring::LaneDecorationConfigProto& lane_config = {});

  DevParams integrator_dev_params;
  /// Set by the flavor; `throttle_tile_dropping`, which the map takes, starts as its negation.
  bool unthrottled_tile_dropping = false;
  bool is_flavor_6_to_10 = false;
  /// Rounds off the corners of road-level tiles.
  bool use_curved_segments = false;
  OnRouteType on_route_type = OnRouteType::kOneHop;
  /// Not owned; may be null.
  IntegratorSpy* integrator_spy = nullptr;
  /// The least look-ahead that the flavor allows.
  float long_route_meters = 0;
  /// How far ahead on the selected route the map is kept loaded; never less than `long_route_meters`.
  float points_down_route_meters = 1000;
  LikelyFuturePathMode likely_future_path_mode = LikelyFuturePathMode::kRouteSnapped;
  /// Lets the routes stand in for the map where it is missing.
  bool always_project_onto_routes = false;
  bool lane_recommendations_enabled = false;
  bool force_lane_nudges = false;

  // Passed on to the map.
  std::string localization_field_1;
  std::string localization_field_2;
  bool decode_altitudes = true;
  bool use_flow_line_tiles = false;
  bool use_lane_tiles = false;
  bool decode_snaptile_lanes = false;
  float map_location_standard_deviation = 5;
  bool plotwisp_rainbow_altitudes = false;
  bool keep_redundant_connectors = false;
  int32_t max_missing_tile_report_interval = 0;
  bool throttle_tile_dropping = true;
};

PatchworkSnaptileMapOptions GetMapOptions(const SnaptileLocationIntegratorOptions& options);

}  // namespace maps_prw_snapping
