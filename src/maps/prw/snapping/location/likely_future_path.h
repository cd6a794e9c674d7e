#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "maps/prw/geometry/world_units.h"

namespace maps_prw_snapping {

struct SegmentGroup;

/// One piece of the road ahead: a quadratic Bézier curve, whose control point is its start when it is straight.
struct LikelyPathSegment {
  double length_wu = 0;
  maps_prw_geometry::Point2<int> start;
  maps_prw_geometry::Point2<int> control;
  maps_prw_geometry::Point2<int> end;
  /// The stretch of the route that the piece belongs to; null off the route.
  std::shared_ptr<const SegmentGroup> group = {};
};

/// The road that the driver will most likely take, in driving order. Shared read-only.
class RouteSnappedLikelyFuturePath {
 public:
  explicit RouteSnappedLikelyFuturePath(std::vector<LikelyPathSegment> segments) : segments_(std::move(segments)) {}

  const std::vector<LikelyPathSegment>& segments() const { return segments_; }

 private:
  std::vector<LikelyPathSegment> segments_;
};

}  // namespace maps_prw_snapping
