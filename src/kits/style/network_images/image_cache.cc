#include "kits/style/network_images/image_cache.h"

#include <algorithm>

#include <absl/strings/str_format.h>

#include "platform/foundation/application.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/archiving.h"

namespace {

/// A cache with fewer entries than this is emptied by a memory warning; a larger one keeps its newest.
constexpr size_t kLargeCacheCount = 101;
constexpr size_t kCountKeptByLargeCache = 40;

}  // namespace

void OBRCachedObject::fields(foundation::Archive& archive) {
  archive("image", image);
  archive("data", data);
}

TKVx_OBRLRUCache::TKVx_OBRLRUCache(size_t cacheSize)
    : entries_(cacheSize),
      memoryWarning_(foundation::NotificationCenter::defaultCenter().observe(
          UIApplicationDidReceiveMemoryWarningNotification,
          [this](const foundation::Notification&) { lowMemoryWarningReceived(); })) {}

TKVx_OBRLRUCache::TKVx_OBRLRUCache(const TKVx_OBRLRUCache& other) : TKVx_OBRLRUCache(other.cacheSize()) {
  const std::scoped_lock lock(mutex_, other.mutex_);
  const auto& entries = other.entries_.entries();
  std::for_each(entries.rbegin(), entries.rend(),
                [&](const auto& entry) { entries_.Insert(entry.first, entry.second); });
}

std::optional<OBRCachedObject> TKVx_OBRLRUCache::objectForKey(const std::string& key) {
  const std::lock_guard lock(mutex_);
  const OBRCachedObject* object = entries_.Find(key);
  return object ? std::optional(*object) : std::nullopt;
}

void TKVx_OBRLRUCache::setObject(OBRCachedObject object, std::string key) {
  const std::lock_guard lock(mutex_);
  entries_.Insert(std::move(key), std::move(object));
}

void TKVx_OBRLRUCache::removeObjectForKey(const std::string& key) {
  const std::lock_guard lock(mutex_);
  entries_.Erase(key);
}

void TKVx_OBRLRUCache::flush() {
  const std::lock_guard lock(mutex_);
  entries_.Clear();
}

std::vector<std::string> TKVx_OBRLRUCache::allKeys() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  for (const auto& [key, object] : entries_.entries()) keys.push_back(key);
  std::ranges::reverse(keys);
  return keys;
}

size_t TKVx_OBRLRUCache::count() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

size_t TKVx_OBRLRUCache::cacheSize() const { return entries_.capacity(); }

std::string TKVx_OBRLRUCache::description() const {
  return absl::StrFormat("TKVx_OBRLRUCache %d/%d", count(), cacheSize());
}

void TKVx_OBRLRUCache::fields(foundation::Archive& archive) {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> order = allKeys();
  std::map<std::string, OBRCachedObject> objects(entries_.entries().begin(), entries_.entries().end());
  size_t size = cacheSize();
  archive("kOBRLRUCacheAccessKey", order);
  archive("kOBRLRUCacheCacheKey", objects);
  archive("kOBRLRUCacheCacheSizeKey", size);
  if (!archive.isDecoding()) return;

  entries_ = decltype(entries_)(size);
  for (const std::string& key : order) {
    auto node = objects.extract(key);
    if (!node) return archive.fail("a key has no entry");
    entries_.Insert(key, std::move(node.mapped()));
  }
}

void TKVx_OBRLRUCache::lowMemoryWarningReceived() {
  const std::lock_guard lock(mutex_);
  entries_.TrimTo(entries_.size() >= kLargeCacheCount ? kCountKeptByLargeCache : 0);
}

std::shared_ptr<TKVx_OBRImageCacheProvider> TKVx_OBRImageCacheProvider::defaultImageCacheProvider() {
  static const auto* const provider = new auto(std::make_shared<TKVx_OBRImageCacheProvider>());
  return *provider;
}
