#include "maps/prw/snapping/flow/builder/records.h"

#include <algorithm>
#include <numbers>

#include "maps/prw/snapping/flow/flow_line_map_segment.h"
#include "maps/prw/snapping/tiles/road_decoder.h"

namespace maps_prw_snapping::flow {
namespace {

std::optional<int> StoredBearing(const pathfinder::SnaptileSharedSegment& shared, bool at_last_vertex) {
  if (!(at_last_vertex ? shared.has_end_retraction_tangent() : shared.has_start_retraction_tangent()))
    return std::nullopt;
  return at_last_vertex ? shared.end_retraction_tangent() : shared.start_retraction_tangent();
}

}  // namespace

double HeadingFromBearing(int degrees) { return (90.0 - degrees) * std::numbers::pi / 180; }

ConnectorLane* Connection::FindLink(int from_lane, int to_lane) {
  const auto found = std::ranges::find_if(
      lanes, [&](const ConnectorLane& link) { return link.from_lane == from_lane && link.to_lane == to_lane; });
  return found == lanes.end() ? nullptr : &*found;
}

ConnectorLane& Connection::AddLink(int from_lane, int to_lane) {
  return lanes.emplace_back(
      ConnectorLane{.from_lane = static_cast<int8_t>(from_lane), .to_lane = static_cast<int8_t>(to_lane)});
}

void SplitConnector(std::vector<ConnectorBezier>& beziers, size_t index, double t) {
  ConnectorBezier& piece = beziers[index];
  const Point cut = t <= 0 ? piece.start : t >= 1 ? piece.end : piece.At(t);
  ConnectorBezier after;
  after.start = cut;
  after.control = Between(piece.control, piece.end, t);
  after.end = piece.end;
  piece.control = Between(piece.start, piece.control, t);
  piece.end = cut;
  beziers.insert(beziers.begin() + static_cast<ptrdiff_t>(index) + 1, after);
}

double Connection::Length() const {
  double length = 0;
  for (const ConnectorBezier& piece : beziers) length += piece.Length();
  return length;
}

uint16_t Segment::PolylineCode() const {
  return static_cast<uint16_t>(maps_prw_snapping::PolylineCode(proto->shared_segment_index(), proto->reversed()));
}

int Segment::OwnLaneCount() const {
  return proto->reversed() ? shared_proto->backward_lane_count() : shared_proto->forward_lane_count();
}

float Segment::OwnWidth() const { return static_cast<float>(OwnLaneCount() * kFlowLaneWidthMeters); }

float Segment::TotalWidth() const {
  const int64_t count = int64_t{shared_proto->forward_lane_count()} + shared_proto->backward_lane_count();
  return static_cast<float>(count * kFlowLaneWidthMeters);
}

double Segment::UndividedOffsetLeft() const { return (TotalWidth() - OwnWidth()) * (drive_on_right ? -0.5 : 0.5); }

std::optional<int> Segment::StartBearing() const { return StoredBearing(*shared_proto, proto->reversed()); }
std::optional<int> Segment::EndBearing() const { return StoredBearing(*shared_proto, !proto->reversed()); }

double Segment::StartTangent() const {
  if (const std::optional<int> bearing = StartBearing()) return HeadingFromBearing(*bearing);
  return (flow_points[0].loc - flow_points[1].loc).Angle();
}

double Segment::EndTangent() const {
  if (const std::optional<int> bearing = EndBearing()) return HeadingFromBearing(*bearing);
  return (flow_points.back().loc - flow_points[flow_points.size() - 2].loc).Angle();
}

float Segment::DistanceOnRawPolyline(Point point) const {
  const PolylineProjection nearest = ProjectOntoPolyline(raw_points, point);
  return static_cast<float>(FlowPointsLength(std::span(raw_points).first(nearest.index + 1)) +
                            nearest.fraction *
                                Distance(raw_points[nearest.index].loc, raw_points[nearest.index + 1].loc));
}

}  // namespace maps_prw_snapping::flow
