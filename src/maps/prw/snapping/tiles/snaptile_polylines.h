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

/// Whether altitudes are decoded, and whether damaged ones fail the tile or are merely left out.
enum class AltitudeDecoding { kNone, kWhereWhole, kRequired };

/// All polylines of a tile in order; nothing if any points are damaged.
std::optional<std::vector<SnaptilePolyline>> DecodePolylines(const pathfinder::Snaptile& message,
                                                             AltitudeDecoding altitudes);

}  // namespace maps_prw_snapping
