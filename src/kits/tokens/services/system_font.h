#pragma once

#include "kits/tokens/design_system.h"
#include "kits/tokens/typescale_tokens.h"

/// The typescale, with the system font in place of the brand typeface.
class TKVx_WEFSystemFont : public TKVx_WEFFont {
 public:
#define FONT_ROLE(role, font) \
  UIFont role() const override { return font; }
#include "kits/tokens/services/font_roles.inc"
#undef FONT_ROLE
};
