#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "offline_store/database/routing_db.h"
#include "offline_store/graph/rcell.h"
#include "proto/tiles/snaptile_query.pb.h"

namespace maps_prw_offline::routing {

/// The most that one slice of a cell holds unpacked; a slice that says more is taken for damage. The densest cells of a
/// city centre hold some 40 KB.
inline constexpr int64_t kLargestSliceBytes = int64_t{1} << 20;

/// What a slice that takes `stored_bytes` on the disk holds once unpacked.
int64_t UnpackedSize(const RCellSliceProto& slice, int64_t stored_bytes);

/// The road graph over one snapshot of the routing database. It loads cells and their slices on demand and keeps them
/// until `Reset`. One thread at a time may use it.
class GlobalRGraph {
 public:
  static constexpr int kMaxDatasets = 3;

  /// What the graph has loaded since it was made or reset, and the time that took.
  struct Stats {
    WallTimer dataset_loading;
    WallTimer cell_loading;  // Finding the best header and making the cell of it.
    WallTimer containing_cell_lookup;
    WallTimer slice_reading;
    WallTimer slice_unpacking;  // Decompressing or checking the checksum.
    int datasets_loaded = 0;
    int cells_loaded = 0;
    int cells_absent = 0;  // Asked for, but not in the database.
    int slices_loaded = 0;
    int64_t slice_bytes_stored = 0;
    int64_t slice_bytes = 0;  // Once unpacked.
    int load_failures = 0;
  };

  explicit GlobalRGraph(std::shared_ptr<const RoutingDB> db) : db_(std::move(db)) {}
  virtual ~GlobalRGraph() = default;

  /// Loads the newest dataset that has a cell at every waypoint, given in the finest grid, and returns its slot.
  virtual StatusOr<int> InitializeDataset(std::span<const pathfinder::RoutileGridCoords> waypoints);
  /// Returns the dataset's slot. Fails for one more than `kMaxDatasets`.
  virtual StatusOr<int> GetOrLoadDatasetForVersion(int data_version);
  /// Empty for a slot that is not in use.
  const DatasetEntry& dataset(int slot) const;

  // These give null for what is not stored or fails to load; `first_error` tells the two apart.
  const RCell* GetOrLoadRCell(RCellId id);
  /// `coords` lie in the dataset's grid.
  const RCell* GetOrLoadContainingRCell(pathfinder::RoutileGridCoords coords, int slot);
  /// Also loads that layer's nodes and segments, so that a cell which cannot be read says so at once.
  virtual const std::string* GetOrLoadRCellSlice(const RCell& cell, int slice_index, int layer);

  /// The stored tiles in the request's regions, each once, by version, zoom, x and y.
  StatusOr<pathfinder::QuerySnaptilesResult> QuerySnaptiles(const pathfinder::QuerySnaptilesRequest& request) const;
  std::vector<RCellId> GetAllRCellIdsForTest() const;

  const Status& first_error() const { return first_error_; }
  void RecordError(const Failure& failure);
  virtual void Reset();
  const Stats& stats() const { return stats_; }
  virtual const RoutingDBStats& GetRoutingDBStats() const { return db_->stats(); }

 private:
  struct FileIdAndOffset {
    std::string file_id;
    int64_t offset;

    auto operator<=>(const FileIdAndOffset&) const = default;
  };

  StatusOr<std::unique_ptr<RCell>> LoadRCell(RCellId id);
  StatusOr<const std::string*> GetOrLoadSlice(const RCellHeader& header, int slice_index);
  StatusOr<std::string> ReadRCellSlice(const RCellHeader& header, const RCellSliceProto& slice) const;
  StatusOr<std::optional<pathfinder::RoutileCellId>> FindCellAt(pathfinder::RoutileGridCoords finest,
                                                                int data_version) const;

  const std::shared_ptr<const RoutingDB> db_;
  std::vector<DatasetEntry> datasets_;
  std::map<FileIdAndOffset, std::string> slices_;
  int64_t held_slice_bytes_ = 0;                     // In `slices_`.
  std::map<RCellId, std::unique_ptr<RCell>> cells_;  // Null where the database has none.
  Stats stats_;
  Status first_error_;
};

}  // namespace maps_prw_offline::routing
