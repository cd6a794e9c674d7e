#pragma once

#include "kits/style/appearance/style.h"
#include "kits/style/appearance/style_colors.h"

inline XEJColorScheme CalloutColorScheme(bool night) { return night ? XEJColorScheme::kNight : XEJColorScheme::kLight; }
inline UIColor CalloutTextColor(bool night) {
  return TKVx_XEJStyleCalloutTextColorForColorScheme(CalloutColorScheme(night));
}
inline UIColor CalloutBackgroundColor(bool night) {
  return TKVx_XEJStyleCore::calloutBackgroundColorForColorScheme(CalloutColorScheme(night));
}
