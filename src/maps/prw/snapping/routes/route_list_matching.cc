#include "maps/prw/snapping/routes/route_list_matching.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "maps/prw/snapping/routes/route_projection.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
using geo::RoutePosition;
using route_projection::Fix;
using route_projection::Projection;

/// A quick lower bound on the distance from `point` to the line from `a` to `b`: how far it is outside their box.
int DistanceOutsideBox(MapSegment::Point point, MapSegment::Point a, MapSegment::Point b) {
  const geo::Vector2<int> from = geo::WrappedDelta(a, point);
  const geo::Vector2<int> size = geo::WrappedDelta(a, b);
  const auto outside = [](int at, int extent) {
    return std::abs(at - std::clamp(at, std::min(extent, 0), std::max(extent, 0)));
  };
  return std::max(outside(from.x, size.x), outside(from.y, size.y));
}

/// The first of the segments that score highest. A route has thousands, so the score of a near one is used to rule out
/// the far ones unmeasured.
std::optional<Projection> ProjectOntoPolyline(const Fix& fix, RouteId route, geo::PolylineView polyline) {
  const int count = static_cast<int>(polyline.size()) - 1;
  const auto box_distance = [&](int i) { return DistanceOutsideBox(fix.point, polyline[i], polyline[i + 1]); };
  const auto project = [&](int i) {
    return route_projection::Project(fix, route, i, polyline[i], polyline[i], polyline[i + 1]);
  };

  std::optional<int> nearest;
  for (int i = 0, least = std::numeric_limits<int>::max(); i < count; ++i) {
    const int distance = box_distance(i);
    if (distance >= least || polyline[i] == polyline[i + 1]) continue;
    least = distance;
    nearest = i;
  }
  const std::optional<Projection> seed = nearest ? project(*nearest) : std::nullopt;
  const double reach = seed ? fix.ReachOf(seed->score) : std::numeric_limits<double>::infinity();

  std::optional<Projection> best;
  for (int i = 0; i < count; ++i) {
    if (box_distance(i) > reach) continue;
    const std::optional<Projection> projection = project(i);
    if (projection && (!best || projection->score > best->score)) best = projection;
  }
  return best;
}

route_projection::Piece PolylinePiece(RouteId id, const geo::Route& route, int index) {
  const MapSegment::Point start = route.polyline()[index];
  const MapSegment::Point end = route.polyline()[index + 1];
  const EdgeSegmentId edge = {static_cast<uint64_t>(EdgeIdSchemas::kRoute),
                              static_cast<uint64_t>(id) << 32 | static_cast<uint32_t>(index)};
  return {route_projection::MakeRoutePolylineMapSegment(start, end, edge),
          geo::DistanceBetweenInMercatorMeters(start, end), route.distances_to_vertices_meters()[index],
          PositionOfVertex(route.polyline(), index)};
}

void SetPosition(RouteId id, const RoutePosition& position, PositionOnRoute& out) {
  out.set_route_id(ToInt64(id));
  *out.mutable_route_position() = position.ToProto();
}

/// Of equally dense modes, the earliest on the route.
std::optional<RoutePosition> DensestModeOnRoute(const RouteMatching& matching, const MapTrackingResult& result) {
  std::optional<RoutePosition> best;
  double best_density = 0;
  for (const auto& [segment, mode] : result.segment_modes) {
    if (!(mode.density > 0 && mode.density >= best_density)) continue;
    const std::optional<RoutePosition> position =
        matching.GetPointOnRoute(segment, mode.distance_along, OnRouteType::kOneHop);
    if (!position || (mode.density == best_density && position >= best)) continue;
    best = position;
    best_density = mode.density;
  }
  return best;
}

}  // namespace

RouteListMatching::RouteListMatching(std::shared_ptr<const RouteList> route_list,
                                     std::map<RouteId, RouteMatching> matchings)
    : route_list_(std::move(route_list)), matchings_(std::move(matchings)) {
  VORBEL_CHECK(route_list_ != nullptr);
}

const RouteMatching& RouteListMatching::EmptyMatching() {
  struct Empty {
    Route route;
    RouteMatching matching{route, {}, OnRouteType::kStrict};
  };
  static const Empty* const empty = new Empty;
  return empty->matching;
}

const RouteMatching& RouteListMatching::get(RouteId id) const {
  const auto found = matchings_.find(id);
  return found == matchings_.end() ? EmptyMatching() : found->second;
}

const RouteMatching& RouteListMatching::selected() const {
  return SelectedRouteId() ? get(*SelectedRouteId()) : EmptyMatching();
}

RouteMatchings::RouteIds RouteListMatching::MatchedRoutes() const {
  return IdsWithSelectedFirst<RouteIds>(matchings_, SelectedRouteId());
}

int16_t RouteListMatching::SegmentOnRouteness(RouteIdPattern pattern, const MapSegmentRef& segment,
                                              OnRouteType type) const {
  int16_t least = kNotOnRoute;
  for (const auto& [id, matching] : matchings_) {
    if (!PatternSelects(pattern, id, SelectedRouteId())) continue;
    least = std::min(least, matching.SegmentOnRouteness(segment, std::min(OnRouteType{least}, type)));
    if (least == kOnRoute) break;
  }
  return least;
}

std::optional<RouteMatchings::Point> RouteListMatching::GetDestinationOnSegment(RouteIdPattern pattern,
                                                                                const MapSegmentRef& segment) const {
  for (const auto& [id, matching] : matchings_) {
    if (!PatternSelects(pattern, id, SelectedRouteId())) continue;
    if (const std::optional<Point> destination = matching.GetDestinationOnSegment(segment)) return destination;
  }
  return std::nullopt;
}

