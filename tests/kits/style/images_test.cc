#include "map_framework/appearance/images.h"

#include <gtest/gtest.h>

#include "kits/style/images/asset_images.h"
#include "kits/style/images/image_operations.h"
#include "kits/style/images/shadow_strip.h"
#include "kits/style/images/svg_images.h"
#include "kits/style/resources/assets.h"
#include "map_framework/appearance/colors.h"
#include "map_framework/appearance/text.h"
#include "platform/graphics/text_layout.h"

namespace {

const UIColor kRedOrBlue = UIColor::withLightAndDark(UIColor::redColor(), UIColor::blueColor());

uint32_t ColorAt(const UIImage& image, CGPoint point) {
  return image.bitmap()->argbAt(static_cast<int>(point.x * image.scale()), static_cast<int>(point.y * image.scale()));
}

UIImage BlackSquare(CGFloat side) {
  return RenderImage({side, side}, 2, [&](CGContext& context) { context.fillRect({0, 0, side, side}); });
}

TEST(Images, EveryGeneralAssetDrawsSomething) {
  for (const auto& [id, name] : TKVx_kXEJAssetsTable()) {
    const std::string_view drawnElsewhere[] = {"ic_qu_turn", "ic_qu_ferry", "ic_transit_e", "lane_"};
    if (std::ranges::any_of(drawnElsewhere, [&](auto prefix) { return name.starts_with(prefix); })) continue;
    const UIImage image = TKVx_XEJImageWithID(id);
    ASSERT_TRUE(image) << name;
    EXPECT_TRUE(std::ranges::any_of(image.bitmap()->bytes(), [](uint8_t byte) { return byte != 0; })) << name;
  }
  EXPECT_EQ(TKVx_XEJImageSize(0), CGSizeZero);
}

// An asset's ID is its place among all the names in byte order, and a second-generation variant comes right after
// its original.
TEST(Images, AssetIDsFollowTheOrderOfTheirNames) {
  const std::span<const XEJAsset> assets = TKVx_kXEJAssetsTable();
  for (size_t i = 1; i < assets.size(); ++i) {
    EXPECT_LT(assets[i - 1].name, assets[i].name) << assets[i].id;
  }
  for (const auto& [id, name] : assets) {
    if (name.ends_with("_kv8") && name != "lane_guidance_tick_kv8") {
      EXPECT_EQ(XEJAssetName(id - 1), name.substr(0, name.size() - 4)) << id;
    }
  }
  const std::pair<uint32_t, std::string_view> anchors[] = {{90, "divider"},
                                                           {558, "ic_qu_turn_arrive"},
                                                           {572, "ic_qu_turn_right"},
                                                           {574, "ic_qu_turn_roundabout_1"},
                                                           {590, "ic_qu_turn_roundabout_exit"},
                                                           {598, "ic_qu_turn_uturn"},
                                                           {749, "lane_normal"},
                                                           {765, "lane_stub"},
                                                           {769, "lane_uturn_short"},
                                                           {884, "rivologo"},
                                                           {0, ""},
                                                           {887, ""}};
  for (const auto& [id, name] : anchors) EXPECT_EQ(XEJAssetName(id), name) << id;
  // Every maneuver and lane arrow, the ferry and the lane tick have their variant.
  const std::pair<uint32_t, uint32_t> pairedRanges[] = {{536, 537}, {558, 599}, {747, 748}, {749, 770}};
  for (const auto& [first, last] : pairedRanges) {
    for (uint32_t id = first; id < last; id += 2) {
      EXPECT_FALSE(XEJAssetName(id).empty()) << id;
      EXPECT_EQ(XEJAssetName(id + 1), std::string(XEJAssetName(id)) + "_kv8") << id + 1;
    }
  }
}

// The bundle for assets is fixed during start-up, so this runs in a new process.
TEST(ImagesDeathTest, AssetsLoadFromTheBundleSetForThem) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto loadFromEachBundle = [] {
    TKVx_XEJSetBundleForAssets(foundation::Bundle("NoSuchBundle"));
    const bool foundInNone = static_cast<bool>(TKVx_XEJImageWithID(asset_ids::kCheck));
    TKVx_XEJSetBundleForAssets(foundation::Bundle("VorbelNavigation"));
    const bool foundInOwn = static_cast<bool>(TKVx_XEJImageWithID(asset_ids::kCheck));
    std::_Exit(!foundInNone && foundInOwn ? 0 : 1);
  };
  EXPECT_EXIT(loadFromEachBundle(), testing::ExitedWithCode(0), "");
}

