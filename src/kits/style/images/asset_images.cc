#include "kits/style/images/asset_images.h"

#include <algorithm>

#include "kits/style/images/svg_images.h"
#include "kits/style/resources/assets.h"
#include "kits/style/rtl/layout_direction.h"

namespace {

using namespace asset_ids;

constexpr uint32_t kMirroredAssets[] = {kArrowForward,  kChevronRight, kBicycle,      kExitToApp,
                                        kFeedbackSmall, kFeedback,     kArrowPreview, kSend};

uint32_t AssetForTravelMode(XEJTravelMode mode) {
  switch (mode) {
    case XEJTravelMode::kInvalid:
    case XEJTravelMode::kDriving:
    case XEJTravelMode::kMixed:
    case XEJTravelMode::kTaxiDriver:
      return kCar;
    case XEJTravelMode::kBicycling:
    case XEJTravelMode::kBikesharing:
      return kBicycle;
    case XEJTravelMode::kWalking:
      return kWalk;
    case XEJTravelMode::kTransit:
      return kTransit;
    case XEJTravelMode::kTaxi:
      return kTaxi;
    case XEJTravelMode::kTwoWheeler:
      return kTwoWheeler;
  }
  return kNone;
}

uint32_t AssetForSeverity(XEJTransitNoticeSeverity severity) {
  switch (severity) {
    case XEJTransitNoticeSeverity::kAlert:
    case XEJTransitNoticeSeverity::kCritical:
      return kNoticeAlert;
    case XEJTransitNoticeSeverity::kWarning:
      return kNoticeWarning;
    case XEJTransitNoticeSeverity::kInformation:
      return kNoticeInformation;
  }
  return kNone;
}

}  // namespace

UIImage TKVx_XEJCImageWithIDAndColorWithSizeAtScale(const TKVResources& resources, uint32_t assetID,
                                                    const UIColor& tint, CGSize size, CGFloat scale) {
  const std::string_view name = XEJAssetName(assetID);
  if (name.empty()) return {};
  InstallSVGRenderer();
  UIImage image = resources.imageNamed(name, size, tint, XEJBundleForAssets(), scale);
  if (!image) image = resources.imageNamed(name, size, tint, resources.bundle(), scale);
  return std::ranges::count(kMirroredAssets, assetID) > 0 ? XEJImageFlippedForRTL(image) : image;
}

UIImage TKVx_XEJCImageForTravelModeWithTint(const TKVResources& resources, XEJTravelMode mode, const UIColor& tint) {
  return TKVx_XEJCImageWithIDAndColor(resources, AssetForTravelMode(mode), tint);
}

UIImage TKVx_XEJCTransitNoticeImageForSeverity(const TKVResources& resources, XEJTransitNoticeSeverity severity) {
  return TKVx_XEJCImageWithID(resources, AssetForSeverity(severity));
}

UIImage TKVx_XEJCNavPromptSearchAlongRouteIconForNightMode(const TKVResources& resources, bool nightMode) {
  return TKVx_XEJCImageWithID(resources, nightMode ? kAlternateRouteDark : kAlternateRoute);
}
