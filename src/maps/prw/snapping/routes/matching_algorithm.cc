#include "maps/prw/snapping/routes/matching_algorithm.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <absl/container/flat_hash_set.h>

#include "maps/prw/geometry/line_segment.h"
#include "maps/prw/snapping/routes/span_search.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
using Algorithm = RouteListMatchingAlgorithm;

constexpr double kCrossingPrecisionWu = 10;
constexpr double kSampleSpacingInMargins = 0.95;

}  // namespace

std::vector<MapSegmentRef> DistinctRoads(const std::vector<MapSegmentRef>& segments) {
  std::vector<MapSegmentRef> roads;
  absl::flat_hash_set<const MapSegment*> seen;
  for (const MapSegmentRef& segment : segments) {
    MapSegmentRef road = segment.GetRoadSegment();
    if (seen.insert(road.get()).second) roads.push_back(std::move(road));
  }
  return roads;
}

std::vector<MapSegmentRef> Algorithm::GetRoadSegmentsInBound::operator()(const M2CellUnion& bounds) const {
  return DistinctRoads(segments_(bounds));
}

int32_t Algorithm::Options::GetMatchingToleranceWu(const MapSegmentRef& segment) const {
  return util::SaturatingCast<int32_t>(simplification_wu +
                                       segment->GetWupm() * (segment.RoadWidth() + tolerance_margin_meters));
}

std::shared_ptr<RouteListMatching> Algorithm::ComputeMatching(std::shared_ptr<const RouteList> routes,
                                                              const std::vector<TileId>& tile_ids,
                                                              SegmentsInBounds segments_in_bounds,
                                                              GapPatcher gap_patcher) const {
  if (!routes) routes = std::make_shared<RouteList>();
  geo::M2CellUnionBuilder cells(tile_ids.size());
  for (const TileId& tile : tile_ids) cells.Add(tile.ToM2CellId());
  const M2CellUnion covered = cells.Build();

  std::map<RouteId, RouteMatching> matchings;
  for (const RouteId id : routes->route_ids()) {
    const Route& route = routes->routes().at(id);
    matchings.try_emplace(id, route,
                          ComputeMatchingForPolyline(route.geometry.polyline(), id,
                                                     GetRoadSegmentsInBound(segments_in_bounds), covered, gap_patcher),
                          options_.on_route_type);
  }
  return std::make_shared<RouteListMatching>(std::move(routes), std::move(matchings));
}

std::vector<MatchedSegment> Algorithm::SimplePolylineMatch(const Polyline& polyline,
                                                           SegmentsInBounds segments_in_bounds) const {
  const M2CellUnion world(geo::M2CellId::FromIJ(0, 0).parent(0));
  return ComputeMatchingForPolyline(polyline, RouteId::kNoRoute, GetRoadSegmentsInBound(segments_in_bounds), world,
                                    [](const RouteMatchingGap&) { return std::vector<MapSegmentRef>(); });
}

std::vector<TrimmedSpan> Algorithm::FindCoveredSpansForPolyline(const Polyline& polyline,
                                                                std::span<const double> distances_wu,
                                                                const M2CellUnion& covered) const {
  VORBEL_CHECK(polyline.size() == distances_wu.size());
  const int margin = options_.covered_region_margin_wu;
  const int last = static_cast<int>(polyline.size()) - 1;
  const auto is_inside = [&](int vertex) {
    return IsPaddedPointEntirelyWithinBounds(polyline[vertex], covered, margin);
  };
  const auto trim = [&](Point inside, int vertex) {
    if (is_inside(vertex)) return polyline[vertex];
    return PointAtFraction(inside, polyline[vertex],
                           FindCrossingFraction(covered, margin, kCrossingPrecisionWu, inside, polyline[vertex]));
  };
  // Returns the next covered point, and moves `vertex` to it or to the end of the segment that it is on.
  const auto find_entry = [&](int& vertex) -> std::optional<Point> {
    while (!is_inside(vertex)) {
      if (vertex == last) return std::nullopt;
      ++vertex;
      const bool is_long =
          margin > 0 && distances_wu[vertex] - distances_wu[vertex - 1] > 2 * kSampleSpacingInMargins * margin;
      Point sample;
      if (is_long &&
          FindPointOnLineWithinCoveredRegion(covered, margin, polyline[vertex - 1], polyline[vertex], sample)) {
        return sample;
      }
    }
    return polyline[vertex];
  };

  std::vector<TrimmedSpan> spans;
  for (int vertex = 0; vertex < last;) {
    const std::optional<Point> entry = find_entry(vertex);
    if (!entry) break;
    const int first_segment = std::max(vertex - 1, 0);
    const Point start = trim(*entry, first_segment);
    while (vertex < last && is_inside(vertex)) ++vertex;
    const int last_segment = vertex - 1;
    const Point end = trim(first_segment == last_segment ? start : polyline[last_segment], vertex);
    spans.push_back({polyline, distances_wu, first_segment, last_segment, start, end});
  }
  return spans;
}

