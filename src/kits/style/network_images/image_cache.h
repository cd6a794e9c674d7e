#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "util/lru_cache.h"
#include "util/signal.h"

namespace foundation {
class Archive;
}

/// A decoded image, or else the bytes of its file.
struct OBRCachedObject {
  UIImage image = {};
  std::string data = {};

  void fields(foundation::Archive& archive);
};

/// Keeps a bounded number of images by key.
class TKVx_OBRCache {
 public:
  virtual ~TKVx_OBRCache() = default;

  virtual std::optional<OBRCachedObject> objectForKey(const std::string& key) = 0;
  virtual void setObject(OBRCachedObject object, std::string key) = 0;
  virtual void removeObjectForKey(const std::string& key) = 0;
  virtual void flush() = 0;
  void removeAllObjects() { flush(); }

  virtual std::vector<std::string> allKeys() const = 0;
  virtual size_t count() const = 0;
  virtual size_t cacheSize() const = 0;
};

/// Evicts what was used longest ago, and gives up most or all of its entries on a memory warning. Thread-safe.
class TKVx_OBRLRUCache : public TKVx_OBRCache {
 public:
  static constexpr size_t kDefaultSize = 40;

  explicit TKVx_OBRLRUCache(size_t cacheSize = kDefaultSize);
  TKVx_OBRLRUCache(const TKVx_OBRLRUCache& other);

  std::optional<OBRCachedObject> objectForKey(const std::string& key) override;
  void setObject(OBRCachedObject object, std::string key) override;
  void removeObjectForKey(const std::string& key) override;
  void flush() override;
  /// Least recently used first.
  std::vector<std::string> allKeys() const override;
  size_t count() const override;
  size_t cacheSize() const override;

  std::string description() const;
  void fields(foundation::Archive& archive);

 private:
  void lowMemoryWarningReceived();

  mutable std::recursive_mutex mutex_;
  util::LruCache<std::string, OBRCachedObject> entries_;
  Observation memoryWarning_;
};

/// Holds the cache that network images share, so that a host or test may put its own in place.
class TKVx_OBRCacheProvider {
 public:
  virtual ~TKVx_OBRCacheProvider() = default;

  virtual std::shared_ptr<TKVx_OBRCache> cache() const = 0;
  virtual void setCache(std::shared_ptr<TKVx_OBRCache> cache) = 0;
};

/// Owns a cache of the default size, and keeps it whatever is set.
class TKVx_OBRImageCacheProvider : public TKVx_OBRCacheProvider {
 public:
  static std::shared_ptr<TKVx_OBRImageCacheProvider> defaultImageCacheProvider();

  std::shared_ptr<TKVx_OBRCache> cache() const override { return cache_; }
  void setCache(std::shared_ptr<TKVx_OBRCache>) override {}

 private:
  const std::shared_ptr<TKVx_OBRCache> cache_ = std::make_shared<TKVx_OBRLRUCache>();
};