// Maneuver arrows are in the directions' own bundle, not the one for assets: a lookup falls back to the bundle of
// the resources it is given.
TEST(Images, AnAssetNotInTheAssetBundleComesFromTheResourcesOwn) {
  const uint32_t turnRight = 572;
  const TKVResources directions(foundation::Bundle("DirectionsResources"), 4);
  EXPECT_TRUE(TKVx_XEJCImageWithID(directions, turnRight));
  EXPECT_FALSE(TKVx_XEJImageWithID(turnRight));
  EXPECT_TRUE(TKVx_XEJCImageWithID(directions, asset_ids::kCheck));  // The asset bundle comes first.
}

TEST(Images, TravelModesAndNoticesHaveTheirIcons) {
  using namespace asset_ids;
  const auto asset = [](uint32_t id) { return id == kNone ? UIImage() : TKVx_XEJImageWithID(id); };
  const std::pair<int, uint32_t> modes[] = {{-2, kNone},   {-1, kCar},       {0, kCar},  {1, kBicycle},  {2, kWalk},
                                            {3, kTransit}, {4, kNone},       {5, kNone}, {6, kCar},      {7, kNone},
                                            {8, kTaxi},    {9, kTwoWheeler}, {10, kCar}, {11, kBicycle}, {12, kNone}};
  for (const auto& [mode, id] : modes) {
    EXPECT_EQ(TKVx_XEJSharedImages::imageForTravelMode(XEJTravelMode{mode}, {}), asset(id)) << "mode " << mode;
  }
  const std::pair<int, uint32_t> severities[] = {
      {-1, kNone}, {0, kNoticeAlert}, {1, kNoticeWarning}, {2, kNoticeInformation}, {3, kNoticeAlert}, {4, kNone}};
  for (const auto& [severity, id] : severities) {
    EXPECT_EQ(TKVx_XEJTransitNoticeIconForSeverity(XEJTransitNoticeSeverity{severity}), asset(id))
        << "severity " << severity;
  }
  EXPECT_EQ(TKVx_XEJCNavPromptSearchAlongRouteIconForNightMode(TKVx_AppResources(), false), asset(kAlternateRoute));
  EXPECT_EQ(TKVx_XEJCNavPromptSearchAlongRouteIconForNightMode(TKVx_AppResources(), true), asset(kAlternateRouteDark));
}

TEST(Images, AssetsAreTintedAndSized) {
  const UIImage image =
      TKVx_XEJImageWithIDAndColorWithSizeAtScale(asset_ids::kNavigation, UIColor::redColor(), {48, 48}, 3);
  EXPECT_EQ(image.bitmap()->width(), 144);
  EXPECT_EQ(ColorAt(image, {24, 24}), 0xFFFF0000);
}

// The direction is fixed for the life of a process, so this runs in a new one.
TEST(ImagesDeathTest, OnlyDirectionalAssetsMirrorRightToLeft) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto mirrored = [](uint32_t id) {
    return TKVx_XEJImageWithID(id).imageOrientation() == UIImageOrientation::kUpMirrored;
  };
  const auto checkRightToLeft = [&] {
    UITraitCollection::setSystem({.layoutDirection = UITraitLayoutDirection::kRightToLeft});
    std::vector<uint32_t> flipped;
    for (const auto& [id, name] : TKVx_kXEJAssetsTable()) {
      if (mirrored(id)) flipped.push_back(id);
    }
    const bool bikeFlipped =
        TKVx_XEJSharedImages::imageForTravelMode(XEJTravelMode::kBikesharing, {}).imageOrientation() ==
        UIImageOrientation::kUpMirrored;
    const bool noticeFlipped =
        TKVx_XEJTransitNoticeIconForSeverity(XEJTransitNoticeSeverity::kAlert).imageOrientation() ==
        UIImageOrientation::kUpMirrored;
    const std::vector<uint32_t> expected = {185, 218, 256, 299, 309, 310, 528, 644};
    std::_Exit(flipped == expected && bikeFlipped && !noticeFlipped ? 0 : 1);
  };
  EXPECT_EXIT(checkRightToLeft(), testing::ExitedWithCode(0), "");
  EXPECT_FALSE(mirrored(asset_ids::kChevronRight));
}

