#include "navigation/ui/header/navigation_header_view.h"

#include <utility>

CGFloat TKVNavigationHeaderView::compassInsetTopForLandscapeMode(bool landscape) const {
  if (landscape) return 0;
  // Right to left, the next maneuver hangs on the compass's side.
  return contentHeight() + (isRightToLeft() ? extraViewBounds().height() : laneGuidanceHeight());
}

void TKVNavigationHeaderView::layoutSubviews() {
  TKVNavHeaderView::layoutSubviews();
  viewWillTransitionToHeaderViewLayout(TKVNavHeaderViewLayout::kRegular, 0);
  viewWillAnimateTransitionToHeaderViewLayout(TKVNavHeaderViewLayout::kRegular, 0);
  const CGSize size = bounds().size;
  if (std::exchange(lastSize_, size) == size) return;
  if (const auto owner = delegate()) owner->navHeaderViewDidChangeSize(*this, size);
}
