#include "navigation/location/road_graph/routing_handler_provider.h"

#include <utility>

#include <absl/strings/str_cat.h>

#include "map_framework/services/registry.h"
#include "map_framework/services/storage.h"
#include "maps/prw/snapping/tiles/loaded_snaptile.h"
#include "offline_store/tiles/snaptile_store.h"
#include "platform/dispatch/clock.h"
#include "platform/foundation/user_defaults.h"
#include "util/logging.h"
#include "util/saturating_cast.h"

namespace {

namespace routing = maps_prw_offline::routing;

constexpr char kErrorDomain[] = "com.vorbel.Maps.RoutingHandlerProvider";
constexpr char kLatestVersionKey[] = "kRoadGraphV2LatestCachedDataVersion";

bool CanBeDecoded(const pathfinder::Snaptile& tile) {
  return std::make_shared<maps_prw_snapping::LoadedSnaptile>(maps_prw_snapping::SnaptileId{}, tile,
                                                             maps_prw_snapping::LoadedSnaptile::Options{})
      ->IsLoadedSuccessfully();
}

std::shared_ptr<maps_prw_offline::common::PosixIO> StoreIO() {
  auto installed = TKVx_QNVRegistry::shared().service<maps_prw_offline::common::PosixIO>();
  return installed ? installed : std::make_shared<maps_prw_offline::common::PosixIO>(foundation::StorageRoot());
}

}  // namespace

struct TKVRoutingHandlerProvider::Batch {
  std::vector<routing::DeliveredSnaptile> tiles;
  std::vector<std::function<void(TKVTileStorage)>> handlers;
};

std::shared_ptr<TKVRoutingHandlerProvider> TKVRoutingHandlerProvider::shared() {
  static std::mutex mutex;
  static std::weak_ptr<TKVRoutingHandlerProvider> current;
  const auto folder =
      TKVDirectoryURL(foundation::Directory::kApplicationSupport) / "OfflineData" / "ReroutingResources";
  const std::lock_guard lock(mutex);
  std::shared_ptr<TKVRoutingHandlerProvider> provider = current.lock();
  if (!provider || provider->folder_ != folder) {
    provider.reset(new TKVRoutingHandlerProvider(folder));
    current = provider;
  }
  return provider;
}

TKVRoutingHandlerProvider::TKVRoutingHandlerProvider(std::filesystem::path folder)
    : folder_(std::move(folder)),
      io_(StoreIO()),
      queue_(dispatch::Queue::serial("com.vorbel.Maps.OfflineService", dispatch::QoS::kUtility)),
      defaults_(TKVx_InjectStandardUserDefaults()) {}

TKVRoutingHandlerProvider::~TKVRoutingHandlerProvider() = default;

std::shared_ptr<TKVRoutingHandlerProvider> TKVRoutingHandlerProvider::routingHandlerProvider() const {
  return std::const_pointer_cast<TKVRoutingHandlerProvider>(shared_from_this());
}

std::optional<foundation::Error> TKVRoutingHandlerProvider::openStoreIfNeeded() {
  if (store_) return std::nullopt;
  if (!foundation::CreateFolder(folder_)) {
    const std::error_code error(errno, std::generic_category());
    reportStoreFailure(error.message());
    return foundation::Error{kErrorDomain, error.value(), {{foundation::kLocalizedDescriptionKey, error.message()}}};
  }
  const auto opened = routing::SnaptileStore::Open(folder_, dispatch::Now(), CanBeDecoded, *io_);
  if (!opened.ok()) {
    reportStoreFailure(absl::StrCat("it could not be opened (logged code ", opened.error().logged_code, ")"));
    return foundation::Error{kErrorDomain, opened.error().logged_code};
  }
  store_ = *opened;
  return std::nullopt;
}

void TKVRoutingHandlerProvider::reportStoreFailure(std::string_view why) {
  // Told once: tiles are fetched again whenever they are wanted, and each attempt to keep them fails alike.
  if (std::exchange(reportedStoreFailure_, true)) return;
  VORBEL_LOG(kError) << "Road-graph tiles are not kept in " << folder_.string() << ": " << why;
}

void TKVRoutingHandlerProvider::loadTileProviderWithCompletionHandler(LoadHandler handler) {
  queue_.async([self = shared_from_this(), handler = std::move(handler)] {
    const std::optional<foundation::Error> error = self->openStoreIfNeeded();
    // The handle keeps this object too, so that no second store is opened on the folder while the first is in use.
    const auto provider =
        error ? nullptr : std::make_shared<TKVTileProvider>(TKVTileProvider::Handle(self, self->store_.get()));
    dispatch::MainQueue().async([handler, provider, error] { handler(provider, error); });
  });
}

void TKVRoutingHandlerProvider::addSnaptile(const pathfinder::SnaptileDatasetMetadata& dataset, std::string bytes,
                                            absl::Time expiration, std::function<void(TKVTileStorage)> stored) {
  const std::lock_guard lock(mutex_);
  if (!waiting_) {
    waiting_ = std::make_unique<Batch>();
    queue_.async([self = shared_from_this()] { self->writeWaitingTiles(); });
  }
  waiting_->tiles.push_back({dataset, std::move(bytes), expiration});
  waiting_->handlers.push_back(std::move(stored));
}

void TKVRoutingHandlerProvider::writeWaitingTiles() {
  std::unique_lock lock(mutex_);
  const std::unique_ptr<Batch> batch = std::move(waiting_);
  lock.unlock();

  const bool failedToOpen = openStoreIfNeeded().has_value();
  const auto outcomes = failedToOpen ? std::vector<routing::Status>(batch->tiles.size(), routing::StoreError())
                                     : store_->AddSnaptiles(batch->tiles);
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const bool stored = !outcomes[i].LogIfError();
    // Bytes the store finds wrong, or too large to read back, it would refuse again.
    const bool refused = !stored && !failedToOpen && outcomes[i].code() == routing::StatusCode::kInvalidArgument;
    if (!stored && !failedToOpen && !refused) {
      reportStoreFailure(absl::StrCat("a tile could not be written (logged code ", outcomes[i].error().logged_code,
                                      ", errno ", outcomes[i].error().errno_value, ")"));
    }
    if (stored)
      TKVDRoadGraphV2TileClientPropertiesProvider(defaults_).setLatestCachedDataVersion(
          batch->tiles[i].dataset.version());
    batch->handlers[i](stored ? TKVTileStorage::kStored : refused ? TKVTileStorage::kRefused : TKVTileStorage::kFailed);
  }
}

int32_t TKVDRoadGraphV2TileClientPropertiesProvider::latestCachedDataVersion() const {
  return util::SaturatingCast<int32_t>(defaults_->integerForKey(kLatestVersionKey));
}

void TKVDRoadGraphV2TileClientPropertiesProvider::setLatestCachedDataVersion(int32_t version) {
  if (version != latestCachedDataVersion()) defaults_->set(kLatestVersionKey, int64_t{version});
}
