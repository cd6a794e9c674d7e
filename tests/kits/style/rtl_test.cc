#include <cstdlib>
#include <iostream>

#include <gtest/gtest.h>

#include "kits/style/images/asset_images.h"
#include "kits/style/resources/assets.h"
#include "kits/style/rtl/layout_direction.h"
#include "platform/graphics/traits.h"
#include "support/platform/test_platform.h"

namespace {

void SetSystemLayoutDirection(UITraitLayoutDirection direction) {
  UITraitCollection::setSystem(UITraitCollection::system().overriddenBy({.layoutDirection = direction}));
}

const char* OrientationName(const UIImage& image) {
  if (!image) return "missing";
  return image.imageOrientation() == UIImageOrientation::kUpMirrored ? "mirrored" : "upright";
}

// The interface's direction is decided once per process, so this runs in a process of its own.
TEST(RightToLeft, ADecidedInterfaceMirrorsTheMarkedAssetsAndAlignsRight) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const TestPlatform platform;
        SetSystemLayoutDirection(UITraitLayoutDirection::kRightToLeft);
        XEJCSetSearchBarRTL(true);
        const bool decided = TKVx_XEJUseRTL();
        SetSystemLayoutDirection(UITraitLayoutDirection::kLeftToRight);
        std::cerr << "decided " << decided << " kept " << TKVx_XEJUseRTL() << " search bar " << XEJCUseSearchBarRTL()
                  << " alignment " << static_cast<int>(TKVx_XEJNaturalTextAlignment()) << " chevron "
                  << OrientationName(TKVx_XEJImageWithID(asset_ids::kChevronRight)) << " car "
                  << OrientationName(TKVx_XEJImageWithID(asset_ids::kCar)) << "\n";
        std::exit(0);
      },
      testing::ExitedWithCode(0), "decided 1 kept 1 search bar 1 alignment 2 chevron mirrored car upright");
}

}  // namespace
