#pragma once

#include <string>
#include <string_view>

/// Appends the fragment, after a short pause when the text has content already.
void TKVx_XEJCAccessibilityAppendToMutableStringIfNonEmpty(std::string& text, std::string_view fragment);
inline constexpr auto& TKVx_XEJAccessibilityAppendToMutableStringIfNonEmpty =
    TKVx_XEJCAccessibilityAppendToMutableStringIfNonEmpty;

/// Turns the dots and bullets between phrases, which a screen reader would name, into pauses.
std::string XEJCAccessibilityStringByReplacingUnreadableCharacters(std::string_view text);
std::string XEJCAccessibilityStringByReplacingUnreadableCharactersWithLongPause(std::string_view text);
inline constexpr auto& TKVx_XEJAccessibilityStringByReplacingUnreadableCharacters =
    XEJCAccessibilityStringByReplacingUnreadableCharacters;
inline constexpr auto& XEJAccessibilityStringByReplacingUnreadableCharactersWithLongPause =
    XEJCAccessibilityStringByReplacingUnreadableCharactersWithLongPause;
