#pragma once

#include <algorithm>
#include <compare>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "kits/style/icons/icon_types.h"
#include "platform/graphics/image.h"

namespace foundation {
class Archive;
class ArchiveAccess;
}  // namespace foundation

/// Names one image of one icon.
struct TKVx_IconKey {
  /// The icon's ID, or its download URL when it has none.
  std::string iconID;
  std::string iconType;
  IconUIContext uiContext = IconUIContext::kDefault;

  std::string description() const;
  void fields(foundation::Archive& archive);

  auto operator<=>(const TKVx_IconKey&) const = default;
  /// A key without a type names no icon, so it equals no key, not even an identical one.
  bool operator==(const TKVx_IconKey& other) const {
    return !iconType.empty() &&
           std::tie(iconID, iconType, uiContext) == std::tie(other.iconID, other.iconType, other.uiContext);
  }

  template <typename H>
  friend H AbslHashValue(H state, const TKVx_IconKey& key) {
    return H::combine(std::move(state), key.iconID, key.iconType, key.uiContext);
  }
};

/// An icon's image under its key. One without an image is a placeholder, shared by all who want the
/// icon and filled in when it has been downloaded. Thread-safe.
class TKVx_IconResource {
 public:
  /// Null without an icon type.
  static std::shared_ptr<TKVx_IconResource> create(UIImage image, std::string iconId, std::string iconType,
                                                   IconUIContext uiContext = IconUIContext::kDefault);

  const TKVx_IconKey& key() const { return key_; }
  const std::string& iconId() const { return key_.iconID; }
  const std::string& iconType() const { return key_.iconType; }
  IconUIContext uiContext() const { return key_.uiContext; }

  UIImage image() const;
  void setImage(UIImage image);

  /// The image takes no part in comparisons.
  bool operator==(const TKVx_IconResource& other) const { return key_ == other.key_; }
  auto operator<=>(const TKVx_IconResource& other) const { return key_ <=> other.key_; }

  template <typename H>
  friend H AbslHashValue(H state, const TKVx_IconResource& resource) {
    return H::combine(std::move(state), resource.key_);
  }

 private:
  friend class foundation::ArchiveAccess;
  TKVx_IconResource() = default;
  void fields(foundation::Archive& archive);

  TKVx_IconKey key_;
  mutable std::mutex mutex_;
  UIImage image_;
};

/// Whether two maps hold equal resources under the same keys.
template <typename Map>
bool HoldEqualIconResources(const Map& a, const Map& b) {
  return std::ranges::equal(a, b,
                            [](const auto& x, const auto& y) { return x.first == y.first && *x.second == *y.second; });
}

/// Whether a map, such as one read from an archive, is free of null resources.
template <typename Map>
bool HasEveryIconResource(const Map& map) {
  return std::ranges::all_of(map, [](const auto& entry) { return entry.second != nullptr; });
}
