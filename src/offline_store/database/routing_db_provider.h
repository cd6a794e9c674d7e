#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "offline_store/database/routing_db.h"

namespace maps_prw_offline::routing {

/// Makes the database objects of one pair of directories, all over one manager. It owns none of them: once the last is
/// gone, the next request reads the disk again. Thread-safe.
class RoutingDBProvider {
 public:
  RoutingDBProvider(std::string secure_data_dir, std::string bulk_data_dir,
                    common::PosixIO& io = common::PosixIO::instance())
      : secure_data_dir_(std::move(secure_data_dir)), bulk_data_dir_(std::move(bulk_data_dir)), io_(io) {}
  virtual ~RoutingDBProvider() = default;

  /// A new reader of the current snapshot.
  virtual StatusOr<std::shared_ptr<const RoutingDB>> GetRoutingDB();
  /// The one object that all writers share. They must take turns with it.
  StatusOr<std::shared_ptr<RoutingDB>> GetMutableRoutingDB();
  StatusOr<std::shared_ptr<RoutingDBSnapshotManager>> GetOrMakeSnapshotManager();

 private:
  const std::string secure_data_dir_;
  const std::string bulk_data_dir_;
  common::PosixIO& io_;
  std::recursive_mutex mutex_;
  std::weak_ptr<RoutingDBSnapshotManager> manager_;
  std::weak_ptr<RoutingDB> mutable_db_;
};

}  // namespace maps_prw_offline::routing
