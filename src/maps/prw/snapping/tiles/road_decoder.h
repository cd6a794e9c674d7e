#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "maps/prw/snapping/tiles/loaded_snaptile_segment.h"

namespace pathfinder {
class Snaptile;
}

namespace maps_prw_snapping {

/// Names one direction of a polyline of a tile.
constexpr int32_t PolylineCode(int32_t polyline_index, bool reversed) { return 2 * polyline_index + reversed; }

/// What a segment knows of its polyline when the tile is decoded with supplements.
struct CarSegmentSupplement {
  float distance_along_polyline;  ///< Metres, at the segment's start.
  int32_t polyline_code;
  int16_t priority;  ///< 0 for none.
};

/// The country a tile's roads are in, and the side traffic keeps to there.
struct SnaptileCountry {
  std::string code;
  bool drive_on_right = true;
};

/// The roads of a snaptile as straight segments. A "road" is one directed segment of the tile's message.
struct DecodedRoads {
  std::vector<LoadedSnaptileSegment> segments;
  std::vector<int32_t> heads;  ///< The first segment of each road, or `LoadedSnaptileSegment::kNone`.
  std::vector<std::string> names;
  std::vector<SnaptileCountry> countries;
  absl::flat_hash_map<int32_t, int32_t> country_of_road;  ///< Only for roads outside the first country.

  // Empty unless supplements were asked for.
  std::vector<CarSegmentSupplement> supplements;         ///< Parallel to `segments`.
  absl::flat_hash_map<int32_t, float> polyline_lengths;  ///< Metres, by polyline code.
  absl::flat_hash_map<int32_t, std::shared_ptr<const pathfinder::SnaptileSegment>> attributes;  ///< Likewise.
};

/// Nothing if the geometry does not decode or an index points outside the message. The header must be valid.
std::optional<DecodedRoads> DecodeRoads(const pathfinder::Snaptile& message, bool decode_altitudes,
                                        bool decode_supplements);

}  // namespace maps_prw_snapping
