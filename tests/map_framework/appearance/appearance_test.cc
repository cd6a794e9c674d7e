#include <algorithm>

#include <gtest/gtest.h>

#include "map_framework/appearance/colors.h"
#include "map_framework/appearance/images.h"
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

TEST(Colors, DynamicColoursShowEachAppearanceAndComponentsAreReadForTheCurrentOne) {
  const UIColor toBlue = TKVDynamicColor(UIColor::redColor(), UIColor::blueColor());
  EXPECT_EQ(TKVLightModeColor(toBlue), UIColor::redColor());
  EXPECT_EQ(TKVDarkModeColor(toBlue), UIColor::blueColor());
  EXPECT_EQ(TKVx_DRUXLightModeColor(toBlue), UIColor::redColor());
  EXPECT_EQ(TKVx_DRUXDarkModeColor(toBlue), UIColor::blueColor());
  EXPECT_EQ(TKVResolveColor(toBlue, UITraitCollection::dark()), UIColor::blueColor());
  EXPECT_EQ(TKVGetColorComponents(toBlue), UIColor::redColor().components(UITraitCollection::light()));
  {
    const ScopedTraitCollection dark(UITraitCollection::dark());
    EXPECT_EQ(TKVGetColorComponents(toBlue), UIColor::blueColor().components(UITraitCollection::dark()));
  }
  const UIImage square(Bitmap::create(2, 2)), other(Bitmap::create(2, 2));
  EXPECT_EQ(TKVGetColorComponents(UIColor()), std::nullopt);
  EXPECT_EQ(TKVGetColorComponents(UIColor::withPatternImage(square)), std::nullopt);
  EXPECT_NE(TKVColorCacheKey(UIColor::withPatternImage(square)), TKVColorCacheKey(UIColor::withPatternImage(other)));
}

TEST(Colors, HexTextsGiveAColourOnlyWhenWhole) {
  const std::pair<std::string_view, UIColor> cases[] = {
      {"#FF0000", UIColor::redColor()},
      {"0000FF", UIColor::blueColor()},
      {"80FF0000", UIColor::fromARGB(0x80FF0000)},
      {"FF000", UIColor()},
      {"FF00000", UIColor()},
      {"GG0000", UIColor()},
      {"#", UIColor()},
  };
  for (const auto& [hex, color] : cases) EXPECT_EQ(TKVColorWithHexString(hex), color) << hex;
}

TEST(Images, DynamicTintedAndResizedImagesShowWhatTheyWereMadeOf) {
  const std::shared_ptr<Bitmap> white = Bitmap::create(4, 4);
  std::ranges::fill(white->bytes(), 0xFF);
  const UIImage light(white), dark(Bitmap::create(4, 4));
  const UIImage both = TKVDynamicImage(light, dark);
  EXPECT_EQ(TKVx_DRUXLightModeImage(both), light);
  EXPECT_EQ(TKVx_DRUXDarkModeImage(both), dark);
  EXPECT_EQ(TKVTintedImage(light, UIColor::redColor()).bitmap()->argbAt(1, 1), 0xFFFF0000);
  EXPECT_EQ(TKVImageWithSize(light, {8, 2}).size(), CGSize(8, 2));
  const UIImage sized = TKVTintedImageWithSize(light, UIColor::blueColor(), {6, 3});
  EXPECT_EQ(sized.size(), CGSize(6, 3));
  EXPECT_EQ(sized.bitmap()->argbAt(1, 1), 0xFF0000FF);

  // A dynamic colour tints each appearance in its own.
  const UIColor toBlue = TKVDynamicColor(UIColor::redColor(), UIColor::blueColor());
  for (const UIImage& tinted : {TKVTintedImage(light, toBlue), TKVDynamicTintedImage(light, toBlue),
                                TKVTintedImageWithSize(light, toBlue, {6, 3})}) {
    EXPECT_EQ(TKVx_DRUXLightModeImage(tinted).bitmap()->argbAt(1, 1), 0xFFFF0000);
    EXPECT_EQ(TKVx_DRUXDarkModeImage(tinted).bitmap()->argbAt(1, 1), 0xFF0000FF);
  }
}

TEST(Palettes, OnlyTheDynamicPaletteChangesWithTheAppearanceAndTheOlderFunctionsAreFixed) {
  const auto& dynamic = TKVx_DRUXDynamicPalette::sharedInstance();
  const auto& fixed = TKVx_DRUXNonDynamicPalette::sharedInstance();
  EXPECT_TRUE(TKVColorIsDynamic(dynamic.blue600()));
  EXPECT_FALSE(TKVColorIsDynamic(fixed.blue600()));
  EXPECT_EQ(TKVx_NIRQNonDynamicColorPaletteBlue600V052(), fixed.blue600());
  EXPECT_EQ(TKVx_NIRQNonDynamicColorPaletteGrey900V052(), fixed.grey900());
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
