#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kits/style/svg/values.h"

namespace svg::internal {

/// The attributes of one element, in document order.
struct Attributes {
  std::vector<std::pair<std::string, std::string>> entries;

  std::string_view text(std::string_view name, std::string_view fallback = {}) const {
    for (const auto& [key, value] : entries) {
      if (key == name) return value;
    }
    return fallback;
  }
  /// None when the attribute is missing or does not parse.
  std::optional<double> number(std::string_view name) const { return ParseFloat(text(name)); }
  std::optional<Length> length(std::string_view name) const { return ParseLength(text(name)); }

  /// The "width" or "height" of an svg element: 100% when missing, none when it does not parse.
  std::optional<Length> extent(std::string_view name) const { return ParseLength(text(name, "100%")); }
};

}  // namespace svg::internal
