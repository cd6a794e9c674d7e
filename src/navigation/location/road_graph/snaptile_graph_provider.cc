#include "navigation/location/road_graph/snaptile_graph_provider.h"

#include <algorithm>
#include <set>

#include "map_framework/services/error_reporter.h"
#include "map_framework/services/host.h"
#include "map_framework/services/road_graph/tile_service_registry.h"
#include "maps/prw/snapping/tiles/patchwork_snaptile_map.h"
#include "platform/foundation/notification_center.h"

namespace {

using Provider = TKVDSnaptileGraphProvider;

constexpr int64_t kBackOffUnitMs = 1000;
constexpr int kMaxBackOffDoublings = 8;

foundation::Error ErrorWithCode(Provider::ErrorCode code) {
  return {Provider::kErrorDomain, static_cast<int64_t>(code)};
}

std::shared_ptr<Provider> StartedProvider(std::shared_ptr<TKVRoadGraphV2TileService> service,
                                          std::shared_ptr<TKVTimingClock> timingClock) {
  auto provider = Provider::create(std::move(service), std::move(timingClock));
  provider->start();
  return provider;
}

}  // namespace

std::shared_ptr<Provider> TKVDSnaptileGraphProvider::create(std::shared_ptr<TKVRoadGraphV2TileService> tileService,
                                                            std::shared_ptr<TKVTimingClock> timingClock) {
  std::shared_ptr<Provider> provider(new Provider(std::move(tileService), std::move(timingClock)));
  provider->networkFound_ = foundation::NotificationCenter::defaultCenter().observe(
      kTKVNetworkMonitoringNetworkFound, [weakSelf = provider->weak_from_this()](const foundation::Notification&) {
        const auto self = weakSelf.lock();
        if (!self) return;
        const std::lock_guard lock(self->mutex_);
        self->lastRequestTimeMs_ = 0;
      });
  return provider;
}

TKVDSnaptileGraphProvider::TKVDSnaptileGraphProvider(std::shared_ptr<TKVRoadGraphV2TileService> tileService,
                                                     std::shared_ptr<TKVTimingClock> timingClock)
    : workQueue_(dispatch::Queue::serial(kErrorDomain, dispatch::QoS::kUserInitiated)),
      timingClock_(std::move(timingClock)),
      tileService_(std::move(tileService)) {}

TKVDSnaptileGraphProvider::~TKVDSnaptileGraphProvider() = default;

void TKVDSnaptileGraphProvider::start(dispatch::Task completionHandler, const dispatch::Queue& callbackQueue) {
  tileService_->roadGraphV2TileDataCache()->routingHandlerProvider()->loadTileProviderWithCompletionHandler(
      [self = shared_from_this(), completionHandler, callbackQueue](auto tileProvider, auto error) {
        self->workQueue_.async([=] {
          self->finishStarting(tileProvider, error);
          if (completionHandler) callbackQueue.async(completionHandler);
        });
      });
}

void TKVDSnaptileGraphProvider::finishStarting(std::shared_ptr<TKVTileProvider> tileProvider,
                                               const std::optional<foundation::Error>& error) {
  if (error) TKVLogInternal("TKVDSnaptileGraphProvider: error while loading tile provider: " + error->description());
  {
    const std::lock_guard lock(mutex_);
    tileProvider_ = std::move(tileProvider);
  }
  if (!snaptileMap_) {
    snaptileMap_ = std::make_unique<maps_prw_snapping::PatchworkSnaptileMapSync>(
        offlineTileProvider().get(), maps_prw_snapping::PatchworkSnaptileMapOptions{.decode_altitudes = true},
        /*metrics=*/nullptr);
  }
  started_ = true;
}

TKVTileProvider::Handle TKVDSnaptileGraphProvider::offlineTileProvider() const {
  const std::lock_guard lock(mutex_);
  return tileProvider_ ? tileProvider_->offlineTileProvider() : nullptr;
}

int TKVDSnaptileGraphProvider::failedRequestBatchCount() const {
  const std::lock_guard lock(mutex_);
  return failedRequestBatchCount_;
}

