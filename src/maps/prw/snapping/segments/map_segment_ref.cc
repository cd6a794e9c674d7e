#include "maps/prw/snapping/segments/map_segment_ref.h"

#include <ostream>

namespace maps_prw_snapping {

MapSegmentConnections MapSegmentRef::Connections() const { return {owner_, &segment()}; }

std::vector<MapSegmentRef> MapSegmentRef::NonNullConnections() const {
  const MapSegmentConnections connections = Connections();
  std::vector<MapSegmentRef> result;
  result.reserve(connections.size());
  for (MapSegmentRef connection : connections) {
    if (!connection.IsNull()) result.push_back(std::move(connection));
  }
  return result;
}

absl::flat_hash_set<MapSegmentRef> MapSegmentRef::NonNullRoadConnections() const {
  absl::flat_hash_set<MapSegmentRef> roads;
  for (const MapSegmentRef& connection : Connections()) {
    if (!connection.IsNull()) roads.insert(connection.GetRoadSegment());
  }
  return roads;
}

MapSegmentRef MapSegmentRef::GetUniqueRoadConnection() const {
  MapSegmentRef unique;
  for (const MapSegmentRef& connection : GetRoadSegment().Connections()) {
    if (connection.IsNull()) return {};
    MapSegmentRef road = connection.GetRoadSegment();
    if (!unique.IsNull() && road != unique) return {};
    unique = std::move(road);
  }
  return unique;
}

std::vector<int> MapSegmentRef::GetConnectedNonBranchingSegmentIds() const {
  constexpr size_t kMaxIds = 10;
  std::vector<int> ids;
  MapSegmentRef current = *this;
  while (ids.size() < kMaxIds) {
    ids.push_back(current->SegmentId());
    if (current.ConnectionCount() != 1) break;
    MapSegmentRef next = current.Connection(0);
    if (next.IsNull() || next.RoadId() != current.RoadId()) break;
    current = std::move(next);
  }
  return ids;
}

SegmentPosition MapSegmentRef::GetAdjacentLaneLeft(double distance) const {
  return segment().GetAdjacentLaneLeft(owner_, distance);
}

SegmentPosition MapSegmentRef::GetAdjacentLaneRight(double distance) const {
  return segment().GetAdjacentLaneRight(owner_, distance);
}

MapSegmentLaneSegments MapSegmentRef::LaneSegments(LaneSegmentIteration order) const {
  VORBEL_CHECK(!IsNull());
  return {*this, order};
}

void MapSegmentRef::MaybeTweakLeadInGeometry(MapSegment::LeadInTweak tweak) {
  // Owners hold their segments as mutable objects; only references view them as const.
  const_cast<MapSegment&>(segment()).MaybeTweakLeadInGeometry(tweak);
}

bool MapSegmentRef::SameGeometryAndWidthAs(const MapSegmentRef& other) const {
  if (IsNull() || other.IsNull()) return IsNull() && other.IsNull();
  return segment_->SameGeometryAs(*other) && RoadWidth() == other.RoadWidth();
}

std::string MapSegmentRef::ToString() const { return IsNull() ? "[null]" : segment_->ToString(owner_); }

std::ostream& operator<<(std::ostream& out, const MapSegmentRef& ref) { return out << ref.ToString(); }

MapSegmentConnections::MapSegmentConnections(SegmentOwnerPtr owner, const MapSegment* segment)
    : owner_(std::move(owner)), segment_(segment), count_(segment->ConnectionCount(owner_)) {}

MapSegmentRef MapSegmentConnections::operator[](int index) const {
  MapSegmentRef connection = segment_->Connection(owner_, index);
  if (connection.get() == segment_) return {};
  return connection;
}

MapSegmentLaneSegments::MapSegmentLaneSegments(MapSegmentRef road, LaneSegmentIteration order)
    : road_(std::move(road)), left_to_right_(order == LaneSegmentIteration::kLeftToRight || road_.DriveOnRight()) {}

MapSegmentLaneSegments::Iterator MapSegmentLaneSegments::begin() const {
  MapSegmentRef first;
  for (MapSegmentRef lane = road_.GetLaneSegment(0); !lane.IsNull(); lane = Prev(first, left_to_right_)) {
    first = lane;
  }
  return {std::move(first), left_to_right_};
}

MapSegmentRef MapSegmentLaneSegments::Prev(const MapSegmentRef& lane, bool left_to_right) {
  return (left_to_right ? lane.GetAdjacentLaneLeft(0) : lane.GetAdjacentLaneRight(0)).segment;
}

MapSegmentRef MapSegmentLaneSegments::Next(const MapSegmentRef& lane, bool left_to_right) {
  return Prev(lane, !left_to_right);
}

}  // namespace maps_prw_snapping
