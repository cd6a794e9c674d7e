#include "kits/style/icons/icon_resource.h"

#include <absl/strings/str_format.h>

#include "platform/foundation/archive.h"
#include "platform/graphics/archiving.h"

std::string TKVx_IconKey::description() const {
  return absl::StrFormat("TKVx_IconKey %p: id:%s type:%s context:%d", this, iconID, iconType,
                         static_cast<int>(uiContext));
}

void TKVx_IconKey::fields(foundation::Archive& archive) {
  archive("iconID", iconID);
  archive("iconType", iconType);
  archive("uiContext", uiContext);
}

std::shared_ptr<TKVx_IconResource> TKVx_IconResource::create(UIImage image, std::string iconId, std::string iconType,
                                                             IconUIContext uiContext) {
  if (iconType.empty()) return nullptr;
  std::shared_ptr<TKVx_IconResource> resource(new TKVx_IconResource());
  resource->key_ = {std::move(iconId), std::move(iconType), uiContext};
  resource->image_ = std::move(image);
  return resource;
}

UIImage TKVx_IconResource::image() const {
  const std::lock_guard lock(mutex_);
  return image_;
}

void TKVx_IconResource::setImage(UIImage image) {
  const std::lock_guard lock(mutex_);
  image_ = std::move(image);
}

void TKVx_IconResource::fields(foundation::Archive& archive) {
  key_.fields(archive);
  const std::lock_guard lock(mutex_);
  archive("_image", image_);
}
