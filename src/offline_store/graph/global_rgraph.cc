#include "offline_store/graph/global_rgraph.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "maps/prw/offline/common/flate.h"
#include "maps/prw/offline/common/xz.h"

namespace maps_prw_offline::routing {
namespace {

using pathfinder::RoutileCellId;
using pathfinder::RoutileGridCoords;

// The most that the slices read for a graph may hold together. A graph is made to read one cell, or to answer one
// query, and real cells hold a few slices of at most some 40 KB; a header may name many slices of the same bytes,
// each at its own offset, and every one would be kept.
constexpr int64_t kMostSliceBytesHeld = int64_t{64} << 20;

bool IsEncrypted(const RCellHeader& header, const RCellSliceProto& slice) {
  return !slice.inline_key().empty() ||
         (slice.file_index() < header.data_file_keys_size() && !header.data_file_keys(slice.file_index()).empty());
}

StatusOr<std::string> Unpack(std::string stored, const RCellSliceProto& slice) {
  const int64_t size = UnpackedSize(slice, std::ssize(stored));
  if (size < 0 || size > kLargestSliceBytes) return StoreError();
  switch (slice.compression()) {
    case RCellSliceProto::COMPRESSION_NONE:
      if (slice.has_crc32() && common::Crc32(stored) != slice.crc32()) break;
      return stored;
    case RCellSliceProto::COMPRESSION_FLATE:
      if (auto bytes = common::FlateDecompress(stored, slice.uncompressed_size())) return *std::move(bytes);
      break;
    case RCellSliceProto::COMPRESSION_XZ:
      if (auto bytes = common::XzDecompress(stored, slice.uncompressed_size())) return *std::move(bytes);
      break;
  }
  return StoreError();
}

}  // namespace

int64_t UnpackedSize(const RCellSliceProto& slice, int64_t stored_bytes) {
  return slice.compression() == RCellSliceProto::COMPRESSION_NONE ? stored_bytes : slice.uncompressed_size();
}

StatusOr<int> GlobalRGraph::InitializeDataset(std::span<const RoutileGridCoords> waypoints) {
  std::set<int, std::greater<>> versions;
  db_->ForEachDataset([&](const DatasetEntry& entry) {
    versions.insert(entry.data_version());
    return true;
  });
  for (int version : versions) {
    bool covers_all = true;
    for (const RoutileGridCoords& waypoint : waypoints) {
      const auto cell = FindCellAt(waypoint, version);
      OFFLINE_RETURN_IF_ERROR(cell);
      covers_all &= cell->has_value();
    }
    if (covers_all) return GetOrLoadDatasetForVersion(version);
  }
  return NotFound();
}

StatusOr<int> GlobalRGraph::GetOrLoadDatasetForVersion(int data_version) {
  const auto slot =
      static_cast<int>(std::ranges::find(datasets_, data_version, &DatasetEntry::data_version) - datasets_.begin());
  if (slot < std::ssize(datasets_)) return slot;
  if (slot == kMaxDatasets) return StoreError();
  const ScopedTime timing(stats_.dataset_loading);
  StatusOr<DatasetEntry> entry = db_->GetDatasetMetadata(data_version);
  OFFLINE_RETURN_IF_ERROR(entry);
  if (!IsValidZoom(entry->grid_zoom())) return StoreError(kCoordinatesOffGrid);
  datasets_.push_back(std::move(*entry));
  ++stats_.datasets_loaded;
  return slot;
}

const DatasetEntry& GlobalRGraph::dataset(int slot) const {
  return slot >= 0 && slot < std::ssize(datasets_) ? datasets_[slot] : DatasetEntry::default_instance();
}

const RCell* GlobalRGraph::GetOrLoadRCell(RCellId id) {
  if (const auto found = cells_.find(id); found != cells_.end()) return found->second.get();
  StatusOr<std::unique_ptr<RCell>> cell = LoadRCell(id);
  if (cell.ok()) return (cells_[id] = std::move(*cell)).get();
  RecordError(cell.error());
  return nullptr;
}

StatusOr<std::unique_ptr<RCell>> GlobalRGraph::LoadRCell(RCellId id) {
  const ScopedTime timing(stats_.cell_loading);
  ++stats_.cells_loaded;
  if (id.slot() >= std::ssize(datasets_)) return StoreError();
  const DatasetEntry& entry = datasets_[id.slot()];
  const StatusOr<RCellHeaderPtr> header =
      db_->GetBestRCellHeader({id.x(), id.y()}, entry.grid_zoom(), entry.data_version());
  OFFLINE_RETURN_IF_ERROR(header);
  if (*header == nullptr) {
    ++stats_.cells_absent;
    return std::unique_ptr<RCell>();
  }
  if ((*header)->format_version() != kCellFormatVersion) return StoreError(kBadCellFormat);
  if (!HasValidZooms((*header)->header())) return StoreError(kCoordinatesOffGrid);
  return std::make_unique<RCell>(*header, *this, id.slot());
}

const RCell* GlobalRGraph::GetOrLoadContainingRCell(RoutileGridCoords coords, int slot) {
  const ScopedTime timing(stats_.containing_cell_lookup);
  const DatasetEntry& entry = dataset(slot);
  if (const Status on_grid = RoutingDB::CheckCoords({coords.x, coords.y}, entry.grid_zoom()); !on_grid.ok()) {
    RecordError(on_grid.error());
    return nullptr;
  }
  const int shift = kMaxZoom - entry.grid_zoom();
  const auto cell = FindCellAt({coords.x << shift, coords.y << shift}, entry.data_version());
  if (!cell.ok()) RecordError(cell.error());
  return cell.ok() && *cell ? GetOrLoadRCell({slot, (*cell)->x, (*cell)->y}) : nullptr;
}

StatusOr<std::optional<RoutileCellId>> GlobalRGraph::FindCellAt(RoutileGridCoords finest, int data_version) const {
  std::optional<RoutileCellId> found;
  OFFLINE_RETURN_IF_ERROR(db_->ForEachRCellAtCoordinates(finest, [&](const RoutingDB::CellSummary& cell) {
    if (cell.data_version == data_version) found.emplace(cell.header.cell());
    return !found;
  }));
  return found;
}

const std::string* GlobalRGraph::GetOrLoadRCellSlice(const RCell& cell, int slice_index, int layer) {
  const RCellHeader& header = cell.header();
  const StatusOr<const std::string*> slice = GetOrLoadSlice(header, slice_index);
  Status status = slice;
  for (const MemoryRegionProto* region : {&header.nodes(), &header.segments()}) {
    if (status.ok() && layer < region->layer_begin_offset_size())
      status = GetOrLoadSlice(header, SliceOfLayer(*region, layer));
  }
  if (status.ok()) return *slice;
  RecordError(status.error());
  return nullptr;
}

StatusOr<const std::string*> GlobalRGraph::GetOrLoadSlice(const RCellHeader& header, int slice_index) {
  if (slice_index < 0 || slice_index >= header.slices_size()) return StoreError();
  const RCellSliceProto& slice = header.slices(slice_index);
  if (slice.file_index() < 0 || slice.file_index() >= header.data_file_ids_size()) return StoreError();

  FileIdAndOffset key{header.data_file_ids(slice.file_index()), slice.begin_offset()};
  if (const auto found = slices_.find(key); found != slices_.end()) return &found->second;

  StatusOr<std::string> stored = [&] {
    const ScopedTime timing(stats_.slice_reading);
    return ReadRCellSlice(header, slice);
  }();
  OFFLINE_RETURN_IF_ERROR(stored);
  stats_.slice_bytes_stored += std::ssize(*stored);
  StatusOr<std::string> bytes = [&] {
    const ScopedTime timing(stats_.slice_unpacking);
    return Unpack(*std::move(stored), slice);
  }();
  OFFLINE_RETURN_IF_ERROR(bytes);
  if (held_slice_bytes_ + std::ssize(*bytes) > kMostSliceBytesHeld) return StoreError();
  held_slice_bytes_ += std::ssize(*bytes);
  ++stats_.slices_loaded;
  stats_.slice_bytes += std::ssize(*bytes);
  return &(slices_[std::move(key)] = std::move(*bytes));
}

StatusOr<std::string> GlobalRGraph::ReadRCellSlice(const RCellHeader& header, const RCellSliceProto& slice) const {
  const std::string& file_id = header.data_file_ids(slice.file_index());
  if (!IsSafeFileId(file_id) || IsEncrypted(header, slice)) return StoreError();
  std::optional<off_t> length;
  if (slice.has_begin_offset()) {
    if (slice.begin_offset() < 0 || slice.end_offset() < slice.begin_offset()) return StoreError();
    length = slice.end_offset() - slice.begin_offset();
  }
  return common::GetFileContents(db_->io(), db_->DataFilename(file_id), kLargestStoredFile, slice.begin_offset(),
                                 length);
}

StatusOr<pathfinder::QuerySnaptilesResult> GlobalRGraph::QuerySnaptiles(
    const pathfinder::QuerySnaptilesRequest& request) const {
  if (request.regions().empty()) return Failure(StatusCode::kInvalidArgument);
  std::set<std::tuple<int, int, int, int>> tiles;
  const auto collect = [&](const RoutingDB::CellSummary& cell) {
    const int zoom = CellZoomLevel(cell.header);
    const int shift = cell.header.level() - zoom;
    if (!request.has_version() || request.version() == cell.data_version) {
      tiles.emplace(cell.data_version, zoom, cell.header.cell().x() >> shift, cell.header.cell().y() >> shift);
    }
    return true;
  };
  // A region is half-open: its low corner is a cell of the finest grid and its high corner may lie one past the last
  // column or row, which is how a tile at the east or south edge of the world is asked for. The walk refuses any other
  // corner, and one bad region fails the whole request.
  for (const pathfinder::Rectangle& region : request.regions()) {
    OFFLINE_RETURN_IF_ERROR(db_->ForEachRCellOverlappingRect({region.low().x(), region.low().y()},
                                                             {region.high().x(), region.high().y()}, collect));
  }

  pathfinder::QuerySnaptilesResult result;
  for (const auto& [version, zoom, x, y] : tiles) {
    pathfinder::SnaptileMetadata& tile = *result.add_tile();
    tile.set_x(x);
    tile.set_y(y);
    tile.set_zoom(zoom);
    tile.set_version(version);
  }
  return result;
}

std::vector<RCellId> GlobalRGraph::GetAllRCellIdsForTest() const {
  std::vector<RCellId> ids;
  for (int slot = 0; slot < std::ssize(datasets_); ++slot) {
    const auto collect = [&](const RoutingDB::PrimaryKey&, const RCellHeader& header) {
      ids.emplace_back(slot, header.header().cell().x(), header.header().cell().y());
      return true;
    };
    if (db_->ForEachRCellInDatasetForTest(datasets_[slot].data_version(), collect).LogIfError()) return {};
  }
  return ids;
}

void GlobalRGraph::RecordError(const Failure& failure) {
  ++stats_.load_failures;
  if (first_error_.ok()) first_error_ = failure;
}

void GlobalRGraph::Reset() {
  cells_.clear();
  slices_.clear();
  held_slice_bytes_ = 0;
  datasets_.clear();
  stats_ = {};
  first_error_ = {};
}

}  // namespace maps_prw_offline::routing
