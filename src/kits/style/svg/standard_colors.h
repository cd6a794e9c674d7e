#pragma once

#include <cstdint>
#include <string_view>

namespace svg::internal {

/// One of the colour keywords of SVG 1.1. All are opaque.
struct SvgStandardColorDefinition {
  std::string_view name;
  uint32_t rgb;
};

/// Ignores case.
const SvgStandardColorDefinition* FindSVGStandardColorOrNull(std::string_view name);

}  // namespace svg::internal