TEST(Images, SVGKeepsItsProportionsWithinReason) {
  constexpr char kWide[] = "<svg width='100' height='50'/>";
  EXPECT_EQ(TKVx_XEJCImageFromSVGData(kWide, {24, 24}, 2).size(), (CGSize{24, 12}));
  EXPECT_EQ(TKVx_XEJCImageFromSVGData(kWide, {0, 24}, 2).size(), (CGSize{48, 24}));
  EXPECT_EQ(TKVx_XEJCImageFromSVGDataWithMaxSize(kWide, {40, 40}, 2).size(), (CGSize{40, 20}));
  EXPECT_EQ(TKVx_XEJCImageFromSVGData("<svg width='49' height='49'/>", {1, 0}, 2).size(), (CGSize{1, 1}));
  EXPECT_EQ(TKVx_XEJCImageFromSVGData(kWide, {0.25, 24}, 8).size(), (CGSize{0.25, 0.125}));
  EXPECT_EQ(TKVx_XEJCImageFromSVGData(kWide, {1e-8, 24}, 2).size(), (CGSize{48, 24}));  // Too narrow to decide.
  // No side may take more than 4096 pixels.
  EXPECT_EQ(TKVx_XEJCImageFromSVGData(kWide, {2000, 0}, 2).size(), (CGSize{2000, 1000}));
  EXPECT_FALSE(TKVx_XEJCImageFromSVGData(kWide, {2049, 0}, 2));
  EXPECT_FALSE(TKVx_XEJCImageFromSVGData(kWide, CGSizeZero, 2));
  EXPECT_FALSE(TKVx_XEJCImageFromSVGData("<svg width='0' height='50'/>", {24, 24}, 2));
  EXPECT_FALSE(TKVx_XEJCImageFromSVGData("<svg width='1' height='300'/>", {24, 24}, 2));
}

TEST(Images, NamedSVGIsCachedBySizeAndColor) {
  const UIImage plain = TKVx_XEJTransitCrowdednessFullIcon();
  EXPECT_EQ(plain.size(), (CGSize{18, 18}));
  EXPECT_EQ(TKVx_XEJCachedSVGIconWithNameAndSize("crowdedness_3", {18, 99}), plain);
  EXPECT_TRUE(TKVx_XEJCachedSVGIconWithNameAndSizeAndColor("crowdedness_3", kRedOrBlue, {18, 0}).isDynamic());
  EXPECT_EQ(
      TKVx_DRUXDarkModeImage(TKVx_XEJCachedDynamicSVGImageWithNamesAndSize("crowdedness_0", "crowdedness_3", {18, 0})),
      plain);
  EXPECT_FALSE(TKVx_XEJCachedSVGIconWithNameAndMaxSize("nonesuch", {18, 18}));
  const std::pair<UIImage, std::string_view> crowdedness[] = {
      {TKVx_XEJTransitCrowdednessEmptyIcon(), "crowdedness_0"},
      {TKVx_XEJTransitCrowdednessFewSeatsIcon(), "crowdedness_1"},
      {TKVx_XEJTransitCrowdednessStandingRoomIcon(), "crowdedness_2"},
      {plain, "crowdedness_3"}};
  for (const auto& [icon, name] : crowdedness) {
    EXPECT_EQ(icon, TKVx_XEJCachedSVGIconWithNameAndSize(name, {18, 0})) << name;
    EXPECT_NE(icon, TKVx_XEJCachedSVGIconWithNameAndSize(name == "crowdedness_0" ? "crowdedness_1" : "crowdedness_0",
                                                         {18, 0}))
        << name;
  }
}

