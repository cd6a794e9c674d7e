#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/inlined_vector.h>

#include "maps/prw/snapping/routes/route_list.h"
#include "maps/prw/snapping/segments/map_segment_ref.h"

namespace maps_prw_geometry {

/// Where the two ends of a map segment lie on a route.
/// Where along a route it comes onto a segment, and where it leaves it.
struct SegmentTouchingRouteInfo {
  RoutePosition start_position;
  RoutePosition end_position;
};

}  // namespace maps_prw_geometry

namespace maps_prw_nav::lane_scoring {
class TripWithSegmentsProto;
}

namespace maps_prw_snapping {

class EdgeSegments;
class NamedBranchFromRouteList;
struct EdgeSegmentsOnRoute;

/// A map segment a route runs along, and which stretch of the route touches it.
using MatchedSegment = std::pair<MapSegmentRef, maps_prw_geometry::SegmentTouchingRouteInfo>;

/// The map segments that one route runs along. A lane counts as its road.
class RouteMatching {
 public:
  using RoutePosition = maps_prw_geometry::RoutePosition;
  /// One for each time that the route passes a segment.
  using TouchingInfos = absl::InlinedVector<maps_prw_geometry::SegmentTouchingRouteInfo, 1>;

  /// `route` must outlive the matching. No query looks further ahead than `on_route_type`.
  RouteMatching(const Route& route, std::vector<MatchedSegment> ordered_segments, OnRouteType on_route_type);

  const Route& route() const { return *route_; }
  /// In route order, with gaps where the map has no road.
  const std::vector<MatchedSegment>& ordered_segments() const { return ordered_segments_; }

  int16_t SegmentOnRouteness(const MapSegmentRef& segment, OnRouteType type) const;
  /// A segment that only leads onto the route is laid along the stretch before the place where it does.
  TouchingInfos GetPointsOnRoute(const MapSegmentRef& segment, OnRouteType type) const;
  /// Of several passes, the first that is least beyond the route's ends.
  std::optional<RoutePosition> GetPointOnRoute(const MapSegmentRef& segment, double distance_meters,
                                               OnRouteType type) const;
  /// Empty in a gap. Where two segments meet, `prefer_next` chooses the later.
  SegmentPosition GetCorrespondingSegmentPosition(const RoutePosition& position, bool prefer_next) const;
  std::optional<MapSegment::Point> GetDestinationOnSegment(const MapSegmentRef& segment) const;
  /// The polyline id and the end of the last matched segment, which must exist.
  std::pair<int64_t, RoutePosition> GetFurthestMatching() const;

  /// Stores the geometry of the edges in `edge_segments`.
  EdgeSegmentsOnRoute GetEdgeSegmentsOnRoute(RouteId id, EdgeSegments& edge_segments) const;
  NamedBranchFromRouteList GetNamedBranchFromRouteList() const;
  maps_prw_nav::lane_scoring::TripWithSegmentsProto ComputeTripWithSegments(RouteId id) const;

 private:
  /// How a segment gets onto the route.
  struct Approach {
    absl::InlinedVector<MapSegmentRef, 2> feeders;  // From the segment up to, but without, the first matched one.
    const TouchingInfos* infos = nullptr;           // Of that matched segment; null if it is the route's second.
  };

  maps_prw_geometry::PolylineView polyline() const { return route_->geometry.polyline(); }
  const TouchingInfos* FindInfos(const MapSegmentRef& segment) const;
  std::optional<Approach> FindApproach(const MapSegmentRef& segment, OnRouteType type) const;
  RoutePosition PositionOnBestPass(const TouchingInfos& infos, double fraction) const;

  absl::flat_hash_map<EdgeSegmentId, TouchingInfos> touching_infos_;
  std::vector<MatchedSegment> ordered_segments_;
  const Route* route_;
  OnRouteType on_route_type_;
};

/// The normalised position of a vertex.
maps_prw_geometry::RoutePosition PositionOfVertex(maps_prw_geometry::PolylineView polyline, int vertex);
maps_prw_geometry::RoutePosition PositionOfEnd(maps_prw_geometry::PolylineView polyline);
/// The normalised position `distance_wu` further on, or back when negative.
maps_prw_geometry::RoutePosition MovedAlong(maps_prw_geometry::PolylineView polyline,
                                            const maps_prw_geometry::RoutePosition& position, double distance_wu);

}  // namespace maps_prw_snapping
