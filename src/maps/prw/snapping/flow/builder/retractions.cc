// Cuts roads back from their junctions, and moves each carriageway to its own side.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "maps/prw/geometry/line_segment.h"
#include "maps/prw/snapping/flow/builder/flow_tile_builder.h"
#include "util/check.h"

namespace maps_prw_snapping::flow {
namespace {

constexpr float kLeastFallbackRetractionMeters = 10;
constexpr float kSmallSegmentMeters = 7;

/// What the tile says to take off one end: vertices or metres.
struct FormalRetraction {
  bool IsZero() const { return vertices == 0 && meters == 0; }

  int vertices;
  int meters;
};

/// For the start and the end.
std::pair<FormalRetraction, FormalRetraction> FormalRetractionsOf(const Segment& road) {
  const pathfinder::SnaptileSharedSegment& shared = *road.shared_proto;
  const FormalRetraction first = {shared.start_retraction_vertices(), shared.start_retraction_meters()};
  const FormalRetraction last = {shared.end_retraction_vertices(), shared.end_retraction_meters()};
  return road.proto->reversed() ? std::pair(last, first) : std::pair(first, last);
}

float LastStretch(const FlowPoints& points) { return Distance(points[points.size() - 2].loc, points.back().loc); }

/// Always leaves a metre of the last stretch that remains.
void TrimFromEnd(FlowPoints& points, double meters) {
  VORBEL_CHECK(points.size() >= 2);
  while (points.size() > 2 && meters + 1 > LastStretch(points)) {
    meters -= LastStretch(points);
    points.pop_back();
  }
  const double stretch = LastStretch(points);
  const double cut = std::min(stretch - 1, meters);
  if (cut > 0) points.back() = Interpolate(points.back(), points[points.size() - 2], cut / stretch);
}

void TrimFromFront(FlowPoints& points, double meters) {
  std::ranges::reverse(points);
  TrimFromEnd(points, meters);
  std::ranges::reverse(points);
}

/// Drops the vertices that `formal` asks for, and sets `retraction` from the fallback to the length dropped. Returns
/// the metres that are still to be trimmed.
double DropFromEnd(FlowPoints& points, FormalRetraction formal, float length, float& retraction) {
  const float fallback = std::exchange(retraction, 0);
  if (formal.IsZero()) return std::max(0.0f, std::trunc(std::min(fallback, length / 2 - 1)));
  if (formal.vertices <= 0) return formal.meters;
  for (; formal.vertices > 0 && points.size() > 2; --formal.vertices) {
    retraction += LastStretch(points);
    points.pop_back();
  }
  return formal.vertices * std::trunc(double{LastStretch(points)});
}

void Retract(Segment& road, FormalRetraction start, FormalRetraction end) {
  std::ranges::reverse(road.flow_points);
  double front = DropFromEnd(road.flow_points, start, road.length, road.start_retraction);
  std::ranges::reverse(road.flow_points);
  double back = DropFromEnd(road.flow_points, end, road.length, road.end_retraction);

  if (const double total = front + back; total > 0 && total > road.length - 2) {
    front *= (road.length - 0.5) / total;
    back *= (road.length - 0.5) / total;
  }
  if (front > 0) {
    road.start_retraction += static_cast<float>(front);
    TrimFromFront(road.flow_points, front);
  }
  if (back > 0) {
    road.end_retraction += static_cast<float>(back);
    TrimFromEnd(road.flow_points, back);
  }
}

/// Shrinks a road with no room between its junctions to a metre at its middle.
void Collapse(Segment& road) {
  const LocAndAlt first = road.flow_points.front();
  const LocAndAlt last = road.flow_points.back();
  double bulge = 0;
  for (size_t i = 1; i + 1 < road.flow_points.size(); ++i) {
    const double distance = maps_prw_geometry::SignedDistanceToLine(first.loc, last.loc, road.flow_points[i].loc);
    if (std::abs(distance) > std::abs(bulge)) bulge = distance;
  }
  const Vector along = DirectionFrom(first.loc, last.loc);
  const LocAndAlt middle = Interpolate(first, last, 0.5);
  const Point centre = Advance(middle.loc, along.Ortho(), bulge);
  road.flow_points = {{road.no_start_retraction ? first.loc : Advance(centre, along, -0.5), middle.alt},
                      {road.no_end_retraction ? last.loc : Advance(centre, along, 0.5), middle.alt}};
}

Vector LeftAtFlowPoint(const Segment& road, size_t i) {
  const FlowPoints& points = road.flow_points;
  if (i == 0) return DirectionOf(road.StartTangent() - std::numbers::pi / 2);
  if (i + 1 == points.size()) return DirectionOf(road.EndTangent() + std::numbers::pi / 2);
  return (DirectionFrom(points[i - 1].loc, points[i].loc) + DirectionFrom(points[i].loc, points[i + 1].loc))
      .Normalize()
      .Ortho();
}

}  // namespace

void FlowTileBuilder::CreateUnsharedPoints() {
  for (Segment* road : roads_) {
    road->flow_points = road->raw_points;
    road->length = static_cast<float>(FlowPointsLength(road->flow_points));
  }
}

void FlowTileBuilder::SetFallbackRetractions() {
  for (Segment* road : roads_) {
    const std::vector<Connection>& ways_on = road->connections;
    if (ways_on.size() == 1 && !ways_on[0].external && ways_on[0].target == road->sibling) {
      road->no_end_retraction = segments_[road->sibling].no_start_retraction = true;
    }
    if (road->incoming_connections == 0 && !road->has_lead_in) road->no_start_retraction = true;
  }

  const auto retract_start = [](Segment& road, float meters) {
    if (!road.no_start_retraction) road.start_retraction = std::max(road.start_retraction, meters);
  };
  for (Segment* road : roads_) {
    float width = std::max(std::ceil(road->TotalWidth()), kLeastFallbackRetractionMeters);
    retract_start(*road, width);
    for (const Connection& connection : road->connections) {
      if (!connection.external) width = std::max(width, std::ceil(segments_[connection.target].TotalWidth()));
    }
    if (!road->no_end_retraction) road->end_retraction = width;
    for (const Connection& connection : road->connections) {
      if (!connection.external) retract_start(segments_[connection.target], width);
    }
  }
}

void FlowTileBuilder::ApplyFormalRetractions() {
  for (Segment* road : roads_) {
    const auto [start, end] = FormalRetractionsOf(*road);
    const bool is_formal = !start.IsZero() || !end.IsZero();
    if (!is_formal && road->connects_to_itself && road->flow_points.size() >= 4) {
      constexpr FormalRetraction kOneVertex = {.vertices = 1, .meters = 0};
      Retract(*road, kOneVertex, kOneVertex);
    } else if (!is_formal && !road->connects_to_itself &&
               road->start_retraction + road->end_retraction > road->length - 1) {
      Collapse(*road);
    } else {
      Retract(*road, start, end);
    }
  }
}

void FlowTileBuilder::RealignSmallSegments() {
  constexpr int kNoBearing = -1;
  for (Segment* road : roads_) {
    if (road->flow_points.size() != 2) continue;
    Point& first = road->flow_points[0].loc;
    Point& second = road->flow_points[1].loc;
    const float length = Distance(first, second);
    if (length >= kSmallSegmentMeters) continue;
    if (road->StartBearing().value_or(kNoBearing) != kNoBearing) {
      first = Advance(second, DirectionOf(road->StartTangent()), length);
    } else if (road->EndBearing().value_or(kNoBearing) != kNoBearing) {
      second = Advance(first, DirectionOf(road->EndTangent()), length);
    }
  }
}

void FlowTileBuilder::OffsetUndividedRoads() {
  for (Segment* road : roads_) {
    const float offset = static_cast<float>(road->UndividedOffsetLeft());
    if (offset == 0) continue;  // NaN moves on.
    FlowPoints moved = road->flow_points;
    for (size_t i = 0; i < moved.size(); ++i) moved[i].loc = Advance(moved[i].loc, LeftAtFlowPoint(*road, i), offset);
    road->flow_points = std::move(moved);
    for (SegmentLane& lane : road->lanes) lane.offset -= offset;
  }
}

}  // namespace maps_prw_snapping::flow
