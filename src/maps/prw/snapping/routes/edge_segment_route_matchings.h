#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "maps/prw/snapping/routes/edge_segments.h"
#include "maps/prw/snapping/routes/route_matcher.h"

namespace maps_prw_snapping {

/// The matchings of routes that are given as paths of edges: a segment is on a route when its road is one of them.
class EdgeSegmentRouteMatchings final : public RouteMatchings {
 public:
  struct EdgeSegmentOnRoute {
    double start_distance_meters() const { return end_distance_meters - details.length_meters; }

    EdgeSegmentId id;
    EdgeSegments::EdgeDetails details;
    float end_distance_meters;  ///< From where the path starts.
  };

  struct EdgeRoute {
    /// The first pass over that edge.
    std::optional<int> IndexOf(const EdgeSegmentId& id) const;
    std::optional<int> IndexOfRoad(const MapSegmentRef& segment) const;
    std::optional<int> FurthestIndexIn(const LocationProbabilityBall& ball) const;

    std::vector<EdgeSegmentOnRoute> edges;  ///< Never empty.
    absl::flat_hash_map<EdgeSegmentId, int> edge_index;
    float start_offset_meters = 0;  ///< Along the first edge.
    float end_offset_meters = 0;    ///< Along the last edge.
  };

  /// Leaves out the paths that are empty or name an edge without geometry.
  explicit EdgeSegmentRouteMatchings(const EdgeSegmentPathsUpdate& update);

  int GetRouteCount() const override { return static_cast<int>(routes_.size()); }
  std::optional<RouteId> SelectedRouteId() const override { return selected_route_id_; }
  RouteIds MatchedRoutes() const override;
  int16_t SegmentOnRouteness(RouteIdPattern pattern, const MapSegmentRef& segment, OnRouteType type) const override;
  std::optional<Point> GetDestinationOnSegment(RouteIdPattern pattern, const MapSegmentRef& segment) const override;
  std::vector<Point> GetPointsDownRoute(const LocationProbabilityBall& ball, double max_distance_meters,
                                        double step_meters) const override;
  /// The index of the answer counts edges.
  std::optional<RoutePosition> GetPositionOnRoute(const MapSegmentRef& segment, double distance_meters,
                                                  RouteId route) const override;
  bool WillRematchingImproveRouteMatching(const PatchworkSnaptileMap& map, const LocationProbabilityBall& ball,
                                          double lookahead_meters) const override;
  /// There being no polylines, neither of these adds to `route_positions`.
  void ProjectOntoRoutes(int64_t time_ms, MapTrackingResult& result, RoutePositionMap& route_positions,
                         PositionOnRouteMap& positions_on_route, bool rebuild_result) const override;
  void SetRoutePositions(MapTrackingResult& result, RoutePositionMap& route_positions,
                         PositionOnRouteMap& positions_on_route) const override;

 private:
  std::optional<RouteId> selected_route_id_;  // Always one of `routes_`.
  std::map<RouteId, EdgeRoute> routes_;
  uint64_t map_generation_;
};

/// Holds routes that came already matched.
class EdgeSegmentRouteMatcher final : public FixedRouteMatcher {
 public:
  explicit EdgeSegmentRouteMatcher(std::shared_ptr<const EdgeSegmentRouteMatchings> matchings)
      : FixedRouteMatcher(std::move(matchings)) {}
};

}  // namespace maps_prw_snapping
