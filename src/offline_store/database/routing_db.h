#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <absl/functional/function_ref.h>

#include "maps/pathfinder/offline/client/routile_cell_id.h"
#include "offline_store/database/snapshot_manager.h"
#include "proto/offline/routing_format.h"
#include "proto/tiles/routile_grid_coords.h"

namespace maps_prw_offline::routing {

class RoutileGroupIdentifier;

using RCellHeaderPtr = std::shared_ptr<const RCellHeader>;

/// The zoom of a cell's extent: that of its grid unless it says otherwise.
inline int CellZoomLevel(const pathfinder::RoutileCellHeader& header) {
  return header.has_cell_zoom_level() ? header.cell_zoom_level() : header.level();
}

/// Whether a cell's zooms can be used as shift counts.
inline bool HasValidZooms(const pathfinder::RoutileCellHeader& header) {
  return IsValidZoom(header.level()) && IsValidZoom(CellZoomLevel(header)) && CellZoomLevel(header) <= header.level();
}

/// The routing database as one snapshot of its index, plus the edits staged on it until `Persist`.
///
/// One thread at a time may use an object; separate objects over one manager may be used on different threads. A walk
/// ends, successfully, when its callback returns false.
class RoutingDB {
 public:
  struct PrimaryKey {
    pathfinder::RoutileCellId cell_id;
    int32_t zoom = 0;  ///< Of the grid that `cell_id` lies in.
    int32_t data_version = 0;
    int32_t num_layers = 0;

    static PrimaryKey FromProto(const RoutilePrimaryKeyProto& proto);
    static PrimaryKey FromRoutileGroup(const RoutileGroupIdentifier& group, int i);
    RoutilePrimaryKeyProto ToProto() const;
    std::string DebugString() const;
    bool operator==(const PrimaryKey&) const = default;
  };

  /// What a walk by area tells of a cell.
  struct CellSummary {
    const pathfinder::RoutileCellHeader& header;
    int data_version;
    int num_layers;
    int num_regions;
  };

  using CellVisitor = absl::FunctionRef<bool(const PrimaryKey&, const RCellHeader&)>;
  using SummaryVisitor = absl::FunctionRef<bool(const CellSummary&)>;

  explicit RoutingDB(std::shared_ptr<RoutingDBSnapshotManager> manager)
      : manager_(std::move(manager)), snapshot_(manager_->GetCurrentSnapshot()) {}
  static std::shared_ptr<RoutingDB> LoadMutable(std::shared_ptr<RoutingDBSnapshotManager> manager) {
    return std::make_shared<RoutingDB>(std::move(manager));
  }
  static std::shared_ptr<const RoutingDB> LoadImmutable(std::shared_ptr<RoutingDBSnapshotManager> manager) {
    return LoadMutable(std::move(manager));
  }
  static StatusOr<std::shared_ptr<RoutingDB>> LoadMutable(std::string secure_data_dir, std::string bulk_data_dir);

  static Status CheckCoords(pathfinder::RoutileCellId cell, int zoom);
  static int NumLayers(const RCellHeader& header) { return header.segments().layer_begin_offset_size(); }
  int index_zoom_level() const { return SuperblockZoom(index()); }
  /// A cell larger than a superblock is kept in the one at its top-left corner.
  SuperblockCoords SuperblockCoordsForCell(pathfinder::RoutileCellId cell, int zoom) const;
  std::string FileIdForSuperblock(SuperblockCoords coords, bool use_b_file) const;
  const RoutingDBStats& stats() const { return stats_; }
  bool IsEmpty() const;

  // Cells. A cell that is not stored gives a null header, not a failure.
  StatusOr<RCellHeaderPtr> GetRCellHeader(const PrimaryKey& key) const;
  StatusOr<bool> HasRCell(const PrimaryKey& key) const;
  /// Of the cells at that place, the first with the most layers.
  StatusOr<RCellHeaderPtr> GetBestRCellHeader(pathfinder::RoutileCellId cell, int zoom, int data_version) const;
  StatusOr<SuperblockPtr> GetSuperblock(SuperblockCoords coords) const;
  StatusOr<RCellSuperblock*> GetMutableSuperblock(SuperblockCoords coords);
  StatusOr<RCellEntry*> GetMutableSuperblockEntry(const PrimaryKey& key, bool create);
  Status SetRCellHeader(const PrimaryKey& key, const RCellHeader& header);
  Status DeleteRCellHeader(const PrimaryKey& key);
  Status OverrideFormatVersionForTest(const PrimaryKey& key, int version);

