#pragma once

#include <atomic>
#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <absl/time/time.h>

#include "platform/dispatch/queue.h"

class TKVCoreClientParameters;
class TKVDASHConnection;
class TKVRoadGraphTileResponseProto;
class TKVRoutingHandlerProvider;

namespace pathfinder {
class SnaptileDatasetMetadata;
}

/// Posted on the default centre by a `TKVRoadGraphV2DataVersionTracker` whose prefetch version has changed.
inline constexpr char TKVx_kRoadGraphV2PrefetchDataVersionUpdated[] = "kRoadGraphV2PrefetchDataVersionUpdated";

/// A square of the world grid. Rows count from the north.
struct TKVTileCoords {
  int zoom = 0;
  int x = 0;
  int y = 0;

  auto operator<=>(const TKVTileCoords&) const = default;
};

/// How a request for a road-graph tile ended.
enum class TKVTileStatus {
  kArrived = 1,   ///< The tile is in the data cache.
  kNotFound = 2,  ///< The server has no such tile.
  kFailed = 3,    ///< The request failed, or the cache refused the tile.
};

/// What became of a tile handed to the data cache.
enum class TKVTileStorage {
  kStored,   ///< It can now be read back.
  kRefused,  ///< The cache will never keep these bytes.
  kFailed,   ///< Not kept this time.
};

/// Knows which version of the road graph to fetch. Thread-safe.
class TKVRoadGraphV2DataVersionTracker {
 public:
  explicit TKVRoadGraphV2DataVersionTracker(int version) : version_(version) {}

  int prefetchVersion() const { return version_; }
  /// Ignores versions below 1.
  void setPrefetchVersion(int version);

 private:
  std::atomic<int> version_;
};

/// Where delivered tiles go. The offline store implements it.
class TKVRoadGraphV2TileDataCache {
 public:
  virtual ~TKVRoadGraphV2TileDataCache() = default;

  /// Checks and keeps a serialised `pathfinder::Snaptile`, then calls `stored`, from any thread, with what became of
  /// it. Called on the tile service's background queue.
  virtual void addSnaptile(const pathfinder::SnaptileDatasetMetadata& dataset, std::string bytes, absl::Time expiration,
                           std::function<void(TKVTileStorage)> stored) = 0;

  /// Gives access to the stored tiles.
  virtual std::shared_ptr<TKVRoutingHandlerProvider> routingHandlerProvider() const = 0;
};

/// Fetches road-graph tiles from the servers into the data cache. Thread-safe.
class TKVRoadGraphV2TileService : public std::enable_shared_from_this<TKVRoadGraphV2TileService> {
 public:
  using Handler = std::function<void(const TKVTileCoords&, TKVTileStatus)>;

  /// Asks the server for its version at once. Until it answers, the prefetch version is the parameters' preferred
  /// epoch, else the latest cached version, else 1.
  static std::shared_ptr<TKVRoadGraphV2TileService> create(std::shared_ptr<TKVDASHConnection> connection,
                                                           const TKVCoreClientParameters& parameters,
                                                           std::shared_ptr<TKVRoadGraphV2TileDataCache> cache);

  const std::shared_ptr<TKVRoadGraphV2DataVersionTracker>& dataVersionTracker() const { return tracker_; }
  const std::shared_ptr<TKVRoadGraphV2TileDataCache>& roadGraphV2TileDataCache() const { return cache_; }

  /// Calls `handler` once, off the main thread, unless the service goes first. Callers that ask for a tile that is on
  /// its way share the request. A tile that the cache refused fails at once while the version is the same.
  void requestTile(const TKVTileCoords& coords, Handler handler);

 private:
  TKVRoadGraphV2TileService(std::shared_ptr<TKVDASHConnection> connection, int version,
                            std::shared_ptr<TKVRoadGraphV2TileDataCache> cache);

  void requestVersion();
  void receive(const TKVTileCoords& coords, const TKVRoadGraphTileResponseProto* response);
  void finish(const TKVTileCoords& coords, TKVTileStatus status);

  const std::shared_ptr<TKVDASHConnection> connection_;
  const std::shared_ptr<TKVRoadGraphV2DataVersionTracker> tracker_;
  const std::shared_ptr<TKVRoadGraphV2TileDataCache> cache_;
  const dispatch::Queue queue_;
  std::mutex mutex_;
  std::map<TKVTileCoords, std::vector<Handler>> waiting_;
  std::map<TKVTileCoords, int> refused_;  ///< The version in which the cache refused the tile.
};
