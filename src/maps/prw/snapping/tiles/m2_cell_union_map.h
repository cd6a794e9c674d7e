#pragma once

#include <map>
#include <span>
#include <utility>
#include <vector>

#include "maps/prw/geometry/m2_cell_union.h"
#include "maps/prw/snapping/tiles/tile_id.h"
#include "maps/prw/snapping/tiles/version_tracker.h"

namespace maps_prw_snapping {

/// Which parts of an area the tiles of each dataset version cover.
class M2CellUnionMap {
 public:
  explicit M2CellUnionMap(maps_prw_geometry::M2CellUnion domain) : domain_(std::move(domain)) {}

  const maps_prw_geometry::M2CellUnion& domain() const { return domain_; }

  void AddTiles(std::span<const SnaptileId> ids);
  void Add(const SnaptileId& id) { AddTiles({&id, 1}); }

  maps_prw_geometry::M2CellUnion GetRegionNotAtBestVersion(const SnaptileVersionTracker& tracker) const;

  /// Splits the domain by the best version in each place, best first; what has no tile comes last as `kNoVersion`.
  std::vector<std::pair<int, maps_prw_geometry::M2CellUnion>> GetBestVersionRegions(
      const SnaptileVersionTracker& tracker) const;

  /// Whether a tile is the best anywhere. A new tile has to beat those already here; an added one need only tie.
  bool WouldChangeBestValueSomewhere(const SnaptileVersionTracker& tracker, maps_prw_geometry::M2CellId cell,
                                     int version, bool as_new_tile) const;

 private:
  maps_prw_geometry::M2CellUnion domain_;
  std::map<int, maps_prw_geometry::M2CellUnion> regions_;
};

}  // namespace maps_prw_snapping
