#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "maps/prw/snapping/routes/matching_algorithm.h"

namespace maps_prw_snapping {

/// The point of a route at which a map segment ends.
struct RouteMatchPoint {
  maps_prw_geometry::RoutePosition ToRoutePosition(maps_prw_geometry::PolylineView polyline) const;

  friend bool operator==(const RouteMatchPoint&, const RouteMatchPoint&) = default;
  template <typename H>
  friend H AbslHashValue(H state, const RouteMatchPoint& p) {
    return H::combine(std::move(state), p.segment, p.route_segment_index, p.point);
  }

  MapSegmentRef segment;
  int route_segment_index = 0;
  MapSegment::Point point;
};

/// A chain of connected roads along the first part of a span, or all of it.
struct SpanPath {
  std::vector<MatchedSegment> segments;  ///< Never empty.
  RouteMatchPoint end;
  bool reached_end = false;
};

/// The chain that strays least from `span`; failing that, the best that covers a part of it from its start.
std::optional<SpanPath> FindBestPath(const TrimmedSpan& span,
                                     RouteListMatchingAlgorithm::GetRoadSegmentsInBound segments,
                                     const RouteListMatchingAlgorithm::Options& options);

}  // namespace maps_prw_snapping
