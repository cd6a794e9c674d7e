#include "offline_store/database/snapshot_manager.h"

#include <algorithm>
#include <ranges>
#include <utility>

#include "proto/offline/routing_format.h"

namespace maps_prw_offline::routing {
namespace {

bool IsUsable(const RCellIndex& index) {
  const auto is_sound = [](const RCellSuperblockEntry& entry) {
    return IsSafeFileId(entry.file_id()) && IsValidZoom(entry.min_cell_zoom_level());
  };
  return index.format_version() == kIndexFormatVersion && IsValidZoom(SuperblockZoom(index)) &&
         std::ranges::all_of(index.superblocks(), is_sound);
}

}  // namespace

StatusOr<std::shared_ptr<RoutingDBSnapshotManager>> RoutingDBSnapshotManager::Load(std::string secure_data_dir,
                                                                                   std::string bulk_data_dir,
                                                                                   common::PosixIO& io) {
  std::shared_ptr<RoutingDBSnapshotManager> manager(
      new RoutingDBSnapshotManager(std::move(secure_data_dir), std::move(bulk_data_dir), io));
  StatusOr<RCellIndex> index = manager->ReadIndex();
  if (!index.ok() && index.code() != StatusCode::kNotFound) {
    OFFLINE_RETURN_IF_ERROR(manager->DeleteAllFiles());
  }
  manager->InstallSnapshot(index.ok() ? std::move(*index) : RCellIndex());
  return manager;
}

StatusOr<RCellIndex> RoutingDBSnapshotManager::ReadIndex() {
  const ScopedTime timing(unreported_load_.index_reading);
  const StatusOr<std::string> bytes = GetCompressedFileContents(io_, IndexFilename(), unreported_load_);
  OFFLINE_RETURN_IF_ERROR(bytes);
  RCellIndex index;
  if (!index.ParseFromString(*bytes) || !IsUsable(index)) return StoreError();
  return index;
}

void RoutingDBSnapshotManager::InstallSnapshot(RCellIndex index) {
  const SnapshotPtr previous = GetCurrentSnapshot();  // Released after the lock.
  const std::lock_guard lock(state_lock_);
  current_ = std::make_shared<const Snapshot>(*this, previous ? previous->version() + 1 : 0, std::move(index));
  live_snapshots_.push_back(current_);
}

RoutingDBSnapshotManager::SnapshotPtr RoutingDBSnapshotManager::GetCurrentSnapshot() const {
  const std::lock_guard lock(state_lock_);
  return current_;
}

std::vector<RoutingDBSnapshotManager::SnapshotPtr> RoutingDBSnapshotManager::LockLiveSnapshots() {
  std::vector<SnapshotPtr> live;
  for (const auto& weak : live_snapshots_) {
    if (SnapshotPtr snapshot = weak.lock()) live.push_back(std::move(snapshot));
  }
  live_snapshots_.assign(live.begin(), live.end());
  return live;
}

StatusOr<SuperblockPtr> RoutingDBSnapshotManager::GetSuperblock(SuperblockCoords coords, const Snapshot& snapshot,
                                                                RoutingDBStats& stats) {
  {
    const std::lock_guard lock(state_lock_);
    stats.Add(std::exchange(unreported_load_, {}));
    if (SuperblockPtr loaded = FindLoaded(coords, snapshot.version())) return loaded;
  }
  StatusOr<SuperblockPtr> read = ReadSuperblock(coords, snapshot.index(), stats);

  // Another thread may have loaded it meanwhile, and a writer may then have replaced the file.
  const std::lock_guard lock(state_lock_);
  if (SuperblockPtr loaded = FindLoaded(coords, snapshot.version())) return loaded;
  if (read.ok()) loaded_superblocks_[coords].push_back({snapshot.version(), *read});
  return read;
}

SuperblockPtr RoutingDBSnapshotManager::FindLoaded(SuperblockCoords coords, uint64_t version) const {
  const auto found = loaded_superblocks_.find(coords);
  if (found == loaded_superblocks_.end() || found->second.empty()) return nullptr;
  for (const VersionedSuperblock& candidate : found->second | std::views::reverse) {
    if (candidate.version <= version) return candidate.superblock;
  }
  return found->second.front().superblock;
}

StatusOr<SuperblockPtr> RoutingDBSnapshotManager::ReadSuperblock(SuperblockCoords coords, const RCellIndex& index,
                                                                 RoutingDBStats& stats) {
  auto superblock = AllocateSuperblock();
  const auto entry = std::ranges::find(index.superblocks(), coords, SuperblockCoords::Of);
  if (entry != index.superblocks().end()) {
    const StatusOr<std::string> bytes = [&] {
      const ScopedTime timing(stats.superblock_reading);
      return GetCompressedFileContents(io_, SuperblockFilename(*entry), stats);
    }();
    OFFLINE_RETURN_IF_ERROR(bytes);
    const ScopedTime timing(stats.superblock_parsing);
    if (!superblock->ParseFromString(*bytes)) return StoreError(kBadSuperblock);
  }
  return SuperblockPtr(std::move(superblock));
}

Status RoutingDBSnapshotManager::SetSuperblock(const RCellSuperblockEntry& entry, SuperblockPtr superblock) {
  {
    const std::lock_guard lock(state_lock_);
    const auto found = loaded_superblocks_.find(SuperblockCoords::Of(entry));
    if (found == loaded_superblocks_.end()) return StoreError(kSuperblockNotLoaded);
    found->second.push_back({current_->version() + 1, superblock});
  }
  if (superblock->entries().empty()) return {};
  return SetCompressedFileContents(io_, SuperblockFilename(entry), superblock->SerializeAsString());
}

Status RoutingDBSnapshotManager::SetNewIndex(RCellIndex index) {
  const std::lock_guard lock(write_lock_);
  // The files that the index names must be durable before it is.
  for (const std::string& directory : std::set{secure_data_dir_, bulk_data_dir_}) {
    if (io_.dirsync(directory) != 0) return common::ErrnoStatus(kDirectorySyncFailed);
  }
  const Status written = SetCompressedFileContentsAtomically(io_, IndexFilename(), index.SerializeAsString());
  // Memory must follow the disk, or the next write would overwrite superblocks that the stored index names.
  if (!written.ok() && written.error().logged_code != common::kReplacedButNotDurable) return written;
  InstallSnapshot(std::move(index));
  const uint64_t oldest_live_version = LockLiveSnapshots().front()->version();
  DropSuperblocksOlderThan(oldest_live_version);
  return written;
}

void RoutingDBSnapshotManager::DropSuperblocksOlderThan(uint64_t version) {
  const std::lock_guard lock(state_lock_);
  for (auto& [coords, versions] : loaded_superblocks_) {
    while (versions.size() > 1 && versions[1].version <= version) versions.erase(versions.begin());
  }
}

void RoutingDBSnapshotManager::PurgeFutureSuperblocks() {
  const std::lock_guard lock(state_lock_);
  for (auto& [coords, versions] : loaded_superblocks_) {
    std::erase_if(versions, [&](const VersionedSuperblock& loaded) { return loaded.version > current_->version(); });
  }
}

Status RoutingDBSnapshotManager::CleanupUnusedSuperblockFiles() {
  const std::lock_guard lock(write_lock_);
  const SnapshotPtr snapshot = GetCurrentSnapshot();
  std::set<std::string> keep = {IndexFilename()};
  for (const auto& entry : snapshot->index().superblocks()) keep.insert(SuperblockFilename(entry));
  return UnlinkFilesIf(secure_data_dir_,
                       [&](const std::string& path) { return !keep.contains(path) && !MatchFileId(path); });
}

Status RoutingDBSnapshotManager::CleanupUnusedRGraphDataFiles(RoutingDBStats& stats) {
  const std::lock_guard lock(write_lock_);
  const std::vector<SnapshotPtr> live = LockLiveSnapshots();
  if (live.empty()) return StoreError();
  {
    const std::lock_guard state_lock(state_lock_);
    delete_sets_.clear();
  }

  std::map<std::string, uint64_t> newest_user;
  std::map<uint64_t, FileIds> delete_sets;
  for (const SnapshotPtr& snapshot : live) {
    const ScopedTime timing(stats.referenced_file_listing);
    const StatusOr<FileIds> ids = ComputeReferencedFileIds(*snapshot, stats);
    OFFLINE_RETURN_IF_ERROR(ids);
    for (const std::string& id : *ids) newest_user[id] = snapshot->version();
    delete_sets[snapshot->version()] = {};
  }
  const ScopedTime timing(stats.unused_file_unlinking);
  OFFLINE_RETURN_IF_ERROR(UnlinkFilesIf(bulk_data_dir_, [&](const std::string& path) {
    const std::optional<std::string> id = MatchFileId(path);
    if (!id) return false;
    const auto user = newest_user.find(*id);
    if (user == newest_user.end()) return true;
    if (user->second != live.back()->version()) delete_sets[user->second].insert(*id);
    return false;
  }));

  const std::lock_guard state_lock(state_lock_);
  delete_sets_ = std::move(delete_sets);
  return {};
}

StatusOr<RoutingDBSnapshotManager::FileIds> RoutingDBSnapshotManager::ComputeReferencedFileIds(const Snapshot& snapshot,
                                                                                               RoutingDBStats& stats) {
  FileIds ids;
  for (const auto& entry : snapshot.index().superblocks()) {
    const StatusOr<SuperblockPtr> superblock = GetSuperblock(SuperblockCoords::Of(entry), snapshot, stats);
    OFFLINE_RETURN_IF_ERROR(superblock);
    for (const RCellEntry& cell : (*superblock)->entries())
      ids.insert(cell.header().data_file_ids().begin(), cell.header().data_file_ids().end());
  }
  return ids;
}

void RoutingDBSnapshotManager::RetireVersion(uint64_t version) {
  const std::lock_guard lock(state_lock_);
  const auto retired = delete_sets_.find(version);
  if (retired == delete_sets_.end()) return;
  if (retired == delete_sets_.begin()) {
    for (const std::string& id : retired->second) {
      if (io_.unlink(DataFilename(id)) != 0) Status(common::ErrnoStatus(kUnlinkFailed)).LogIfError();
    }
  } else {
    std::prev(retired)->second.merge(retired->second);  // An older snapshot may use them too.
  }
  delete_sets_.erase(retired);
}

void RoutingDBSnapshotManager::ReserveDataFileForWriting(const std::string& file_id) {
  const std::lock_guard lock(write_lock_);
  const std::lock_guard state_lock(state_lock_);
  for (auto& [version, ids] : delete_sets_) ids.erase(file_id);
}

Status RoutingDBSnapshotManager::DeleteAllData() {
  const std::lock_guard lock(write_lock_);
  {
    const std::lock_guard state_lock(state_lock_);
    delete_sets_.clear();
  }
  live_snapshots_.clear();
  InstallSnapshot({});
  const std::lock_guard state_lock(state_lock_);
  loaded_superblocks_.clear();
  return DeleteAllFiles();
}

Status RoutingDBSnapshotManager::DeleteAllFiles() {
  const auto any = [](const std::string&) { return true; };
  OFFLINE_RETURN_IF_ERROR(UnlinkFilesIf(secure_data_dir_, any));
  return bulk_data_dir_ == secure_data_dir_ ? Status() : UnlinkFilesIf(bulk_data_dir_, any);
}

Status RoutingDBSnapshotManager::UnlinkFilesIf(const std::string& directory,
                                               absl::FunctionRef<bool(const std::string&)> is_unused) {
  Status unlinked;
  OFFLINE_RETURN_IF_ERROR(ForEachFileInDirectory(io_, directory, [&](const std::string& path) {
    if (is_unused(path) && io_.unlink(path) != 0) unlinked = common::ErrnoStatus(kUnlinkFailed);
    return unlinked.ok();
  }));
  return unlinked;
}

std::vector<uint64_t> RoutingDBSnapshotManager::GetLiveSnapshotVersionsForTest() {
  const std::lock_guard lock(write_lock_);
  std::vector<uint64_t> versions;
  for (const SnapshotPtr& snapshot : LockLiveSnapshots()) versions.push_back(snapshot->version());
  return versions;
}

std::vector<SuperblockCoords> RoutingDBSnapshotManager::GetLoadedSuperblockCoordsForTest() const {
  const std::lock_guard lock(state_lock_);
  std::vector<SuperblockCoords> loaded;
  for (const auto& [coords, versions] : loaded_superblocks_) {
    if (!versions.empty() && !versions.back().superblock->entries().empty()) loaded.push_back(coords);
  }
  return loaded;
}

void RoutingDBSnapshotManager::ClearLoadedSuperblocksForTest() {
  const std::lock_guard lock(state_lock_);
  loaded_superblocks_.clear();
}

int RoutingDBSnapshotManager::LoadSuperblockForTest(SuperblockCoords coords, SuperblockPtr superblock) {
  const std::lock_guard lock(state_lock_);
  std::vector<VersionedSuperblock>& versions = loaded_superblocks_[coords];
  versions.push_back({current_->version(), std::move(superblock)});
  return static_cast<int>(versions.size()) - 1;
}

}  // namespace maps_prw_offline::routing
