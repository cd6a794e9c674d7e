#pragma once

#include <string_view>

#include "kits/style/resources/app_resources.h"
#include "kits/style/svg/document.h"
#include "platform/graphics/image.h"

// Images drawn from SVG. A `size` gives the width in points, or the height when the width is 0; the document's
// proportions give the other. There is no image for 0 x 0, for broken SVG, or when the bitmap would be huge.

UIImage TKVx_XEJCImageFromSVGDocument(const SVGDocument& document, CGSize size, CGFloat scale);
UIImage TKVx_XEJCImageFromSVGData(std::string_view data, CGSize size, CGFloat scale);
/// The largest image that fits into `maxSize`.
UIImage TKVx_XEJCImageFromSVGDataWithMaxSize(std::string_view data, CGSize maxSize, CGFloat scale);
inline constexpr auto& TKVx_XEJUIImageFromSVGDocument = TKVx_XEJCImageFromSVGDocument;
inline constexpr auto& TKVx_XEJUIImageFromSVGData = TKVx_XEJCImageFromSVGData;
inline constexpr auto& TKVx_XEJUIImageFromSVGDataWithMaxSize = TKVx_XEJCImageFromSVGDataWithMaxSize;

/// An image of exactly `size` with the drawing placed inside it, or of the document's own size for 0 x 0.
UIImage ImageOfSizeFromSVGData(std::string_view data, CGSize size, CGFloat scale);

/// Lets `TKVResources` load SVG files. The kit does this itself wherever its assets or resources are set up or used.
void InstallSVGRenderer();

// The file "<name>.svg" of `resources`, drawn at the screen's scale and kept in their image cache.

UIImage TKVx_XEJCCachedSVGImageWithNameAndSizeAndColor(const TKVResources& resources, std::string_view name,
                                                       const UIColor& color, CGSize size);
UIImage TKVx_XEJCCachedSVGImageWithNameAndSize(const TKVResources& resources, std::string_view name, CGSize size);
UIImage TKVx_XEJCCachedSVGImageWithNameAndMaxSize(const TKVResources& resources, std::string_view name, CGSize maxSize);
UIImage TKVx_XEJCCachedDynamicSVGImageWithNameAndSize(const TKVResources& resources, std::string_view lightName,
                                                      std::string_view darkName, CGSize size);

/// How full a transit vehicle is.
UIImage TKVx_XEJCTransitCrowdednessEmptyImage(const TKVResources& resources);
UIImage TKVx_XEJCTransitCrowdednessFewSeatsImage(const TKVResources& resources);
UIImage TKVx_XEJCTransitCrowdednessStandingRoomImage(const TKVResources& resources);
UIImage TKVx_XEJCTransitCrowdednessFullImage(const TKVResources& resources);

// The same, from the app resources.

inline UIImage TKVx_XEJCachedSVGIconWithNameAndSizeAndColor(std::string_view name, const UIColor& color, CGSize size) {
  return TKVx_XEJCCachedSVGImageWithNameAndSizeAndColor(TKVx_AppResources(), name, color, size);
}
inline UIImage TKVx_XEJCachedSVGIconWithNameAndSize(std::string_view name, CGSize size) {
  return TKVx_XEJCCachedSVGImageWithNameAndSize(TKVx_AppResources(), name, size);
}
inline UIImage TKVx_XEJCachedSVGIconWithNameAndMaxSize(std::string_view name, CGSize maxSize) {
  return TKVx_XEJCCachedSVGImageWithNameAndMaxSize(TKVx_AppResources(), name, maxSize);
}
inline UIImage TKVx_XEJCachedDynamicSVGImageWithNamesAndSize(std::string_view lightName, std::string_view darkName,
                                                             CGSize size) {
  return TKVx_XEJCCachedDynamicSVGImageWithNameAndSize(TKVx_AppResources(), lightName, darkName, size);
}
inline UIImage TKVx_XEJTransitCrowdednessEmptyIcon() {
  return TKVx_XEJCTransitCrowdednessEmptyImage(TKVx_AppResources());
}
inline UIImage TKVx_XEJTransitCrowdednessFewSeatsIcon() {
  return TKVx_XEJCTransitCrowdednessFewSeatsImage(TKVx_AppResources());
}
inline UIImage TKVx_XEJTransitCrowdednessStandingRoomIcon() {
  return TKVx_XEJCTransitCrowdednessStandingRoomImage(TKVx_AppResources());
}
inline UIImage TKVx_XEJTransitCrowdednessFullIcon() {
  return TKVx_XEJCTransitCrowdednessFullImage(TKVx_AppResources());
}
