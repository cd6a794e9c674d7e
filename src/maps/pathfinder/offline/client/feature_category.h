#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <absl/functional/function_ref.h>

/// The categories of map features form a tree: dropping a code's last hexadecimal digit gives its parent, and 0 is the
/// root. A negative code is no part of the tree.
namespace korvad {

using Category = int32_t;

constexpr Category GetParentCategory(Category code) { return static_cast<Category>(static_cast<uint32_t>(code) >> 4); }

/// Whether `code` is `category` or descends from it.
bool InCategory(Category code, Category category);
/// Whether `code` descends from `category` and differs from it.
bool IsChildCategory(Category code, Category category);
/// Whether either lies in the other.
bool InCategorySymmetric(Category a, Category b);

/// Whether any of the codes lies in `category`.
bool InCategory(std::span<const Category> codes, Category category);
/// Whether `code` lies in any of the categories.
bool InCategories(Category code, std::span<const Category> categories);
bool AllInCategory(std::span<const Category> codes, Category category);
/// Whether each code lies in at least one of the categories.
bool AllInCategories(std::span<const Category> codes, std::span<const Category> categories);

/// The nearest category that holds both codes and that `accept` accepts; the root when there is none.
Category FindCommonParent(Category a, Category b, absl::FunctionRef<bool(Category)> accept);

/// The code's name, or its hexadecimal form when `name_of` gives an empty one.
std::string CategoryDebugDescription(Category code, absl::FunctionRef<std::string(Category)> name_of);

}  // namespace korvad
