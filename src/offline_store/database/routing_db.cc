// The dataset and region tables, and writing.

#include "offline_store/database/routing_db.h"

#include <algorithm>
#include <limits>
#include <set>

#include <absl/strings/str_format.h>

namespace maps_prw_offline::routing {
namespace {

DatasetEntry EntryFor(const auto& metadata) {
  DatasetEntry entry;
  entry.set_data_version(metadata.version());
  entry.set_grid_zoom(metadata.tiling().level());
  return entry;
}

}  // namespace

StatusOr<std::shared_ptr<RoutingDB>> RoutingDB::LoadMutable(std::string secure_data_dir, std::string bulk_data_dir) {
  const auto manager = RoutingDBSnapshotManager::Load(std::move(secure_data_dir), std::move(bulk_data_dir));
  OFFLINE_RETURN_IF_ERROR(manager);
  return LoadMutable(*manager);
}

bool RoutingDB::IsEmpty() const {
  return pending_datasets_.empty() && pending_regions_.empty() && pending_superblocks_.empty() &&
         index().superblocks().empty() && index().regions().empty() && index().datasets().empty();
}

StatusOr<DatasetEntry> RoutingDB::GetDatasetMetadata(int data_version) const {
  std::optional<DatasetEntry> found;
  ForEachDataset([&](const DatasetEntry& entry) {
    if (entry.data_version() == data_version) found = entry;
    return !found;
  });
  if (!found) return NotFound();
  if (!found->has_grid_zoom()) found->set_grid_zoom(found->routile_dataset_metadata().tiling().level());
  return *std::move(found);
}

void RoutingDB::SetRoutileDatasetMetadata(const pathfinder::RoutileDatasetMetadata& metadata) {
  *pending_datasets_[metadata.version()].emplace(EntryFor(metadata)).mutable_routile_dataset_metadata() = metadata;
}

void RoutingDB::SetSnaptileDatasetMetadata(const pathfinder::SnaptileDatasetMetadata& metadata) {
  *pending_datasets_[metadata.version()].emplace(EntryFor(metadata)).mutable_snaptile_dataset_metadata() = metadata;
}

void RoutingDB::ForEachDataset(absl::FunctionRef<bool(const DatasetEntry&)> visit) const {
  for (const DatasetEntry& entry : index().datasets()) {
    if (!pending_datasets_.contains(entry.data_version()) && !visit(entry)) return;
  }
  for (const auto& [version, entry] : pending_datasets_) {
    if (entry && !visit(*entry)) return;
  }
}

StatusOr<DatasetEntry> RoutingDB::GetRegionMetadata(const std::string& region_id) const {
  constexpr int kNoVersion = -1;
  int found = kNoVersion;
  ForEachRegion([&](const std::string& id, int data_version) {
    if (id == region_id) found = data_version;
    return id != region_id;
  });
  if (found == kNoVersion) return NotFound();
  return GetDatasetMetadata(found);
}

Status RoutingDB::SetRegionDataVersion(const std::string& region_id, int data_version) {
  if (!GetDatasetMetadata(data_version).ok()) return NotFound(kMissingReferent);
  pending_regions_[region_id] = data_version;
  return {};
}

void RoutingDB::ForEachRegion(absl::FunctionRef<bool(const std::string&, int)> visit) const {
  for (const RegionEntry& entry : index().regions()) {
    if (!pending_regions_.contains(entry.region_id()) && !visit(entry.region_id(), entry.data_version())) return;
  }
  for (const auto& [id, data_version] : pending_regions_) {
    if (data_version && !visit(id, *data_version)) return;
  }
}

Status RoutingDB::Persist() {
  const Status written = WritePendingChanges();
  DropAllPendingMutations();
  snapshot_ = manager_->GetCurrentSnapshot();
  if (!written.ok()) {
    manager_->PurgeFutureSuperblocks();
    return written;
  }
  return manager_->CleanupUnusedSuperblockFiles();
}

// Each superblock goes to the twin file that the current index does not name, and the index is replaced last: a crash
// at any point leaves the old database whole.
Status RoutingDB::WritePendingChanges() {
  RCellIndex next;
  next.set_format_version(kIndexFormatVersion);
  next.set_superblock_zoom(index_zoom_level());
  for (const RCellSuperblockEntry& stored : index().superblocks()) {
    if (!pending_superblocks_.contains(SuperblockCoords::Of(stored))) *next.add_superblocks() = stored;
  }
  for (const auto& [coords, superblock] : pending_superblocks_) {
    const RCellSuperblockEntry entry = MakeIndexEntry(coords, *superblock);
    OFFLINE_RETURN_IF_ERROR(manager_->SetSuperblock(entry, superblock));
    if (!superblock->entries().empty()) *next.add_superblocks() = entry;
  }
  ForEachDataset([&](const DatasetEntry& dataset) {
    *next.add_datasets() = dataset;
    return true;
  });
  ForEachRegion([&](const std::string& id, int data_version) {
    RegionEntry& region = *next.add_regions();
    region.set_region_id(id);
    region.set_data_version(data_version);
    return true;
  });
  return manager_->SetNewIndex(std::move(next));
}

RCellSuperblockEntry RoutingDB::MakeIndexEntry(SuperblockCoords coords, const RCellSuperblock& superblock) const {
  int min_format = std::numeric_limits<int>::max();
  int max_format = std::numeric_limits<int>::min();
  int min_zoom = index_zoom_level();
  std::set<std::string> region_ids;
  for (const RCellEntry& cell : superblock.entries()) {
    min_format = std::min(min_format, cell.format_version());
    max_format = std::max(max_format, cell.format_version());
    const pathfinder::RoutileCellHeader& header = cell.header().header();
    // A cell without a cell zoom level spans one square of its grid, which may be coarser than a superblock: it
    // counts at that zoom, or queries over the rest of its square would miss it once it is stored.
    if (header.has_level() && HasValidZooms(header)) min_zoom = std::min(min_zoom, CellZoomLevel(header));
    region_ids.insert(cell.region_ids().begin(), cell.region_ids().end());
  }

  const auto stored = std::ranges::find(index().superblocks(), coords, SuperblockCoords::Of);
  RCellSuperblockEntry entry;
  entry.set_superblock_x(coords.x);
  entry.set_superblock_y(coords.y);
  entry.set_use_b_file(stored != index().superblocks().end() && !stored->use_b_file());
  entry.set_file_id(FileIdForSuperblock(coords, entry.use_b_file()));
  entry.mutable_region_ids()->Assign(region_ids.begin(), region_ids.end());
  entry.set_min_format_version(min_format);
  entry.set_max_format_version(max_format);
  if (min_zoom < index_zoom_level()) entry.set_min_cell_zoom_level(min_zoom);
  return entry;
}

std::string RoutingDB::FileIdForSuperblock(SuperblockCoords coords, bool use_b_file) const {
  return absl::StrFormat("%d-%d-z%d-%s", coords.x, coords.y, index_zoom_level(), use_b_file ? "b" : "a");
}

void RoutingDB::DropAllPendingMutations() {
  pending_datasets_.clear();
  pending_regions_.clear();
  pending_superblocks_.clear();
}

Status RoutingDB::DeleteAllData() {
  DropAllPendingMutations();
  const Status status = manager_->DeleteAllData();
  snapshot_ = manager_->GetCurrentSnapshot();
  return status;
}

}  // namespace maps_prw_offline::routing
