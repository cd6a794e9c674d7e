#pragma once

#include <string_view>

/// Whether `name`, joined to a folder, names something directly inside that folder.
constexpr bool IsPlainFileName(std::string_view name) {
  constexpr std::string_view kForbidden("/\\\0", 3);
  return !name.empty() && name != "." && name != ".." && name.find_first_of(kForbidden) == std::string_view::npos;
}
