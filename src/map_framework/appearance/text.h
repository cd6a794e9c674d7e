#pragma once

#include <string>
#include <string_view>

#include <absl/types/span.h>

#include "platform/graphics/attributed_string.h"

/// What a screen reader speaks as a short and as a long pause.
inline constexpr char TKVx_kDRUXAccessibilitySeparator[] = ", ";
inline constexpr char TKVx_kDRUXAccessibilitySeparatorForLongPause[] = ". ";

/// The parts that are not empty, with a short pause between them.
std::string TKVx_DRUXAccessibilityStringByJoiningNonEmptyStrings(absl::Span<const std::string> parts);

/// In capitals, by the rules of the user's language.
std::string TKVx_DRUXUppercaseString(std::string_view text);

inline NSAttributedString TKVCreateAttributedString(std::string text, const UIColor& color, const UIFont& font) {
  return NSAttributedString(std::move(text), {.font = font, .foregroundColor = color});
}

inline void TKVSetFont(NSAttributedString& text, const UIFont& font) { text.addAttributes({.font = font}); }

/// The whole points that text needs within `limit`, in at most `numberOfLines` lines unless that is
/// 0. The font applies wherever the text has none.
CGSize TKVx_DRUXSizeOfString(NSAttributedString text, const UIFont& font, int numberOfLines,
                             NSLineBreakMode lineBreakMode, CGSize limit);
CGSize TKVx_DRUXSizeOfString(std::string_view text, const UIFont& font, int numberOfLines,
                             NSLineBreakMode lineBreakMode, CGSize limit);
