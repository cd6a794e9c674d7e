#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "maps/prw/geometry/m2_cell_union.h"
#include "maps/prw/snapping/segments/map_segment_ref.h"

namespace maps_prw_snapping {

/// Asks the map once for each distinct area. Meant to live for one update, so it never forgets.
class SegmentLoaderCache {
 public:
  using Loader = std::function<std::vector<MapSegmentRef>(const maps_prw_geometry::M2CellUnion&)>;

  explicit SegmentLoaderCache(Loader loader) : loader_(std::move(loader)) {}

  /// The bounds are coarsened first, so that nearly equal areas share an answer.
  std::vector<MapSegmentRef> GetSegmentsInBounds(maps_prw_geometry::M2CellUnion bounds);

 private:
  Loader loader_;
  absl::flat_hash_map<maps_prw_geometry::M2CellUnion, std::vector<MapSegmentRef>> answers_;
};

}  // namespace maps_prw_snapping
