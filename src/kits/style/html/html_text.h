#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/attributed_string.h"

/// The text without its tags, and with character references resolved.
std::string TKVx_XEJStringFromHtmlString(std::string_view html);

/// The same, where every tag, whatever it is, switches between the two fonts. Without a bold font
/// all is regular.
NSAttributedString TKVx_XEJStringWithBoldingFromHtmlString(std::string_view html, const UIColor& color,
                                                           const UIFont& font, const UIFont& boldFont);
