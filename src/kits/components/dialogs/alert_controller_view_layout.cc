#include <cmath>

#include "kits/components/dialogs/alert_controller_view.h"
#include "kits/components/dialogs/dialog_presentation_controller.h"

namespace {

constexpr CGFloat kMaximumWidth = 560;

}  // namespace

CGSize TKVx_FLXAlertControllerView::titleSize(CGFloat width) const {
  return titleLabel_->sizeThatFits({width - metrics_.titleInsets.horizontal(), kCGFloatMax});
}

CGSize TKVx_FLXAlertControllerView::messageSize(CGFloat contentWidth) const {
  return messageTextView_->text().empty() ? CGSizeZero : messageTextView_->sizeThatFits({contentWidth, kCGFloatMax});
}

CGSize TKVx_FLXAlertControllerView::accessorySize(CGFloat contentWidth) const {
  return accessoryView_ ? accessoryView_->sizeThatFits({contentWidth, kCGFloatMax}) : CGSizeZero;
}

CGFloat TKVx_FLXAlertControllerView::accessoryVerticalInset() const {
  const bool hasNeighbour = accessoryAboveMessage_ || !messageTextView_->text().empty();
  return hasNeighbour && accessorySize(kCGFloatMax).height > 0 ? metrics_.accessoryViewVerticalInset : 0;
}

CGRect TKVx_FLXAlertControllerView::titleIconFrame(CGFloat width) const {
  const UIEdgeInsets& insets = metrics_.titleIconInsets;
  CGRect frame({insets.left, insets.top}, iconView_ ? iconView_->frame().size : iconImageView_->sizeThatFits({}));
  const CGFloat titleEnd = width - metrics_.titleInsets.right;
  if (iconAlignment_ == NSTextAlignment::kJustified) {
    const CGFloat available = width - insets.horizontal();
    if (!iconView_ && frame.size.width > available) frame.size.height *= available / frame.size.width;
    frame.size.width = available;
  } else if (iconAlignment_ == NSTextAlignment::kCenter) {
    frame.origin.x = (metrics_.titleInsets.left + titleEnd - frame.size.width) / 2;
  } else if (iconAlignment_ == NSTextAlignment::kRight ||
             (iconAlignment_ == NSTextAlignment::kNatural && isRightToLeft())) {
    frame.origin.x = titleEnd - frame.size.width;
  }
  return frame;
}

CGRect TKVx_FLXAlertControllerView::titleFrame(CGFloat width) const {
  const UIEdgeInsets& insets = metrics_.titleInsets;
  CGFloat top = hasTitle() ? insets.top : 0;
  if (hasTitleIconOrImage()) top = titleIconFrame(width).maxY() + (hasTitle() ? metrics_.titleIconInsets.bottom : 0);
  return {insets.left, top, width - insets.horizontal(), titleSize(width).height};
}

CGFloat TKVx_FLXAlertControllerView::titleBlockHeight(CGFloat width) const {
  return hasTitleBlock() ? titleFrame(width).maxY() + metrics_.titleInsets.bottom : 0;
}

CGFloat TKVx_FLXAlertControllerView::titleBlockWidth(CGFloat width) const {
  const CGFloat contentWidth = width - contentInsets().horizontal();
  const CGFloat text = std::max(messageSize(contentWidth).width, accessorySize(contentWidth).width);
  return std::ceil(
      std::max(text + contentInsets().horizontal(), titleSize(width).width + metrics_.titleInsets.horizontal()));
}

// As wide as the title too, if that is wider.
CGSize TKVx_FLXAlertControllerView::contentBlockSize(CGFloat width) const {
  const CGFloat sides = contentInsets().horizontal() + 2 * std::max(metrics_.accessoryViewHorizontalInset, 0.0);
  const CGSize message = messageSize(width - sides);
  const CGSize accessory = accessorySize(width - sides);
  CGFloat height = message.height + accessory.height;
  if (height > 0) height += accessoryVerticalInset() + contentInsetTop() + contentInsets().bottom;
  return {std::ceil(std::max(std::max(message.width, accessory.width) + sides,
                             titleSize(width).width + metrics_.titleInsets.horizontal())),
          std::ceil(height)};
}

