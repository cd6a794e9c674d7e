#include "navigation/map/integration/overlay_button.h"

#include <algorithm>

#include "kits/style/images/image_operations.h"
#include "kits/style/rtl/layout_direction.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"

namespace {

constexpr CGFloat kMinimumHeight = 48;
constexpr CGFloat kIconPadding = 8;
constexpr CGFloat kInkAlpha = 0.25;

}  // namespace

TKVNOverlayButton::TKVNOverlayButton(const CGRect& frame) : TKVx_XEJPrivateOverrideButton(frame) {
  const auto& palette = TKVx_DRUXNonDynamicPalette::sharedInstance();
  setEnabledBackgroundColor(UIColor::whiteColor());
  inkView()->setInkColor(palette.grey100().withAlphaComponent(kInkAlpha));
  TKVx_XEJButtonConfigureForElevationCategory(*this, XEJElevationCategory::kLow);
  setCustomTitleColor(palette.blue600());
  setFlatButtonHasOpaqueBackground(true);
  setShouldRaiseOnTouch(true);
  titleLabel()->setFont(TKVx_InjectWEFFont()->headlineSmall());
  setPaddingBetweenImageAndText(kIconPadding);
}

void TKVNOverlayButton::setIconView(std::shared_ptr<UIView> iconView) {
  if (iconView_) iconView_->removeFromSuperview();
  iconView_ = std::move(iconView);
  if (iconView_) {
    addSubview(iconView_);
    iconView_->sizeToFit();
  }
  // The blank image makes the title leave room.
  setImage(TKVx_XEJCBlankImageWithWidth(iconView_ ? iconView_->bounds().width() : 0));
}

CGSize TKVNOverlayButton::sizeThatFits(CGSize size) const {
  const CGFloat proposedHeight = size.height < kCGFloatMax ? size.height : 0;  // Unbounded, it proposes nothing.
  return {TKVx_XEJPrivateOverrideButton::sizeThatFits(size).width, std::max(kMinimumHeight, proposedHeight)};
}

void TKVNOverlayButton::layoutSubviews() {
  TKVx_XEJPrivateOverrideButton::layoutSubviews();
  if (!iconView_ || iconView_->isHidden()) return;
  const CGSize icon = iconView_->bounds().size;
  const CGRect room = bounds().inset(imageEdgeInsets() + contentEdgeInsets());
  const CGFloat x = TKVx_XEJUseRTL() ? room.origin.x + room.size.width - icon.width : room.origin.x;
  iconView_->setFrame({{x, titleLabel()->frame().midY() - icon.height / 2}, icon});
}
