#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "offline_store/database/database_files.h"
#include "proto/offline/rcell_index.pb.h"

namespace maps_prw_offline::routing {

/// The finest grid. Rectangles are given in it, and no stored zoom may exceed it.
inline constexpr int kMaxZoom = 15;
constexpr bool IsValidZoom(int zoom) { return zoom >= 0 && zoom <= kMaxZoom; }

/// A superblock's place on the index's grid, at the index's superblock zoom.
struct SuperblockCoords {
  int32_t x = 0;
  int32_t y = 0;

  static SuperblockCoords Of(const RCellSuperblockEntry& entry) { return {entry.superblock_x(), entry.superblock_y()}; }
  auto operator<=>(const SuperblockCoords&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, SuperblockCoords coords) {
    return H::combine(std::move(h), coords.x, coords.y);
  }
};

/// One version of a superblock's list of cells; snapshots that saw it keep it alive.
using SuperblockPtr = std::shared_ptr<const RCellSuperblock>;

/// Owns the routing database's files and their versions. It hands out immutable snapshots of the index, keeps every
/// version of a superblock that a live snapshot may need, and deletes a data file once none refers to it. Thread-safe.
///
/// The directories must be flat and hold nothing else: cleaning up removes whatever is not the database's.
class RoutingDBSnapshotManager {
 public:
  /// One version of the index. It must not outlive its manager.
  class Snapshot {
   public:
    Snapshot(RoutingDBSnapshotManager& manager, uint64_t version, RCellIndex index)
        : manager_(manager), version_(version), index_(std::move(index)) {}
    Snapshot(const Snapshot&) = delete;
    ~Snapshot() { manager_.RetireVersion(version_); }

    uint64_t version() const { return version_; }
    const RCellIndex& index() const { return index_; }

   private:
    RoutingDBSnapshotManager& manager_;
    const uint64_t version_;
    const RCellIndex index_;
  };
  using SnapshotPtr = std::shared_ptr<const Snapshot>;

  /// Opens the database. An index that cannot be used wipes both directories, which may be the same one.
  static StatusOr<std::shared_ptr<RoutingDBSnapshotManager>> Load(std::string secure_data_dir,
                                                                  std::string bulk_data_dir,
                                                                  common::PosixIO& io = common::PosixIO::instance());

  SnapshotPtr GetCurrentSnapshot() const;
  /// The superblock as `snapshot` sees it; empty where its index has none.
  StatusOr<SuperblockPtr> GetSuperblock(SuperblockCoords coords, const Snapshot& snapshot, RoutingDBStats& stats);
  static std::shared_ptr<RCellSuperblock> AllocateSuperblock() { return std::make_shared<RCellSuperblock>(); }

  /// Writes the next version of a superblock that has been read. It shows once `SetNewIndex` names it.
  Status SetSuperblock(const RCellSuperblockEntry& entry, SuperblockPtr superblock);
  /// Writes `index` and makes it the current snapshot.
  Status SetNewIndex(RCellIndex index);
  /// Forgets the superblocks of an abandoned write.
  void PurgeFutureSuperblocks();

  Status CleanupUnusedSuperblockFiles();
  /// Deletes the data files that no snapshot uses, and marks those that only old ones use to go when they do.
  Status CleanupUnusedRGraphDataFiles(RoutingDBStats& stats);
  /// Takes the mark off a data file that is about to be used again.
  void ReserveDataFileForWriting(const std::string& file_id);
  Status DeleteAllData();

  std::string IndexFilename() const { return secure_data_dir_ + "/index"; }
  std::string SuperblockFilename(const RCellSuperblockEntry& entry) const {
    return secure_data_dir_ + "/superblock-" + entry.file_id();
  }
  std::string DataFilename(std::string_view file_id) const { return DataFilePath(bulk_data_dir_, file_id); }
  common::PosixIO& io() const { return io_; }

  std::vector<uint64_t> GetLiveSnapshotVersionsForTest();
  std::vector<SuperblockCoords> GetLoadedSuperblockCoordsForTest() const;
  void ClearLoadedSuperblocksForTest();
  /// Returns how many versions the coordinates had before.
  int LoadSuperblockForTest(SuperblockCoords coords, SuperblockPtr superblock);

 private:
  /// The content of a superblock from snapshot `version` onwards.
  struct VersionedSuperblock {
    uint64_t version;
    SuperblockPtr superblock;
  };
  using FileIds = std::set<std::string>;

  RoutingDBSnapshotManager(std::string secure_data_dir, std::string bulk_data_dir, common::PosixIO& io)
      : secure_data_dir_(std::move(secure_data_dir)), bulk_data_dir_(std::move(bulk_data_dir)), io_(io) {}

  StatusOr<RCellIndex> ReadIndex();
  StatusOr<SuperblockPtr> ReadSuperblock(SuperblockCoords coords, const RCellIndex& index, RoutingDBStats& stats);
  SuperblockPtr FindLoaded(SuperblockCoords coords, uint64_t version) const;
  void InstallSnapshot(RCellIndex index);
  std::vector<SnapshotPtr> LockLiveSnapshots();
  void DropSuperblocksOlderThan(uint64_t version);
  StatusOr<FileIds> ComputeReferencedFileIds(const Snapshot& snapshot, RoutingDBStats& stats);
  void RetireVersion(uint64_t version);
  Status UnlinkFilesIf(const std::string& directory, absl::FunctionRef<bool(const std::string&)> is_unused);
  Status DeleteAllFiles();

  const std::string secure_data_dir_;
  const std::string bulk_data_dir_;
  common::PosixIO& io_;

  std::mutex write_lock_;                                      // Serialises writers; taken before the state lock.
  std::vector<std::weak_ptr<const Snapshot>> live_snapshots_;  // Oldest first.

  // A snapshot's destructor takes the state lock, so none may be released under it.
  mutable std::mutex state_lock_;
  std::map<SuperblockCoords, std::vector<VersionedSuperblock>> loaded_superblocks_;  // Oldest first.
  RoutingDBStats unreported_load_;
  std::map<uint64_t, FileIds> delete_sets_;  // The data files to delete when a snapshot version retires.
  SnapshotPtr current_;                      // Last, as its destructor uses the members above.
};

}  // namespace maps_prw_offline::routing