TEST(Images, NamedSVGIsKeptUnderItsNameSizeAndColor) {
  const TKVResources& resources = TKVx_AppResources();
  const auto cached = [&](const std::string& key) {
    return resources.cachedImageWithKey(key, [] { return UIImage(); });
  };
  const UIImage byWidth = TKVx_XEJCachedSVGIconWithNameAndSize("crowdedness_1", {24, 24});
  EXPECT_EQ(byWidth.size().width, 24);
  EXPECT_EQ(cached("svg/crowdedness_1/width24.0"), byWidth);
  const UIImage byHeight = TKVx_XEJCachedSVGIconWithNameAndSize("crowdedness_1", {0, 24});
  EXPECT_EQ(byHeight.size().height, 24);
  EXPECT_EQ(cached("svg/crowdedness_1/height24.0"), byHeight);
  const UIImage red = TKVx_XEJCachedSVGIconWithNameAndSizeAndColor("crowdedness_1", UIColor::redColor(), {24, 0});
  EXPECT_EQ(cached("svg/crowdedness_1/width24.0/" + TKVColorCacheKey(UIColor::redColor())), red);
  const UIImage fitted = TKVx_XEJCachedSVGIconWithNameAndMaxSize("crowdedness_1", {30, 20});
  EXPECT_EQ(cached("svg/crowdedness_1/width30.0/height20.0"), fitted);
  const UIImage both = TKVx_XEJCachedDynamicSVGImageWithNamesAndSize("crowdedness_1", "crowdedness_2", {24, 0});
  EXPECT_EQ(cached("svg/lightName:crowdedness_1/darkName:crowdedness_2/width24.0"), both);
  EXPECT_TRUE(cached("svg/crowdedness_2/width24.0"));
  EXPECT_FALSE(TKVx_XEJCachedSVGIconWithNameAndSize("crowdedness_1", CGSizeZero));
  EXPECT_FALSE(cached("svg/crowdedness_1/height0.0"));
}

TEST(Images, AnOutlineStaysWithinTheImagesSize) {
  const UIImage image = TKVx_XEJCImageWithOutline(BlackSquare(20), UIColor::redColor(), 2);
  EXPECT_EQ(image.size(), (CGSize{20, 20}));
  EXPECT_EQ(ColorAt(image, {0.5, 10}), 0xFFFF0000);
  EXPECT_EQ(ColorAt(image, {10, 10}), 0xFF000000);
  EXPECT_EQ(ColorAt(image, {1, 1}), 0xFFFF0000);  // The corners are rounded over, not left out.
}

TEST(Images, SpacersAndMirrors) {
  const UIImage spacer = TKVx_XEJCBlankImageWithWidth(30);
  EXPECT_EQ(spacer.size(), (CGSize{30, 1}));
  EXPECT_EQ(spacer.scale(), 1);
  EXPECT_TRUE(std::ranges::all_of(spacer.bitmap()->bytes(), [](uint8_t byte) { return byte == 0; }));
  const UIImage square = BlackSquare(4);
  EXPECT_EQ(TKVx_XEJCHorizontalMirrorImage(square).imageOrientation(), UIImageOrientation::kUpMirrored);
  EXPECT_EQ(TKVx_XEJCVerticalMirrorImage(square).imageOrientation(), UIImageOrientation::kDownMirrored);
  EXPECT_EQ(TKVx_XEJCVerticalMirrorImage(square).bitmap(), square.bitmap());
  EXPECT_FALSE(TKVx_XEJCHorizontalMirrorImage(UIImage()));
}

TEST(Images, TintsCirclesAndBadgesFollowTheAppearance) {
  const UIImage tinted = TKVx_DRUXDynamicTintedImage(BlackSquare(20), kRedOrBlue);
  const UIImage circle = TKVx_DRUXIconInCircleWithPadding(kRedOrBlue, BlackSquare(1), 40, 24, 8);
  const UIImage dot = TKVx_DRUXBadgedImage("", {}, {}, kRedOrBlue, 8);
  for (const auto& [image, point] :
       {std::pair(TKVx_XEJCScaleImageToSize(tinted, true, {8, 8}), CGPoint{4, 4}), {circle, {7, 20}}, {dot, {4, 4}}}) {
    EXPECT_EQ(ColorAt(TKVx_DRUXLightModeImage(image), point), 0xFFFF0000);
    EXPECT_EQ(ColorAt(TKVx_DRUXDarkModeImage(image), point), 0xFF0000FF);
  }
  const UIImage flattened = TKVx_XEJCScaleImageToSize(tinted, false, {8, 8});
  EXPECT_FALSE(flattened.isDynamic());
  EXPECT_EQ(ColorAt(flattened, {4, 4}), 0xFFFF0000);
  EXPECT_EQ(ColorAt(circle, {31, 20}), 0xFF000000);
  EXPECT_EQ(dot.size(), (CGSize{8, 8}));
  EXPECT_FALSE(TKVx_DRUXDynamicTintedImage(BlackSquare(20), UIColor::redColor()).isDynamic());

  const auto badge = [](int count) {
    return TKVx_DRUXBadgedImageWithCount(count, UIFont::systemFontOfSize(10), UIColor::whiteColor(), kRedOrBlue, 20)
        .size();
  };
  EXPECT_EQ(badge(0), CGSizeZero);
  EXPECT_EQ(badge(5), (CGSize{20, 20}));
  EXPECT_GT(badge(5000).width, 30);
}

