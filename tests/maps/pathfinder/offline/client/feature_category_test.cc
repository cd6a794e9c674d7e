#include "maps/pathfinder/offline/client/feature_category.h"

#include <vector>

#include <gmock/gmock.h>

namespace korvad {
namespace {

TEST(FeatureCategory, MembershipFollowsHexadecimalDigits) {
  const struct {
    Category code, category;
    bool in, child, symmetric;
  } cases[] = {{0x1A3, 0x1A, true, true, true}, {0x1A3, 0x1B, false, false, false}, {0x1A, 0x1A3, false, false, true},
               {0x1A, 0x1A, true, false, true}, {0x1A, 0, true, true, true},        {0x1A, -2, false, false, false},
               {-1, -2, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " in " << c.category);
    EXPECT_EQ(InCategory(c.code, c.category), c.in);
    EXPECT_EQ(IsChildCategory(c.code, c.category), c.child);
    EXPECT_EQ(InCategorySymmetric(c.code, c.category), c.symmetric);
  }
  const std::vector<Category> codes = {0x1A3, 0x2B};
  EXPECT_TRUE(InCategory(codes, 0x2));
  EXPECT_FALSE(AllInCategory(codes, 0x2));
  EXPECT_TRUE(AllInCategories(codes, std::vector{0x2, 0x1A}));
  EXPECT_FALSE(AllInCategories(codes, {}));
  // Of no codes, none lies in a category and all do.
  EXPECT_FALSE(InCategory(std::span<const Category>(), 0));
  EXPECT_TRUE(AllInCategory({}, 0x2));
  EXPECT_TRUE(AllInCategories({}, std::vector{0x2}));
  EXPECT_EQ(GetParentCategory(-1), 0x0FFFFFFF);  // The shift brings in no sign.
}

TEST(FeatureCategory, CommonParentClimbsUntilAccepted) {
  std::vector<Category> visited;
  const auto refuse = [&](Category code) {
    visited.push_back(code);
    return false;
  };
  EXPECT_EQ(FindCommonParent(0x1A3, 0x1B5, refuse), 0);
  EXPECT_THAT(visited, testing::ElementsAre(0x1, 0));
  EXPECT_EQ(FindCommonParent(0x1A3, 0x1A57, [](Category) { return true; }), 0x1A);
  EXPECT_EQ(FindCommonParent(-1, 0x1A, refuse), 0);
  EXPECT_EQ(CategoryDebugDescription(0x2F, [](Category) { return std::string(); }), "0x2f");
  EXPECT_EQ(CategoryDebugDescription(0x2F, [](Category) { return std::string("road"); }), "road");
}

}  // namespace
}  // namespace korvad
