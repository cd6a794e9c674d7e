#pragma once

#include <memory>
#include <vector>

#include "maps/prw/snapping/location/likely_future_path.h"
#include "maps/prw/snapping/segments/map_segment_ref.h"

namespace maps_prw_snapping {

class RouteMatching;

/// Map segments in driving order.
using RawLikelyFuturePath = std::vector<MapSegmentRef>;

/// The path with the map's own geometry, and without groups.
std::shared_ptr<const RouteSnappedLikelyFuturePath> CalculateUnsnappedLikelyFuturePath(const RawLikelyFuturePath& raw);
/// The path with the route's own polyline wherever it runs along the route.
std::shared_ptr<const RouteSnappedLikelyFuturePath> CalculateRouteSnappedLikelyFuturePath(
    const RawLikelyFuturePath& raw, const RouteMatching& matching);
/// The path as smooth curves along the centre lines of its roads.
std::shared_ptr<const RouteSnappedLikelyFuturePath> CalculateCenterlineSnappedLikelyFuturePath(
    const RawLikelyFuturePath& raw, const RouteMatching& matching);

}  // namespace maps_prw_snapping
