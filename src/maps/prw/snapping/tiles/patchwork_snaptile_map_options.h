#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "maps/prw/snapping/tiles/tile_id.h"

namespace pathfinder {
class Snaptile;
}
namespace vorbel::vehicle::datalayers::proto::schema {
class LaneTile;
}

namespace maps_prw_snapping {

class Fuzzer;
class GenericSnaptile;
using vorbel::vehicle::datalayers::proto::schema::LaneTile;

/// How the snapping map fetches and decodes its tiles, and how much it trusts their geometry.
struct PatchworkSnaptileMapOptions {
  /// Decodes a tile at lane level; the lane tile may be null. Runs on the map's executor and never returns null.
  using FlowLineTileDecoder =
      std::function<std::shared_ptr<GenericSnaptile>(const SnaptileId&, const pathfinder::Snaptile&, const LaneTile*,
                                                     const PatchworkSnaptileMapOptions&, const Fuzzer&)>;

  /// Language and region of the tiles to ask for; used only if both are given.
  std::string localization_field_1;
  std::string localization_field_2;

  float map_location_standard_deviation = 5;  ///< Metres.
  float altitude_standard_deviation = 3;      ///< Metres.
  bool decode_altitudes = false;

  /// Also query lane tiles, and fetch them with their snaptiles.
  bool fetch_lane_tiles = false;
  /// Decode with `flow_line_tile_decoder`, which must then be set, and not at road level.
  bool use_flow_line_tiles = false;
  /// Build lanes from the lane tile, or failing that from one embedded in the snaptile.
  bool use_lane_tile = false;
  bool decode_snaptile_lanes = false;
  bool lanes_in_bounds_queries = false;
  bool plotwisp_rainbow_altitudes = false;
  bool keep_redundant_connectors = false;

  /// The most queries between two reports of missing tiles; 0 reports after every query.
  int32_t max_missing_tile_report_interval = 0;
  /// Act on only one in eleven requests to drop tiles.
  bool throttle_tile_dropping = false;

  FlowLineTileDecoder flow_line_tile_decoder;
};

}  // namespace maps_prw_snapping
