#include "maps/prw/snapping/routes/edge_segment_route_matchings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "maps/prw/geometry/quadratic_bezier.h"
#include "maps/prw/snapping/routes/route_projection.h"
#include "maps/prw/snapping/tiles/loaded_snaptile_segment.h"
#include "maps/prw/snapping/tiles/patchwork_snaptile_map.h"
#include "maps/prw/snapping/tiles/version_tracker.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
namespace bezier = geo::quadratic_bezier;
using EdgeDetails = EdgeSegments::EdgeDetails;
using EdgeRoute = EdgeSegmentRouteMatchings::EdgeRoute;
using Edge = EdgeSegmentRouteMatchings::EdgeSegmentOnRoute;
using GeometryTable = absl::flat_hash_map<EdgeSegmentId, EdgeDetails>;
using route_projection::Projection;

GeometryTable ReadGeometry(const maps_edge_api::RoadGeometryTable& table) {
  GeometryTable geometry;
  for (const maps_edge_api::Segment& segment : table.segments()) {
    const auto point = [&](int i) {
      return geo::WorldUnitPointFromLatLng(segment.coords_e7(2 * i) / 1e7, segment.coords_e7(2 * i + 1) / 1e7);
    };
    const EdgeSegmentId id = FromSegmentIdentifier(segment.id());
    if (segment.coords_e7_size() == 4) geometry.try_emplace(id, point(0), point(0), point(1));
    if (segment.coords_e7_size() == 6) geometry.try_emplace(id, point(0), point(1), point(2));
  }
  return geometry;
}

/// An edge without length has no fraction, and one that is far outside its edge would swamp the path's distances.
float FractionOf(const maps_edge_api::SegmentPathPosition& position) {
  constexpr float kMostEdgeLengths = 1e6;
  const float fraction = position.position().fraction();
  return std::abs(fraction) <= kMostEdgeLengths ? fraction : 0;
}

std::optional<EdgeRoute> ReadPath(const maps_edge_api::SegmentPath& path, const GeometryTable& geometry) {
  EdgeRoute route;
  route.edges.reserve(path.segments_size());
  double distance = 0;
  for (const maps_edge_api::SegmentIdentifier& identifier : path.segments()) {
    const auto found = geometry.find(FromSegmentIdentifier(identifier));
    if (found == geometry.end()) return std::nullopt;
    const auto& [id, details] = *found;
    if (route.edges.empty()) {
      route.start_offset_meters = FractionOf(path.start()) * details.length_meters;
      distance = -route.start_offset_meters;
    }
    route.edge_index.try_emplace(id, static_cast<int>(route.edges.size()));
    distance += details.length_meters;
    route.edges.push_back({id, details, static_cast<float>(distance)});
  }
  if (route.edges.empty()) return std::nullopt;
  route.end_offset_meters = FractionOf(path.end()) * route.edges.back().details.length_meters;
  return route;
}

MapSegment::Point PointAlong(const EdgeDetails& edge, double length_wu) {
  if (!(length_wu > 0)) return edge.start;
  const double t = bezier::ParametricDistanceFromPathLength(edge.start, edge.control, edge.end, length_wu, 1e-7, 1e-12);
  return geo::RoundToWorldPoint(bezier::PointAtT(edge.start, edge.control, edge.end, t));
}

/// Whether tiles are loaded at both ends of the edge that it did not come from.
bool IsOutdated(const Edge& edge, const PatchworkSnaptileMap& map) {
  const int start_version = map.VersionAtPoint(edge.details.start);
  const int end_version = map.VersionAtPoint(edge.details.end);
  if (start_version == kNoVersion || end_version == kNoVersion) return false;
  if (edge.id.schema() != EdgeIdSchemas::kLoadedSnaptile && edge.id.schema() != EdgeIdSchemas::kFlowLine) return true;
  // Both kinds of tile keep the version in the same bits.
  const int version = LoadedSnaptileSegment::MapVersionOfEdgeId(edge.id);
  return version != start_version || version != end_version;
}

