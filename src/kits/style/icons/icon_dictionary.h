#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "kits/style/icons/icon_resource.h"

/// The icons of one directions response, shared by everything built from it. It may be filled on one
/// thread while others read.
class TKVx_IconDictionary {
 public:
  using Icons = std::map<TKVx_IconKey, std::shared_ptr<TKVx_IconResource>>;

  /// Replaces any earlier resource under the key. A null resource is not stored.
  void setIconResource(std::shared_ptr<TKVx_IconResource> resource, TKVx_IconKey key);
  void setIconResource(std::shared_ptr<TKVx_IconResource> resource, std::string iconID, std::string iconType,
                       IconUIContext uiContext = IconUIContext::kDefault);

  /// Null when there is no such icon.
  std::shared_ptr<TKVx_IconResource> iconResourceForKey(const TKVx_IconKey& key) const;
  std::shared_ptr<TKVx_IconResource> iconResourceForIconID(std::string iconID, std::string iconType,
                                                           IconUIContext uiContext = IconUIContext::kDefault) const;

  /// A snapshot of the entries.
  Icons dict() const;

  std::string description() const;
  void fields(foundation::Archive& archive);
  bool operator==(const TKVx_IconDictionary& other) const { return HoldEqualIconResources(dict(), other.dict()); }

 private:
  mutable std::mutex mutex_;
  Icons icons_;
};