bool Algorithm::IsPointInBounds(Point point, const M2CellUnion& covered) {
  return covered.Contains(geo::M2CellId::FromPoint(point));
}

bool Algorithm::IsPaddedPointEntirelyWithinBounds(Point point, const M2CellUnion& covered, int margin) {
  if (margin <= 0) return IsPointInBounds(point, covered);
  for (const int64_t dx : {-margin, margin}) {
    for (const int64_t dy : {-margin, margin}) {
      const int64_t y = std::clamp<int64_t>(point.y + dy, -geo::kHalfWorldSize, geo::kHalfWorldSize - 1);
      if (!IsPointInBounds({geo::WrapX(point.x + dx), static_cast<int>(y)}, covered)) return false;
    }
  }
  return true;
}

double Algorithm::FindCrossingFraction(const M2CellUnion& covered, double margin, double precision, Point inside,
                                       Point outside) {
  const auto is_inside = [&](Point point) {
    return IsPaddedPointEntirelyWithinBounds(point, covered, util::SaturatingCast<int>(margin));
  };
  const double length = geo::DistanceBetween(inside, outside);
  const double least = std::min(precision / length, 0.5);
  if (!is_inside(inside)) return least;
  if (is_inside(outside)) return 1;

  double low = 0;
  double high = 1;
  while ((high - low) * length > precision) {
    const double middle = (low + high) / 2;
    (is_inside(PointAtFraction(inside, outside, middle)) ? low : high) = middle;
  }
  return precision > high * length ? least : low;
}

bool Algorithm::FindPointOnLineWithinCoveredRegion(const M2CellUnion& covered, double margin, Point a, Point b,
                                                   Point& out) {
  const double step = kSampleSpacingInMargins * margin / geo::DistanceBetween(a, b);
  for (int sample = util::SaturatingCast<int>(std::floor(1 / step)); sample >= 1; --sample) {
    out = PointAtFraction(a, b, sample * step);
    if (IsPaddedPointEntirelyWithinBounds(out, covered, util::SaturatingCast<int>(margin))) return true;
  }
  return false;
}

double Algorithm::ComputeStraightSegmentBadness(Point a, Point b, Point c, Point d) {
  const geo::Vector2<int> at_start = geo::WrappedDelta(c, a);
  const geo::Vector2<int> at_end = geo::WrappedDelta(d, b);
  return geo::DistanceBetween(a, b) * (at_start.Norm2() + at_start.DotProd(at_end) + at_end.Norm2()) / 3;
}

RouteMatchingGap Algorithm::GetGapInfo(const MatchedSegment* before, const MatchedSegment* after,
                                       const Polyline& polyline) {
  const geo::RoutePosition start = before ? before->second.end_position : PositionOfVertex(polyline, 0);
  const geo::RoutePosition end = after ? after->second.start_position : PositionOfEnd(polyline);
  RouteMatchingGap gap{
      before ? before->first.get() : nullptr, {start}, &polyline, after ? after->first : MapSegmentRef()};
  const int last = end.polyline_segment_index() - (end.polyline_segment_distance_wu() == 0 ? 1 : 0);
  for (int vertex = start.polyline_segment_index() + 1; vertex <= last; ++vertex) {
    gap.route_positions.push_back(PositionOfVertex(polyline, vertex));
  }
  gap.route_positions.push_back(end);
  return gap;
}

void Algorithm::PatchSegmentsAndAddToMatching(const RouteMatchingGap& gap, GapPatcher gap_patcher,
                                              std::vector<MatchedSegment>* matching) {
  const std::vector<MapSegmentRef> patches = gap_patcher(gap);
  for (size_t i = 0; i < patches.size() && i + 1 < gap.route_positions.size(); ++i) {
    if (!patches[i].IsNull()) matching->push_back({patches[i], {gap.route_positions[i], gap.route_positions[i + 1]}});
  }
}

std::vector<MatchedSegment> RouteListMatchingPiecewiseAlgorithm::ComputeMatchingForPolyline(
    const Polyline& polyline, RouteId route_id, GetRoadSegmentsInBound segments, const M2CellUnion& covered,
    GapPatcher gap_patcher) const {
  const std::vector<double> distances = geo::GetDistanceToPolylineVerticesInWorldUnits(polyline);
  std::vector<MatchedSegment> matching;
  for (const TrimmedSpan& span : FindCoveredSpansForPolyline(polyline, distances, covered)) {
    ComputeMatchingForSpan(polyline, distances, route_id, span, segments, gap_patcher, options_, &matching);
  }
  return matching;
}

}  // namespace maps_prw_snapping
