#include "map_framework/components/collections/style_controller.h"

#include <cmath>

#include "platform/graphics/context.h"

namespace {

constexpr CGFloat kLeastCapInset = 12;

}  // namespace

bool TKVx_HWQCollectionViewStyleController::isCardStyleAtSectionIndex(int section) const {
  const auto asked = delegate.lock();
  return (asked ? asked->cellStyleForSection(section).value_or(cellStyle) : cellStyle) == HWQCellStyle::kCard;
}

std::optional<UIColor> TKVx_HWQCollectionViewStyleController::delegatedBackgroundColor(NSIndexPath path) const {
  const auto asked = delegate.lock();
  return asked ? asked->innerBackgroundColorAtIndexPath(path) : std::nullopt;
}

UIImage TKVx_HWQCollectionViewStyleController::cellBackgroundImage(HWQOrdinalPosition position, NSIndexPath path,
                                                                   const UITraitCollection& traits) const {
  const CGFloat cap = std::max(kLeastCapInset, std::ceil(shadowWidth + borderWidth + borderRadius));
  const CGRect bounds(0, 0, 2 * cap + 1, 2 * cap + 1);
  const auto draw = [&](CGContext& context) {
    context.setTraits(context.traits().overriddenBy(traits));
    context.setFillColor(delegatedBackgroundColor(path).value_or(innerBackgroundColor));
    if (!isCardStyleAtSectionIndex(path.section)) return context.fillRect(bounds);

    // Where the card goes on in the next cell, its end is drawn outside the image.
    const CGRect body = bounds.inset({IsFirstInSection(position) ? shadowWidth : -cap, shadowWidth,
                                      IsLastInSection(position) ? shadowWidth : -cap, shadowWidth});
    const CGPath outline = CGPath::withRoundedRect(body, borderRadius);
    context.drawShadow(outline, {shadowOffset, shadowWidth, shadowColor});
    context.fillPath(outline);
    if (!(borderWidth > 0)) return;
    context.setStrokeColor(borderColor);
    context.setLineWidth(borderWidth);
    context.strokePath(outline);
  };
  return RenderImage(bounds.size, traits.displayScale, draw).resizableImageWithCapInsets(UIEdgeInsets::all(cap));
}
