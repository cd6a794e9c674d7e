#include "map_framework/components/buttons/floating_button.h"

namespace {

constexpr CGSize kDefaultSize = {56, 56};
constexpr CGSize kMiniSize = {40, 40};
constexpr CGFloat kExpandedHeight = 48;
/// Keeps the content of a pill out of its round ends.
constexpr CGFloat kExpandedEndPadding = 20;

}  // namespace

TKVx_FLXFloatingButton::TKVx_FLXFloatingButton(const CGRect& frame, Shape shape)
    : TKVx_FLXButton(frame), shape_(shape) {
  for (const auto& [which, size] : {std::pair(Shape::kDefault, kDefaultSize), std::pair(Shape::kMini, kMiniSize)}) {
    metrics(which, Mode::kNormal) = {size, size, {}};
    metrics(which, Mode::kExpanded).minimumSize.height = kExpandedHeight;
  }
  applyMetrics();
  setElevation(6, UIControlStateNormal);
  setElevation(12, UIControlStateHighlighted);
}

void TKVx_FLXFloatingButton::setMode(Mode mode) {
  if (updateLayout(mode_, mode)) applyMetrics();
}

void TKVx_FLXFloatingButton::setMinimumSize(CGSize size, Shape shape, Mode mode) {
  metrics(shape, mode).minimumSize = size;
  applyMetrics();
}

void TKVx_FLXFloatingButton::setMaximumSize(CGSize size, Shape shape, Mode mode) {
  metrics(shape, mode).maximumSize = size;
  applyMetrics();
}

void TKVx_FLXFloatingButton::setContentEdgeInsets(const UIEdgeInsets& insets, Shape shape, Mode mode) {
  metrics(shape, mode).contentInsets = insets;
  applyMetrics();
}

void TKVx_FLXFloatingButton::applyMetrics() {
  const Metrics& current = metrics(shape_, mode_);
  TKVx_FLXButton::setMinimumSize(current.minimumSize);
  TKVx_FLXButton::setMaximumSize(current.maximumSize);
  TKVx_FLXButton::setContentEdgeInsets(current.contentInsets);
}

CGFloat TKVx_FLXFloatingButton::gap() const {
  return mode_ == Mode::kExpanded && currentImage() && !titleLabel()->text().empty() ? imageTitleSpace_ : 0;
}

CGRect TKVx_FLXFloatingButton::roomInside(const CGRect& contentRect) const {
  const CGFloat margin = gap() / 2 + (mode_ == Mode::kExpanded ? kExpandedEndPadding : 0);
  return contentRect.inset({0, margin, 0, margin});
}

CGRect TKVx_FLXFloatingButton::titleRectForContentRect(const CGRect& contentRect) const {
  return UIButton::titleRectForContentRect(roomInside(contentRect)).offsetBy(gap() / (isRightToLeft() ? -2 : 2), 0);
}

CGRect TKVx_FLXFloatingButton::imageRectForContentRect(const CGRect& contentRect) const {
  return UIButton::imageRectForContentRect(roomInside(contentRect)).offsetBy(gap() / (isRightToLeft() ? 2 : -2), 0);
}

CGSize TKVx_FLXFloatingButton::naturalSize(CGSize size) const {
  CGSize natural = TKVx_FLXButton::naturalSize(size);
  if (mode_ == Mode::kExpanded) natural.width += gap() + 2 * kExpandedEndPadding;
  return natural;
}

void TKVx_FLXFloatingButton::layoutSubviews() {
  layer().setCornerRadius(bounds().height() / 2);
  TKVx_FLXButton::layoutSubviews();
}
