// Finding, editing and walking cells.

#include <algorithm>
#include <bit>

#include <absl/strings/str_format.h>

#include "offline_store/database/routing_db.h"
#include "proto/offline/routing_resource.pb.h"

namespace maps_prw_offline::routing {
namespace {

using pathfinder::RoutileCellId;
using pathfinder::RoutileGridCoords;
using PrimaryKey = RoutingDB::PrimaryKey;

constexpr int32_t kGridSide = 1 << kMaxZoom;
constexpr auto kAny = [](const auto&) { return true; };

PrimaryKey KeyOf(const RCellEntry& entry) { return PrimaryKey::FromProto(entry.key()); }

bool IsAt(const RCellEntry& entry, RoutileCellId cell, int data_version) {
  return RoutileCellId(entry.key().cell_id()) == cell && entry.key().data_version() == data_version;
}

bool HasRegion(const auto& entry, const std::string& region_id) {
  return std::ranges::count(entry.region_ids(), region_id) > 0;
}

/// A square of the finest grid, in numbers wide enough for any stored coordinates.
struct Square {
  Square(int64_t column, int64_t row, int grid_zoom, int extent_zoom)
      : x(column << (kMaxZoom - grid_zoom)), y(row << (kMaxZoom - grid_zoom)), side(kGridSide >> extent_zoom) {}

  bool Overlaps(RoutileGridCoords low, RoutileGridCoords high) const {
    return x < high.x && low.x < x + side && y < high.y && low.y < y + side;
  }

