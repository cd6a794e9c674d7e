#include "kits/style/icons/svg_resource.h"

#include "kits/style/images/svg_images.h"
#include "kits/style/text/plain_text.h"
#include "map_framework/services/network/server_resources.h"
#include "platform/foundation/archive.h"

std::shared_ptr<TKVx_XEJSVGResource> TKVx_XEJSVGResource::resourceWithURL(std::string_view url) {
  return std::make_shared<TKVx_XEJSVGResource>(TKVx_XEJAddHttpsSchemeForPartialURLIfNecessary(url).value_or(""));
}

void TKVx_XEJSVGResource::setSvgData(std::string data) {
  svgData_ = std::move(data);
  imagesBySize_.clear();
}

void TKVx_XEJSVGResource::updateWithServerResource(const TKVServerResource& resource) {
  if (resource.type == TKVServerResource::Type::kSVG && resource.URLString == url_) setSvgData(resource.data);
}

UIImage TKVx_XEJSVGResource::imageWithSize(CGSize size) const {
  const std::pair key(size.width, size.height);
  if (const auto found = imagesBySize_.find(key); found != imagesBySize_.end()) return found->second;
  UIImage image = TKVx_XEJCImageFromSVGData(svgData_, size, MainScreenScale());
  if (image) imagesBySize_.emplace(key, image);
  return image;
}

void TKVx_XEJSVGResource::fields(foundation::Archive& archive) {
  archive("URL", url_);
  archive("svgData", svgData_);
}
