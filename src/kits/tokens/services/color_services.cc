#include "kits/tokens/services/color_services.h"

#include "kits/tokens/color_tokens.h"
#include "map_framework/appearance/colors.h"
#include "map_framework/appearance/palettes.h"

namespace {

constexpr float kTonalAlpha = 0.24f;

UIColor Pair(const UIColor& light, const UIColor& dark) { return TKVDynamicColor(light, dark); }

/// A wash of the colour, for a container on a dark surface.
UIColor Tonal(const UIColor& color) { return color.withAlphaComponent(kTonalAlpha); }

}  // namespace

#define OLDER(tone) TKVx_NIRQNonDynamicColorPalette##tone##V052()
#define COLOR_ROLE(role, color) role##_ = color;

TKVx_WEFKV8Color::TKVx_WEFKV8Color(const TKVx_WEFOpacity& opacity) {
  const CGFloat scrimDark = opacity.scrimDark();
#include "kits/tokens/services/color_roles.inc"
}

TKVx_WEFKV8MigrationColor::TKVx_WEFKV8MigrationColor(const TKVx_WEFColor& colors, const TKVx_WEFOpacity& opacity) {
  const CGFloat scrimDark = opacity.scrimDark();
  const CGFloat scrimLight = opacity.scrimLight();
  const UIColor onCautionContainer = colors.onCautionContainer();
#include "kits/tokens/services/migration_color_roles.inc"
}

TKVx_WEFKV9NavigationColor::TKVx_WEFKV9NavigationColor() {
#include "kits/tokens/services/navigation_color_roles.inc"
}
