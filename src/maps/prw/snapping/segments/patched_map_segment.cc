#include "maps/prw/snapping/segments/patched_map_segment.h"

namespace maps_prw_snapping {
namespace {

constexpr double kPatchedRoadWidthMeters = 10;
constexpr double kLongestDirectlyJoinedGapMeters = 5;

}  // namespace

int PatchedMapSegment::ConnectionCount(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetPatchedConnectionCount(this);
}

MapSegmentRef PatchedMapSegment::Connection(const OwnerPtr& owner, int index) const {
  return OwnerOf(owner).GetPatchedConnection(this, index);
}

int PatchedMapSegment::GetNaturalContinuationIndex(const OwnerPtr& owner) const {
  return ConnectionCount(owner) > 0 ? 0 : kNoNaturalContinuation;
}

double PatchedMapSegment::RoadWidth(const OwnerPtr&) const { return kPatchedRoadWidthMeters; }

EdgeSegmentId PatchedMapSegment::GetEdgeSegmentId(const OwnerPtr&) const {
  return GeometryBasedEdgeSegmentId(*this, EdgeIdSchemas::kPatched);
}

std::string PatchedMapSegment::ToStringCore() const { return "PATCHED" + MapSegment::ToStringCore(); }

std::vector<MapSegmentRef> PatchedMapSegmentHolder::AddPatchedSegmentsForGap(const RouteMatchingGap& gap) {
  const std::vector<maps_prw_geometry::RoutePosition>& positions = gap.route_positions;
  if (positions.size() < 2 || !gap.polyline || positions.back() < positions.front()) return {};
  if (positions.front().DistanceToMeters(*gap.polyline, positions.back()) <= kLongestDirectlyJoinedGapMeters) {
    if (gap.segment_before_gap != gap.segment_after_gap.get()) Connect(gap.segment_before_gap, gap.segment_after_gap);
    return {};
  }

  std::vector<MapSegmentRef> patches(positions.size() - 1);
  MapSegmentRef next = gap.segment_after_gap;
  for (size_t i = patches.size(); i-- > 0;) {
    const MapSegment::Point start = positions[i].ToPoint(*gap.polyline);
    const MapSegment::Point end = positions[i + 1].ToPoint(*gap.polyline);
    if (start == end) continue;
    const MapSegment* patch = segments_.emplace_back(std::make_unique<PatchedMapSegment>(start, end)).get();
    owned_.insert(patch);
    Connect(patch, next);
    next = patches[i] = MakeRef(patch);
  }
  if (next != gap.segment_after_gap) Connect(gap.segment_before_gap, next);
  return patches;
}

void PatchedMapSegmentHolder::Connect(const MapSegment* from, const MapSegmentRef& to) {
  if (!from || to.IsNull()) return;
  if (owned_.contains(to.get())) {
    connections_[from].patched.push_back(to.get());
  } else {
    connections_[from].real.push_back(to);
  }
}

PatchedMapSegmentHolder::GapPatcher PatchedMapSegmentHolder::PatchedSegmentsForGapFunctor(bool enabled) {
  return [this, enabled](const RouteMatchingGap& gap) {
    return enabled ? AddPatchedSegmentsForGap(gap) : std::vector<MapSegmentRef>();
  };
}

int PatchedMapSegmentHolder::GetPatchedConnectionCount(const MapSegment* segment) const {
  const auto found = connections_.find(segment);
  return found == connections_.end() ? 0 : static_cast<int>(found->second.patched.size() + found->second.real.size());
}

MapSegmentRef PatchedMapSegmentHolder::GetPatchedConnection(const MapSegment* segment, int index) const {
  if (index < 0 || index >= GetPatchedConnectionCount(segment)) return {};
  const auto& [patched, real] = connections_.at(segment);
  return index < std::ssize(patched) ? MakeRef(patched[index]) : real[index - patched.size()];
}

MapSegmentRef PatchedMapSegmentHolder::MakeRef(const MapSegment* segment) const {
  if (!owned_.contains(segment)) return {};
  return {SharedFromThis(this), segment};
}

void PatchedMapSegmentHolder::AppendSegmentsInBounds(const maps_prw_geometry::M2CellUnion& bounds,
                                                     std::vector<MapSegmentRef>* out) const {
  for (const std::unique_ptr<PatchedMapSegment>& segment : segments_) {
    if (segment->MayIntersect(bounds)) out->push_back(MakeRef(segment.get()));
  }
}

}  // namespace maps_prw_snapping
