#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "maps/prw/geometry/route_position.h"
#include "maps/prw/snapping/segments/segment_bases.h"

namespace maps_prw_snapping {

class PatchedMapSegmentHolder;

/// A stretch of a route that could not be matched to the map.
struct RouteMatchingGap {
  const MapSegment* segment_before_gap = nullptr;  ///< Null at the start of the route.
  /// Where the matched stretch before ends, every vertex inside the gap, and where the stretch after starts.
  std::vector<maps_prw_geometry::RoutePosition> route_positions;
  const std::vector<geometry3d::Point2<int>>* polyline = nullptr;
  MapSegmentRef segment_after_gap;  ///< Null at the end of the route.
};

/// A made-up road along a route, where the map has none, that lets the engine follow the route across the gap.
class PatchedMapSegment final : public StraightMapSegment<PatchedMapSegmentHolder> {
 public:
  using StraightMapSegment::StraightMapSegment;

  int ConnectionCount(const OwnerPtr& owner) const override;
  MapSegmentRef Connection(const OwnerPtr& owner, int index) const override;
  int GetNaturalContinuationIndex(const OwnerPtr& owner) const override;
  double RoadWidth(const OwnerPtr& owner) const override;
  int RoadId(const OwnerPtr&) const override { return -1; }
  EdgeSegmentId GetEdgeSegmentId(const OwnerPtr& owner) const override;
  bool IsPatched() const override { return true; }
  std::string ToStringCore() const override;
};

/// Owns patched segments, and the extra connections that join them to each other and to the map. It only grows.
class PatchedMapSegmentHolder final : public MapSegmentOwner {
 public:
  using GapPatcher = std::function<std::vector<MapSegmentRef>(const RouteMatchingGap&)>;

  /// Entry i of the result runs from route position i to the next, and is null where the two coincide. A short gap
  /// gets no segments: its two sides are connected directly.
  std::vector<MapSegmentRef> AddPatchedSegmentsForGap(const RouteMatchingGap& gap);
  /// `AddPatchedSegmentsForGap`, or if not `enabled` a function that patches nothing. It must not outlive the holder.
  GapPatcher PatchedSegmentsForGapFunctor(bool enabled);

  /// The extra connections of any segment, real or patched.
  int GetPatchedConnectionCount(const MapSegment* segment) const;
  MapSegmentRef GetPatchedConnection(const MapSegment* segment, int index) const;

  /// Null unless `segment` is one of this holder's.
  MapSegmentRef MakeRef(const MapSegment* segment) const;
  void AppendSegmentsInBounds(const maps_prw_geometry::M2CellUnion& bounds, std::vector<MapSegmentRef>* out) const;

 private:
  struct ExtraConnections {
    std::vector<const MapSegment*> patched;  // Not references, which would keep the holder alive for ever.
    std::vector<MapSegmentRef> real;
  };

  void Connect(const MapSegment* from, const MapSegmentRef& to);

  std::vector<std::unique_ptr<PatchedMapSegment>> segments_;
  absl::flat_hash_set<const MapSegment*> owned_;
  absl::flat_hash_map<const MapSegment*, ExtraConnections> connections_;
};

}  // namespace maps_prw_snapping
