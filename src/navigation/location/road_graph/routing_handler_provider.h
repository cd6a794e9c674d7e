#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "map_framework/services/client_parameters.h"
#include "map_framework/services/road_graph/tile_service.h"
#include "maps/prw/offline/common/files.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/error.h"

namespace foundation {
class UserDefaults;
}
namespace maps_prw_offline::routing {
class SnaptileStore;
}
namespace maps_prw_offline::tile_fetcher {
class OfflineTileProvider;
}

/// Hands the stored tiles to the snapping engine.
class TKVTileProvider {
 public:
  using Handle = std::shared_ptr<maps_prw_offline::tile_fetcher::OfflineTileProvider>;

  explicit TKVTileProvider(Handle provider) : provider_(std::move(provider)) {}
  const Handle& offlineTileProvider() const { return provider_; }

 private:
  Handle provider_;
};

/// The tile store on the device: the tile service delivers into it and the snapping engine reads from it. It opens and
/// writes on a queue of its own. Thread-safe.
class TKVRoutingHandlerProvider final : public TKVRoadGraphV2TileDataCache,
                                        public std::enable_shared_from_this<TKVRoutingHandlerProvider> {
 public:
  using LoadHandler = std::function<void(std::shared_ptr<TKVTileProvider>, std::optional<foundation::Error>)>;

  /// The provider of the application's tile folder. All who ask while it lives share it, since a store has one writer.
  static std::shared_ptr<TKVRoutingHandlerProvider> shared();
  ~TKVRoutingHandlerProvider() override;

  /// Calls `handler` on the main queue.
  void loadTileProviderWithCompletionHandler(LoadHandler handler);

  /// Tiles that arrive close together are written in one transaction.
  void addSnaptile(const pathfinder::SnaptileDatasetMetadata& dataset, std::string bytes, absl::Time expiration,
                   std::function<void(TKVTileStorage)> stored) override;
  std::shared_ptr<TKVRoutingHandlerProvider> routingHandlerProvider() const override;

 private:
  struct Batch;

  explicit TKVRoutingHandlerProvider(std::filesystem::path folder);
  std::optional<foundation::Error> openStoreIfNeeded();
  /// Logs, once, why delivered tiles are not kept.
  void reportStoreFailure(std::string_view why);
  void writeWaitingTiles();

  const std::filesystem::path folder_;
  /// Reaches the store from the storage root; a host or a test may install another in the registry.
  const std::shared_ptr<maps_prw_offline::common::PosixIO> io_;
  const dispatch::Queue queue_;
  const std::shared_ptr<foundation::UserDefaults> defaults_;
  std::shared_ptr<maps_prw_offline::routing::SnaptileStore> store_;  // Set on the queue.
  bool reportedStoreFailure_ = false;                                // On the queue.
  std::mutex mutex_;
  std::unique_ptr<Batch> waiting_;
};

/// Remembers across launches which version of the road graph was stored last.
class TKVDRoadGraphV2TileClientPropertiesProvider final : public TKVRoadGraphPropertiesProvider {
 public:
  explicit TKVDRoadGraphV2TileClientPropertiesProvider(std::shared_ptr<foundation::UserDefaults> userDefaults)
      : defaults_(std::move(userDefaults)) {}

  int32_t latestCachedDataVersion() const override;
  void setLatestCachedDataVersion(int32_t version);

 private:
  std::shared_ptr<foundation::UserDefaults> defaults_;
};