AlertActionsLayout TKVx_FLXAlertControllerView::actionsLayout() const {
  return {
      .buttons = buttons(),
      .classic = !pyxButtonEnabled_,
      .rightToLeft = isRightToLeft(),
      .firstOnTop = firstActionOnTop_,
      .rowAlignment = rowAlignment_,
      .columnAlignment = columnAlignment_,
      .insets = pyxButtonEnabled_ ? metrics_.PYXButtonActionsInsets : metrics_.actionsInsets,
      .horizontalMargin = metrics_.actionsHorizontalMargin,
      .verticalMargin = pyxButtonEnabled_ ? metrics_.PYXButtonActionsVerticalMargin : metrics_.actionsVerticalMargin};
}

CGSize TKVx_FLXAlertControllerView::calculateActionsSizeThatFitsWidth(CGFloat width) {
  const auto actions = actionsLayout().measure(width);
  verticalActionsLayout_ = actions.isVertical;
  return actions.size;
}

CGSize TKVx_FLXAlertControllerView::calculatePreferredContentSizeForBounds(CGSize bounds) {
  const CGFloat width = std::clamp(bounds.width, kFLXDialogMinimumWidth, kMaximumWidth);
  const CGSize content = contentBlockSize(width);
  const CGSize actions = calculateActionsSizeThatFitsWidth(width);
  return {std::max({kFLXDialogMinimumWidth, titleBlockWidth(width), content.width, actions.width}),
          std::ceil(titleBlockHeight(width)) + content.height + actions.height};
}

void TKVx_FLXAlertControllerView::layoutSubviews() {
  const CGFloat width = bounds().width();
  const CGFloat titleHeight = titleBlockHeight(width);
  titleView_->setFrame({0, 0, width, std::ceil(titleHeight)});
  titleLabel_->setFrame(titleFrame(width));
  if (UIView* icon = shownIconView()) icon->setFrame(titleIconFrame(width));

  const CGFloat scrollingTitleHeight = titlePinsToTop_ ? 0 : titleHeight;
  contentScrollView_->setContentSize({width, contentBlockSize(width).height + std::ceil(scrollingTitleHeight)});
  layOutContent(contentInsetTop() + scrollingTitleHeight);

  const auto actions = actionsLayout().layOut(width);
  verticalActionsLayout_ = actions.isVertical;
  actionsScrollView_->setContentSize({width, actions.size.height});
  layOutScrollViews(titlePinsToTop_ ? titleHeight : 0);
}

void TKVx_FLXAlertControllerView::layOutContent(CGFloat top) {
  const CGFloat left = contentInsets().left;
  const CGFloat width = bounds().width() - contentInsets().horizontal();
  const CGFloat accessoryWidth = width - 2 * metrics_.accessoryViewHorizontalInset;
  CGRect message(left, top, width, messageSize(width).height);
  // Measured at the whole content width, however far in from its sides it is placed.
  CGRect accessory(left + metrics_.accessoryViewHorizontalInset, top, accessoryWidth, accessorySize(width).height);
  if (accessoryAboveMessage_) {
    message.origin.y = accessory.maxY() + accessoryVerticalInset();
  } else {
    accessory.origin.y = message.maxY() + accessoryVerticalInset();
  }
  messageTextView_->setFrame(message);
  if (accessoryView_) accessoryView_->setFrame(accessory);
}

void TKVx_FLXAlertControllerView::layOutScrollViews(CGFloat top) {
  const CGSize size = bounds().size;
  CGFloat contentHeight = contentScrollView_->contentSize().height;
  CGFloat actionsHeight = actionsScrollView_->contentSize().height;
  if (top + contentHeight + actionsHeight > size.height) {
    actionsHeight = std::min(size.height / 2, actionsHeight);
    contentHeight = std::max(size.height - actionsHeight - top, 0.0);
  }
  contentScrollView_->setFrame({0, top, size.width, contentHeight});
  actionsScrollView_->setFrame({0, size.height - actionsHeight, size.width, actionsHeight});
}
