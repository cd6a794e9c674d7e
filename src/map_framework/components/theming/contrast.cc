#include "map_framework/components/theming/contrast.h"

#include <cmath>

namespace {

// The least contrast ratios of the web accessibility guidelines.
constexpr CGFloat kLargeTextContrast = 3;
constexpr CGFloat kTextContrast = 4.5;

CGFloat Weighted(CGFloat red, CGFloat green, CGFloat blue) { return 0.2126 * red + 0.7152 * green + 0.0722 * blue; }

CGFloat Linear(CGFloat channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

CGFloat TKVx_XUBLuminanceOfColor(const UIColor& color) {
  const ColorComponents c = color.components();
  return Weighted(c.red, c.green, c.blue);
}

UIColor TKVx_XUBTextColorOnColorWithTextAlpha(const UIColor& background, bool largeText, CGFloat textAlpha) {
  const ColorComponents c = background.components();
  const CGFloat contrastWithWhite = 1.05 / (Weighted(Linear(c.red), Linear(c.green), Linear(c.blue)) + 0.05);
  return UIColor::withWhite(contrastWithWhite >= (largeText ? kLargeTextContrast : kTextContrast) ? 1 : 0, textAlpha);
}

UIColor TKVx_flx_blendColor(const UIColor& color, const UIColor& background) {
  const ColorComponents top = color.components();
  const ColorComponents bottom = background.components();
  const CGFloat showing = bottom.alpha * (1 - top.alpha);
  const CGFloat alpha = top.alpha + showing;
  if (alpha == 0) return background;
  const auto mix = [&](CGFloat over, CGFloat under) { return (over * top.alpha + under * showing) / alpha; };
  return {mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue), alpha};
}
