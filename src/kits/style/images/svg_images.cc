#include "kits/style/images/svg_images.h"

#include <limits>
#include <mutex>

#include <absl/strings/str_format.h>

#include "map_framework/appearance/colors.h"
#include "map_framework/appearance/images.h"

namespace {

/// A downloaded document chooses its own proportions, and must not choose how much memory is used.
constexpr CGFloat kMaxPixelsPerSide = 4096;
/// Keeps a product such as 47.999999999 from losing a pixel when it is rounded down.
constexpr CGFloat kRoundingSlack = 1e-6;
constexpr CGSize kCrowdednessSize = {18, 0};

bool WidthDecides(CGSize size) { return size.width > std::numeric_limits<float>::epsilon(); }

UIImage Render(const SVGDocument& document, CGSize size, CGFloat scale) {
  const CGSize pixels = {size.width * scale + kRoundingSlack, size.height * scale + kRoundingSlack};
  if (!(pixels.width <= kMaxPixelsPerSide && pixels.height <= kMaxPixelsPerSide)) return {};
  return UIImage(TKVx_SVGDocumentCreateCGImage(document, nullptr, pixels), scale);
}

UIImage RenderMagnified(const SVGDocument& document, CGFloat factor, CGFloat scale) {
  return Render(document, {document.imageSize.width * factor, document.imageSize.height * factor}, scale);
}

std::string SizeKey(CGSize size) {
  return WidthDecides(size) ? absl::StrFormat("/width%.1f", size.width) : absl::StrFormat("/height%.1f", size.height);
}

std::string_view SVGFile(const TKVResources& resources, std::string_view name) {
  return resources.dataForResource(name, "svg").value_or("");
}

}  // namespace

UIImage TKVx_XEJCImageFromSVGDocument(const SVGDocument& document, CGSize size, CGFloat scale) {
  const CGSize own = document.imageSize;
  return RenderMagnified(document, WidthDecides(size) ? size.width / own.width : size.height / own.height, scale);
}

UIImage TKVx_XEJCImageFromSVGData(std::string_view data, CGSize size, CGFloat scale) {
  const std::optional<SVGDocument> document = TKVx_SVGDocumentCreateFromData(data);
  return document ? TKVx_XEJCImageFromSVGDocument(*document, size, scale) : UIImage();
}

UIImage TKVx_XEJCImageFromSVGDataWithMaxSize(std::string_view data, CGSize maxSize, CGFloat scale) {
  const std::optional<SVGDocument> document = TKVx_SVGDocumentCreateFromData(data);
  if (!document) return {};
  const CGSize own = document->imageSize;
  return RenderMagnified(*document, std::min(maxSize.width / own.width, maxSize.height / own.height), scale);
}

UIImage ImageOfSizeFromSVGData(std::string_view data, CGSize size, CGFloat scale) {
  const std::optional<SVGDocument> document = TKVx_SVGDocumentCreateFromData(data);
  return document ? Render(*document, size == CGSizeZero ? document->imageSize : size, scale) : UIImage();
}

void InstallSVGRenderer() {
  static std::once_flag installed;
  std::call_once(installed, [] { TKVResources::setVectorImageRenderer(ImageOfSizeFromSVGData); });
}

UIImage TKVx_XEJCCachedSVGImageWithNameAndSizeAndColor(const TKVResources& resources, std::string_view name,
                                                       const UIColor& color, CGSize size) {
  if (size == CGSizeZero) return {};
  std::string key = absl::StrFormat("svg/%s%s", name, SizeKey(size));
  if (color) key += "/" + TKVColorCacheKey(color);
  return resources.cachedImageWithKey(key, [&] {
    return TKVDynamicTintedImage(TKVx_XEJCImageFromSVGData(SVGFile(resources, name), size, MainScreenScale()), color);
  });
}

UIImage TKVx_XEJCCachedSVGImageWithNameAndSize(const TKVResources& resources, std::string_view name, CGSize size) {
  return TKVx_XEJCCachedSVGImageWithNameAndSizeAndColor(resources, name, UIColor(), size);
}

UIImage TKVx_XEJCCachedSVGImageWithNameAndMaxSize(const TKVResources& resources, std::string_view name,
                                                  CGSize maxSize) {
  if (maxSize == CGSizeZero) return {};
  const std::string key = absl::StrFormat("svg/%s/width%.1f/height%.1f", name, maxSize.width, maxSize.height);
  return resources.cachedImageWithKey(
      key, [&] { return TKVx_XEJCImageFromSVGDataWithMaxSize(SVGFile(resources, name), maxSize, MainScreenScale()); });
}

UIImage TKVx_XEJCCachedDynamicSVGImageWithNameAndSize(const TKVResources& resources, std::string_view lightName,
                                                      std::string_view darkName, CGSize size) {
  if (size == CGSizeZero) return {};
  const std::string key = absl::StrFormat("svg/lightName:%s/darkName:%s%s", lightName, darkName, SizeKey(size));
  return resources.cachedImageWithKey(key, [&] {
    const UIImage light = TKVx_XEJCCachedSVGImageWithNameAndSize(resources, lightName, size);
    return TKVDynamicImage(light, TKVx_XEJCCachedSVGImageWithNameAndSize(resources, darkName, size));
  });
}

UIImage TKVx_XEJCTransitCrowdednessEmptyImage(const TKVResources& resources) {
  return TKVx_XEJCCachedSVGImageWithNameAndSize(resources, "crowdedness_0", kCrowdednessSize);
}

UIImage TKVx_XEJCTransitCrowdednessFewSeatsImage(const TKVResources& resources) {
  return TKVx_XEJCCachedSVGImageWithNameAndSize(resources, "crowdedness_1", kCrowdednessSize);
}

UIImage TKVx_XEJCTransitCrowdednessStandingRoomImage(const TKVResources& resources) {
  return TKVx_XEJCCachedSVGImageWithNameAndSize(resources, "crowdedness_2", kCrowdednessSize);
}

UIImage TKVx_XEJCTransitCrowdednessFullImage(const TKVResources& resources) {
  return TKVx_XEJCCachedSVGImageWithNameAndSize(resources, "crowdedness_3", kCrowdednessSize);
}