  // Walks, through the stored superblocks in index order and then the edited ones.
  Status ForEachRCell(CellVisitor visit) const;
  Status ForEachRCellNeedingConversion(CellVisitor visit) const;
  Status ForEachRCellInRegion(const std::string& region_id, CellVisitor visit) const;
  Status ForEachRCellInDatasetForTest(int data_version, CellVisitor visit) const;
  /// The corners lie in the finest grid, and `high` is outside the rectangle.
  Status ForEachRCellOverlappingRect(pathfinder::RoutileGridCoords low, pathfinder::RoutileGridCoords high,
                                     SummaryVisitor visit) const;
  Status ForEachRCellAtCoordinates(pathfinder::RoutileGridCoords coords, SummaryVisitor visit) const;

  // Datasets.
  StatusOr<DatasetEntry> GetDatasetMetadata(int data_version) const;
  void SetRoutileDatasetMetadata(const pathfinder::RoutileDatasetMetadata& metadata);
  void SetSnaptileDatasetMetadata(const pathfinder::SnaptileDatasetMetadata& metadata);
  void DeleteDatasetMetadata(int data_version) { pending_datasets_[data_version] = std::nullopt; }
  void ForEachDataset(absl::FunctionRef<bool(const DatasetEntry&)> visit) const;

  // Regions.
  Status AddRCellToRegion(const std::string& region_id, const PrimaryKey& key);
  /// Cells left in no region stay stored.
  Status DeleteRCellsFromRegion(const std::string& region_id);
  Status ForEachRegionContainingRCell(pathfinder::RoutileCellId cell, int zoom, int data_version,
                                      absl::FunctionRef<bool(const std::string&)> visit) const;
  StatusOr<DatasetEntry> GetRegionMetadata(const std::string& region_id) const;
  Status SetRegionDataVersion(const std::string& region_id, int data_version);
  void DeleteRegionDataVersion(const std::string& region_id) { pending_regions_[region_id] = std::nullopt; }
  void ForEachRegion(absl::FunctionRef<bool(const std::string& region_id, int data_version)> visit) const;

  /// Writes the staged edits as one new snapshot, which this object then reads. A failure drops them.
  Status Persist();
  void DropAllPendingMutations();
  Status DeleteAllData();

  std::string DataFilename(std::string_view file_id) const { return manager_->DataFilename(file_id); }
  common::PosixIO& io() const { return manager_->io(); }
  void ReserveDataFileForWriting(const std::string& file_id) { manager_->ReserveDataFileForWriting(file_id); }
  Status CleanupUnusedRGraphDataFiles() { return manager_->CleanupUnusedRGraphDataFiles(stats_); }

 private:
  const RCellIndex& index() const { return snapshot_->index(); }
  StatusOr<SuperblockPtr> GetSuperblockOfCell(pathfinder::RoutileCellId cell, int zoom) const;
  Status Walk(absl::FunctionRef<bool(const RCellSuperblockEntry&)> wants_stored,
              absl::FunctionRef<bool(SuperblockCoords)> wants_pending,
              absl::FunctionRef<bool(const RCellEntry&)> visit) const;
  Status WalkCells(absl::FunctionRef<bool(const RCellSuperblockEntry&)> wants_stored,
                   absl::FunctionRef<bool(const RCellEntry&)> wants_cell, CellVisitor visit) const;
  RCellSuperblockEntry MakeIndexEntry(SuperblockCoords coords, const RCellSuperblock& superblock) const;
  Status WritePendingChanges();

  const std::shared_ptr<RoutingDBSnapshotManager> manager_;
  RoutingDBSnapshotManager::SnapshotPtr snapshot_;
  mutable RoutingDBStats stats_;
  // An empty value is a staged deletion.
  std::map<int, std::optional<DatasetEntry>> pending_datasets_;
  std::map<std::string, std::optional<int>> pending_regions_;
  std::map<SuperblockCoords, std::shared_ptr<RCellSuperblock>> pending_superblocks_;
};

}  // namespace maps_prw_offline::routing
