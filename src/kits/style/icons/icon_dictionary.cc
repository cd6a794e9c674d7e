#include "kits/style/icons/icon_dictionary.h"

#include <absl/strings/str_format.h>

#include "platform/foundation/archive.h"

void TKVx_IconDictionary::setIconResource(std::shared_ptr<TKVx_IconResource> resource, TKVx_IconKey key) {
  if (!resource) return;
  const std::lock_guard lock(mutex_);
  icons_.insert_or_assign(std::move(key), std::move(resource));
}

void TKVx_IconDictionary::setIconResource(std::shared_ptr<TKVx_IconResource> resource, std::string iconID,
                                          std::string iconType, IconUIContext uiContext) {
  setIconResource(std::move(resource), TKVx_IconKey{std::move(iconID), std::move(iconType), uiContext});
}

std::shared_ptr<TKVx_IconResource> TKVx_IconDictionary::iconResourceForKey(const TKVx_IconKey& key) const {
  if (key.iconType.empty()) return nullptr;  // A key without a type matches nothing.
  const std::lock_guard lock(mutex_);
  const auto found = icons_.find(key);
  return found != icons_.end() ? found->second : nullptr;
}

std::shared_ptr<TKVx_IconResource> TKVx_IconDictionary::iconResourceForIconID(std::string iconID, std::string iconType,
                                                                              IconUIContext uiContext) const {
  return iconResourceForKey({std::move(iconID), std::move(iconType), uiContext});
}

TKVx_IconDictionary::Icons TKVx_IconDictionary::dict() const {
  const std::lock_guard lock(mutex_);
  return icons_;
}

std::string TKVx_IconDictionary::description() const {
  const std::lock_guard lock(mutex_);
  return absl::StrFormat("TKVx_IconDictionary %p: numberOfIcons:%u", this, icons_.size());
}

void TKVx_IconDictionary::fields(foundation::Archive& archive) {
  const std::lock_guard lock(mutex_);
  archive("dict", icons_);
  if (!HasEveryIconResource(icons_)) archive.fail("an icon is missing");
}
