#include "kits/style/appearance/color_mixing.h"

#include "kits/tokens/design_system.h"
#include "map_framework/appearance/colors.h"

namespace {

UIColor SourceOver(const UIColor& topColor, const UIColor& bottomColor) {
  const auto top = TKVGetColorComponents(topColor);
  const auto bottom = TKVGetColorComponents(bottomColor);
  if (!top || !bottom) return topColor;
  const CGFloat bottomShare = bottom->alpha * (1 - top->alpha);
  const CGFloat alpha = bottomShare + top->alpha;
  if (alpha == 0) return UIColor::clearColor();
  const auto mix = [&](CGFloat over, CGFloat under) { return (over * top->alpha + under * bottomShare) / alpha; };
  return {mix(top->red, bottom->red), mix(top->green, bottom->green), mix(top->blue, bottom->blue), alpha};
}

}  // namespace

UIColor WEFInkColor(const UIColor& /*container*/, const UIColor& color) {
  return color.withAlphaComponent(InjectWEFOpacity()->stateLayerFocus());
}

UIColor WEFHighlightedContainerColor(const UIColor& container, const UIColor& content) {
  return WEFAlphaCompositeColors(WEFInkColor(container, content), container);
}

UIColor WEFAlphaCompositeColors(const UIColor& top, const UIColor& bottom) {
  if (top == bottom) return top;
  return TKVDynamicColor(SourceOver(TKVLightModeColor(top), TKVLightModeColor(bottom)),
                         SourceOver(TKVDarkModeColor(top), TKVDarkModeColor(bottom)));
}

UIColor WEFLinearInterpolateColors(const UIColor& from, const UIColor& to, CGFloat t) {
  if (t >= 1) return to;
  const auto a = TKVGetColorComponents(from);
  const auto b = TKVGetColorComponents(to);
  if (t <= 0 || !a || !b) return from;
  // Each channel on its own, not weighted by opacity as an animated fade is: a blend towards clear also darkens.
  const auto mix = [t](CGFloat x, CGFloat y) { return x * (1 - t) + y * t; };
  return {mix(a->red, b->red), mix(a->green, b->green), mix(a->blue, b->blue), mix(a->alpha, b->alpha)};
}
