#include "maps/prw/snapping/hypotheses/segment_loader_cache.h"

namespace maps_prw_snapping {

std::vector<MapSegmentRef> SegmentLoaderCache::GetSegmentsInBounds(maps_prw_geometry::M2CellUnion bounds) {
  constexpr int kFinestLevel = 20;
  bounds.EnforceMaxCellLevel(kFinestLevel);
  auto answer = answers_.find(bounds);
  if (answer == answers_.end()) answer = answers_.emplace(bounds, loader_(bounds)).first;
  return answer->second;
}

}  // namespace maps_prw_snapping
