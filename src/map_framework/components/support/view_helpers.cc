#include "map_framework/components/support/view_helpers.h"

std::shared_ptr<UIView> TKVx_DRUXCellDividerView() {
  auto divider = MakeView(CGRect(0, 0, 0, TKVx_DRUXDefaultCellDividerThickness()));
  divider->setBackgroundColor(TKVx_DRUXDefaultCellDividerColor());
  divider->setUserInteractionEnabled(false);
  return divider;
}

UIEdgeInsets TKVx_DRUXFrameInsetsForMinimumTappability(const UIView& view) {
  const auto inset = [](CGFloat length) { return std::min((length - TKVx_DRUXMinimumTapDimension) / 2, 0.0); };
  const CGFloat x = inset(view.bounds().width());
  const CGFloat y = inset(view.bounds().height());
  return {y, x, y, x};
}

std::vector<std::shared_ptr<UIView>> TKVx_drux_nestedSubviews(const UIView& view) {
  std::vector<std::shared_ptr<UIView>> nested;
  for (const auto& subview : view.subviews()) {
    nested.push_back(subview);
    std::ranges::move(TKVx_drux_nestedSubviews(*subview), std::back_inserter(nested));
  }
  return nested;
}
