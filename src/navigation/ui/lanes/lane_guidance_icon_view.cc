#include "navigation/ui/lanes/lane_guidance_icon_view.h"

#include <cmath>
#include <ranges>

#include "kits/tokens/design_system.h"
#include "platform/graphics/context.h"

namespace {

/// From the icon's image to the strip.
CGAffineTransform Placement(const TKVDLaneGuidanceTurnIcon& icon) {
  return CGAffineTransform::translation(icon.xOffset, icon.yOffset)
      .scaledBy(icon.isFlipped ? -1 : 1, 1)
      .translatedBy(-icon.centerline, -icon.image.size().height);
}

CGRect ImageRect(const TKVDLaneGuidanceTurnIcon& icon) { return {{}, icon.image.size()}; }

}  // namespace

TKVDLaneGuidanceIconView::TKVDLaneGuidanceIconView(const CGRect& frame) : UIView(frame) {
  setBackgroundColor(TKVx_InjectWEFColor()->transparentSurface());
}

void TKVDLaneGuidanceIconView::updateWithIcons(TKVDLaneIcons icons, const UIColor& recommendedLaneColor,
                                               const UIColor& otherLaneColor) {
  icons_ = std::move(icons);
  recommendedLaneColor_ = recommendedLaneColor;
  otherLaneColor_ = otherLaneColor;
  measureIcons();
  setNeedsDisplay();
}

TKVDLaneIcons TKVDLaneGuidanceIconView::iconsRecommended(bool recommended) const {
  TKVDLaneIcons icons = icons_;
  std::erase_if(icons, [&](const auto& icon) { return icon.isRecommended != recommended; });
  return icons;
}

void TKVDLaneGuidanceIconView::measureIcons() {
  fittingSize_ = {};
  if (icons_.empty()) return;
  CGRect extent = CGRectNull;
  for (const auto& icon : icons_) extent = extent.unionWith(Placement(icon).apply(ImageRect(icon)));
  extent = extent.inset(-padding());
  fittingSize_ = {std::ceil(extent.maxX()) - std::ceil(extent.minX()),
                  std::ceil(extent.maxY()) - std::ceil(extent.minY())};
  origin_ = {-extent.minX(), fittingSize_.height - extent.maxY()};
}

UIImage TKVDLaneGuidanceIconView::laneGuidanceImageWithIcons(const TKVDLaneIcons& icons, const UIColor& color,
                                                             CGSize size, CGFloat scale) const {
  if (icons.empty()) return {};
  return RenderImage(size, scale, [&](CGContext& context) {
    context.translateCTM(origin_.x, origin_.y);
    context.setFillColor(color);
    for (const auto& icon : icons | std::views::reverse) {
      const ScopedGState state(context);
      context.concatCTM(Placement(icon));
      context.clipToMask(ImageRect(icon), icon.image);
      context.fillRect(ImageRect(icon));
    }
  });
}

void TKVDLaneGuidanceIconView::drawRect(CGContext& context, const CGRect& /*rect*/) {
  // Each group is merged into one shape first, so that a translucent colour is even where its arrows share a stem.
  const auto shapeOf = [&](const TKVDLaneIcons& icons) {
    return laneGuidanceImageWithIcons(icons, UIColor::whiteColor(), bounds().size, context.scale());
  };
  const auto fill = [&](const UIImage& shape, const UIColor& color) {
    if (!shape) return;
    const ScopedGState state(context);
    context.setFillColor(color);
    context.clipToMask(bounds(), shape);
    context.fillRect(bounds());
  };
  const UIImage recommended = shapeOf(recommendedIcons());
  fill(shapeOf(otherIcons()), otherLaneColor_);
  context.drawImage(recommended, bounds(), CGBlendMode::kDestinationOut);
  fill(recommended, recommendedLaneColor_);
}
