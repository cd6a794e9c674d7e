#include <cstdlib>
#include <iostream>
#include <tuple>

#include <gtest/gtest.h>

#include "kits/style/rtl/layout_direction.h"
#include "kits/style/text/attributed_text.h"
#include "platform/foundation/application.h"
#include "platform/foundation/locale.h"
#include "platform/graphics/traits.h"
#include "support/platform/test_platform.h"

namespace {

void SetSystemLayoutDirection(UITraitLayoutDirection direction) {
  UITraitCollection::setSystem(UITraitCollection::system().overriddenBy({.layoutDirection = direction}));
}

TEST(RightToLeft, FramesPointsAndInsetsMirrorInTheirContainer) {
  const CGRect container(0, 0, 320, 100);
  EXPECT_EQ(TKVx_XEJRTLFrame(container, {10, 5, 50, 20}), CGRect(260, 5, 50, 20));
  EXPECT_EQ(TKVx_XEJRTLFrame({20, 0, 300, 100}, {30, 5, 50, 20}), CGRect(240, 5, 50, 20));
  EXPECT_EQ(TKVx_XEJRTLPoint({10, 7}, container), (CGPoint{310, 7}));
  EXPECT_EQ(TKVx_XEJRTLPoint({30, 7}, {20, 0, 300, 100}), (CGPoint{290, 7}));
  const UIEdgeInsets flipped = TKVx_XEJFlippedEdgeInsetsForRTL({1, 2, 3, 4});
  EXPECT_EQ(flipped, (UIEdgeInsets{1, 4, 3, 2}));
}

using RegionDirection = PlatformTest;

TEST_F(RegionDirection, FollowsTheLanguageOfTheLocale) {
  foundation::Locale::setCurrent(foundation::Locale("he_IL"));
  EXPECT_EQ(TKVx_XEJRegionLanguageDirection(), XEJLanguageDirection::kRightToLeft);
  foundation::Locale::setCurrent(foundation::Locale("en_IL"));
  EXPECT_EQ(TKVx_XEJRegionLanguageDirection(), XEJLanguageDirection::kLeftToRight);
}

TEST_F(RegionDirection, TheSearchBarStaysLeftToRightInALeftToRightInterface) {
  XEJCSetSearchBarRTL(true);
  EXPECT_FALSE(XEJCUseSearchBarRTL());
  XEJCSetSearchBarRTL(false);
}

// The interface's direction is decided once per process, so this runs in a process of its own.
TEST(RightToLeftDeathTest, TheFirstDirectionHoldsAndAlignsTextAndTheSearchBar) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const TestPlatform platform;
        SetSystemLayoutDirection(UITraitLayoutDirection::kRightToLeft);
        const bool decided = TKVx_XEJUseRTL();
        SetSystemLayoutDirection(UITraitLayoutDirection::kLeftToRight);
        const bool searchBarBefore = XEJCUseSearchBarRTL();
        XEJCSetSearchBarRTL(true);
        std::cerr
            << "decided " << decided << " kept " << TKVx_XEJUseRTL() << " alignment "
            << static_cast<int>(TKVx_XEJNaturalTextAlignment()) << " paragraph "
            << static_cast<int>(
                   TKVx_XEJAttributedStringWithProperties("A", {}, {}, {}, 0).attributesAt(0).paragraphStyle->alignment)
            << " search bar " << searchBarBefore << XEJCUseSearchBarRTL() << " device "
            << static_cast<int>(TKVx_XEJDeviceLanguageDirection()) << "\n";
        std::exit(0);
      },
      testing::ExitedWithCode(0), "decided 1 kept 1 alignment 2 paragraph 2 search bar 01 device 2");
}

// An extension cannot ask its host, so it goes by the language of the locale, whatever the layout says.
TEST(RightToLeftDeathTest, AnExtensionFollowsTheLanguageOfTheLocale) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& [locale, layout, expected] :
       {std::tuple("he_IL", UITraitLayoutDirection::kLeftToRight, "extension 1"),
        std::tuple("en_IL", UITraitLayoutDirection::kRightToLeft, "extension 0")}) {
    EXPECT_EXIT(
        {
          const TestPlatform platform;
          foundation::ApplicationInfo info;
          info.isExtension = true;
          foundation::Application::shared().setInfo(info);
          foundation::Locale::setCurrent(foundation::Locale(locale));
          SetSystemLayoutDirection(layout);
          std::cerr << "extension " << TKVx_XEJUseRTL() << "\n";
          std::exit(0);
        },
        testing::ExitedWithCode(0), expected)
        << locale;
  }
}

}  // namespace
