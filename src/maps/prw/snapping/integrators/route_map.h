#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "maps/prw/geometry/m2_cell_union.h"
#include "maps/prw/snapping/routes/route_list_matching.h"
#include "maps/prw/snapping/segments/segment_bases.h"

namespace maps_prw_snapping {

class MapSegmentCurver;
class RouteMap;

/// The line between two consecutive points of a route, as a road that leads only to the route's next.
class RouteSegment final : public StraightMapSegment<RouteMap> {
 public:
  /// From point `index` of `route`.
  RouteSegment(RouteId route_id, const Route& route, int index);

  RouteId route_id() const { return route_id_; }
  int index() const { return index_; }
  /// In whole world units.
  std::optional<maps_prw_geometry::RoutePosition> LocationAlongRoute(maps_prw_geometry::PolylineView route_points,
                                                                     double distance_meters) const;

  int ConnectionCount(const OwnerPtr& owner) const override;
  MapSegmentRef Connection(const OwnerPtr& owner, int index) const override;
  double RoadWidth(const OwnerPtr& owner) const override;
  int RoadId(const OwnerPtr&) const override { return static_cast<int>(ToInt64(route_id_)); }
  EdgeSegmentId GetEdgeSegmentId(const OwnerPtr& owner) const override;
  double GetPositionStandardDeviation(const OwnerPtr& owner) const override;
  maps_prw_geometry::IndoorLevelReference GetLevel() const override { return level_; }

 private:
  RouteId route_id_;
  int index_;
  maps_prw_geometry::IndoorLevelReference level_;
};

/// A map whose only roads are the routes of a list. Immutable; must be held by a shared pointer.
class RouteMap final : public MapSegmentOwner {
 public:
  static constexpr float kDefaultPositionStandardDeviation = 5;

  RouteMap() : RouteMap(std::make_shared<RouteList>(), false, kDefaultPositionStandardDeviation) {}
  RouteMap(std::shared_ptr<const RouteList> routes, bool selected_route_only, float route_position_standard_deviation);

  const std::shared_ptr<const RouteList>& routes() const { return routes_; }
  /// In metres.
  float route_position_standard_deviation() const { return route_position_standard_deviation_; }

  /// With a curver, which may be null, both give the curved versions.
  std::vector<MapSegmentRef> GetAllSegments(MapSegmentCurver* curver) const;
  std::vector<MapSegmentRef> GetSegmentsTouchingBounds(MapSegmentCurver* curver,
                                                       const maps_prw_geometry::M2CellUnion& cells) const;
  /// Null after a route's last segment.
  MapSegmentRef ConnectionOf(const RouteSegment& segment) const;

  /// Each route matched to its own segments.
  std::shared_ptr<const RouteListMatching> MakeRouteListMatching() const;

 private:
  std::vector<MapSegmentRef> GetSegments(MapSegmentCurver* curver,
                                         absl::FunctionRef<bool(const RouteSegment&)> is_wanted) const;
  MapSegmentRef MakeRef(const RouteSegment& segment) const { return {SharedFromThis(this), &segment}; }

  std::shared_ptr<const RouteList> routes_;
  std::map<RouteId, std::vector<RouteSegment>> segments_by_route_;
  float route_position_standard_deviation_;
};

}  // namespace maps_prw_snapping
