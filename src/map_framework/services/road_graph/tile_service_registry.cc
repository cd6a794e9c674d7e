#include "map_framework/services/road_graph/tile_service_registry.h"

#include <utility>

#include "map_framework/services/road_graph/tile_service.h"

TKVTileServiceRegistry::TKVTileServiceRegistry(std::shared_ptr<TKVDASHConnection> connection,
                                               std::shared_ptr<TKVCoreClientParameters> clientParameters)
    : connection_(std::move(connection)), clientParameters_(std::move(clientParameters)) {}

std::shared_ptr<TKVRoadGraphV2TileService> TKVTileServiceRegistry::roadGraphV2TileService(
    const std::shared_ptr<TKVRoadGraphV2TileDataCache>& cache) {
  {
    const std::lock_guard lock(mutex_);
    if (auto service = liveServiceFor(*cache)) return service;
  }
  // Made without the lock, as a new service asks the server for its version at once.
  auto made = TKVRoadGraphV2TileService::create(connection_, *clientParameters_, cache);
  const std::lock_guard lock(mutex_);
  if (auto service = liveServiceFor(*cache)) return service;  // Another caller was quicker.
  std::erase_if(roadGraphV2TileServices_, [](const auto& service) { return service.expired(); });
  roadGraphV2TileServices_.push_back(made);
  return made;
}

std::shared_ptr<TKVRoadGraphV2TileService> TKVTileServiceRegistry::liveServiceFor(
    const TKVRoadGraphV2TileDataCache& cache) {
  for (const auto& weakService : roadGraphV2TileServices_) {
    auto service = weakService.lock();
    if (service && service->roadGraphV2TileDataCache().get() == &cache) return service;
  }
  return nullptr;
}
