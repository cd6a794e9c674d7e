#include "kits/style/strings/localized_strings.h"

#include <cmath>

#include <absl/strings/escaping.h>

#include "kits/style/resources/app_resources.h"
#include "kits/style/strings/app_string_ids.h"
#include "kits/style/text/separators.h"
#include "map_framework/appearance/text.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/format.h"
#include "platform/foundation/unicode.h"

using foundation::LocalizedFormat;

std::string TKVx_XEJCLocalizedString(const TKVResources& resources, uint32_t id) { return resources.stringForID(id); }

std::string TKVx_XEJCUppercaseLocalizedString(const TKVResources& resources, uint32_t id) {
  return TKVx_DRUXUppercaseString(resources.stringForID(id));
}

std::string TKVx_XEJCLocalizedStringWithDefault(const TKVResources& resources, uint32_t id,
                                                std::optional<std::string_view> fallback) {
  if (!fallback) return resources.stringForID(id);
  return resources.stringForID(
      id, TKVx_kXEJBulletSeparatorNoSpace + std::string(*fallback) + TKVx_kXEJBulletSeparatorNoSpace);
}

std::string TKVx_XEJCAccessibilityString(const TKVResources& resources, uint32_t id) {
  return resources.stringForID(id);
}

std::string TKVx_XEJCAccessibilityIdentifier(const TKVResources& resources, uint32_t id) {
  const auto key = resources.getKey(id);
  return key ? key->key : "";
}

std::string TKVx_XEJCFormatStringWithQuantity(const TKVResources& resources, uint32_t id, int32_t quantity) {
  return resources.formatStringForID(id, quantity);
}

std::string TKVx_XEJCFormatStringWithQuantityDefault(const TKVResources& resources, uint32_t id, int32_t quantity,
                                                     std::string_view fallback) {
  return resources.formatStringForID(id, quantity, fallback);
}

std::string TKVx_XEJCLocalizedStringWithQuantity(const TKVResources& resources, uint32_t id, int32_t quantity) {
  return quantity < 0 ? "" : LocalizedFormat(resources.formatStringForID(id, quantity), quantity);
}

std::string TKVx_XEJCLocalizedStringWithFloatQuantity(const TKVResources& resources, uint32_t id, float quantity) {
  return LocalizedFormat(resources.formatStringForID(id, std::trunc(quantity)), quantity);
}

std::optional<NSAttributedString> TKVx_XEJCLocalizedAttributedStringWithHighlightedQuantity(
    const TKVResources& resources, uint32_t id, int32_t quantity, const UIFont& font, const UIFont& highlightFont) {
  if (!font) return std::nullopt;
  NSAttributedString text(TKVx_XEJCLocalizedStringWithQuantity(resources, id, quantity), {.font = font});
  const std::string number = LocalizedFormat("%d", quantity);
  if (const size_t start = text.string().find(number); start != std::string::npos) {
    text.addAttributes({.font = highlightFont}, {start, number.size()});
  }
  return text;
}

std::string TKVx_XEJLocalizedString(uint32_t id) { return TKVx_XEJCLocalizedString(TKVx_AppResources(), id); }

std::string TKVx_XEJUppercaseLocalizedString(uint32_t id) {
  return TKVx_XEJCUppercaseLocalizedString(TKVx_AppResources(), id);
}

std::string TKVx_XEJLocalizedStringWithDefault(uint32_t id, std::optional<std::string_view> fallback) {
  return TKVx_XEJCLocalizedStringWithDefault(TKVx_AppResources(), id, fallback);
}

std::string TKVx_XEJAccessibilityString(uint32_t id) { return TKVx_XEJCAccessibilityString(TKVx_AppResources(), id); }

std::string TKVx_XEJAccessibilityStringWithDefault(uint32_t id, std::optional<std::string_view> fallback) {
  return TKVx_XEJLocalizedStringWithDefault(id, fallback);
}

std::string TKVx_AccessibilityIdentifier(uint32_t id) {
  return TKVx_XEJCAccessibilityIdentifier(TKVx_AppResources(), id);
}

std::string TKVx_XEJFormatStringWithQuantity(uint32_t id, int32_t quantity) {
  return TKVx_XEJCFormatStringWithQuantity(TKVx_AppResources(), id, quantity);
}

std::string TKVx_XEJFormatStringWithQuantityDefault(uint32_t id, int32_t quantity, std::string_view fallback) {
  return TKVx_XEJCFormatStringWithQuantityDefault(TKVx_AppResources(), id, quantity, fallback);
}

std::string TKVx_XEJLocalizedStringWithQuantity(uint32_t id, int32_t quantity) {
  return TKVx_XEJCLocalizedStringWithQuantity(TKVx_AppResources(), id, quantity);
}

std::string TKVx_XEJLocalizedStringWithFloatQuantity(uint32_t id, float quantity) {
  return TKVx_XEJCLocalizedStringWithFloatQuantity(TKVx_AppResources(), id, quantity);
}

std::optional<NSAttributedString> TKVx_XEJLocalizedAttributedStringWithHighlightedQuantity(
    uint32_t id, int32_t quantity, const UIFont& font, const UIFont& highlightFont) {
  return TKVx_XEJCLocalizedAttributedStringWithHighlightedQuantity(TKVx_AppResources(), id, quantity, font,
                                                                   highlightFont);
}

void TKVx_XEJPreloadStrings() {
  dispatch::GlobalQueue(dispatch::QoS::kUserInteractive).async([] {
    TKVx_XEJLocalizedString(app_strings::kShortAppName);
  });
}

std::optional<std::string> XEJLocalizedStringWithEncodingKey(uint32_t id, int key) {
  std::string text;
  if (!absl::Base64Unescape(TKVx_XEJLocalizedString(id), &text)) return std::nullopt;
  for (char& byte : text) byte = static_cast<char>(byte ^ key);
  if (!foundation::IsValidUTF8(text)) return std::nullopt;
  return text;
}

std::optional<std::string> XEJAccessibilityStringWithEncodingKey(uint32_t id, int key) {
  return XEJLocalizedStringWithEncodingKey(id, key);
}

std::optional<std::string> XEJNumberOfPeopleForQuoteString(std::string_view authorName, int32_t similarStatements) {
  if (authorName.empty()) {
    if (similarStatements <= 0) return std::nullopt;
    const int64_t people = int64_t{similarStatements} + 1;
    return LocalizedFormat(
        TKVx_AppResources().formatStringForID(app_strings::kPeopleSaySoFormat, static_cast<double>(people)), people);
  }
  if (similarStatements <= 0) return std::string(authorName);
  return LocalizedFormat(
      TKVx_XEJFormatStringWithQuantity(app_strings::kKnownPersonAndOtherPeopleSaySoFormat, similarStatements),
      authorName, similarStatements);
}