std::optional<Projection> ProjectOntoEdges(const route_projection::Fix& fix, RouteId id, const EdgeRoute& route) {
  std::optional<Projection> best;
  for (int i = 0; i < std::ssize(route.edges); ++i) {
    const EdgeDetails& edge = route.edges[i].details;
    const std::optional<Projection> projection =
        route_projection::Project(fix, id, i, edge.start, edge.control, edge.end);
    if (projection && (!best || projection->score > best->score)) best = projection;
  }
  return best;
}

void SetPosition(RouteId route, const EdgeSegmentId& edge, double fraction, PositionOnRoute& out) {
  out.set_route_id(ToInt64(route));
  *out.mutable_segment_identifier() = ToSegmentIdentifier(edge);
  out.set_edge_segment_fraction(static_cast<float>(fraction));
}

}  // namespace

std::optional<int> EdgeRoute::IndexOf(const EdgeSegmentId& id) const {
  const auto found = edge_index.find(id);
  return found == edge_index.end() ? std::nullopt : std::optional(found->second);
}

std::optional<int> EdgeRoute::IndexOfRoad(const MapSegmentRef& segment) const {
  return segment.IsNull() ? std::nullopt : IndexOf(segment.GetRoadSegment().GetEdgeSegmentId());
}

std::optional<int> EdgeRoute::FurthestIndexIn(const LocationProbabilityBall& ball) const {
  std::optional<int> furthest;
  for (const auto& [hypothesis, segment] : ball.hypotheses_and_segments)
    furthest = std::max(furthest, IndexOfRoad(segment));
  return furthest;
}

EdgeSegmentRouteMatchings::EdgeSegmentRouteMatchings(const EdgeSegmentPathsUpdate& update)
    : map_generation_(update.map_generation()) {
  const GeometryTable geometry = ReadGeometry(update.geometry_table());
  for (const SegmentPathAndPolylinePositions& entry : update.paths()) {
    const RouteId id{entry.segment_path().id().id()};
    if (std::optional<EdgeRoute> route = ReadPath(entry.segment_path(), geometry)) {
      routes_.insert_or_assign(id, *std::move(route));
    } else {
      routes_.erase(id);
    }
  }
  const RouteId selected{update.selected_path_id().id()};
  if (update.has_selected_path_id() && routes_.contains(selected)) selected_route_id_ = selected;
}

RouteMatchings::RouteIds EdgeSegmentRouteMatchings::MatchedRoutes() const {
  return IdsWithSelectedFirst<RouteIds>(routes_, selected_route_id_);
}

int16_t EdgeSegmentRouteMatchings::SegmentOnRouteness(RouteIdPattern pattern, const MapSegmentRef& segment,
                                                      OnRouteType) const {
  for (const auto& [id, route] : routes_) {
    if (PatternSelects(pattern, id, selected_route_id_) && route.IndexOfRoad(segment)) return kOnRoute;
  }
  return kNotOnRoute;
}

std::optional<RouteMatchings::Point> EdgeSegmentRouteMatchings::GetDestinationOnSegment(
    RouteIdPattern pattern, const MapSegmentRef& segment) const {
  if (segment.IsNull()) return std::nullopt;
  const EdgeSegmentId road = segment.GetRoadSegment().GetEdgeSegmentId();
  for (const auto& [id, route] : routes_) {
    if (PatternSelects(pattern, id, selected_route_id_) && route.edges.back().id == road) {
      return segment->GetPointAtDistance(route.end_offset_meters);
    }
  }
  return std::nullopt;
}