TEST(Images, BadgesArePaddedRoundedAndNeedTheirInk) {
  const UIFont font = UIFont::systemFontOfSize(20);
  const CGSize text =
      TextLayout(TKVCreateAttributedString("8888", UIColor::whiteColor(), font)).size();  // Taller than the minimum.
  const UIImage badge = TKVx_DRUXBadgedImage("8888", font, UIColor::whiteColor(), UIColor::redColor(), 16);
  EXPECT_EQ(badge.size(), (CGSize{std::floor(text.width + 8), std::floor(text.height + 4)}));
  EXPECT_EQ(ColorAt(badge, {0.5, 0.5}), 0u);  // Round at the ends.
  EXPECT_EQ(ColorAt(badge, {3, 3}), 0u);      // A corner radius of half the height.
  EXPECT_EQ(ColorAt(badge, {badge.size().width / 2, 1}), 0xFFFF0000);
  EXPECT_FALSE(TKVx_DRUXBadgedImage("5", font, UIColor(), UIColor::redColor(), 16));

  // A single digit taller than the minimum is a circle, its text in the middle.
  const UIImage digit = TKVx_DRUXBadgedImage("5", font, UIColor::whiteColor(), UIColor::redColor(), 8);
  EXPECT_EQ(digit.size().width, digit.size().height);
  const UIImage roomy = TKVx_DRUXBadgedImage("5", font, UIColor::whiteColor(), UIColor::redColor(), 60);
  ASSERT_EQ(roomy.size(), (CGSize{60, 60}));
  const auto inked = [&](CGRect area) {
    for (CGFloat x = area.minX(); x < area.maxX(); x += 0.5) {
      for (CGFloat y = area.minY(); y < area.maxY(); y += 0.5) {
        if ((ColorAt(roomy, {x, y}) & 0xFF00) != 0) return true;  // Some green: white text over red.
      }
    }
    return false;
  };
  EXPECT_TRUE(inked({22, 16, 16, 28}));
  EXPECT_FALSE(inked({0, 0, 20, 60}));
  const auto lightBytes = [](const UIImage& image) { return TKVx_DRUXLightModeImage(image).bitmap()->bytes(); };
  EXPECT_TRUE(std::ranges::equal(
      lightBytes(TKVx_DRUXBadgedImageWithCount(5, font, UIColor::whiteColor(), UIColor::redColor(), 16)),
      lightBytes(TKVx_DRUXBadgedImage("5", font, UIColor::whiteColor(), UIColor::redColor(), 16))));
  EXPECT_FALSE(TKVx_DRUXBadgedImage("5", UIFont(), UIColor::whiteColor(), UIColor::redColor(), 16));
}

