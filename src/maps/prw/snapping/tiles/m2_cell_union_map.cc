#include "maps/prw/snapping/tiles/m2_cell_union_map.h"

#include <algorithm>

namespace maps_prw_snapping {

using maps_prw_geometry::M2CellId;
using maps_prw_geometry::M2CellUnion;

void M2CellUnionMap::AddTiles(std::span<const SnaptileId> ids) {
  std::map<int, std::vector<M2CellId>> cells_by_version;
  for (const SnaptileId& id : ids) cells_by_version[id.version].push_back(id.tile.ToM2CellId());
  for (const auto& [version, cells] : cells_by_version) regions_[version] |= domain_.Intersection(M2CellUnion(cells));
}

M2CellUnion M2CellUnionMap::GetRegionNotAtBestVersion(const SnaptileVersionTracker& tracker) const {
  const auto best = regions_.find(tracker.best_version());
  if (tracker.best_version() == kNoVersion || best == regions_.end()) return domain_;
  return domain_.Difference(best->second);
}

std::vector<std::pair<int, M2CellUnion>> M2CellUnionMap::GetBestVersionRegions(
    const SnaptileVersionTracker& tracker) const {
  std::vector<int> versions;
  for (const auto& [version, region] : regions_) versions.push_back(version);
  std::stable_sort(versions.begin(), versions.end(), SnaptileVersionTracker::BetterVersionFunctor{&tracker});

  std::vector<std::pair<int, M2CellUnion>> best_regions;
  M2CellUnion remaining = domain_;
  for (const int version : versions) {
    M2CellUnion region = regions_.at(version).Intersection(remaining);
    if (region.empty()) continue;
    remaining -= region;
    best_regions.emplace_back(version, std::move(region));
  }
  if (!remaining.empty()) best_regions.emplace_back(kNoVersion, std::move(remaining));
  return best_regions;
}

bool M2CellUnionMap::WouldChangeBestValueSomewhere(const SnaptileVersionTracker& tracker, M2CellId cell, int version,
                                                   bool as_new_tile) const {
  M2CellUnion area = domain_.Intersection(M2CellUnion(cell));
  for (const auto& [other_version, region] : regions_) {
    const int order = tracker.Compare(other_version, version);
    if (order < 0 || (as_new_tile && order == 0)) area -= region;
  }
  return !area.empty();
}

}  // namespace maps_prw_snapping
