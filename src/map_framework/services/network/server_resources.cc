#include "map_framework/services/network/server_resources.h"

#include <mutex>

#include "map_framework/messages/request_ids.h"
#include "map_framework/messages/resources.pb.h"
#include "map_framework/services/network/connection.h"
#include "platform/dispatch/group.h"
#include "util/lru_cache.h"

namespace {

using Response = TKVx_PRWResourceResponseProto;
using Type = TKVServerResource::Type;

constexpr size_t kCachedResources = 256;
constexpr double kTimeoutSeconds = 10;  // Short, as a route waits for its icons.

Type TypeFor(const std::string& contentType) {
  if (contentType.starts_with("image/svg")) return Type::kSVG;
  return contentType.starts_with("image/") ? Type::kBitmap : Type::kData;
}

TKVServerResource ResourceFrom(const std::string& url, const Response* response) {
  if (!response || response->response().empty() || response->response(0).response_code() != Response::Response::OK) {
    return {Type::kInvalid, url, {}};
  }
  return {TypeFor(response->response(0).content_type()), url, response->response(0).body()};
}

}  // namespace

struct TKVServerResourceManager::Cache {
  std::optional<TKVServerResource> find(const std::string& url) {
    std::lock_guard lock(mutex);
    const TKVServerResource* resource = resources.Find(url);
    return resource ? std::optional(*resource) : std::nullopt;
  }

  void keep(const TKVServerResource& resource) {
    std::lock_guard lock(mutex);
    resources.Insert(resource.URLString, resource);
  }

  std::mutex mutex;
  util::LruCache<std::string, TKVServerResource> resources{kCachedResources};
};

TKVServerResourceManager::TKVServerResourceManager(std::shared_ptr<TKVDASHConnection> connection)
    : connection_(std::move(connection)), cache_(std::make_shared<Cache>()) {}

void TKVServerResourceManager::fetchResource(const std::string& url, const dispatch::Queue& handlerQueue,
                                             Handler handler) {
  if (const auto cached = cache_->find(url)) return handlerQueue.async([handler, cached] { handler(*cached); });

  TKVx_PRWResourceRequestProto message;
  message.set_url(url);
  const auto request = TKVDASHProtobufferRequest::requestWithID<Response>(
      kTKVRequestIDResource, message, handlerQueue, [cache = cache_, url, handler](const auto& response, const auto&) {
        const TKVServerResource resource = ResourceFrom(url, response.get());
        if (resource.isValid()) cache->keep(resource);
        handler(resource);
      });
  request->setHttpTimeout(kTimeoutSeconds);
  connection_->sendRequest(request);
}

void TKVServerResourceCollector::collectResourcesWithURLStrings(const std::vector<std::string>& urls,
                                                                const dispatch::Queue& handlerQueue,
                                                                std::function<void(const ResourceMap&)> handler) const {
  // Every entry is made first and then written by one handler alone, so the map needs no lock.
  const auto resources = std::make_shared<ResourceMap>();
  for (const std::string& url : urls) (*resources)[url].URLString = url;
  const dispatch::Group group;
  for (auto& [url, entry] : *resources) {
    if (!manager_) break;
    group.enter();
    manager_->fetchResource(url, handlerQueue, [group, resources, entry = &entry](const TKVServerResource& resource) {
      *entry = resource;
      group.leave();
    });
  }
  group.notify(handlerQueue, [resources, handler = std::move(handler)] { handler(*resources); });
}
