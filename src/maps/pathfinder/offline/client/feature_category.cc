#include "maps/pathfinder/offline/client/feature_category.h"

#include <algorithm>

#include <absl/strings/str_format.h>

namespace korvad {

bool InCategory(Category code, Category category) {
  if (category < 0) return false;
  while (code > category) code = GetParentCategory(code);
  return code == category;
}

bool IsChildCategory(Category code, Category category) { return code != category && InCategory(code, category); }

bool InCategorySymmetric(Category a, Category b) { return InCategory(std::max(a, b), std::min(a, b)); }

bool InCategory(std::span<const Category> codes, Category category) {
  return std::ranges::any_of(codes, [=](Category code) { return InCategory(code, category); });
}

bool InCategories(Category code, std::span<const Category> categories) {
  return std::ranges::any_of(categories, [=](Category category) { return InCategory(code, category); });
}

bool AllInCategory(std::span<const Category> codes, Category category) {
  return AllInCategories(codes, {&category, 1});
}

bool AllInCategories(std::span<const Category> codes, std::span<const Category> categories) {
  return std::ranges::all_of(codes, [=](Category code) { return InCategories(code, categories); });
}

Category FindCommonParent(Category a, Category b, absl::FunctionRef<bool(Category)> accept) {
  if (a < 0 || b < 0) return 0;
  while (a != b) {
    Category& deeper = a > b ? a : b;
    deeper = GetParentCategory(deeper);
  }
  while (!accept(a) && a != 0) a = GetParentCategory(a);
  return a;
}

std::string CategoryDebugDescription(Category code, absl::FunctionRef<std::string(Category)> name_of) {
  const std::string name = name_of(code);
  return name.empty() ? absl::StrFormat("0x%x", code) : name;
}

}  // namespace korvad
