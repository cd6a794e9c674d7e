#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <absl/container/flat_hash_set.h>

#include "map_framework/services/timing_clock.h"
#include "maps/prw/snapping/tiles/tile_id.h"
#include "navigation/location/road_graph/road_snapping_graph.h"
#include "navigation/location/road_graph/routing_handler_provider.h"
#include "util/signal.h"

class TKVTileServiceRegistry;

namespace maps_prw_snapping {
class PatchworkSnaptileMapSync;
}

/// Gives the snapping engine its stored tiles, and asks the tile service for those that it finds missing, backing off
/// while that brings nothing. Thread-safe.
class TKVDSnaptileGraphProvider : public std::enable_shared_from_this<TKVDSnaptileGraphProvider> {
 public:
  using SnaptileIds = absl::flat_hash_set<maps_prw_snapping::SnaptileId>;

  static constexpr char kErrorDomain[] = "com.vorbel.Maps.SnaptileGraphProvider";
  enum class ErrorCode { kNotStarted = 1, kBackingOff = 3 };

  static std::shared_ptr<TKVDSnaptileGraphProvider> create(std::shared_ptr<TKVRoadGraphV2TileService> tileService,
                                                           std::shared_ptr<TKVTimingClock> timingClock);
  ~TKVDSnaptileGraphProvider();

  /// Opens the store. Starting completes even when that fails.
  void start(dispatch::Task completionHandler = nullptr, const dispatch::Queue& callbackQueue = dispatch::MainQueue());
  bool started() const { return started_; }

  /// Null before the start, and when the store could not be opened.
  TKVTileProvider::Handle offlineTileProvider() const;
  int prefetchVersion() const { return dataVersionTracker()->prefetchVersion(); }

  /// Requests those of the tiles that are of the prefetch version, unless it is backing off.
  std::optional<foundation::Error> fetchTileIDs(const SnaptileIds& ids);
  void prefetchSnaptilesWithIDs(const SnaptileIds& ids) { fetchTileIDs(ids); }
  /// The batches sent since a tile last arrived.
  int failedRequestBatchCount() const;

  /// Gives the stored roads in `bounds`, on the main queue, and requests the tiles that are missing there.
  void loadGraphInBounds(const tkvcore::model::Rectangle2D& bounds, int tolerance,
                         std::function<void(const TKVDSnaptileGraphResult&)> completionHandler);
  /// The same, to be called on the work queue.
  TKVDSnaptileGraphResult graphForBounds(const maps_prw_geometry::M2CellUnion& bounds, int tolerance);

  /// The serial queue on which snapping to these tiles runs.
  const dispatch::Queue& workQueue() const { return workQueue_; }
  const std::shared_ptr<TKVRoadGraphV2TileService>& tileService() const { return tileService_; }
  const std::shared_ptr<TKVRoadGraphV2DataVersionTracker>& dataVersionTracker() const {
    return tileService_->dataVersionTracker();
  }

 private:
  TKVDSnaptileGraphProvider(std::shared_ptr<TKVRoadGraphV2TileService> tileService,
                            std::shared_ptr<TKVTimingClock> timingClock);
  void finishStarting(std::shared_ptr<TKVTileProvider> tileProvider, const std::optional<foundation::Error>& error);
  bool beginBatch();

  const dispatch::Queue workQueue_;
  const std::shared_ptr<TKVTimingClock> timingClock_;
  const std::shared_ptr<TKVRoadGraphV2TileService> tileService_;
  std::atomic<bool> started_ = false;

  mutable std::mutex mutex_;  // Guards the next three.
  std::shared_ptr<TKVTileProvider> tileProvider_;
  int64_t lastRequestTimeMs_ = 0;
  int failedRequestBatchCount_ = 0;

  std::unique_ptr<maps_prw_snapping::PatchworkSnaptileMapSync> snaptileMap_;  // Used on the work queue.
  Observation networkFound_;
};

/// A started provider over the device's tile store and the servers behind `connection`.
std::shared_ptr<TKVDSnaptileGraphProvider> TKVNXSnaptileGraphProviderMake(
    std::shared_ptr<TKVTimingClock> timingClock, const TKVCoreClientParameters& clientParameters,
    std::shared_ptr<TKVDASHConnection> connection);
/// A started provider over the device's tile store, with the tile service that `registry` shares among its users.
std::shared_ptr<TKVDSnaptileGraphProvider> TKVNXSnaptileGraphProviderMake(std::shared_ptr<TKVTimingClock> timingClock,
                                                                          TKVTileServiceRegistry& registry);
