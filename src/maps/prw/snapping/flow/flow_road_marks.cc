// The markings that a flow tile offers for matching a camera's lane lines.

#include <algorithm>
#include <cmath>

#include "maps/prw/geometry/quadratic_bezier.h"
#include "maps/prw/snapping/flow/flow_line_snaptile.h"
#include "maps/prw/snapping/road_marks/local_road_marks.h"
#include "proto/perception/lane_element_types.pb.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
namespace perception = ::vorbel::vms::v1;
using Point = MapSegment::Point;

constexpr double kLaneEdgeMeters = 1.85;
constexpr double kEdgeToleranceMeters = 0.3;

bool BoxTouches(Point a, Point b, const geometry3d::Rectangle<int>& bounds) {
  return !bounds.IsEmpty() && std::min(a.x, b.x) <= bounds.hi.x && std::max(a.x, b.x) >= bounds.lo.x &&
         std::min(a.y, b.y) <= bounds.hi.y && std::max(a.y, b.y) >= bounds.lo.y;
}

void DrawEdge(const MapSegment& lane, double meters_left, perception::LaneStripePattern pattern,
              LocalRoadMarks& marks) {
  // Measured from the lane's start, world units fit a float.
  const Point origin = lane.GetStart();
  const auto local = [&](Point p) { return geometry3d::ToPoint(geo::WrappedDelta(origin, p).Cast<float>()); };
  const auto world = [&](const auto& p) { return geo::RoundToWorldPoint(origin.Cast<double>() + p.ToVector()); };

  const double wupm = lane.GetWupm();
  const auto [start, control, end] = geo::quadratic_bezier::OffsetLeft(
      local(origin), local(lane.IsCurved() ? lane.GetControl() : origin), local(lane.GetEnd()), meters_left * wupm);
  const std::vector<geometry3d::Point2<double>> polyline =
      geo::quadratic_bezier::ApproximatePolyline(world(start), world(control), world(end), kEdgeToleranceMeters * wupm);

  const float altitude = lane.HasAltitude() ? static_cast<float>(lane.GetAltitude(0)) : NAN;
  marks.StartPolyline(geo::RoundToWorldPoint(polyline.front()), altitude, pattern, /*color=*/0, /*structure=*/0,
                      /*synthetic=*/true);
  for (size_t i = 1; i < polyline.size(); ++i) marks.ContinuePolylineTo(geo::RoundToWorldPoint(polyline[i]));
}

/// Of two opposite carriageways, only one draws the line between them.
bool OwnsCentreLine(const MapSegmentRef& road) {
  const MapSegmentRef sibling = road.GetSibling();
  return sibling.IsNull() || road->GetStart() < sibling->GetStart();
}

void DrawLaneEdges(const MapSegmentRef& road, LocalRoadMarks& marks) {
  const bool owns_centre_line = OwnsCentreLine(road);
  const bool draws_left_side = owns_centre_line || !road.DriveOnRight();
  const bool draws_right_side = owns_centre_line || road.DriveOnRight();
  for (const MapSegmentRef& lane : road.LaneSegments(LaneSegmentIteration::kLeftToRight)) {
    if (!lane.GetAdjacentLaneLeft(0).segment.IsNull()) {
      DrawEdge(*lane, kLaneEdgeMeters, perception::SINGLE_DASHED, marks);
    } else if (draws_left_side) {
      DrawEdge(*lane, kLaneEdgeMeters, perception::SINGLE_SOLID, marks);
    }
    if (draws_right_side && lane.GetAdjacentLaneRight(0).segment.IsNull()) {
      DrawEdge(*lane, -kLaneEdgeMeters, perception::SINGLE_SOLID, marks);
    }
  }
}

}  // namespace

void FlowLineSnaptile::IndexRoadMarks() {
  const std::vector<FlowLineRoadMarkPoint>& points = contents_.road_mark_points;
  if (points.empty()) return;
  road_mark_index_ =
      SubGridIndex::Of(snaptile_id().tile, static_cast<int32_t>(points.size()) - 1, [&](int32_t i, int level) {
        geo::M2CellUnionBuilder cells;
        const bool ends_marking = std::ranges::binary_search(contents_.road_mark_starts, i + 1);
        if (!ends_marking) cells.AddLineSegment(level, points[i].position, points[i + 1].position);
        return cells;
      });
}

void FlowLineSnaptile::AddLocalRoadMarks(LocalRoadMarks* marks) const {
  AddPaintedMarks(*marks);
  segment_index_.ForEachCandidate(marks->cells(), [&](int32_t i) {
    const FlowLineMapSegment& road = contents_.map_segments[i];
    if (road.HasLaneMarkers() || road.IsEnclosedTrafficArea() || road.no_lane_edge_marks()) return;
    if (road.MayIntersect(marks->cells())) DrawLaneEdges(MakeRef(road), *marks);
  });
}

void FlowLineSnaptile::AddPaintedMarks(LocalRoadMarks& marks) const {
  road_mark_index_.ForEachCandidate(marks.cells(), [&](int32_t i) {
    const FlowLineRoadMarkPoint& from = contents_.road_mark_points[i];
    const Point to = contents_.road_mark_points[i + 1].position;
    if (!BoxTouches(from.position, to, marks.bounds())) return;
    marks.StartPolyline(from.position, from.altitude(), from.pattern(), from.color(), from.structure(),
                        /*synthetic=*/false);
    marks.ContinuePolylineTo(to);
  });
}

}  // namespace maps_prw_snapping
