#pragma once

#include <memory>
#include <mutex>
#include <vector>

class TKVCoreClientParameters;
class TKVDASHConnection;
class TKVRoadGraphV2TileDataCache;
class TKVRoadGraphV2TileService;

/// The tile services of one connection. All who ask for the tiles of one data cache share one service, for as long as
/// any of them holds it, so that a tile on its way is asked for once. Thread-safe.
class TKVTileServiceRegistry {
 public:
  TKVTileServiceRegistry(std::shared_ptr<TKVDASHConnection> connection,
                         std::shared_ptr<TKVCoreClientParameters> clientParameters);
  TKVTileServiceRegistry(const TKVTileServiceRegistry&) = delete;
  TKVTileServiceRegistry& operator=(const TKVTileServiceRegistry&) = delete;

  /// The living service that fills `cache`, or a new one.
  std::shared_ptr<TKVRoadGraphV2TileService> roadGraphV2TileService(
      const std::shared_ptr<TKVRoadGraphV2TileDataCache>& cache);

 private:
  std::shared_ptr<TKVRoadGraphV2TileService> liveServiceFor(const TKVRoadGraphV2TileDataCache& cache);

  const std::shared_ptr<TKVDASHConnection> connection_;
  const std::shared_ptr<TKVCoreClientParameters> clientParameters_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<TKVRoadGraphV2TileService>> roadGraphV2TileServices_;
};
