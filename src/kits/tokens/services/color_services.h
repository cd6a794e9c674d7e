#pragma once

#include "kits/tokens/design_system.h"

// Each service builds its colours once, when it is made, and never changes afterwards.

// clang-format off
#define COLOR_ROLE(role, color)                     \
 public:                                            \
  UIColor role() const override { return role##_; } \
 private:                                           \
  UIColor role##_;
// clang-format on

/// The colours of the second-generation design.
class TKVx_WEFKV8Color : public TKVx_WEFColor {
 public:
  explicit TKVx_WEFKV8Color(const TKVx_WEFOpacity& opacity);
#include "kits/tokens/services/color_roles.inc"
};

/// Pairs of older palette tones beside tokens of the previous version.
class TKVx_WEFKV8MigrationColor : public TKVx_WEFMigrationColor {
 public:
  TKVx_WEFKV8MigrationColor(const TKVx_WEFColor& colors, const TKVx_WEFOpacity& opacity);
#include "kits/tokens/services/migration_color_roles.inc"
};

/// The navigation colour tokens; every map session gets the same.
class TKVx_WEFKV9NavigationColor : public TKVx_WEFNavigationColor {
 public:
  TKVx_WEFKV9NavigationColor();
#include "kits/tokens/services/navigation_color_roles.inc"
};

#undef COLOR_ROLE
