#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kits/style/travel/travel_mode.h"
#include "platform/views/controls/label.h"

class TKVResources;

// String ID 0 clears what it would set. Setting a label or a value also makes a screen reader stop at the element.

/// The identifier becomes the string's key, and the label its text.
void TKVx_XEJCSetAccessibilityForElement(UIAccessibilityElement& element, const TKVResources& resources, uint32_t id);
void TKVx_SetAccessibilityForElement(UIAccessibilityElement& element, uint32_t id);
void TKVx_XEJCSetAccessibilityLabelForElement(UIAccessibilityElement& element, const std::string& label);
inline constexpr auto& TKVx_SetAccessibilityLabelForElement = TKVx_XEJCSetAccessibilityLabelForElement;
void TKVx_SetAccessibilityValueForElement(UIAccessibilityElement& element, const std::string& value);
void TKVx_XEJSetAccessibilityHintForElement(UIAccessibilityElement& element, uint32_t id);
/// Does nothing for a mode without a name.
void TKVx_SetAccessibilityForTravelModeElement(UIAccessibilityElement& element, XEJTravelMode mode);

/// The given text or else the label's own, with its dots and bullets turned into pauses.
void TKVx_XEJSetAccessibilityLabelForLabelAndString(UILabel& label, const std::optional<std::string>& text);
inline void TKVx_XEJSetAccessibilityLabelForLabel(UILabel& label) {
  TKVx_XEJSetAccessibilityLabelForLabelAndString(label, std::nullopt);
}

void TKVx_XEJDisableSubviewAccessibilityForView(UIView& view);
