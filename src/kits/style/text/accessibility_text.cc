#include "kits/style/text/accessibility_text.h"

#include <absl/strings/str_replace.h>

#include "kits/style/text/separators.h"
#include "map_framework/appearance/text.h"
#include "util/string_view.h"

namespace {

std::string AccessibilityStringByReplacingUnreadableCharacters(std::string_view text, const char* pause) {
  return absl::StrReplaceAll(util::ToAbsl(text), {{TKVx_kXEJMiddleDotSeparatorNoSpace, pause},
                                                  {TKVx_kXEJDotOperatorSeparatorNoSpace, pause},
                                                  {TKVx_kXEJBulletSeparator, pause}});
}

}  // namespace

void TKVx_XEJCAccessibilityAppendToMutableStringIfNonEmpty(std::string& text, std::string_view fragment) {
  if (fragment.empty()) return;
  if (!text.empty()) text += TKVx_kDRUXAccessibilitySeparator;
  text += fragment;
}

std::string XEJCAccessibilityStringByReplacingUnreadableCharacters(std::string_view text) {
  return AccessibilityStringByReplacingUnreadableCharacters(text, TKVx_kDRUXAccessibilitySeparator);
}

std::string XEJCAccessibilityStringByReplacingUnreadableCharactersWithLongPause(std::string_view text) {
  return AccessibilityStringByReplacingUnreadableCharacters(text, TKVx_kDRUXAccessibilitySeparatorForLongPause);
}
