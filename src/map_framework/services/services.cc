#include "map_framework/services/services.h"

#include "map_framework/services/network/connection.h"
#include "map_framework/services/network/server_resources.h"
#include "map_framework/services/registry.h"
#include "map_framework/services/road_graph/tile_service_registry.h"
#include "map_framework/services/storage.h"
#include "platform/foundation/random.h"

namespace {

constexpr char kCookieKey[] = "kTKVDefaultKeyVantrelCookie";

struct ProvidedAPIKey {
  std::string text;
};

TKVx_QNVRegistry& Registry() { return TKVx_QNVRegistry::shared(); }

}  // namespace

std::shared_ptr<TKVServices> TKVPreLaunchServices::services() const { return TKVServices::sharedServicesSync(); }

std::shared_ptr<TKVPreLaunchServices> TKVServices::preLaunchServices() {
  return Registry().serviceOrDefault<TKVPreLaunchServices>();
}

std::shared_ptr<TKVServices> TKVServices::sharedServicesSync() { return Registry().serviceOrDefault<TKVServices>(); }

std::shared_ptr<TKVServices> TKVServices::sharedServicesIfActive() { return Registry().existingService<TKVServices>(); }

void TKVServices::resetForTest() {
  Registry().removeService<TKVServices>();
  Registry().removeService<TKVPreLaunchServices>();
  Registry().removeService<TKVCoreClientParameters>();
}

void TKVServices::setTransport(std::shared_ptr<TKVTransport> transport) {
  Registry().install<TKVTransport>(std::move(transport));
}

void TKVServices::provideAPIKey(std::string key) {
  Registry().install<ProvidedAPIKey>(std::make_shared<ProvidedAPIKey>(ProvidedAPIKey{std::move(key)}));
}

std::string TKVServices::APIKey() {
  const auto key = Registry().service<ProvidedAPIKey>();
  return key ? key->text : "";
}

TKVServices::TKVServices()
    : clock_(TKVx_InjectTKVTimingClock()),
      clientParameters_(TKVx_InjectTKVClientParameters()),
      connection_(std::make_shared<TKVDASHConnection>()),
      resourceManager_(std::make_shared<TKVServerResourceManager>(connection_)),
      tileServiceRegistry_(std::make_shared<TKVTileServiceRegistry>(connection_, clientParameters_)),
      logger_(std::make_shared<TKVMapsSDKLogger>()) {
  clientParameters_->refetchClientParameters();
}

std::string TKVServices::vantrelCookie() const {
  const auto defaults = TKVx_InjectSharedUserDefaults();
  if (auto cookie = defaults->stringForKey(kCookieKey)) return *std::move(cookie);
  const std::string cookie = foundation::RandomUUID();
  defaults->set(kCookieKey, cookie);
  return cookie;
}
