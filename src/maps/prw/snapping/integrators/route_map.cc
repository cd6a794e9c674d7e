#include "maps/prw/snapping/integrators/route_map.h"

#include <cmath>
#include <utility>

#include "maps/prw/snapping/segments/map_segment_curver.h"

namespace maps_prw_snapping {
namespace {

constexpr double kRouteWidthMeters = 5;

}  // namespace

RouteSegment::RouteSegment(RouteId route_id, const Route& route, int index)
    : StraightMapSegment(route.geometry.polyline()[index], route.geometry.polyline()[index + 1]),
      route_id_(route_id),
      index_(index) {
  if (index < std::ssize(route.indoor_level_references)) level_ = route.indoor_level_references[index];
}

std::optional<maps_prw_geometry::RoutePosition> RouteSegment::LocationAlongRoute(
    maps_prw_geometry::PolylineView route_points, double distance_meters) const {
  maps_prw_geometry::RoutePosition position(index_, std::trunc(GetWupm() * distance_meters));
  if (!position.Normalize(route_points)) return std::nullopt;
  return position;
}

int RouteSegment::ConnectionCount(const OwnerPtr& owner) const { return Connection(owner, 0).IsNull() ? 0 : 1; }

MapSegmentRef RouteSegment::Connection(const OwnerPtr& owner, int) const { return OwnerOf(owner).ConnectionOf(*this); }

double RouteSegment::RoadWidth(const OwnerPtr&) const { return kRouteWidthMeters; }

EdgeSegmentId RouteSegment::GetEdgeSegmentId(const OwnerPtr&) const {
  return {.low = static_cast<uint64_t>(EdgeIdSchemas::kRoute),
          .high = static_cast<uint64_t>(route_id_) << 32 | static_cast<uint32_t>(index_)};
}

double RouteSegment::GetPositionStandardDeviation(const OwnerPtr& owner) const {
  return OwnerOf(owner).route_position_standard_deviation();
}

RouteMap::RouteMap(std::shared_ptr<const RouteList> routes, bool selected_route_only,
                   float route_position_standard_deviation)
    : routes_(selected_route_only ? routes->CopyWithSelectedOnly() : std::move(routes)),
      route_position_standard_deviation_(route_position_standard_deviation) {
  for (const auto& [id, route] : routes_->routes()) {
    std::vector<RouteSegment>& segments = segments_by_route_[id];
    for (int i = 0; i + 1 < std::ssize(route.geometry.polyline()); ++i) segments.emplace_back(id, route, i);
  }
}

std::vector<MapSegmentRef> RouteMap::GetAllSegments(MapSegmentCurver* curver) const {
  return GetSegments(curver, [](const RouteSegment&) { return true; });
}

std::vector<MapSegmentRef> RouteMap::GetSegmentsTouchingBounds(MapSegmentCurver* curver,
                                                               const maps_prw_geometry::M2CellUnion& cells) const {
  return GetSegments(curver, [&](const RouteSegment& segment) {
    return cells.MayIntersectLine(segment.GetStart(), segment.GetEnd());
  });
}

std::vector<MapSegmentRef> RouteMap::GetSegments(MapSegmentCurver* curver,
                                                 absl::FunctionRef<bool(const RouteSegment&)> is_wanted) const {
  std::vector<MapSegmentRef> wanted;
  for (const auto& [id, segments] : segments_by_route_) {
    for (const RouteSegment& segment : segments) {
      if (is_wanted(segment)) wanted.push_back(MakeRef(segment));
    }
  }
  if (curver) return curver->GetCurvedVersions(wanted);
  return wanted;
}

MapSegmentRef RouteMap::ConnectionOf(const RouteSegment& segment) const {
  const std::vector<RouteSegment>& segments = segments_by_route_.at(segment.route_id());
  const int next = segment.index() + 1;
  return next < std::ssize(segments) ? MakeRef(segments[next]) : MapSegmentRef();
}

std::shared_ptr<const RouteListMatching> RouteMap::MakeRouteListMatching() const {
  std::map<RouteId, RouteMatching> matchings;
  for (const auto& [id, route] : routes_->routes()) {
    const maps_prw_geometry::PolylineView points = route.geometry.polyline();
    std::vector<MatchedSegment> matched;
    for (const RouteSegment& segment : segments_by_route_.at(id)) {
      matched.push_back({MakeRef(segment),
                         {PositionOfVertex(points, segment.index()), PositionOfVertex(points, segment.index() + 1)}});
    }
    matchings.try_emplace(id, route, std::move(matched), OnRouteType::kStrict);
  }
  return std::make_shared<RouteListMatching>(routes_, std::move(matchings));
}

}  // namespace maps_prw_snapping
