#include <gtest/gtest.h>

#include "map_framework/appearance/colors.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/appearance/text.h"

namespace {

TEST(Colors, CacheKeysTellAppearancesApart) {
  const UIColor red = TKVColorWithRGB(300, 0, -1);
  const UIColor toBlue = TKVDynamicColor(red, UIColor::blueColor());
  const UIColor alwaysRed = UIColor::withDynamicProvider([](const UITraitCollection&) { return UIColor::redColor(); });
  EXPECT_TRUE(TKVColorIsDynamic(toBlue));
  EXPECT_FALSE(TKVColorIsDynamic(alwaysRed));
  EXPECT_EQ(TKVColorCacheKey(alwaysRed), TKVColorCacheKey(red));
  EXPECT_NE(TKVColorCacheKey(toBlue), TKVColorCacheKey(red));
  EXPECT_NE(TKVColorCacheKey(alwaysRed.withAlphaComponent(0.5)), TKVColorCacheKey(red));
  EXPECT_NE(TKVColorCacheKey(UIColor()), TKVColorCacheKey(UIColor::clearColor()));
}

TEST(Palettes, DynamicTextStaysLegibleOnTheDynamicBackground) {
  const auto& palette = TKVx_DRUXDynamicPalette::sharedInstance();
  EXPECT_EQ(TKVLightModeColor(palette.grey900()), TKVx_DRUXNonDynamicPalette::sharedInstance().grey900());
  for (const auto& traits : {UITraitCollection::light(), UITraitCollection::dark()}) {
    for (const UIColor& text : {palette.grey900(), palette.grey650(), palette.pink700()}) {
      EXPECT_GT(std::abs(text.components(traits).green - palette.white().components(traits).green), 0.4) << text;
    }
  }
}

TEST(TextSize, IsWholePointsWithinTheLineLimit) {
  const UIFont font = UIFont::systemFontOfSize(14);
  const CGSize size = TKVx_DRUXSizeOfString("Keep left at the fork and follow the signs", font, 2,
                                            NSLineBreakMode::kTruncatingTail, {80, kCGFloatMax});
  EXPECT_LE(size.width, 80);
  EXPECT_EQ(size.height, std::ceil(2 * font.lineHeight()));
}

}  // namespace