// A batch counts as failed until one of its tiles arrives.
bool TKVDSnaptileGraphProvider::beginBatch() {
  const int64_t now = timingClock_->currentTimeMillis();
  const std::lock_guard lock(mutex_);
  const int64_t delay = kBackOffUnitMs << std::min(failedRequestBatchCount_, kMaxBackOffDoublings);
  if (failedRequestBatchCount_ > 0 && now - lastRequestTimeMs_ < delay) return false;
  ++failedRequestBatchCount_;
  lastRequestTimeMs_ = now;
  return true;
}

std::optional<foundation::Error> TKVDSnaptileGraphProvider::fetchTileIDs(const SnaptileIds& ids) {
  if (ids.empty()) return std::nullopt;
  if (!beginBatch()) return ErrorWithCode(ErrorCode::kBackingOff);

  std::set<TKVTileCoords> wanted;  // Ordered, so that a drive repeats exactly.
  for (const auto& [tile, version] : ids) {
    if (version == prefetchVersion()) wanted.insert({tile.zoom, tile.x, tile.y});
  }
  for (const TKVTileCoords& coords : wanted) {
    tileService_->requestTile(coords, [weakSelf = weak_from_this()](const TKVTileCoords&, TKVTileStatus status) {
      const auto self = weakSelf.lock();
      if (!self || status != TKVTileStatus::kArrived) return;
      const std::lock_guard lock(self->mutex_);
      self->failedRequestBatchCount_ = 0;
    });
  }
  return std::nullopt;
}

void TKVDSnaptileGraphProvider::loadGraphInBounds(
    const tkvcore::model::Rectangle2D& bounds, int tolerance,
    std::function<void(const TKVDSnaptileGraphResult&)> completionHandler) {
  workQueue_.async([self = shared_from_this(), bounds, tolerance, completionHandler = std::move(completionHandler)] {
    const auto cells =
        maps_prw_geometry::M2CellUnion::ForRectangle({{bounds.min.x, bounds.min.y}, {bounds.max.x, bounds.max.y}});
    dispatch::MainQueue().async(
        [completionHandler, result = self->graphForBounds(cells, tolerance)] { completionHandler(result); });
  });
}

TKVDSnaptileGraphResult TKVDSnaptileGraphProvider::graphForBounds(const maps_prw_geometry::M2CellUnion& bounds,
                                                                  int tolerance) {
  if (!snaptileMap_) return {.error = ErrorWithCode(ErrorCode::kNotStarted)};
  snaptileMap_->UpdatePrefetchingVersion(prefetchVersion());
  // Nothing advances this map's clock.
  snaptileMap_->TouchCellsTouchingBoundsInternal(/*now_ms=*/0, std::nullopt, bounds, /*drop_far_tiles=*/true,
                                                 /*synchronous=*/true);
  const SnaptileIds missing = snaptileMap_->GetAndClearOnlineTilesNeededButMissing();
  prefetchSnaptilesWithIDs(missing);
  return {std::make_shared<TKVx_SnaptileRoadSnappingGraph>(snaptileMap_->GetSegmentsTouchingBounds(bounds), tolerance),
          static_cast<int32_t>(missing.size())};
}

std::shared_ptr<Provider> TKVNXSnaptileGraphProviderMake(std::shared_ptr<TKVTimingClock> timingClock,
                                                         const TKVCoreClientParameters& clientParameters,
                                                         std::shared_ptr<TKVDASHConnection> connection) {
  return StartedProvider(
      TKVRoadGraphV2TileService::create(std::move(connection), clientParameters, TKVRoutingHandlerProvider::shared()),
      std::move(timingClock));
}

std::shared_ptr<Provider> TKVNXSnaptileGraphProviderMake(std::shared_ptr<TKVTimingClock> timingClock,
                                                         TKVTileServiceRegistry& registry) {
  return StartedProvider(registry.roadGraphV2TileService(TKVRoutingHandlerProvider::shared()), std::move(timingClock));
}
