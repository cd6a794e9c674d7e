#include <absl/strings/match.h>

#include "kits/style/network_images/network_image.h"
#include "platform/foundation/url.h"

namespace {

/// What all network images share. Main thread only.
struct Settings {
  bool forcesSecureImageLoads = true;
  const TKVx_OBRNetworkImage::FetcherService fallbackService = std::make_shared<TKVx_KJTSessionFetcherService>();
  TKVx_OBRNetworkImage::FetcherService defaultService;
  std::shared_ptr<TKVx_OBRCacheProvider> cacheProvider;
};

Settings& Shared() {
  static auto* const settings = new Settings;
  return *settings;
}

/// The ":port" that ends an authority, or nothing.
std::string_view PortSuffix(std::string_view authority) {
  const size_t colon = authority.find_last_not_of("0123456789");
  return colon != std::string_view::npos && authority[colon] == ':' ? authority.substr(colon) : "";
}

}  // namespace

bool TKVx_OBRNetworkImage::forcesSecureImageLoads() { return Shared().forcesSecureImageLoads; }

void TKVx_OBRNetworkImage::setForcesSecureImageLoads(bool forces) { Shared().forcesSecureImageLoads = forces; }

OBRImageRequest TKVx_OBRNetworkImage::requestWithSecureURLForRequest(OBRImageRequest request) {
  if (!forcesSecureImageLoads() || request.allowsInsecureLoad || request.http.url.empty()) return request;
  std::optional<foundation::URLComponents> url = foundation::URLComponents::parse(request.http.url);
  if (!url || !absl::EqualsIgnoreCase(url->scheme.value_or("http"), "http")) return request;
  if (url->authority) {
    const std::string_view port = PortSuffix(*url->authority);
    if (port.size() > 1 && port != ":80") return request;
    url->authority->resize(url->authority->size() - port.size());
  }
  url->scheme = "https";
  request.http.url = url->string();
  return request;
}

TKVx_OBRNetworkImage::FetcherService TKVx_OBRNetworkImage::defaultHTTPFetcherService() {
  return Shared().defaultService ? Shared().defaultService : fallbackHTTPFetcherService();
}

void TKVx_OBRNetworkImage::setDefaultHTTPFetcherService(FetcherService service) {
  Shared().defaultService = std::move(service);
}

TKVx_OBRNetworkImage::FetcherService TKVx_OBRNetworkImage::fallbackHTTPFetcherService() {
  return Shared().fallbackService;
}

std::shared_ptr<TKVx_OBRCacheProvider> TKVx_OBRCachedNetworkImage::defaultCacheProvider() {
  return Shared().cacheProvider ? Shared().cacheProvider : TKVx_OBRImageCacheProvider::defaultImageCacheProvider();
}

void TKVx_OBRCachedNetworkImage::setDefaultCacheProvider(std::shared_ptr<TKVx_OBRCacheProvider> provider) {
  Shared().cacheProvider = std::move(provider);
}
