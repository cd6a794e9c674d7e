#include "map_framework/resources/resources.h"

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
  EXPECT_EQ(resources.keyForStringID(101), (TKVResources::StringKey{"Untranslated", "Duration"}));
  EXPECT_EQ(TKVCoreResources().formatStringForID(1000010, 1), "%d week ago");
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
