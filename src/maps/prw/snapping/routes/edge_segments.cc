#include "maps/prw/snapping/routes/edge_segments.h"

#include <algorithm>
#include <cmath>

#include "maps/prw/geometry/quadratic_bezier.h"
#include "maps/prw/snapping/routes/centerline.h"
#include "maps/prw/snapping/routes/route_list_matching.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
namespace bezier = geo::quadratic_bezier;
using geo::RoutePosition;

constexpr double kMaxControlMissMeters = 1;

/// The segment index, with the fraction of the segment in the upper 16 of 32 bits.
uint64_t PackPosition(geo::PolylineView polyline, const RoutePosition& position) {
  constexpr int kWhole = 0xFFFF;
  const int index = position.polyline_segment_index();
  const double fraction = position.polyline_segment_distance_wu() / geo::GetPolylineSegmentLength(polyline, index);
  const uint64_t steps = std::clamp(util::SaturatingCast<int>(std::round(fraction * kWhole)), 0, kWhole);
  return steps << 16 | static_cast<uint32_t>(index);
}

void AddCoordinates(MapSegment::Point point, maps_edge_api::Segment& segment) {
  const geo::LatLngDegrees place = geo::LatLngFromWorldUnits(point);
  segment.add_coords_e7(util::SaturatingCast<int32_t>(std::round(place.lat * 1e7)));
  segment.add_coords_e7(util::SaturatingCast<int32_t>(std::round(place.lng * 1e7)));
}

}  // namespace

maps_edge_api::SegmentIdentifier ToSegmentIdentifier(const EdgeSegmentId& id) {
  maps_edge_api::SegmentIdentifier identifier;
  identifier.set_id_low(id.low);
  identifier.set_id_high(id.high);
  return identifier;
}

EdgeSegmentId FromSegmentIdentifier(const maps_edge_api::SegmentIdentifier& identifier) {
  return {identifier.id_low(), identifier.id_high()};
}

EdgeSegments::EdgeDetails::EdgeDetails(Point start, Point control, Point end)
    : start(start),
      control(control),
      end(end),
      length_meters(static_cast<float>(control == start ? geo::DistanceBetweenInMercatorMeters(start, end)
                                                        : bezier::PathLength(start, control, end, 1) /
                                                              geo::WorldUnitsPerMeterAtYs(start.y, end.y))) {}

EdgeSegmentId EdgeSegments::GenerateEdgeSegmentForRouteSpan(RouteId route, geo::PolylineView polyline,
                                                            const RoutePosition& from, const RoutePosition& to) {
  const auto route_bits = static_cast<uint64_t>(route);
  const EdgeSegmentId id = {route_bits << 16 | static_cast<uint64_t>(EdgeIdSchemas::kRouteSpan),
                            route_bits >> 48 | PackPosition(polyline, from) | PackPosition(polyline, to) << 32};
  const Point start = from.ToPoint(polyline);
  edge_details_.try_emplace(id, start, start, to.ToPoint(polyline));
  return id;
}

std::vector<EdgeSegmentId> EdgeSegments::GenerateEdgeSegmentsForMapSegments(std::span<const MapSegmentRef> segments) {
  const std::vector<DirectedPoint> line = GetCenterline(segments);
  std::vector<EdgeSegmentId> ids;
  ids.reserve(segments.size());
  for (size_t i = 0; i < segments.size(); ++i) {
    const auto [start, control, end] = GetBezierThrough(line[i], line[i + 1], kMaxControlMissMeters);
    edge_details_.try_emplace(ids.emplace_back(segments[i].GetEdgeSegmentId()), start, control, end);
  }
  return ids;
}

void EdgeSegments::AddRoute(RouteId id, EdgeSegmentsOnRoute route) {
  if (!route.edge_segment_ids.empty()) routes_.emplace(id, std::move(route));
}

maps_edge_api::SegmentPathPosition EdgeSegments::GetSegmentPathPosition(const EdgeSegmentId& id, int index,
                                                                        Point point) const {
  maps_edge_api::SegmentPathPosition position;
  const auto found = edge_details_.find(id);
  if (found == edge_details_.end()) return position;

  const EdgeDetails& edge = found->second;
  geo::Vector2<double> nearest;
  const bezier::CurveOffset offset = bezier::internal::FindClosestPointWithLinearExtrapolationCore(
      edge.start.ToVector(), edge.control.ToVector(), edge.end.ToVector(), point.ToVector(), nearest);
  position.set_segment_index(index);
  *position.mutable_position()->mutable_segment() = ToSegmentIdentifier(id);
  position.mutable_position()->set_fraction(
      static_cast<float>(offset.along / bezier::PathLength(edge.start, edge.control, edge.end, 1)));
  return position;
}

