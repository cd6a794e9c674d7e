#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <absl/functional/function_ref.h>

#include "maps/prw/geometry/route_position.h"
#include "maps/prw/snapping/records/tracking_result.h"
#include "maps/prw/snapping/routes/route_id.h"

/// What projecting the vehicle straight onto routes has in common for polylines and for paths of edges.
namespace maps_prw_snapping::route_projection {

/// The position to project. Metres, m/s and degrees.
struct Fix {
  /// The off-road answer while it is fresh, else the result's own; none if neither is valid.
  static std::optional<Fix> Choose(int64_t time_ms, const MapTrackingResult& result);

  bool has_bearing() const;
  /// The log likelihood of being on a piece of route that far away with that bearing.
  double Score(double distance_wu, double route_bearing) const;
  /// No piece of route further away than this many world units reaches `score`.
  double ReachOf(double score) const;

  MapSegment::Point point;
  double wupm = 0;
  double accuracy = 0;
  double bearing = 0;
  double bearing_standard_deviation = 0;
  double speed = 0;
  double speed_standard_deviation = 0;
};

/// The point nearest to a fix on one piece (a polyline segment or an edge) of a route.
struct Projection {
  RouteId route = RouteId::kNoRoute;
  int index = 0;
  double score = 0;
  double along_wu = 0;
  MapSegment::Point point;
  double bearing = MapTrackingResult::kNoBearing;  ///< Of the piece; known only if the fix has one.
};

/// None for a piece that ends where it starts, or that the fix rules out.
std::optional<Projection> Project(const Fix& fix, RouteId route, int index, MapSegment::Point start,
                                  MapSegment::Point control, MapSegment::Point end);

/// A piece of a route as a stand-in for a road.
struct Piece {
  MapSegmentRef segment;
  double length_meters = 0;
  double start_meters = 0;  ///< From the route's start.
  std::optional<maps_prw_geometry::RoutePosition> start_position;
};

/// The routes as `RebuildResult` reads them.
struct Pieces {
  absl::FunctionRef<int(RouteId)> count;
  absl::FunctionRef<Piece(RouteId, int index)> make;
};

/// Puts `result` on the likeliest of `projections`, one for each route, with hypotheses on the pieces around each.
/// The selected route is ten times likelier than the others.
void RebuildResult(const Fix& fix, const std::vector<Projection>& projections, std::optional<RouteId> selected,
                   const Pieces& pieces, MapTrackingResult& result);

/// A stand-alone segment along a route's polyline.
MapSegmentRef MakeRoutePolylineMapSegment(MapSegment::Point start, MapSegment::Point end, EdgeSegmentId id);
/// A stand-alone segment along an edge.
MapSegmentRef MakeEdgeMapSegment(MapSegment::Point start, MapSegment::Point control, MapSegment::Point end,
                                 EdgeSegmentId id);

}  // namespace maps_prw_snapping::route_projection
