#include "kits/style/appearance/control_state.h"

std::string TKVx_WEFStringFromControlState(UIControlState state) {
  if (TKVx_WEFIsControlStateNormal(state)) return "Normal";
  std::string name;
  if (TKVx_WEFIsControlStateDisabled(state)) name += "Disabled";
  if (TKVx_WEFIsControlStateSelected(state)) name += "Selected";
  if (TKVx_WEFIsControlStateHighlighted(state)) name += "Highlighted";
  return name;
}

CGFloat TKVx_XEJElevationForCategory(XEJElevationCategory category, UIControlState state) {
  constexpr CGFloat kPressedRise = 2;
  const bool elevated = category >= XEJElevationCategory::kLow && category <= XEJElevationCategory::kHigh;
  return (elevated ? static_cast<int>(category) : 0) + (TKVx_WEFIsControlStateHighlighted(state) ? kPressedRise : 0);
}
