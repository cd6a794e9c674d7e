#include "navigation/ui/footer/footer_view.h"

#include <algorithm>

#include "kits/style/views/view_helpers.h"
#include "navigation/ui/style/navigation_colors.h"

namespace {

constexpr CGFloat kVerticalPadding = 10;
constexpr CGFloat kCornerRadius = 18;

}  // namespace

TKVNavigationFooterView::TKVNavigationFooterView(const CGRect& frame)
    : UIView(frame), routeSummaryView_(MakeView<TKVNavFooterRouteSummaryView>(frame, /*navKV8Enabled=*/true)) {
  addSubview(routeSummaryView_);
  layer().insertSublayer(backgroundLayer_, 0);
  layer().setShadowOffset({});
  updateBackground();
}

void TKVNavigationFooterView::setNightMode(bool nightMode) {
  routeSummaryView_->setNightMode(nightMode);
  updateBackground();
}

void TKVNavigationFooterView::updateBackground() {
  const bool night = nightMode();
  backgroundLayer_->setFillColor(TKVx_XEJStyleCore::backgroundColorForNightMode(night));
  layer().setShadowRadius(night ? 6 : 3);
  layer().setShadowOpacity(night ? 0.3f : 0.2f);
  layer().setShadowColor(night ? TKVNavigationWhiteColor() : TKVNavigationBlackColor());
}

void TKVNavigationFooterView::layoutSubviews() {
  routeSummaryView_->setDisplayMode(TKVNavFooterDisplayMode::kTwoLines);
  const UIEdgeInsets safeArea = safeAreaInsets();
  const CGFloat padding = TKVx_XEJStyle::pdMain();
  routeSummaryView_->setFrame(
      bounds().inset({std::max(safeArea.top, kVerticalPadding), std::max(safeArea.left, padding),
                      std::max(safeArea.bottom, kVerticalPadding), std::max(safeArea.right, padding)}));
  TKVx_xej_relayoutSubviewsForRTL(*this);

  const CGSize size = bounds().size;
  if (size == lastSize_ && safeArea.bottom == lastSafeAreaBottomInset_) return;
  lastSize_ = size;
  lastSafeAreaBottomInset_ = safeArea.bottom;

  if (const CGFloat height = defaultHeight() + safeArea.bottom; height != intrinsicContentHeight_) {
    intrinsicContentHeight_ = height;
    invalidateIntrinsicContentSize();
  }
  const CGPath outline = CGPath::withCornerRadii({{}, size}, {.topLeft = kCornerRadius, .topRight = kCornerRadius});
  backgroundLayer_->setFrame(bounds());
  backgroundLayer_->setPath(outline);
  layer().setShadowPath(outline);
  if (const auto listener = delegate()) listener->navFooterViewDidChangeSize(*this, size);
}
