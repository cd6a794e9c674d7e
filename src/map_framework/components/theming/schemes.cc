#include "map_framework/components/theming/schemes.h"

namespace {

const TKVx_DRUXPalette& Fixed() { return TKVx_DRUXNonDynamicPalette::sharedInstance(); }

}  // namespace

TKVx_HOPNColorScheme TKVx_HOPNColorScheme::withDefaults() {
  const TKVx_DRUXPalette& p = Fixed();
  const auto pair = UIColor::withLightAndDark;
  TKVx_HOPNColorScheme s;
  s.primaryColor = s.primaryStateLayerColor = pair(p.blue600(), p.blue300());
  s.primaryStateContentColor = s.brandedStateContentColor = pair(p.blue800(), p.blue100());
  s.brandedStateLayerColor = s.primaryStateLayerColor;
  s.surfaceColor = s.backgroundColor = pair(p.white(), p.grey900());
  s.onPrimaryColor = s.onPrimaryStateLayerColor = s.onPrimaryStateContentColor = s.surfaceColor;
  s.onSurfaceColor = s.onSurfaceStateLayerColor = pair(p.grey800(), p.grey200());
  s.onSurfaceStateContentColor = pair(p.grey900(), p.white());
  s.onSurfaceColorVariant = pair(p.grey700(), p.grey500());
  s.onSecondaryColor = s.onSecondaryStateLayerColor = s.onSurfaceColor;
  s.onSecondaryStateContentColor = s.onSurfaceStateContentColor;
  s.hairlineColor = pair(p.grey300(), p.grey700());
  s.shadowColor = pair(p.grey800(), p.black());
  s.disabledContentColor = pair(p.grey400(), p.grey600());
  s.disabledContainerColor = pair(p.grey100(), p.grey800());
  s.elevationOverlayEnabledForDarkMode = true;
  return s;
}

TKVx_FLXPalette TKVx_FLXPalette::bluePalette() { return {Fixed().blue200(), Fixed().blue500(), Fixed().blue700()}; }

TKVx_FLXPalette TKVx_HOPNKVPalette::accentPalette1() {
  return {Fixed().cyan200(), Fixed().cyan500(), Fixed().cyan700()};
}
TKVx_FLXPalette TKVx_HOPNKVPalette::accentPalette2() {
  return {Fixed().orange200(), Fixed().orange500(), Fixed().orange700()};
}
TKVx_FLXPalette TKVx_HOPNKVPalette::accentPalette3() {
  return {Fixed().pink200(), Fixed().pink500(), Fixed().pink700()};
}
TKVx_FLXPalette TKVx_HOPNKVPalette::accentPalette4() { return TKVx_FLXPalette::bluePalette(); }
TKVx_FLXPalette TKVx_HOPNKVPalette::vorbelGreyPalette() {
  return {Fixed().grey200(), Fixed().grey500(), Fixed().grey700()};
}
