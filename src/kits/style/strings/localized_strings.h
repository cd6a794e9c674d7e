#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/attributed_string.h"

class TKVResources;

// Texts by numeric ID. An ID has a meaning only together with the resources that registered it.

std::string TKVx_XEJCLocalizedString(const TKVResources& resources, uint32_t id);
std::string TKVx_XEJCUppercaseLocalizedString(const TKVResources& resources, uint32_t id);
/// A fallback is shown between bullets, so that a missing text stands out.
std::string TKVx_XEJCLocalizedStringWithDefault(const TKVResources& resources, uint32_t id,
                                                std::optional<std::string_view> fallback);
std::string TKVx_XEJCAccessibilityString(const TKVResources& resources, uint32_t id);
/// The key of the ID, which is the same in every language.
std::string TKVx_XEJCAccessibilityIdentifier(const TKVResources& resources, uint32_t id);

/// The plural form that fits the quantity, not yet filled in.
std::string TKVx_XEJCFormatStringWithQuantity(const TKVResources& resources, uint32_t id, int32_t quantity);
std::string TKVx_XEJCFormatStringWithQuantityDefault(const TKVResources& resources, uint32_t id, int32_t quantity,
                                                     std::string_view fallback);
/// That form filled with the quantity; empty for a negative one.
std::string TKVx_XEJCLocalizedStringWithQuantity(const TKVResources& resources, uint32_t id, int32_t quantity);
/// The whole part of the quantity chooses the form.
std::string TKVx_XEJCLocalizedStringWithFloatQuantity(const TKVResources& resources, uint32_t id, float quantity);
/// The quantity text in `font`, its number in `highlightFont` if there is one. Nothing without `font`.
std::optional<NSAttributedString> TKVx_XEJCLocalizedAttributedStringWithHighlightedQuantity(
    const TKVResources& resources, uint32_t id, int32_t quantity, const UIFont& font, const UIFont& highlightFont);

// The same from the app resources, with the IDs of app_string_ids.h.

std::string TKVx_XEJLocalizedString(uint32_t id);
std::string TKVx_XEJUppercaseLocalizedString(uint32_t id);
std::string TKVx_XEJLocalizedStringWithDefault(uint32_t id, std::optional<std::string_view> fallback);
std::string TKVx_XEJAccessibilityString(uint32_t id);
std::string TKVx_XEJAccessibilityStringWithDefault(uint32_t id, std::optional<std::string_view> fallback);
std::string TKVx_AccessibilityIdentifier(uint32_t id);
std::string TKVx_XEJFormatStringWithQuantity(uint32_t id, int32_t quantity);
std::string TKVx_XEJFormatStringWithQuantityDefault(uint32_t id, int32_t quantity, std::string_view fallback);
std::string TKVx_XEJLocalizedStringWithQuantity(uint32_t id, int32_t quantity);
std::string TKVx_XEJLocalizedStringWithFloatQuantity(uint32_t id, float quantity);
std::optional<NSAttributedString> TKVx_XEJLocalizedAttributedStringWithHighlightedQuantity(uint32_t id,
                                                                                           int32_t quantity,
                                                                                           const UIFont& font,
                                                                                           const UIFont& highlightFont);

/// Loads the app's string tables in the background, so that the first real lookup need not.
void TKVx_XEJPreloadStrings();

/// For texts stored as Base64 of their bytes, each combined by exclusive or with the key's low byte.
/// Nothing when that does not give UTF-8.
std::optional<std::string> XEJLocalizedStringWithEncodingKey(uint32_t id, int key);
std::optional<std::string> XEJAccessibilityStringWithEncodingKey(uint32_t id, int key);

/// Who stands behind a quote, such as "Ana and 2 other people say so". Nothing for one unnamed author.
std::optional<std::string> XEJNumberOfPeopleForQuoteString(std::string_view authorName, int32_t similarStatements);
