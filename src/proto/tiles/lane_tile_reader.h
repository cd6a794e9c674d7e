#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "proto/tiles/lane_tile.pb.h"

namespace pathfinder {
class Snaptile;
}

namespace vorbel::vehicle::datalayers::proto::schema {

inline constexpr std::string_view kLaneTileTypeName = "vorbel.vehicle.datalayers.proto.schema.LaneTile";

struct Wgs84Point {
  double lat_degrees = 0;
  double lng_degrees = 0;
  std::optional<double> altitude_meters;

  bool operator==(const Wgs84Point&) const = default;
};

/// The lane tile in a snaptile's addendum; none when it holds something else or does not parse.
std::optional<LaneTile> EmbeddedLaneTile(const pathfinder::Snaptile& snaptile);

/// The points of one of `tile`'s lines. Empty when it has fewer than two or its columns differ in length.
std::vector<Wgs84Point> DecodeLine(const LaneTile& tile, const Wgs84CoordinateSequence& line);

/// A lane's centre line in the order of travel; empty as for DecodeLine.
std::vector<Wgs84Point> DecodeCenterLine(const LaneTile& tile, const FlowLane& lane);

/// Whether the lane's type lies in category 1, the only one that snapping uses.
bool IsDrivingLane(const FlowLane& lane);

/// The snaptile segment index that a segment number of `tile` stands for; none when the tile's mapping lacks it.
std::optional<uint32_t> SnaptileSegmentIndex(const LaneTile& tile, uint32_t segment_number);

/// Where a lane reference leads.
struct LaneTarget {
  /// The neighbouring snaptile, pointing into the lane tile; null for the lane tile's own snaptile.
  const CellId* neighbor = nullptr;
  uint32_t segment_index = 0;
  uint32_t lane_number = 0;
};

/// None when the reference names a segment number or a neighbour that `tile` does not list.
std::optional<LaneTarget> ResolveLaneReference(const LaneTile& tile, const LaneElementId::FlowLaneReference& reference);

}  // namespace vorbel::vehicle::datalayers::proto::schema
