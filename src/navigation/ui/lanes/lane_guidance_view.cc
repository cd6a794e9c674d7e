#include "navigation/ui/lanes/lane_guidance_view.h"

#include <cmath>

#include "navigation/directions/model/steps/step.h"
#include "navigation/ui/lanes/lane_layout.h"
#include "navigation/ui/style/navigation_metrics.h"
#include "platform/graphics/context.h"

namespace {

constexpr CGFloat kDefaultCornerRadius = 4;
constexpr CGFloat kOtherLaneAlpha = 0.53f;

}  // namespace

TKVDLaneGuidanceView::TKVDLaneGuidanceView() {
  layer().setCornerRadius(kDefaultCornerRadius);
  addSubview(iconView_);
}

TKVDLaneGuidanceView::TKVDLaneGuidanceView(bool /*navKV8Enabled*/) : TKVDLaneGuidanceView() {
  layer().setCornerRadius(0);
}

TKVDLaneGuidanceView::TKVDLaneGuidanceView(const TKVDStep& step) : TKVDLaneGuidanceView() {
  contentInsets_ = {};
  recommendedLaneColor_ = UIColor::whiteColor();
  otherLaneColor_ = UIColor::withWhite(1, kOtherLaneAlpha);
  TKVDLaneIconResources resources;
  resources.loadIcons();
  updateWithIcons(
      TKVDLaneLayout::laneIconsForLaneGuides(step.laneGuides, resources, /*includeLaneDividers=*/false, {}));
}

void TKVDLaneGuidanceView::updateWithIcons(TKVDLaneIcons icons) {
  iconView_->updateWithIcons(std::move(icons), recommendedLaneColor_, otherLaneColor_);
  setNeedsLayout();
}

void TKVDLaneGuidanceView::updateViewCorners(bool rounded) {
  if (rounded) TKVDHeaderStyleRoundCorners(*this, kTKVDHeaderBottomCorners, TKVNavHeaderViewCornerRadius());
}

CGSize TKVDLaneGuidanceView::sizeThatFits(CGSize size) const {
  const CGSize icons = iconView_->sizeThatFits(size);
  return {icons.width + contentInsets_.horizontal(), std::max(icons.height + contentInsets_.vertical(), size.height)};
}

void TKVDLaneGuidanceView::layoutSubviews() {
  const CGRect inner = bounds().inset(contentInsets_);
  const CGSize size = iconView_->sizeThatFits({});
  const CGPoint origin = {std::floor((inner.size.width - size.width) / 2), inner.maxY() - size.height};
  iconView_->setFrame(size.isEmpty() ? CGRectZero : CGRect(origin, size).inset(contentInsets_));
}

UIImage TKVDLaneGuidanceView::laneGuidanceImageWithMaxHeight(CGFloat maxHeight, CGFloat scale) {
  layoutIfNeeded();
  const CGSize size = iconView_->frame().size;
  const CGFloat factor = maxHeight < size.height ? maxHeight / size.height : 1;
  return RenderImage({size.width * factor, std::min(maxHeight, size.height)}, scale, [&](CGContext& context) {
    context.scaleCTM(factor, factor);
    iconView_->drawRect(context, iconView_->bounds());
  });
}
