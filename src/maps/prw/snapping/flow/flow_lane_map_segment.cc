#include "maps/prw/snapping/flow/flow_lane_map_segment.h"

#include <algorithm>
#include <utility>

#include "maps/prw/geometry/line_segment.h"
#include "maps/prw/snapping/flow/flow_line_snaptile.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;

MapSegment::Point Displaced(MapSegment::Point base, geometry3d::Vector2<int16_t> offset) {
  return {geo::WrapX(base.x + offset.x), base.y + offset.y};
}

}  // namespace

FlowLaneMapSegment::FlowLaneMapSegment(const Point& start, const Point& control, const Point& end,
                                       const FlowLineMapSegment* road, int8_t lane_number, bool explicit_offset,
                                       bool synthesised)
    : road_(road), lane_number_(lane_number & 0x7F), synthesised_(synthesised), explicit_offset_(explicit_offset) {
  const bool fits = SetRelativePoint(start_offset_, start, road->GetStart()) &&
                    SetRelativePoint(control_offset_, control, road->GetControl()) &&
                    SetRelativePoint(end_offset_, end, road->GetEnd());
  if (!fits) start_offset_ = control_offset_ = end_offset_ = {};
  if (GetStart() == GetEnd()) ++end_offset_.x;
  RecomputeLength();
}

bool FlowLaneMapSegment::SetRelativePoint(Offset& offset, Point point, Point base) {
  const int dx = geo::WrapX(int64_t{point.x} - base.x);
  const int64_t dy = int64_t{point.y} - base.y;
  if (!std::in_range<int16_t>(dx) || !std::in_range<int16_t>(dy)) return false;
  offset = {static_cast<int16_t>(dx), static_cast<int16_t>(dy)};
  return true;
}

MapSegment::Point FlowLaneMapSegment::GetStart() const { return Displaced(road_->GetStart(), start_offset_); }
MapSegment::Point FlowLaneMapSegment::GetControl() const { return Displaced(road_->GetControl(), control_offset_); }
MapSegment::Point FlowLaneMapSegment::GetEnd() const { return Displaced(road_->GetEnd(), end_offset_); }
bool FlowLaneMapSegment::IsCurved() const { return !geo::Colinear(GetStart(), GetControl(), GetEnd()); }

void FlowLaneMapSegment::AddConnection(int road_connection, int lane) {
  if (!std::in_range<uint8_t>(road_connection) || !std::in_range<uint8_t>(lane)) return;
  const LaneConnection connection = {static_cast<uint8_t>(road_connection), static_cast<uint8_t>(lane)};
  if (std::ranges::count(connections_, connection) == 0) connections_.push_back(connection);
}

int FlowLaneMapSegment::ConnectionCount(const OwnerPtr& owner) const {
  if (connections_.empty()) return road_->ConnectionCount(owner);
  return OwnerOf(owner).ConnectionCountOnMap(this, static_cast<int>(connections_.size()));
}

MapSegmentRef FlowLaneMapSegment::Connection(const OwnerPtr& owner, int index) const {
  if (connections_.empty()) return road_->Connection(owner, index);
  const int count = static_cast<int>(connections_.size());
  MapSegmentRef overridden = OwnerOf(owner).GetConnectionOverride(this, count, index);
  if (!overridden.IsNull()) return overridden;
  if (index < 0 || index >= count) return {};

  const MapSegmentRef next_road = road_->Connection(owner, connections_[index].road_connection);
  if (next_road.IsNull()) return {};
  MapSegmentRef next = next_road.GetRoadSegment().GetLaneSegment(connections_[index].lane);
  if (synthesised_ && !next.IsNull() && next->IsLane()) {
    next.MaybeTweakLeadInGeometry([this](Point& start, const Point& control) {
      return const_cast<FlowLaneMapSegment*>(this)->TweakCrossTileConnection(start, control);
    });
  }
  return next;
}

bool FlowLaneMapSegment::TweakCrossTileConnection(Point& next_start, const Point& next_control) {
  const Point joint = geo::RoundToWorldPoint(geo::ProjectOnLineSegment(GetControl(), next_control, road_->GetEnd()));
  if (joint != GetEnd()) {
    SetRelativePoint(end_offset_, joint, road_->GetEnd());
    RecomputeLength();
  }
  return std::exchange(next_start, joint) != joint;
}

void FlowLaneMapSegment::MaybeTweakLeadInGeometry(LeadInTweak tweak) {
  Point start = GetStart();
  if (!tweak(start, GetControl())) return;
  SetRelativePoint(start_offset_, start, road_->GetStart());
  RecomputeLength();
}

MapSegmentRef FlowLaneMapSegment::GetSibling(const OwnerPtr& owner) const {
  const MapSegmentRef opposite = road_->GetSibling(owner);
  if (opposite.IsNull()) return {};
  MapSegmentRef innermost = opposite.GetLaneSegment(0);
  return !innermost.IsNull() && innermost->IsLane() ? innermost : MapSegmentRef();
}

SegmentPosition FlowLaneMapSegment::GetAdjacentLaneLeft(const OwnerPtr& owner, double distance) const {
  return {OwnerOf(owner).GetAdjacentLane(*this, /*lower_index=*/DriveOnRight(owner)), distance};
}

SegmentPosition FlowLaneMapSegment::GetAdjacentLaneRight(const OwnerPtr& owner, double distance) const {
  return {OwnerOf(owner).GetAdjacentLane(*this, /*lower_index=*/!DriveOnRight(owner)), distance};
}

LaneGeometrySource FlowLaneMapSegment::GetLaneGeometrySource() const {
  return explicit_offset_ ? LaneGeometrySource::kExplicitOffset : LaneGeometrySource::kDerived;
}

EdgeSegmentId FlowLaneMapSegment::GetEdgeSegmentId(const OwnerPtr& owner) const {
  const auto bits = [](int value) -> uint64_t { return static_cast<uint32_t>(value); };
  const auto& [tile, version] = OwnerOf(owner).snaptile_id();
  return {bits(lane_number_) << 52 | bits(tile.zoom) << 48 | bits(version) << 16 |
              static_cast<uint64_t>(EdgeIdSchemas::kFlowLane),
          bits(tile.y) << 48 | bits(tile.x) << 32 | bits(OwnerOf(owner).IndexOf(road_))};
}

double FlowLaneMapSegment::GetBearingStandardDeviation(const OwnerPtr& owner) const {
  constexpr double kDerivedGeometryDegrees = 3;
  return 0.5 * road_->GetBearingStandardDeviation(owner) + (explicit_offset_ ? 0 : kDerivedGeometryDegrees);
}

}  // namespace maps_prw_snapping
