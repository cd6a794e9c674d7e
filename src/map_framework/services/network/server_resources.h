#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/queue.h"

class TKVDASHConnection;

/// A file from the resource service, such as an icon.
struct TKVServerResource {
  /// What the data holds, from the content type the service gave; invalid when nothing came.
  enum class Type { kInvalid = 0, kBitmap = 3, kData = 5, kSVG = 6 };

  Type type = Type::kInvalid;
  std::string URLString;
  std::string data;  ///< Of a bitmap, the encoded file.

  bool isValid() const { return type != Type::kInvalid; }
};

/// Fetches resources and remembers the most recently used. Thread-safe.
class TKVServerResourceManager {
 public:
  using Handler = std::function<void(const TKVServerResource&)>;

  explicit TKVServerResourceManager(std::shared_ptr<TKVDASHConnection> connection);

  /// A resource that cannot be had is answered as invalid, and asked for again the next time.
  void fetchResource(const std::string& url, const dispatch::Queue& handlerQueue, Handler handler);

 private:
  struct Cache;

  std::shared_ptr<TKVDASHConnection> connection_;
  std::shared_ptr<Cache> cache_;
};

/// Fetches a set of resources and answers once, when each has arrived or failed. It need not outlive the call.
class TKVServerResourceCollector {
 public:
  using ResourceMap = std::map<std::string, TKVServerResource>;

  /// Without a manager, nothing is found.
  explicit TKVServerResourceCollector(std::shared_ptr<TKVServerResourceManager> manager)
      : manager_(std::move(manager)) {}

  void collectResourcesWithURLStrings(const std::vector<std::string>& urls, const dispatch::Queue& handlerQueue,
                                      std::function<void(const ResourceMap&)> handler) const;

 private:
  std::shared_ptr<TKVServerResourceManager> manager_;
};
