#include "map_framework/services/road_graph/tile_service.h"

#include <algorithm>
#include <utility>

#include "map_framework/messages/request_ids.h"
#include "map_framework/messages/road_graph.pb.h"
#include "map_framework/services/client_parameters.h"
#include "map_framework/services/network/connection.h"
#include "platform/dispatch/clock.h"
#include "platform/foundation/notification_center.h"
#include "proto/tiles/dataset_metadata.pb.h"
#include "util/logging.h"

namespace {

using Response = TKVRoadGraphTileResponseProto;

int InitialVersion(const TKVCoreClientParameters& parameters) {
  const auto cached = parameters.roadGraphPropertiesProvider();
  const auto preferred = parameters.paintParameters().roadGraphTileParameters.preferredEpoch;
  return std::max(1, preferred.value_or(cached ? cached->latestCachedDataVersion() : 0));
}

pathfinder::SnaptileDatasetMetadata DatasetOf(const Response& response) {
  pathfinder::SnaptileDatasetMetadata dataset;
  dataset.set_version(response.version());
  dataset.mutable_tiling()->set_level(response.tiling_level());
  dataset.mutable_routing_version()->set_value_1(response.version());
  return dataset;
}

}  // namespace

void TKVRoadGraphV2DataVersionTracker::setPrefetchVersion(int version) {
  if (version < 1 || version_.exchange(version) == version) return;
  foundation::NotificationCenter::defaultCenter().post(TKVx_kRoadGraphV2PrefetchDataVersionUpdated, this);
}

std::shared_ptr<TKVRoadGraphV2TileService> TKVRoadGraphV2TileService::create(
    std::shared_ptr<TKVDASHConnection> connection, const TKVCoreClientParameters& parameters,
    std::shared_ptr<TKVRoadGraphV2TileDataCache> cache) {
  std::shared_ptr<TKVRoadGraphV2TileService> service(
      new TKVRoadGraphV2TileService(std::move(connection), InitialVersion(parameters), std::move(cache)));
  service->requestVersion();
  return service;
}

TKVRoadGraphV2TileService::TKVRoadGraphV2TileService(std::shared_ptr<TKVDASHConnection> connection, int version,
                                                     std::shared_ptr<TKVRoadGraphV2TileDataCache> cache)
    : connection_(std::move(connection)),
      tracker_(std::make_shared<TKVRoadGraphV2DataVersionTracker>(version)),
      cache_(std::move(cache)),
      queue_(dispatch::Queue::serial("com.vorbel.Maps.RoadGraphTileService", dispatch::QoS::kUtility)) {}

void TKVRoadGraphV2TileService::requestVersion() {
  connection_->sendRequest(TKVDASHProtobufferRequest::requestWithID<Response>(
      kTKVRequestIDRoadGraphTile, TKVRoadGraphTileRequestProto(), queue_,
      [tracker = tracker_](const auto& response, const auto&) {
        if (response) tracker->setPrefetchVersion(response->version());
      }));
}

void TKVRoadGraphV2TileService::requestTile(const TKVTileCoords& coords, Handler handler) {
  {
    std::lock_guard lock(mutex_);
    // The server's tiles of one version do not change, so the cache would refuse the same bytes again.
    if (const auto refused = refused_.find(coords);
        refused != refused_.end() && refused->second == tracker_->prefetchVersion()) {
      queue_.async([handler = std::move(handler), coords] {
        if (handler) handler(coords, TKVTileStatus::kFailed);
      });
      return;
    }
    std::vector<Handler>& handlers = waiting_[coords];
    handlers.push_back(std::move(handler));
    if (handlers.size() > 1) return;
  }
  TKVRoadGraphTileRequestProto message;
  message.mutable_coords()->set_zoom(coords.zoom);
  message.mutable_coords()->set_x(coords.x);
  message.mutable_coords()->set_y(coords.y);
  connection_->sendRequest(TKVDASHProtobufferRequest::requestWithID<Response>(
      kTKVRequestIDRoadGraphTile, message, queue_,
      [weakSelf = weak_from_this(), coords](const auto& response, const auto&) {
        if (const auto self = weakSelf.lock()) self->receive(coords, response.get());
      }));
}

void TKVRoadGraphV2TileService::receive(const TKVTileCoords& coords, const Response* response) {
  if (!response || response->version() < 1) return finish(coords, TKVTileStatus::kFailed);
  tracker_->setPrefetchVersion(response->version());
  if (!response->has_snaptile()) return finish(coords, TKVTileStatus::kNotFound);

  const absl::Time expiration = dispatch::Now() + absl::Seconds(response->lifetime_seconds());
  cache_->addSnaptile(DatasetOf(*response), response->snaptile(), expiration,
                      [weakSelf = weak_from_this(), coords, version = response->version()](TKVTileStorage storage) {
                        const bool stored = storage == TKVTileStorage::kStored;
                        if (stored) {
                          VORBEL_LOG(kInfo) << "Stored road-graph tile " << coords.zoom << '/' << coords.x << '/'
                                            << coords.y << " of version " << version;
                        }
                        const auto self = weakSelf.lock();
                        if (!self) return;
                        if (storage == TKVTileStorage::kRefused) {
                          const std::lock_guard lock(self->mutex_);
                          self->refused_[coords] = version;
                        }
                        self->finish(coords, stored ? TKVTileStatus::kArrived : TKVTileStatus::kFailed);
                      });
}

void TKVRoadGraphV2TileService::finish(const TKVTileCoords& coords, TKVTileStatus status) {
  std::unique_lock lock(mutex_);
  auto entry = waiting_.extract(coords);
  lock.unlock();
  if (!entry) return;
  queue_.async([handlers = std::move(entry.mapped()), coords, status] {
    for (const Handler& handler : handlers) {
      if (handler) handler(coords, status);
    }
  });
}