std::vector<RouteMatchings::Point> RouteListMatching::GetPointsDownRoute(const LocationProbabilityBall& ball,
                                                                         double max_distance_meters,
                                                                         double step_meters) const {
  const RouteMatching& matching = selected();
  std::optional<RoutePosition> position;
  for (const auto& [hypothesis, segment] : ball.hypotheses_and_segments) {
    position = std::max(position, matching.GetPointOnRoute(segment, segment->GetLengthMeters(), OnRouteType::kOneHop));
  }
  if (!position || !(step_meters > 0)) return {};

  const geo::PolylineView polyline = matching.route().geometry.polyline();
  const RoutePosition end = PositionOfEnd(polyline);
  std::vector<Point> points;
  double travelled = 0;
  do {
    position = position->AdvanceAlongRouteMeters(polyline, step_meters, /*clamp_to_end=*/true);
    points.push_back(position->ToPoint(polyline));
    travelled += step_meters;
  } while (travelled < max_distance_meters && *position < end);
  return points;
}

std::optional<RoutePosition> RouteListMatching::GetPositionOnRoute(const MapSegmentRef& segment, double distance_meters,
                                                                   RouteId route) const {
  const std::optional<RoutePosition> position =
      get(route).GetPointOnRoute(segment, distance_meters, OnRouteType::kOneHop);
  if (!position) return std::nullopt;
  return RoutePosition(position->polyline_segment_index(),
                       position->polyline_segment_distance_wu() / segment->GetWupm());
}

SegmentPosition RouteListMatching::GetProjectionOnSelectedRoute(Point point) const {
  const RouteMatching& matching = selected();
  const std::optional<RoutePosition> position = matching.route().geometry.GetClosestProjectionAsRoutePosition(point);
  return position ? matching.GetCorrespondingSegmentPosition(*position, /*prefer_next=*/true) : SegmentPosition();
}

std::map<RouteId, std::pair<int64_t, RoutePosition>> RouteListMatching::GetFurthestMatchings() const {
  std::map<RouteId, std::pair<int64_t, RoutePosition>> furthest;
  for (const auto& [id, matching] : matchings_) {
    if (!matching.ordered_segments().empty()) furthest.emplace(id, matching.GetFurthestMatching());
  }
  return furthest;
}

SegmentPosition RouteListMatching::GetCorrespondingSegmentPosition(const RouteListMatching& other,
                                                                   const SegmentPosition& position) const {
  const MapSegmentRef& segment = position.segment;
  if (segment.IsNull() || other.route_list_ != route_list_) return {};

  std::optional<RoutePosition> on_route;
  RouteId route = RouteId::kNoRoute;
  for (const RouteId id : route_list_->route_ids()) {
    if (get(id).SegmentOnRouteness(segment, OnRouteType::kLeadsToStart) != kNotOnRoute) return position;
    if (on_route) continue;
    on_route = other.get(id).GetPointOnRoute(segment, position.distance, OnRouteType::kStrict);
    route = id;
  }
  if (!on_route) return {};

  const bool in_first_half = position.distance < segment->GetLengthMeters() / 2;
  SegmentPosition moved = get(route).GetCorrespondingSegmentPosition(*on_route, /*prefer_next=*/in_first_half);
  if (!moved.segment.IsNull() && moved.segment->SameGeometryAs(*segment)) moved.distance = position.distance;
  return moved;
}

void RouteListMatching::SetRoutePositions(MapTrackingResult& result, RoutePositionMap& route_positions,
                                          PositionOnRouteMap& positions_on_route) const {
  for (const auto& [id, matching] : matchings_) {
    if (const auto modal =
            matching.GetPointOnRoute(result.segment, result.distance_along_segment, OnRouteType::kOneHop)) {
      route_positions.emplace(id, *modal);
      SetPosition(id, *modal, positions_on_route[id]);
    } else if (const auto densest = DensestModeOnRoute(matching, result)) {
      route_positions.emplace(id, *densest);
    }

    for (auto& [hypothesis, segment] : result.probability_ball.hypotheses_and_segments) {
      const std::optional<RoutePosition> start = matching.GetPointOnRoute(segment, 0, OnRouteType::kOneHop);
      if (start) hypothesis.mutable_segment_start()->insert({ToInt64(id), start->ToProto()});
    }
  }
}

void RouteListMatching::ProjectOntoRoutes(int64_t time_ms, MapTrackingResult& result, RoutePositionMap& route_positions,
                                          PositionOnRouteMap& positions_on_route, bool rebuild_result) const {
  if (rebuild_result) {
    route_positions.clear();
    positions_on_route.clear();
  }
  const std::optional<Fix> fix = Fix::Choose(time_ms, result);
  if (!fix) return;

  const std::map<RouteId, Route>& routes = route_list_->routes();
  std::vector<Projection> projections;
  for (const auto& [id, route] : routes) {
    if (route_positions.contains(id) && positions_on_route.contains(id)) continue;
    const std::optional<Projection> projection = ProjectOntoPolyline(*fix, id, route.geometry.polyline());
    if (!projection) continue;
    projections.push_back(*projection);
    const RoutePosition position = MovedAlong(route.geometry.polyline(), {projection->index, 0}, projection->along_wu);
    route_positions.emplace(id, position);
    if (!positions_on_route.contains(id)) SetPosition(id, position, positions_on_route[id]);
  }
  if (!rebuild_result) return;

  const auto count = [&](RouteId id) { return static_cast<int>(routes.at(id).geometry.polyline().size()) - 1; };
  const auto make = [&](RouteId id, int index) { return PolylinePiece(id, routes.at(id).geometry, index); };
  route_projection::RebuildResult(*fix, projections, SelectedRouteId(), {count, make}, result);
}

}  // namespace maps_prw_snapping
