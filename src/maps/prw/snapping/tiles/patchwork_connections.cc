// How the patchwork map connects roads across tile borders, dataset versions and patched gaps.

#include <algorithm>
#include <cmath>

#include "maps/prw/snapping/tiles/patchwork_snaptile_map.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

/// How far from its end a road may carry on in another version: for as many ways on as it had, and for any more.
constexpr double kExpectedConnectionRadiusMeters = 10;
constexpr double kExtraConnectionRadiusMeters = 2;

}  // namespace

MapSegmentRef PatchworkSnaptileMap::GetRemoteConnection(const SnaptileId& id, int segment_index, int lane_index,
                                                        const ExternalSegmentRef* from) {
  for (const Patch& patch : tiles_) {
    if (patch.id.version == id.version && patch.id.tile == id.tile.GetCorrespondingIdAtZoomLevel(patch.id.tile.zoom)) {
      return patch.tile->GetHeadSegment(segment_index, lane_index, from);
    }
  }
  return {};
}

int PatchworkSnaptileMap::GetConnectionCountOverride(int version, const MapSegment* segment, int count) {
  const int patched = patched_segments_->GetPatchedConnectionCount(segment);
  if (const auto* pinned = GetPinnedConnections(version, *segment, count)) {
    return static_cast<int>(pinned->size()) + patched;
  }
  return patched == 0 ? kNoOverride : count + patched;
}

MapSegmentRef PatchworkSnaptileMap::GetConnectionOverride(int version, const MapSegment* segment, int count,
                                                          int index) {
  if (index < 0) return {};
  const std::vector<MapSegmentRef>* pinned = GetPinnedConnections(version, *segment, count);
  const int on_map = pinned ? static_cast<int>(pinned->size()) : count;
  if (index >= on_map) return patched_segments_->GetPatchedConnection(segment, index - on_map);
  return pinned ? (*pinned)[index] : MapSegmentRef();
}

int PatchworkSnaptileMap::VersionAtPointAndOptimizeTileOrder(Point point) {
  auto patch = std::ranges::find_if(tiles_, [point](const Patch& p) { return p.bounds.Contains(point); });
  if (patch == tiles_.end()) return kNoVersion;
  // The next lookup is likely to be nearby, so move the tile to the front of those of its version.
  for (; patch != tiles_.begin() && patch[-1].id.version == patch->id.version; --patch)
    std::iter_swap(patch - 1, patch);
  return patch->id.version;
}

const std::vector<MapSegmentRef>* PatchworkSnaptileMap::GetPinnedConnections(int version, const MapSegment& segment,
                                                                             int count) {
  const int version_at_end = VersionAtPointAndOptimizeTileOrder(segment.GetEnd());
  if (version_at_end == kNoVersion || version_at_end == version) return nullptr;

  const ConnectionKey key = {segment.GetStart(), segment.GetEnd(), version};
  if (!connection_cache_.Contains(key)) {
    connection_cache_.Insert(key, FindConnectionsByGeometry(segment.GetStart(), segment.GetEnd(), count));
    pinned_connections_computed_ = true;
  }
  return connection_cache_.Find(key);
}

std::vector<MapSegmentRef> PatchworkSnaptileMap::FindConnectionsByGeometry(Point start, Point end, int count) const {
  const double wupm = maps_prw_geometry::WorldUnitsPerMeterAtY(end.y);
  const int radius = util::SaturatingCast<int>(std::nearbyint(kExpectedConnectionRadiusMeters * wupm));
  const auto squared_gap = [end](const MapSegmentRef& candidate) {
    return maps_prw_geometry::WrappedDelta(end, candidate->GetStart()).Norm2();
  };
  std::vector<MapSegmentRef> candidates = GetSegmentsStartingNear(end, radius);
  std::ranges::stable_sort(candidates, {}, squared_gap);

  std::vector<MapSegmentRef> connections;
  for (int i = 0; i < std::ssize(candidates); ++i) {
    const MapSegmentRef& candidate = candidates[i];
    const bool is_itself = candidate->GetStart() == start && candidate->GetEnd() == end;
    if (is_itself || candidate->GetEnd() == start) continue;
    const double max_gap = i < count ? radius : kExtraConnectionRadiusMeters * wupm;
    if (squared_gap(candidate) >= max_gap * max_gap) break;
    connections.push_back(candidate);
  }
  return connections;
}

}  // namespace maps_prw_snapping