  int64_t x, y, side;
};

}  // namespace

PrimaryKey PrimaryKey::FromProto(const RoutilePrimaryKeyProto& proto) {
  return {RoutileCellId(proto.cell_id()), proto.zoom(), proto.data_version(), proto.num_layers()};
}

PrimaryKey PrimaryKey::FromRoutileGroup(const RoutileGroupIdentifier& group, int i) {
  VORBEL_CHECK(i >= 0 && i < group.cell_id_size());
  return {RoutileCellId(group.cell_id(i)), group.zoom(), group.data_version(), group.num_layers()};
}

RoutilePrimaryKeyProto PrimaryKey::ToProto() const {
  RoutilePrimaryKeyProto proto;
  cell_id.ToProto(proto.mutable_cell_id());
  proto.set_zoom(zoom);
  proto.set_data_version(data_version);
  proto.set_num_layers(num_layers);
  return proto;
}

std::string PrimaryKey::DebugString() const {
  return absl::StrFormat("%d:%d v%d l%d", cell_id.x, cell_id.y, data_version, num_layers);
}

Status RoutingDB::CheckCoords(RoutileCellId cell, int zoom) {
  const auto on_grid = [&](int32_t value) { return value >= 0 && value < 1 << zoom; };
  return IsValidZoom(zoom) && on_grid(cell.x) && on_grid(cell.y) ? Status() : StoreError(kCoordinatesOffGrid);
}

SuperblockCoords RoutingDB::SuperblockCoordsForCell(RoutileCellId cell, int zoom) const {
  const int finer = zoom - index_zoom_level();
  return finer >= 0 ? SuperblockCoords{cell.x >> finer, cell.y >> finer}
                    : SuperblockCoords{cell.x << -finer, cell.y << -finer};
}

StatusOr<SuperblockPtr> RoutingDB::GetSuperblock(SuperblockCoords coords) const {
  const auto pending = pending_superblocks_.find(coords);
  if (pending != pending_superblocks_.end()) return SuperblockPtr(pending->second);
  return manager_->GetSuperblock(coords, *snapshot_, stats_);
}

StatusOr<SuperblockPtr> RoutingDB::GetSuperblockOfCell(RoutileCellId cell, int zoom) const {
  OFFLINE_RETURN_IF_ERROR(CheckCoords(cell, zoom));
  return GetSuperblock(SuperblockCoordsForCell(cell, zoom));
}

StatusOr<RCellSuperblock*> RoutingDB::GetMutableSuperblock(SuperblockCoords coords) {
  if (!pending_superblocks_.contains(coords)) {
    const StatusOr<SuperblockPtr> stored = GetSuperblock(coords);
    OFFLINE_RETURN_IF_ERROR(stored);
    *(pending_superblocks_[coords] = manager_->AllocateSuperblock()) = **stored;
  }
  return pending_superblocks_[coords].get();
}

StatusOr<RCellHeaderPtr> RoutingDB::GetRCellHeader(const PrimaryKey& key) const {
  const StatusOr<SuperblockPtr> superblock = GetSuperblockOfCell(key.cell_id, key.zoom);
  OFFLINE_RETURN_IF_ERROR(superblock);
  const auto& entries = (*superblock)->entries();
  const auto found = std::ranges::find(entries, key, KeyOf);
  return found == entries.end() ? nullptr : RCellHeaderPtr(*superblock, &found->header());
}

StatusOr<bool> RoutingDB::HasRCell(const PrimaryKey& key) const {
  const StatusOr<RCellHeaderPtr> header = GetRCellHeader(key);
  OFFLINE_RETURN_IF_ERROR(header);
  return *header != nullptr;
}

StatusOr<RCellHeaderPtr> RoutingDB::GetBestRCellHeader(RoutileCellId cell, int zoom, int data_version) const {
  const StatusOr<SuperblockPtr> superblock = GetSuperblockOfCell(cell, zoom);
  OFFLINE_RETURN_IF_ERROR(superblock);
  const RCellHeader* best = nullptr;
  for (const RCellEntry& entry : (*superblock)->entries()) {
    if (IsAt(entry, cell, data_version) && (!best || NumLayers(entry.header()) > NumLayers(*best)))
      best = &entry.header();
  }
  return best ? RCellHeaderPtr(*superblock, best) : nullptr;
}

StatusOr<RCellEntry*> RoutingDB::GetMutableSuperblockEntry(const PrimaryKey& key, bool create) {
  OFFLINE_RETURN_IF_ERROR(CheckCoords(key.cell_id, key.zoom));
  const StatusOr<RCellSuperblock*> superblock = GetMutableSuperblock(SuperblockCoordsForCell(key.cell_id, key.zoom));
  OFFLINE_RETURN_IF_ERROR(superblock);
  auto& entries = *(*superblock)->mutable_entries();
  if (const auto found = std::ranges::find(entries, key, KeyOf); found != entries.end()) return &*found;
  if (!create) return nullptr;
  RCellEntry* entry = entries.Add();
  entry->set_format_version(kCellFormatVersion);
  entry->set_data_version(key.data_version);
  *entry->mutable_key() = key.ToProto();
  return entry;
}

Status RoutingDB::SetRCellHeader(const PrimaryKey& key, const RCellHeader& header) {
  if (!HasValidZooms(header.header())) return StoreError(kCoordinatesOffGrid);
  const StatusOr<RCellEntry*> entry = GetMutableSuperblockEntry(key, /*create=*/true);
  OFFLINE_RETURN_IF_ERROR(entry);
  *(*entry)->mutable_header() = header;
  return {};
}

Status RoutingDB::DeleteRCellHeader(const PrimaryKey& key) {
  const StatusOr<RCellEntry*> entry = GetMutableSuperblockEntry(key, /*create=*/false);
  OFFLINE_RETURN_IF_ERROR(entry);
  if (*entry == nullptr) return {};
  auto& entries = *pending_superblocks_.at(SuperblockCoordsForCell(key.cell_id, key.zoom))->mutable_entries();
  (*entry)->Swap(&*entries.rbegin());
  entries.RemoveLast();
  return {};
}

Status RoutingDB::OverrideFormatVersionForTest(const PrimaryKey& key, int version) {
  const StatusOr<RCellEntry*> entry = GetMutableSuperblockEntry(key, /*create=*/false);
  OFFLINE_RETURN_IF_ERROR(entry);
  if (*entry == nullptr) return NotFound();
  (*entry)->set_format_version(version);
  return {};
}

Status RoutingDB::AddRCellToRegion(const std::string& region_id, const PrimaryKey& key) {
  const StatusOr<RCellEntry*> entry = GetMutableSuperblockEntry(key, /*create=*/false);
  OFFLINE_RETURN_IF_ERROR(entry);
  if (*entry == nullptr) return NotFound(kMissingReferent);
  if (!HasRegion(**entry, region_id)) (*entry)->add_region_ids(region_id);
  return {};
}

Status RoutingDB::DeleteRCellsFromRegion(const std::string& region_id) {
  std::vector<SuperblockCoords> holding;
  for (const RCellSuperblockEntry& stored : index().superblocks()) {
    const SuperblockCoords coords = SuperblockCoords::Of(stored);
    if (!pending_superblocks_.contains(coords) && HasRegion(stored, region_id)) holding.push_back(coords);
  }
  for (const auto& [coords, superblock] : pending_superblocks_) {
    if (std::ranges::any_of(superblock->entries(), [&](const auto& entry) { return HasRegion(entry, region_id); }))
      holding.push_back(coords);
  }
  // Each superblock is edited as it is reached, so a failure leaves those before it edited.
  for (const SuperblockCoords coords : holding) {
    const StatusOr<RCellSuperblock*> superblock = GetMutableSuperblock(coords);
    OFFLINE_RETURN_IF_ERROR(superblock);
    for (RCellEntry& entry : *(*superblock)->mutable_entries()) {
      auto& ids = *entry.mutable_region_ids();
      ids.erase(std::remove(ids.begin(), ids.end(), region_id), ids.end());
    }
  }
  return {};
}

Status RoutingDB::ForEachRegionContainingRCell(RoutileCellId cell, int zoom, int data_version,
                                               absl::FunctionRef<bool(const std::string&)> visit) const {
  const StatusOr<SuperblockPtr> superblock = GetSuperblockOfCell(cell, zoom);
  OFFLINE_RETURN_IF_ERROR(superblock);
  for (const RCellEntry& entry : (*superblock)->entries()) {
    if (IsAt(entry, cell, data_version) && !std::ranges::all_of(entry.region_ids(), visit)) break;
  }
  return {};
}

Status RoutingDB::Walk(absl::FunctionRef<bool(const RCellSuperblockEntry&)> wants_stored,
                       absl::FunctionRef<bool(SuperblockCoords)> wants_pending,
                       absl::FunctionRef<bool(const RCellEntry&)> visit) const {
  for (const RCellSuperblockEntry& stored : index().superblocks()) {
    const SuperblockCoords coords = SuperblockCoords::Of(stored);
    if (pending_superblocks_.contains(coords) || !wants_stored(stored)) continue;
    const StatusOr<SuperblockPtr> superblock = GetSuperblock(coords);
    OFFLINE_RETURN_IF_ERROR(superblock);
    if (!std::ranges::all_of((*superblock)->entries(), visit)) return {};
  }
  for (const auto& [coords, superblock] : pending_superblocks_) {
    if (wants_pending(coords) && !std::ranges::all_of(superblock->entries(), visit)) break;
  }
  return {};
}

Status RoutingDB::WalkCells(absl::FunctionRef<bool(const RCellSuperblockEntry&)> wants_stored,
                            absl::FunctionRef<bool(const RCellEntry&)> wants_cell, CellVisitor visit) const {
  return Walk(wants_stored, kAny,
              [&](const RCellEntry& entry) { return !wants_cell(entry) || visit(KeyOf(entry), entry.header()); });
}

Status RoutingDB::ForEachRCell(CellVisitor visit) const { return WalkCells(kAny, kAny, visit); }

Status RoutingDB::ForEachRCellNeedingConversion(CellVisitor visit) const {
  const auto has_other_formats = [](const RCellSuperblockEntry& stored) {
    return stored.min_format_version() < kCellFormatVersion || stored.max_format_version() > kCellFormatVersion;
  };
  return WalkCells(
      has_other_formats, [](const RCellEntry& entry) { return entry.format_version() != kCellFormatVersion; }, visit);
}

Status RoutingDB::ForEachRCellInRegion(const std::string& region_id, CellVisitor visit) const {
  const auto in_region = [&](const auto& entry) { return HasRegion(entry, region_id); };
  return WalkCells(in_region, in_region, visit);
}

Status RoutingDB::ForEachRCellInDatasetForTest(int data_version, CellVisitor visit) const {
  return WalkCells(kAny, [&](const RCellEntry& entry) { return entry.data_version() == data_version; }, visit);
}

Status RoutingDB::ForEachRCellOverlappingRect(RoutileGridCoords low, RoutileGridCoords high,
                                              SummaryVisitor visit) const {
  OFFLINE_RETURN_IF_ERROR(CheckCoords({low.x, low.y}, kMaxZoom));
  if (std::min(high.x, high.y) < 0 || std::max(high.x, high.y) > kGridSide) return StoreError(kCoordinatesOffGrid);

  const int zoom = index_zoom_level();
  const auto wants_stored = [&](const RCellSuperblockEntry& stored) {
    const int extent_zoom = stored.has_min_cell_zoom_level() ? stored.min_cell_zoom_level() : zoom;
    return Square(stored.superblock_x(), stored.superblock_y(), zoom, extent_zoom).Overlaps(low, high);
  };
  // An edited superblock has no index entry yet: it may hold a cell as large as its corner's alignment allows.
  const auto wants_pending = [&](SuperblockCoords coords) {
    const int alignment = std::countr_zero(static_cast<uint32_t>(coords.x | coords.y | 1 << zoom));
    return Square(coords.x, coords.y, zoom, zoom - alignment).Overlaps(low, high);
  };
  return Walk(wants_stored, wants_pending, [&](const RCellEntry& entry) {
    const pathfinder::RoutileCellHeader& header = entry.header().header();
    if (!HasValidZooms(header)) return true;
    const Square cell(entry.key().cell_id().x(), entry.key().cell_id().y(), header.level(), CellZoomLevel(header));
    return !cell.Overlaps(low, high) ||
           visit({header, entry.key().data_version(), NumLayers(entry.header()), entry.region_ids_size()});
  });
}

Status RoutingDB::ForEachRCellAtCoordinates(RoutileGridCoords coords, SummaryVisitor visit) const {
  OFFLINE_RETURN_IF_ERROR(CheckCoords({coords.x, coords.y}, kMaxZoom));
  return ForEachRCellOverlappingRect(coords, {coords.x + 1, coords.y + 1}, visit);
}

}  // namespace maps_prw_offline::routing
