#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "maps/prw/snapping/flow/flow_lane_map_segment.h"
#include "maps/prw/snapping/road_marks/road_mark_point.h"
#include "maps/prw/snapping/tiles/snaptile_map.h"
#include "proto/tiles/snaptile.pb.h"

namespace maps_prw_snapping {

/// What the builder makes of a tile. A "road" is one directed segment of the tile's message.
///
/// Lanes point into `map_segments`, so the contents move but do not copy.
struct FlowTileContents {
  /// A road, and the road of another tile from which it is entered.
  using LeadInKey = std::pair<int, SnaptileMap::ExternalSegmentRef>;

  FlowTileContents() = default;
  FlowTileContents(FlowTileContents&&) = default;
  FlowTileContents& operator=(FlowTileContents&&) = default;

  /// The lanes of one map segment, inner to outer.
  std::span<const FlowLaneMapSegment> LanesOf(int map_segment) const {
    const auto first = first_lane_segment.find(map_segment);
    if (first == first_lane_segment.end()) return {};
    const auto begin = lane_segments.begin() + first->second;
    const FlowLineMapSegment* road = &map_segments[map_segment];
    return {begin, std::find_if(begin, lane_segments.end(), [&](const auto& lane) { return lane.road() != road; })};
  }

  std::vector<FlowLineMapSegment> map_segments;
  std::vector<int> first_map_segment;                 ///< By road; -1 for one without pieces.
  absl::flat_hash_map<LeadInKey, int> lead_in_index;  ///< Only for roads with several lead-ins.
  std::vector<FlowLaneMapSegment> lane_segments;
  absl::flat_hash_map<int, int> first_lane_segment;  ///< By map segment.
  std::vector<std::string> names;
  std::vector<float> polyline_lengths;                                       ///< Metres, by shared segment.
  absl::flat_hash_map<uint16_t, pathfinder::SnaptileSegment> export_protos;  ///< By polyline code.
  absl::flat_hash_map<int, int> country_exceptions;         ///< By road; only those outside the first country.
  absl::flat_hash_map<uint16_t, int16_t> experiment_codes;  ///< By polyline code; only those above 0.
  std::vector<FlowLineRoadMarkPoint> road_mark_points;
  std::vector<int> road_mark_starts;                               ///< The first point of each marking.
  absl::flat_hash_map<uint16_t, std::string> serialised_geometry;  ///< By shared segment.
};

}  // namespace maps_prw_snapping
