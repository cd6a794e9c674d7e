#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <absl/time/time.h>

#include "offline_store/database/routing_db.h"
#include "offline_store/graph/rcell.h"
#include "proto/tiles/snaptile_query.pb.h"

namespace maps_prw_offline::routing {

/// The road graph over one snapshot of the routing database. It loads cells and their slices on demand and keeps them
/// until `Reset`. One thread at a time may use it.
class GlobalRGraph {
 public:
  static constexpr int kMaxDatasets = 3;

  struct Stats {
    int cells_loaded = 0;
    int slices_loaded = 0;
    int64_t slice_bytes = 0;
    absl::Duration slice_loading_time;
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
  StatusOr<std::string> LoadRCellSlice(const RCellHeader& header, const RCellSliceProto& slice) const;
  StatusOr<std::optional<pathfinder::RoutileCellId>> FindCellAt(pathfinder::RoutileGridCoords finest,
                                                                int data_version) const;

  const std::shared_ptr<const RoutingDB> db_;
  std::vector<DatasetEntry> datasets_;
  std::map<FileIdAndOffset, std::string> slices_;
  std::map<RCellId, std::unique_ptr<RCell>> cells_;  // Null where the database has none.
  Stats stats_;
  Status first_error_;
};

}  // namespace maps_prw_offline::routing
