#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "maps/prw/snapping/routes/route_matching.h"
#include "maps/prw/snapping/routes/route_matchings.h"

namespace maps_prw_nav::lane_scoring {
class TripWithSegmentsListProto;
}

namespace maps_prw_snapping {

class EdgeSegmentPathsUpdate;

/// The matchings of routes that are given as polylines.
class RouteListMatching final : public RouteMatchings {
 public:
  /// The matchings must refer to the routes of `route_list`.
  RouteListMatching(std::shared_ptr<const RouteList> route_list, std::map<RouteId, RouteMatching> matchings);

  static const RouteMatching& EmptyMatching();

  const std::shared_ptr<const RouteList>& route_list() const { return route_list_; }
  /// The empty matching for a route that has none.
  const RouteMatching& get(RouteId id) const;

  /// The place on the map of the selected route's point nearest to `point`.
  SegmentPosition GetProjectionOnSelectedRoute(Point point) const;
  std::map<RouteId, std::pair<int64_t, RoutePosition>> GetFurthestMatchings() const;

  /// Carries a position over from `other`, an earlier matching of the same route list. Empty if it has no counterpart.
  SegmentPosition GetCorrespondingSegmentPosition(const RouteListMatching& other,
                                                  const SegmentPosition& position) const;
  /// Both matchings must outlive the function.
  auto CorrespondingSegmentPositionFunctor(const RouteListMatching& other) const {
    return [this, &other](const SegmentPosition& position) { return GetCorrespondingSegmentPosition(other, position); };
  }

  EdgeSegmentPathsUpdate ComputeEdgeSegmentPathsUpdate(uint64_t map_generation) const;
  /// Of the selected route.
  NamedBranchFromRouteList GetNamedBranchFromRouteList() const;
  maps_prw_nav::lane_scoring::TripWithSegmentsListProto ComputeTripWithSegmentsList() const;

  int GetRouteCount() const override { return static_cast<int>(matchings_.size()); }
  std::optional<RouteId> SelectedRouteId() const override { return route_list_->selected_route_id(); }
  RouteIds MatchedRoutes() const override;
  int16_t SegmentOnRouteness(RouteIdPattern pattern, const MapSegmentRef& segment, OnRouteType type) const override;
  std::optional<Point> GetDestinationOnSegment(RouteIdPattern pattern, const MapSegmentRef& segment) const override;
  std::vector<Point> GetPointsDownRoute(const LocationProbabilityBall& ball, double max_distance_meters,
                                        double step_meters) const override;
  std::optional<RoutePosition> GetPositionOnRoute(const MapSegmentRef& segment, double distance_meters,
                                                  RouteId route) const override;
  void ProjectOntoRoutes(int64_t time_ms, MapTrackingResult& result, RoutePositionMap& route_positions,
                         PositionOnRouteMap& positions_on_route, bool rebuild_result) const override;
  void SetRoutePositions(MapTrackingResult& result, RoutePositionMap& route_positions,
                         PositionOnRouteMap& positions_on_route) const override;
  const RouteListMatching* DowncastToRouteListMatching() const override { return this; }

 private:
  /// The empty matching when no route is selected.
  const RouteMatching& selected() const;

  std::shared_ptr<const RouteList> route_list_;
  std::map<RouteId, RouteMatching> matchings_;
};

}  // namespace maps_prw_snapping
