#pragma once

#include <memory>

#include "kits/tokens/opacity_tokens.h"
#include "map_framework/services/registry.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"

// The services from which views take their colours, fonts and opacities, as in
// `TKVx_InjectWEFColor()->onSurface()`. The roles are listed in services/*_roles.inc.

#define COLOR_ROLE(role, color) virtual UIColor role() const = 0;

/// The colours of the interface. Most follow the appearance.
class TKVx_WEFColor {
 public:
  virtual ~TKVx_WEFColor() = default;
#include "kits/tokens/services/color_roles.inc"
};

/// The colours of the turn-by-turn views, the same in every appearance.
class TKVx_WEFNavigationColor {
 public:
  virtual ~TKVx_WEFNavigationColor() = default;
#include "kits/tokens/services/navigation_color_roles.inc"
};

/// Colours of the second and the third generation, for a screen that is moving between the two.
class TKVx_WEFMigrationColor {
 public:
  virtual ~TKVx_WEFMigrationColor() = default;
#include "kits/tokens/services/migration_color_roles.inc"
};

#undef COLOR_ROLE

/// The type styles.
class TKVx_WEFFont {
 public:
  virtual ~TKVx_WEFFont() = default;
#define FONT_ROLE(role, font) virtual UIFont role() const = 0;
#include "kits/tokens/services/font_roles.inc"
#undef FONT_ROLE
};

/// The alphas laid over colours. This class is both the interface and its usual implementation.
class TKVx_WEFOpacity {
 public:
  virtual ~TKVx_WEFOpacity() = default;
  virtual CGFloat disabled() const { return WEFTOpacityDisabledV14182(); }
  virtual CGFloat scrimDark() const { return WEFTOpacityScrimDarkV14182(); }
  virtual CGFloat scrimLight() const { return WEFTOpacityScrimLightV14182(); }
  virtual CGFloat stateLayerFocus() const { return WEFTOpacityStateLayerFocusV14182(); }
};

// The first lookup binds all five services in the registry, so none needs setting up.

std::shared_ptr<const TKVx_WEFColor> TKVx_InjectWEFColor();
std::shared_ptr<const TKVx_WEFFont> TKVx_InjectWEFFont();
std::shared_ptr<const TKVx_WEFOpacity> InjectWEFOpacity();
std::shared_ptr<const TKVx_WEFMigrationColor> InjectWEFMigrationColor();
/// One for each map session, kept no longer than the session's ID. Null for no session.
std::shared_ptr<const TKVx_WEFNavigationColor> InjectWEFNavigationColor(const TKVMapSessionID& sessionID);
