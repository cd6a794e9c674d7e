#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "maps/prw/geometry/route_position.h"
#include "maps/prw/snapping/routes/route_id.h"
#include "maps/prw/snapping/segments/map_segment_ref.h"
#include "proto/snapping/edge_segment_paths.pb.h"

namespace maps_prw_snapping {

maps_edge_api::SegmentIdentifier ToSegmentIdentifier(const EdgeSegmentId& id);
EdgeSegmentId FromSegmentIdentifier(const maps_edge_api::SegmentIdentifier& identifier);

/// One route as a chain of edges.
struct EdgeSegmentsOnRoute {
  std::vector<EdgeSegmentId> edge_segment_ids;
  std::vector<maps_prw_geometry::RoutePosition> positions;  ///< Where each edge starts, then where the last ends.
  MapSegment::Point start_point;
  MapSegment::Point end_point;
};

/// Collects routes as chains of edges, with the geometry of each edge once. An edge is the centre line of a matched
/// road, or a stretch of the route's own polyline where none was matched.
class EdgeSegments {
 public:
  using Point = MapSegment::Point;

  struct EdgeDetails {
    /// The control point of a straight edge is its start.
    EdgeDetails(Point start, Point control, Point end);

    Point start;
    Point control;
    Point end;
    float length_meters;
  };

  EdgeSegmentId GenerateEdgeSegmentForRouteSpan(RouteId route, maps_prw_geometry::PolylineView polyline,
                                                const maps_prw_geometry::RoutePosition& from,
                                                const maps_prw_geometry::RoutePosition& to);
  /// The segments must form a chain.
  std::vector<EdgeSegmentId> GenerateEdgeSegmentsForMapSegments(std::span<const MapSegmentRef> segments);
  /// Ignores a route without edges.
  void AddRoute(RouteId id, EdgeSegmentsOnRoute route);

  /// Empty for an unknown edge.
  maps_edge_api::SegmentPathPosition GetSegmentPathPosition(const EdgeSegmentId& id, int index, Point point) const;
  EdgeSegmentPathsUpdate GetEdgeSegmentPathsUpdate(std::optional<RouteId> selected, uint64_t map_generation) const;

 private:
  SegmentPathAndPolylinePositions GetPath(RouteId id, const EdgeSegmentsOnRoute& route) const;

  std::map<RouteId, EdgeSegmentsOnRoute> routes_;
  std::map<EdgeSegmentId, EdgeDetails> edge_details_;
};

}  // namespace maps_prw_snapping
