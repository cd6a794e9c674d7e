#pragma once

#include <string_view>

#include "kits/style/svg/attributes.h"
#include "platform/graphics/path.h"

namespace svg::internal {

/// The outline of a path or basic shape. Empty for other elements and for shapes without a size.
CGPath OutlineOfElement(std::string_view name, const Attributes& attributes);

}  // namespace svg::internal
