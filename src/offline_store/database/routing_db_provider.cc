#include "offline_store/database/routing_db_provider.h"

namespace maps_prw_offline::routing {

StatusOr<std::shared_ptr<RoutingDBSnapshotManager>> RoutingDBProvider::GetOrMakeSnapshotManager() {
  const std::lock_guard lock(mutex_);
  if (auto manager = manager_.lock()) return manager;
  auto loaded = RoutingDBSnapshotManager::Load(secure_data_dir_, bulk_data_dir_, io_);
  if (loaded.ok()) manager_ = *loaded;
  return loaded;
}

StatusOr<std::shared_ptr<const RoutingDB>> RoutingDBProvider::GetRoutingDB() {
  const auto manager = GetOrMakeSnapshotManager();
  OFFLINE_RETURN_IF_ERROR(manager);
  return RoutingDB::LoadImmutable(*manager);
}

StatusOr<std::shared_ptr<RoutingDB>> RoutingDBProvider::GetMutableRoutingDB() {
  const std::lock_guard lock(mutex_);
  if (auto db = mutable_db_.lock()) return db;
  const auto manager = GetOrMakeSnapshotManager();
  OFFLINE_RETURN_IF_ERROR(manager);
  auto db = RoutingDB::LoadMutable(*manager);
  mutable_db_ = db;
  return db;
}

}  // namespace maps_prw_offline::routing
