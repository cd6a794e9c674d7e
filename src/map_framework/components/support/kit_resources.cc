#include "map_framework/components/support/kit_resources.h"

#include "map_framework/appearance/palettes.h"
#include "map_framework/components/support/icons.h"
#include "map_framework/resources/core_resources.h"
#include "platform/graphics/context.h"
#include "platform/views/controls/button.h"

namespace {

UIImage PointOfColor(const UIColor& color) {
  return RenderImage({1, 1}, 0, [&](CGContext& context) {
    context.setFillColor(color);
    context.fillRect({0, 0, 1, 1});
  });
}

}  // namespace

UIColor TKVx_XUBResources::actionColor() { return TKVx_NIRQNonDynamicColorPaletteBlue600V052(); }
UIColor TKVx_XUBResources::backgroundColor() { return TKVx_NIRQNonDynamicColorPaletteGrey100V052(); }
UIColor TKVx_XUBResources::darkTextColor() { return TKVx_NIRQNonDynamicColorPaletteGrey900V052(); }
UIColor TKVx_XUBResources::mediumTextColor() { return TKVx_NIRQNonDynamicColorPaletteGrey700V052(); }

UIImage TKVx_XUBResources::cellDividerImage() { return PointOfColor(TKVx_NIRQNonDynamicColorPaletteGrey300V052()); }

UIImage TKVx_XUBResources::cellDisclosureAccessoryImage() {
  // Left unflagged: the cell that shows it mirrors it for right to left itself, and a flagged image would be mirrored
  // a second time as it is drawn.
  return TKVx_HWQIcon::imageWithType(HWQIconType::kDisclosure, mediumTextColor());
}

UIImage TKVx_XUBResources::cellBackgroundSelectedDarkImage() {
  return PointOfColor(TKVx_NIRQNonDynamicColorPaletteGrey800V052());
}

UIImage TKVx_XUBResources::checkboxImageForState(UIControlState state) {
  const bool on = state & UIControlStateSelected;
  const UIColor color = on ? actionColor() : mediumTextColor();
  return TKVx_HWQIcon::imageWithType(on ? HWQIconType::kCheckboxOn : HWQIconType::kCheckboxOff,
                                     state & UIControlStateDisabled ? color.withAlphaComponent(0.4) : color);
}

void TKVx_XUBResources::applyImages(UIImage (*imageForState)(UIControlState), UIButton& button) {
  for (const UIControlState state : kAllControlStates) button.setImage(imageForState(state), state);
}

UIImage TKVx_XUBResources::imageWithResourceName(std::string_view name, std::string_view bundleName,
                                                 const UIColor& tint) {
  return TKVCoreResources().imageNamed(name, {}, tint, foundation::Bundle(bundleName));
}

std::string TKVx_XUBResources::stringForKey(std::string_view key, std::string_view bundleName) {
  return foundation::Bundle(bundleName).localizedString(key, "Localizable");
}
