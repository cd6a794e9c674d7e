// Gives each lane a chain of curves with one piece beside each piece of its road or connector.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "maps/prw/geometry/quadratic_bezier.h"
#include "maps/prw/snapping/flow/builder/flow_tile_builder.h"

namespace maps_prw_snapping::flow {
namespace {

using Pieces = std::vector<Quadratic>;

/// Gaps and differences of offset below this count as none.
constexpr float kSamePlaceMeters = 0.1f;

Pieces PiecesOf(const Segment& road) {
  Pieces pieces;
  for (int i = 0; i < PieceCount(road.flow_points); ++i) pieces.push_back(PieceOf(road.flow_points, i));
  return pieces;
}

Pieces PiecesOf(const Connection& connection) { return {connection.beziers.begin(), connection.beziers.end()}; }

void Extend(FlowPoints& chain, Point control, Point end) { chain.insert(chain.end(), {{control}, {end}}); }

Ray RayOutOfEnd(const FlowPoints& chain) {
  return {chain.back().loc, DirectionFrom(chain[chain.size() - 2].loc, chain.back().loc)};
}

/// Where the two tangents meet, if that is abreast of the chord.
LocAndAlt ControlPointBetween(const Ray& from, const Ray& to) {
  const RayCrossing crossing(from, to);
  const Vector chord = to.origin - from.origin;
  const float along = (crossing.point - from.origin).DotProd(chord);
  if (std::isfinite(crossing.along_a) && along >= 0 && along <= chord.Norm2()) return {crossing.point};
  return {.loc = Between(from.origin, to.origin), .straight = true};
}

/// Follows a surveyed line, with a joint abreast of the end of each of `pieces`.
FlowPoints FollowSurveyedLine(const FlowPoints& line, const Pieces& pieces) {
  const auto heading_at = [&](int i) { return DirectionFrom(line[i].loc, line[i + 1].loc); };
  Ray previous = {line[0].loc, heading_at(0)};
  FlowPoints chain = {{previous.origin}};
  for (const Quadratic& piece : pieces) {
    const PolylineProjection abreast = ProjectOntoPolyline(line, piece.end);
    const Ray next = {abreast.point, heading_at(abreast.index)};
    chain.insert(chain.end(), {ControlPointBetween(previous, next), {abreast.point}});
    previous = next;
  }
  return chain;
}

FlowPoints RunParallel(Point start, const Pieces& pieces, float offset) {
  FlowPoints chain = {{start}};
  for (const Quadratic& piece : pieces) {
    const Quadratic moved = piece.OffsetLeft(offset);
    Extend(chain, moved.control, moved.end);
  }
  return chain;
}

/// The control point of one curve from the start of `first` to `t` on `second`.
Point ControlPointAcrossJoint(const Quadratic& first, const Quadratic& second, double t) {
  const Ray leaving = {first.start, DirectionFrom(first.start, first.control)};
  const double heading = maps_prw_geometry::quadratic_bezier::AngleRadAtT(second.start, second.control, second.end, t);
  const Ray arriving = {second.At(t),
                        std::isfinite(heading) ? DirectionOf(heading + std::numbers::pi) : -leaving.direction};
  const RayCrossing crossing(leaving, arriving);
  const bool fits = crossing.is_consistent && crossing.along_a >= 0 && crossing.along_b >= 0 &&
                    crossing.along_a <= Distance(leaving.origin, arriving.origin);
  return fits ? crossing.point : Between(leaving.origin, arriving.origin);
}

/// Cuts a chain of one or two curves abreast of the end of each of `pieces`.
FlowPoints CutAlongside(const CurveChain& candidate, const Pieces& pieces) {
  Quadratic current = {candidate[0], candidate[1], candidate[2]};
  bool has_second = candidate.size() == 5;
  FlowPoints chain = {{current.start}};
  for (const Quadratic& piece : pieces) {
    const bool crosses_joint = has_second && current.ClosestT(piece.end) >= 1;
    const Quadratic curve = crosses_joint ? Quadratic{candidate[2], candidate[3], candidate[4]} : current;
    const double t = curve.ClosestT(piece.end);
    if (std::isnan(t)) {  // The curve is used up, but the piece still needs a lane.
      Extend(chain, curve.start, curve.start + Vector{0, kSamePlaceMeters});
      continue;
    }
    const auto [head, tail] = curve.Split(t);
    Extend(chain, crosses_joint ? ControlPointAcrossJoint(current, curve, t) : head.control, head.end);
    current = tail;
    has_second &= !crosses_joint;
  }
  return chain;
}

/// Lets a lane that leaves the tile run on from its last joint without a direction imposed on its end.
void FreeEnd(FlowPoints& chain, const FlowPoints& incoming) {
  const size_t n = chain.size();
  const Point joint = chain[n - 3].loc;
  const Point before = n > 3 ? chain[n - 4].loc : incoming[incoming.size() - 2].loc;
  chain[n - 2] = {Advance(joint, DirectionFrom(before, joint), Distance(joint, chain.back().loc) / 2)};
}

bool HasGap(const Pieces& pieces) {
  const auto are_apart = [](const Quadratic& a, const Quadratic& b) {
    return Distance(a.end, b.start) > kSamePlaceMeters;
  };
  return std::ranges::adjacent_find(pieces, are_apart) != pieces.end();
}

const SegmentLane* FindLane(const Segment& road, int number) {
  const auto found = std::ranges::find(road.lanes, number, &SegmentLane::lane_number);
  return found == road.lanes.end() ? nullptr : &*found;
}

/// `target` is null for a connection that leaves the tile.
void LayConnectorLane(const Segment& road, const Segment* target, const Pieces& pieces, ConnectorLane& link) {
  const SegmentLane* named = FindLane(road, link.from_lane);
  const SegmentLane& from = named ? *named : road.lanes.front();
  const SegmentLane* to = target ? FindLane(*target, link.to_lane) : nullptr;
  const Ray leaving = RayOutOfEnd(from.segment_lane_beziers);
  if (to && !HasGap(pieces) && std::abs(from.offset - to->offset) < kSamePlaceMeters) {
    link.connector_lane_beziers = RunParallel(leaving.origin, pieces, from.offset);
    return;
  }

  const Point end = to ? to->segment_lane_beziers[0].loc : pieces.back().end;
  const Ray entering = {
      end, to ? DirectionFrom(to->segment_lane_beziers[1].loc, end) : DirectionFrom(end, pieces.back().control)};
  link.implied |= !to;
  link.connector_lane_beziers =
      CutAlongside(QuadraticBeziersFromRays(leaving, entering, {.allow_inflection = true}), pieces);
  if (!target) FreeEnd(link.connector_lane_beziers, from.segment_lane_beziers);
}

void LayLanesAtOffsets(Segment& road) {
  const Pieces pieces = PiecesOf(road);
  for (SegmentLane& lane : road.lanes) {
    if (!lane.segment_lane_beziers.empty()) continue;
    lane.segment_lane_beziers = RunParallel(pieces.front().OffsetLeft(lane.offset).start, pieces, lane.offset);
    for (LeadInConnector& lead_in : road.lead_in_connectors) {
      lead_in.lanes.push_back({lane.lane_number, lead_in.bezier.OffsetLeft(lane.offset)});
    }
  }
}

}  // namespace

void FlowTileBuilder::CreateLaneTileLaneBeziers() {
  for (Segment* road : roads_) {
    for (SegmentLane& lane : road->lanes) {
      if (lane.flow_lane) lane.segment_lane_beziers = FollowSurveyedLine(lane.surveyed_line, PiecesOf(*road));
    }
    for (Connection& connection : road->connections) {
      for (ConnectorLane& link : connection.lanes) {
        if (link.surveyed_line.empty() || connection.beziers.empty()) continue;
        link.connector_lane_beziers = FollowSurveyedLine(link.surveyed_line, PiecesOf(connection));
      }
    }
  }
}

void FlowTileBuilder::CreateSnaptileLaneBeziers() {
  if (!options_.decode_snaptile_lanes) return;
  for (Segment* road : roads_) LayLanesAtOffsets(*road);

  for (Segment* road : roads_) {
    for (Connection& connection : road->connections) {
      if (road->lanes.empty() || connection.beziers.empty()) continue;
      const Pieces pieces = PiecesOf(connection);
      const Segment* target = connection.external ? nullptr : &segments_[connection.target];
      for (ConnectorLane& link : connection.lanes) {
        if (link.connector_lane_beziers.empty()) LayConnectorLane(*road, target, pieces, link);
      }
    }
  }
}

}  // namespace maps_prw_snapping::flow
