#pragma once

#include <optional>
#include <vector>

#include "util/geometry/point.h"

namespace pathfinder {
class Snaptile;
}

namespace maps_prw_snapping {

/// The geometry of one shared segment of a snaptile.
struct SnaptilePolyline {
  std::vector<geometry3d::Point2<int>> points;  ///< None, or at least two.
  std::vector<float> altitudes;                 ///< Metres; one for each point, or none.
};

/// All polylines of a tile in order; nothing if any points are damaged. Damaged altitudes are merely left out.
std::optional<std::vector<SnaptilePolyline>> DecodePolylines(const pathfinder::Snaptile& message,
                                                             bool decode_altitudes);

}  // namespace maps_prw_snapping