SegmentPathAndPolylinePositions EdgeSegments::GetPath(RouteId id, const EdgeSegmentsOnRoute& route) const {
  const std::vector<EdgeSegmentId>& edges = route.edge_segment_ids;
  SegmentPathAndPolylinePositions entry;
  maps_edge_api::SegmentPath& path = *entry.mutable_segment_path();
  path.mutable_id()->set_id(static_cast<int32_t>(ToInt64(id)));
  for (const EdgeSegmentId& edge : edges) *path.add_segments() = ToSegmentIdentifier(edge);
  *path.mutable_start() = GetSegmentPathPosition(edges.front(), 0, route.start_point);
  *path.mutable_end() = GetSegmentPathPosition(edges.back(), path.segments_size() - 1, route.end_point);
  for (const RoutePosition& position : route.positions) *entry.add_route_positions() = position.ToProto();
  return entry;
}

EdgeSegmentPathsUpdate EdgeSegments::GetEdgeSegmentPathsUpdate(std::optional<RouteId> selected,
                                                               uint64_t map_generation) const {
  EdgeSegmentPathsUpdate update;
  for (const auto& [id, route] : routes_) *update.add_paths() = GetPath(id, route);
  if (selected) update.mutable_selected_path_id()->set_id(static_cast<int32_t>(ToInt64(*selected)));
  for (const auto& [id, edge] : edge_details_) {
    maps_edge_api::Segment& segment = *update.mutable_geometry_table()->add_segments();
    *segment.mutable_id() = ToSegmentIdentifier(id);
    AddCoordinates(edge.start, segment);
    if (edge.control != edge.start) AddCoordinates(edge.control, segment);
    AddCoordinates(edge.end, segment);
    segment.set_length_meters(edge.length_meters);
  }
  update.set_map_generation(map_generation);
  return update;
}

EdgeSegmentsOnRoute RouteMatching::GetEdgeSegmentsOnRoute(RouteId id, EdgeSegments& edge_segments) const {
  const geo::PolylineView line = polyline();
  if (line.size() < 2) return {};
  EdgeSegmentsOnRoute route{
      .edge_segment_ids = {}, .positions = {}, .start_point = line.front(), .end_point = line.back()};
  RoutePosition cursor = PositionOfVertex(line, 0);
  std::vector<MapSegmentRef> chain;

  const auto end_chain_and_fill_gap = [&](const RoutePosition& gap_end) {
    for (const EdgeSegmentId& edge : edge_segments.GenerateEdgeSegmentsForMapSegments(chain))
      route.edge_segment_ids.push_back(edge);
    chain.clear();
    while (cursor < gap_end) {
      const int index = cursor.polyline_segment_index();
      const RoutePosition next = index < gap_end.polyline_segment_index() ? PositionOfVertex(line, index + 1) : gap_end;
      route.edge_segment_ids.push_back(edge_segments.GenerateEdgeSegmentForRouteSpan(id, line, cursor, next));
      route.positions.push_back(std::exchange(cursor, next));
    }
  };
  for (const auto& [segment, info] : ordered_segments_) {
    if (cursor < info.start_position) end_chain_and_fill_gap(info.start_position);
    chain.push_back(segment);
    route.positions.push_back(info.start_position);
    cursor = info.end_position;
  }
  end_chain_and_fill_gap(PositionOfEnd(line));
  route.positions.push_back(cursor);
  return route;
}

EdgeSegmentPathsUpdate RouteListMatching::ComputeEdgeSegmentPathsUpdate(uint64_t map_generation) const {
  EdgeSegments edges;
  for (const auto& [id, matching] : matchings_) edges.AddRoute(id, matching.GetEdgeSegmentsOnRoute(id, edges));
  return edges.GetEdgeSegmentPathsUpdate(SelectedRouteId(), map_generation);
}

}  // namespace maps_prw_snapping
