#pragma once

#include <cstdint>

#include "kits/style/appearance/style_colors.h"
#include "kits/style/resources/app_resources.h"
#include "kits/style/travel/travel_mode.h"
#include "platform/graphics/image.h"

// Images by asset ID (resources/assets.h), loaded from the asset bundle or else from `resources`, which cache them.
// ID 0 and assets without a file give no image. Size 0 x 0 is the asset's own, scale 0 the screen's. Assets that point
// along the reading direction are mirrored in a right-to-left interface.

UIImage TKVx_XEJCImageWithIDAndColorWithSizeAtScale(const TKVResources& resources, uint32_t assetID,
                                                    const UIColor& tint, CGSize size, CGFloat scale);

inline UIImage TKVx_XEJCImageWithIDAndColorAtScale(const TKVResources& resources, uint32_t assetID, const UIColor& tint,
                                                   CGFloat scale) {
  return TKVx_XEJCImageWithIDAndColorWithSizeAtScale(resources, assetID, tint, CGSizeZero, scale);
}
inline UIImage TKVx_XEJCImageWithIDAndColor(const TKVResources& resources, uint32_t assetID, const UIColor& tint) {
  return TKVx_XEJCImageWithIDAndColorAtScale(resources, assetID, tint, 0);
}
inline UIImage TKVx_XEJCImageWithID(const TKVResources& resources, uint32_t assetID) {
  return TKVx_XEJCImageWithIDAndColor(resources, assetID, UIColor());
}
inline CGSize TKVx_XEJCImageSize(const TKVResources& resources, uint32_t assetID) {
  return TKVx_XEJCImageWithID(resources, assetID).size();
}

UIImage TKVx_XEJCImageForTravelModeWithTint(const TKVResources& resources, XEJTravelMode mode, const UIColor& tint);
UIImage TKVx_XEJCTransitNoticeImageForSeverity(const TKVResources& resources, XEJTransitNoticeSeverity severity);
UIImage TKVx_XEJCNavPromptSearchAlongRouteIconForNightMode(const TKVResources& resources, bool nightMode);

// The same, through the app resources.

inline UIImage TKVx_XEJImageWithIDAndColorWithSizeAtScale(uint32_t assetID, const UIColor& tint, CGSize size,
                                                          CGFloat scale) {
  return TKVx_XEJCImageWithIDAndColorWithSizeAtScale(TKVx_AppResources(), assetID, tint, size, scale);
}
inline UIImage TKVx_XEJImageWithIDAndColorWithSize(uint32_t assetID, const UIColor& tint, CGSize size) {
  return TKVx_XEJImageWithIDAndColorWithSizeAtScale(assetID, tint, size, 0);
}
inline UIImage TKVx_XEJImageWithIDAndColorAtScale(uint32_t assetID, const UIColor& tint, CGFloat scale) {
  return TKVx_XEJCImageWithIDAndColorAtScale(TKVx_AppResources(), assetID, tint, scale);
}
inline UIImage TKVx_XEJImageWithIDAndColor(uint32_t assetID, const UIColor& tint) {
  return TKVx_XEJCImageWithIDAndColor(TKVx_AppResources(), assetID, tint);
}
inline UIImage TKVx_XEJImageWithID(uint32_t assetID) { return TKVx_XEJCImageWithID(TKVx_AppResources(), assetID); }
inline CGSize TKVx_XEJImageSize(uint32_t assetID) { return TKVx_XEJCImageSize(TKVx_AppResources(), assetID); }
inline UIImage TKVx_XEJTransitNoticeIconForSeverity(XEJTransitNoticeSeverity severity) {
  return TKVx_XEJCTransitNoticeImageForSeverity(TKVx_AppResources(), severity);
}

/// Images that several screens share, drawn from the application's resources.
struct TKVx_XEJSharedImages {
  static UIImage imageForTravelMode(XEJTravelMode mode, const UIColor& tintColor) {
    return TKVx_XEJCImageForTravelModeWithTint(TKVx_AppResources(), mode, tintColor);
  }
};
