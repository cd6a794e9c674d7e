#include "kits/tokens/color_tokens.h"

namespace {

/// The alpha has single precision, like the channels.
UIColor Rgb(uint32_t rgb, float alpha = 1) { return UIColor::fromRGB(rgb, alpha); }

struct ByContrast {
  UIColor normal;
  UIColor high;
};

/// Elevation counts only in the dark appearance.
UIColor ByMode(const ByContrast& light, const ByContrast& dark, const ByContrast& darkElevated) {
  return UIColor::withDynamicProvider([=](const UITraitCollection& traits) {
    const ByContrast& colors = !traits.isDark() ? light : traits.isElevated() ? darkElevated : dark;
    return traits.isHighContrast() ? colors.high : colors.normal;
  });
}

}  // namespace

#define TOKEN(name, color) \
  UIColor name() { return color; }
#include "kits/tokens/colors/token_rows.inc"
#undef TOKEN