TEST(Images, IconsSitInTheirCircles) {
  const UIImage icon = BlackSquare(40);
  EXPECT_EQ(TKVx_DRUXIconInBorderedCircleWithInsets({}, {}, icon, CGBlendMode::kNormal, true, 40, 2, {}), icon);

  // The border is stroked on a circle drawn half its width in from the edge.
  const UIImage ring = TKVx_DRUXIconInBorderedCircleWithInsets(UIColor::redColor(), {}, UIImage(), CGBlendMode::kNormal,
                                                               false, 40, 8, {});
  EXPECT_EQ(ColorAt(ring, {6, 20}), 0xFFFF0000);
  EXPECT_EQ(ColorAt(ring, {1, 20}), 0xFFFF0000);
  EXPECT_EQ(ColorAt(ring, {20, 20}), 0u);

  // A clipped icon is cut to the circle inside the border, and blends as told.
  const UIImage clipped =
      TKVx_DRUXIconInBorderedCircleWithInsets({}, UIColor::clearColor(), icon, CGBlendMode::kNormal, true, 40, 8, {});
  EXPECT_EQ(ColorAt(clipped, {20, 20}), 0xFF000000);
  EXPECT_EQ(clipped.scale(), icon.scale());
  EXPECT_EQ(ColorAt(clipped, {20, 2}), 0u);
  EXPECT_EQ(ColorAt(clipped, {6, 6}), 0u);
  const UIImage unclipped =
      TKVx_DRUXIconInBorderedCircleWithInsets({}, UIColor::clearColor(), icon, CGBlendMode::kNormal, false, 40, 8, {});
  EXPECT_EQ(ColorAt(unclipped, {1, 1}), 0xFF000000);
  const UIImage cleared =
      TKVx_DRUXIconInCircleWithInsets(UIColor::redColor(), icon, CGBlendMode::kClear, 40, {10, 10, 10, 10});
  EXPECT_EQ(ColorAt(cleared, {20, 20}), 0u);
  EXPECT_EQ(ColorAt(cleared, {5, 20}), 0xFFFF0000);

  // The icon fills a square of its size whose corner lies at the padding.
  const UIImage padded = TKVx_DRUXIconInCircleWithPadding(UIColor::redColor(), BlackSquare(1), 40, 20, 4);
  EXPECT_EQ(ColorAt(padded, {23, 10}), 0xFF000000);
  EXPECT_EQ(ColorAt(padded, {25, 10}), 0xFFFF0000);
  EXPECT_EQ(ColorAt(padded, {10, 25}), 0xFFFF0000);
}

TEST(Images, PairsAndTintsKeepWhatTheyAreGiven) {
  const UIImage square = BlackSquare(4);
  EXPECT_EQ(TKVx_DRUXDynamicImage(square, square), square);
  EXPECT_FALSE(TKVx_DRUXDynamicImage(square, UIImage()));
  EXPECT_FALSE(TKVx_DRUXDynamicImage(UIImage(), square));
  EXPECT_EQ(TKVx_DRUXTintedImage(square, UIColor()), square);
  EXPECT_TRUE(TKVx_DRUXImageNamed("ic_check"));
  EXPECT_TRUE(TKVx_DRUXImageNamed("sheet_shadow"));
  EXPECT_FALSE(TKVx_DRUXImageNamed("nonesuch"));
  EXPECT_TRUE(TKVx_DRUXDynamicTintedImageWithNameFlippedForRTL("ic_check", kRedOrBlue, true)
                  .flipsForRightToLeftLayoutDirection());
  EXPECT_FALSE(TKVx_DRUXDynamicTintedImageWithNameFlippedForRTL("ic_check", kRedOrBlue, false)
                   .flipsForRightToLeftLayoutDirection());
}

TEST(Images, ShadowStripsLieAlongTheirEdge) {
  using enum ShadowStrip::Anchor;
  const UIImage sheet = TKVx_DRUXImageNamed("sheet_shadow"), bar = TKVx_DRUXImageNamed("nav_bar_shadow");
  ASSERT_NE(sheet, bar);
  EXPECT_EQ(TKVx_DRUXUICoreImages::sheetShadow(), sheet);
  EXPECT_EQ(TKVx_DRUXUICoreImages::appBarBottomShadow(), bar);
  const struct {
    CGFloat y;
    ShadowStrip::Anchor anchor;
    UIImage image;
  } edges[] = {{-4, kTop, sheet}, {0, kTop, bar}, {56, kBottom, sheet}, {60, kBottom, bar}};
  for (int edge = 0; const auto& [y, anchor, image] : edges) {
    const ShadowStrip strip = ShadowStrip::forEdge(XEJCShadowEdge{edge++}, {100, 60});
    EXPECT_EQ(strip.frame, CGRect(0, y, 100, 4)) << edge;
    EXPECT_EQ(strip.anchor, anchor) << edge;
    EXPECT_EQ(strip.image, image) << edge;
  }
  const ShadowStrip none = ShadowStrip::forEdge(XEJCShadowEdge{7}, {100, 60});
  EXPECT_FALSE(none.image);
  EXPECT_EQ(none.frame, CGRect(0, 0, 100, 0));
  EXPECT_EQ(none.anchor, ShadowStrip::Anchor::kNone);
}

}  // namespace
