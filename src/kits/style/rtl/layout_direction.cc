#include "kits/style/rtl/layout_direction.h"

#include <atomic>

#include "map_framework/services/host.h"
#include "platform/foundation/locale.h"
#include "platform/graphics/traits.h"

namespace {

std::atomic<bool> gSearchBarRTL = false;

XEJLanguageDirection Direction(bool rightToLeft) {
  return rightToLeft ? XEJLanguageDirection::kRightToLeft : XEJLanguageDirection::kLeftToRight;
}

}  // namespace

bool TKVx_XEJUseRTL() {
  // An extension cannot ask its host for the layout direction.
  static const bool rightToLeft =
      TKVIsAppExtension() ? TKVx_XEJIsRegionLanguageDirectionRTL() : UITraitCollection::system().isRightToLeft();
  return rightToLeft;
}

XEJLanguageDirection TKVx_XEJDeviceLanguageDirection() { return Direction(TKVx_XEJUseRTL()); }

NSTextAlignment TKVx_XEJNaturalTextAlignment() {
  return TKVx_XEJUseRTL() ? NSTextAlignment::kRight : NSTextAlignment::kLeft;
}

bool TKVx_XEJIsRegionLanguageDirectionRTL() { return foundation::Locale::current().isRightToLeft(); }

XEJLanguageDirection TKVx_XEJRegionLanguageDirection() { return Direction(TKVx_XEJIsRegionLanguageDirectionRTL()); }

bool XEJCUseSearchBarRTL() { return gSearchBarRTL && TKVx_XEJUseRTL(); }

void XEJCSetSearchBarRTL(bool enabled) { gSearchBarRTL = enabled; }

UIImage XEJFlippedImage(const UIImage& image) { return image.withOrientation(UIImageOrientation::kUpMirrored); }

UIImage XEJImageFlippedForRTL(const UIImage& image) { return TKVx_XEJUseRTL() ? XEJFlippedImage(image) : image; }
