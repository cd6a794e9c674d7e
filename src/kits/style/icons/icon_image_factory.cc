#include "kits/style/icons/icon_image_factory.h"

#include <cmath>

#include "kits/style/icons/icon_types.h"
#include "kits/style/images/svg_images.h"
#include "map_framework/services/network/server_resources.h"

namespace {

constexpr CGFloat kWidthTolerance = 0.01;

bool HasSVGExtension(std::string_view url) { return url.substr(0, url.find_first_of("?#")).ends_with(".svg"); }

}  // namespace

UIImage TKVx_IconImageFactory::imageWithServerResource(const TKVServerResource& resource,
                                                       std::string_view iconType) const {
  return imageWithServerResource(resource, TKVx_CGSizeForIconType(iconType));
}

UIImage TKVx_IconImageFactory::imageWithServerResource(const TKVServerResource& resource, CGSize size) const {
  if (resource.type != TKVServerResource::Type::kBitmap && resource.type != TKVServerResource::Type::kSVG) return {};
  if (!(size.width > 0)) return {};
  if (HasSVGExtension(resource.URLString)) return ImageOfSizeFromSVGData(resource.data, size, MainScreenScale());

  const UIImage image = UIImage::withData(resource.data, MainScreenScale());
  if (!image || std::abs(image.size().width - size.width) <= kWidthTolerance) return image;
  return UIImage(image.bitmap(), image.bitmap()->width() / size.width);
}

CGSize TKVx_IconImageFactory::originalSizeOfServerResource(const TKVServerResource& resource) const {
  if (!HasSVGExtension(resource.URLString)) return UIImage::withData(resource.data).size();
  const std::optional<SVGDocument> document = TKVx_SVGDocumentCreateFromData(resource.data);
  return document ? TKVx_SVGDocumentGetImageSize(*document) : CGSizeZero;
}
