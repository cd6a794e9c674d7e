#pragma once

#include "platform/graphics/color.h"

// The older palette functions, one for each colour: TKVx_NIRQNonDynamicColorPaletteBlue600V052().
#define PALETTE_COLOR(Name, accessor, rgb, darkRGB) \
  inline UIColor TKVx_NIRQNonDynamicColorPalette##Name##V052() { return UIColor::fromRGB(rgb); }
#include "map_framework/appearance/palette_table.inc"
#undef PALETTE_COLOR

/// Named colours by hue and tone, such as `grey900()` and `blue600()`.
class TKVx_DRUXPalette {
 public:
#define PALETTE_COLOR(Name, accessor, rgb, darkRGB) \
  UIColor accessor() const { return color(rgb, darkRGB); }
#include "map_framework/appearance/palette_table.inc"
#undef PALETTE_COLOR
  UIColor clear() const { return UIColor::clearColor(); }

 protected:
  explicit constexpr TKVx_DRUXPalette(bool dynamic) : dynamic_(dynamic) {}

 private:
  UIColor color(uint32_t rgb, uint32_t darkRGB) const;

  bool dynamic_;
};

/// The palette whose colours are the same in every appearance.
class TKVx_DRUXNonDynamicPalette : public TKVx_DRUXPalette {
 public:
  static const TKVx_DRUXNonDynamicPalette& sharedInstance();

 private:
  constexpr TKVx_DRUXNonDynamicPalette() : TKVx_DRUXPalette(false) {}
};

/// The palette whose light and dark tones change places in the dark appearance.
class TKVx_DRUXDynamicPalette : public TKVx_DRUXPalette {
 public:
  static const TKVx_DRUXDynamicPalette& sharedInstance();

 private:
  constexpr TKVx_DRUXDynamicPalette() : TKVx_DRUXPalette(true) {}
};

/// The band between the sections of a page.
inline UIColor TKVx_DRUXThickDividerColor() { return TKVx_DRUXDynamicPalette::sharedInstance().grey100(); }
