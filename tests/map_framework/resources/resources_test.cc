#include "map_framework/resources/resources.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "map_framework/resources/core_resources.h"

namespace {

TEST(Resources, FindsTextsByNumberAndFallsBack) {
  constexpr std::string_view kKeys[] = {"HoursFormat", "Untranslated"};
  TKVResources resources(TKVCoreResources().bundle(), 0);
  resources.registerStringTable(kKeys, 100, "Duration");
  EXPECT_EQ(resources.formatStringForID(100, 1), "%d hour");
  EXPECT_EQ(resources.formatStringForID(100, 2, "default"), "%d hours");
  EXPECT_EQ(resources.stringForID(101, "default"), "default");
  EXPECT_EQ(resources.stringForID(101), "Untranslated");
  EXPECT_EQ(resources.stringForID(102), "");
  EXPECT_EQ(resources.getKey(101), (TKVResources::StringKey{"Untranslated", "Duration"}));
  EXPECT_EQ(TKVCoreResources().formatStringForID(1000010, 1), "%d week ago");
}

TEST(Resources, NumbersNameTheirKeysByTableAndPosition) {
  constexpr std::string_view kDense[] = {"First", "Second"};
  constexpr TKVResources::SparseKey kSparse[] = {{3, "Fourth"}, {7, "Eighth"}};
  TKVResources resources(std::nullopt, 0);
  resources.registerStringTable(kDense, 10, "Dense");
  resources.registerStringTable(kSparse, 20, "Sparse");
  const std::pair<uint32_t, std::optional<TKVResources::StringKey>> cases[] = {
      {9, std::nullopt},
      {10, TKVResources::StringKey{"First", "Dense"}},
      {11, TKVResources::StringKey{"Second", "Dense"}},
      {12, std::nullopt},
      {20, std::nullopt},
      {23, TKVResources::StringKey{"Fourth", "Sparse"}},
      {27, TKVResources::StringKey{"Eighth", "Sparse"}},
  };
  for (const auto& [id, key] : cases) EXPECT_EQ(resources.getKey(id), key) << id;
}

TEST(Resources, FilesAreFoundAtTheTopOrAmongTheImagesOfTheirOwnBundle) {
  const TKVResources directions(foundation::Bundle("DirectionsResources"), 0);
  EXPECT_TRUE(directions.dataForResource("da_act", "mp3"));
  EXPECT_TRUE(directions.dataForResource("ic_qu_ferry_large", "svg"));
  EXPECT_FALSE(directions.dataForResource("da_act", "wav"));
  EXPECT_FALSE(TKVResources(std::nullopt, 0).dataForResource("da_act", "mp3"));
}

TEST(Resources, ImagesAreDrawnAtTheirSizeScaleAndTintAndCachedByAllThree) {
  std::vector<std::pair<CGSize, CGFloat>> drawn;
  TKVResources::setVectorImageRenderer([&](std::string_view, CGSize size, CGFloat scale) {
    drawn.emplace_back(size, scale);
    const CGSize pixels = size == CGSizeZero ? CGSize{4, 4} : size;
    const std::shared_ptr<Bitmap> bitmap =
        Bitmap::create(static_cast<int>(pixels.width * scale), static_cast<int>(pixels.height * scale));
    std::ranges::fill(bitmap->bytes(), 0xFF);
    return UIImage(bitmap, scale);
  });
  const TKVResources resources(foundation::Bundle("CardStyle"), 10);
  const UIImage plain = resources.imageNamed("cell_divider", {8, 2}, {}, std::nullopt, 2);
  EXPECT_EQ(plain.size(), CGSize(8, 2));
  EXPECT_EQ(plain.scale(), 2);
  const UIImage red = resources.imageNamed("cell_divider", {8, 2}, UIColor::redColor(), std::nullopt, 2);
  EXPECT_EQ(red.bitmap()->argbAt(1, 1), 0xFFFF0000);
  EXPECT_NE(resources.imageNamed("cell_divider", {16, 4}, {}, std::nullopt, 2).size(), plain.size());
  resources.imageNamed("cell_divider");
  EXPECT_EQ(resources.imageNamed("cell_divider", {8, 2}, {}, std::nullopt, 2), plain);
  EXPECT_EQ(drawn, (std::vector<std::pair<CGSize, CGFloat>>{
                       {{8, 2}, 2}, {{8, 2}, 2}, {{16, 4}, 2}, {{0, 0}, MainScreenScale()}}));
  // From another bundle than the object's own.
  const TKVResources bundleless(std::nullopt, 1);
  EXPECT_TRUE(bundleless.imageNamed("ic_qu_ferry_large", {}, {}, foundation::Bundle("DirectionsResources"), 1));
  // The cache tells bundles apart: one without the image does not get another's.
  EXPECT_FALSE(bundleless.imageNamed("ic_qu_ferry_large", {}, {}, foundation::Bundle("CardStyle"), 1));
  TKVResources::setVectorImageRenderer({});
}

TEST(Resources, KeepsABoundedNumberOfImagesAndRetriesFailures) {
  const TKVResources resources(std::nullopt, 2);
  const auto make = [] { return UIImage(Bitmap::create(1, 1)); };
  EXPECT_FALSE(resources.imageNamed("missing"));
  EXPECT_FALSE(resources.cachedImageWithKey("outer", [] { return UIImage(); }));

  const UIImage image =
      resources.cachedImageWithKey("outer", [&] { return resources.cachedImageWithKey("inner", make); });
  ASSERT_TRUE(image);
  EXPECT_EQ(resources.cachedImageWithKey("outer", make), image);
  resources.cachedImageWithKey("third", make);
  EXPECT_NE(resources.cachedImageWithKey("inner", make), image);
}

}  // namespace