std::vector<RouteMatchings::Point> EdgeSegmentRouteMatchings::GetPointsDownRoute(const LocationProbabilityBall& ball,
                                                                                 double max_distance_meters,
                                                                                 double step_meters) const {
  if (!selected_route_id_ || !(step_meters > 0)) return {};
  const EdgeRoute& route = routes_.at(*selected_route_id_);
  const std::optional<int> furthest = route.FurthestIndexIn(ball);
  if (!furthest) return {};

  auto edge = route.edges.begin() + *furthest;
  const double wupm = geo::WorldUnitsPerMeterAtY(edge->details.end.y);
  const double target = edge->end_distance_meters + max_distance_meters;
  std::vector<Point> points;
  for (double distance = edge->end_distance_meters + step_meters; distance < target && edge != route.edges.end();) {
    if (distance > edge->end_distance_meters) {
      ++edge;
    } else {
      points.push_back(PointAlong(edge->details, (distance - edge->start_distance_meters()) * wupm));
      distance += step_meters;
    }
  }
  const Edge& last = route.edges.back();
  if (target > last.start_distance_meters() + route.end_offset_meters) {
    points.push_back(PointAlong(last.details, route.end_offset_meters * wupm));
  }
  return points;
}

std::optional<geo::RoutePosition> EdgeSegmentRouteMatchings::GetPositionOnRoute(const MapSegmentRef& segment,
                                                                                double distance_meters,
                                                                                RouteId route) const {
  const auto found = routes_.find(route);
  const std::optional<int> index = found == routes_.end() ? std::nullopt : found->second.IndexOfRoad(segment);
  if (!index) return std::nullopt;
  return RoutePosition(*index, distance_meters);
}

bool EdgeSegmentRouteMatchings::WillRematchingImproveRouteMatching(const PatchworkSnaptileMap& map,
                                                                   const LocationProbabilityBall& ball,
                                                                   double lookahead_meters) const {
  if (map.tile_set_stamp() == map_generation_ || !selected_route_id_) return false;
  const EdgeRoute& route = routes_.at(*selected_route_id_);
  const std::optional<int> furthest = route.FurthestIndexIn(ball);
  auto edge = route.edges.begin() + furthest.value_or(0);
  const double limit =
      furthest ? edge->end_distance_meters + lookahead_meters : std::numeric_limits<double>::infinity();
  for (; edge != route.edges.end() && edge->start_distance_meters() <= limit; ++edge) {
    if (IsOutdated(*edge, map)) return true;
  }
  return false;
}

void EdgeSegmentRouteMatchings::ProjectOntoRoutes(int64_t time_ms, MapTrackingResult& result,
                                                  RoutePositionMap& route_positions,
                                                  PositionOnRouteMap& positions_on_route, bool rebuild_result) const {
  if (rebuild_result) {
    route_positions.clear();
    positions_on_route.clear();
  }
  const std::optional<route_projection::Fix> fix = route_projection::Fix::Choose(time_ms, result);
  if (!fix) return;

  std::vector<Projection> projections;
  for (const auto& [id, route] : routes_) {
    if (positions_on_route.contains(id)) continue;
    const std::optional<Projection> projection = ProjectOntoEdges(*fix, id, route);
    if (!projection) continue;
    projections.push_back(*projection);
    const Edge& edge = route.edges[projection->index];
    SetPosition(id, edge.id, projection->along_wu / fix->wupm / edge.details.length_meters, positions_on_route[id]);
  }
  if (!rebuild_result) return;

  const auto count = [&](RouteId id) { return static_cast<int>(routes_.at(id).edges.size()); };
  const auto make = [&](RouteId id, int index) {
    const Edge& edge = routes_.at(id).edges[index];
    const auto& [start, control, end, length] = edge.details;
    return route_projection::Piece{route_projection::MakeEdgeMapSegment(start, control, end, edge.id), length,
                                   edge.start_distance_meters(), std::nullopt};
  };
  route_projection::RebuildResult(*fix, projections, selected_route_id_, {count, make}, result);
}

void EdgeSegmentRouteMatchings::SetRoutePositions(MapTrackingResult& result, RoutePositionMap&,
                                                  PositionOnRouteMap& positions_on_route) const {
  if (result.segment.IsNull()) return;
  const EdgeSegmentId edge = result.segment.GetEdgeSegmentId();
  const double fraction = result.distance_along_segment / result.segment->GetLengthMeters();
  for (const auto& [id, route] : routes_) {
    if (route.IndexOf(edge)) SetPosition(id, edge, fraction, positions_on_route[id]);
  }
}

}  // namespace maps_prw_snapping
