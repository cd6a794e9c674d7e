#include "kits/style/views/element_accessibility.h"

#include "kits/style/resources/app_resources.h"
#include "kits/style/strings/localized_strings.h"
#include "kits/style/text/accessibility_text.h"

void TKVx_XEJCSetAccessibilityForElement(UIAccessibilityElement& element, const TKVResources& resources, uint32_t id) {
  element.setAccessibilityIdentifier(id == 0 ? "" : TKVx_XEJCAccessibilityIdentifier(resources, id));
  TKVx_XEJCSetAccessibilityLabelForElement(element, id == 0 ? "" : TKVx_XEJCLocalizedString(resources, id));
}

void TKVx_SetAccessibilityForElement(UIAccessibilityElement& element, uint32_t id) {
  TKVx_XEJCSetAccessibilityForElement(element, TKVx_AppResources(), id);
}

void TKVx_XEJCSetAccessibilityLabelForElement(UIAccessibilityElement& element, const std::string& label) {
  element.setAccessibilityLabel(label);
  element.setIsAccessibilityElement(true);
}

void TKVx_SetAccessibilityValueForElement(UIAccessibilityElement& element, const std::string& value) {
  element.setAccessibilityValue(value);
  element.setIsAccessibilityElement(true);
}

void TKVx_XEJSetAccessibilityHintForElement(UIAccessibilityElement& element, uint32_t id) {
  element.setAccessibilityHint(id == 0 ? "" : TKVx_XEJAccessibilityString(id));
}

void TKVx_SetAccessibilityForTravelModeElement(UIAccessibilityElement& element, XEJTravelMode mode) {
  if (const uint32_t id = TKVx_AccessibilityIDForTravelMode(mode)) TKVx_SetAccessibilityForElement(element, id);
}

void TKVx_XEJSetAccessibilityLabelForLabelAndString(UILabel& label, const std::optional<std::string>& text) {
  label.setAccessibilityLabel(TKVx_XEJAccessibilityStringByReplacingUnreadableCharacters(text.value_or(label.text())));
}

void TKVx_XEJDisableSubviewAccessibilityForView(UIView& view) {
  for (const auto& subview : view.subviews()) subview->setIsAccessibilityElement(false);
}
