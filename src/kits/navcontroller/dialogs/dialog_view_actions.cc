// The action buttons of the dialog view: making, styling, arranging, enabling and tapping them.

#include <algorithm>
#include <cmath>

#include "kits/navcontroller/dialogs/dialog_view.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/components/support/kit_resources.h"
#include "map_framework/components/support/right_to_left.h"
#include "platform/views/controls/image_view.h"
#include "platform/views/controls/label.h"
#include "platform/views/scrolling/scroll_view.h"

namespace {

using Metric = TKVx_XUBMultiLineViewMetric;

/// Space inside a button, above and below its title (vertical) and beside its content (horizontal), in points.
struct ContentSpacing {
  CGFloat vertical;
  CGFloat horizontal;
};

ContentSpacing ContentSpacingForLayoutStyle(XUBDialogActionLayoutStyle style) {
  switch (style) {
    case XUBDialogActionLayoutStyle::kDialog:
      return {0, 8};
    case XUBDialogActionLayoutStyle::kMenu:
      return {8, 16};
  }
  return {10, 16};
}

constexpr CGFloat kDialogButtonMinimumWidth = 64;
/// Between the buttons of a row, and between the scroll view and a row.
constexpr CGFloat kButtonGap = 8;
/// Beside a row, beside a right-aligned stacked button, and on each side of a button that is not full width.
constexpr CGFloat kButtonMargin = 16;
constexpr CGFloat kDefaultButtonBottomMargin = 8;
constexpr UIEdgeInsets kButtonImageEdgeInsets = {0, 0, 0, 16};

}  // namespace

void TKVx_XUBDialogView::addTitle(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                                  const std::string& automationIdentifier, UIAccessibilityTraits traits,
                                  const UIEdgeInsets& insets, bool showHorizontalDivider,
                                  std::function<void()> action) {
  const bool dialogStyle = actionLayoutStyle_ == XUBDialogActionLayoutStyle::kDialog;
  const auto button = MakeView<TKVx_XUBDialogActionFLXButton>();
  button->setUppercaseTitle(!disableUppercaseTitle_ && dialogStyle);
  UIColor titleColor = UIColor::withWhite(0, 0.87);
  if (colorizesButtons_) {
    titleColor = buttonTitleColor_;
  } else if (style == XUBDialogActionStyle::kDestructive) {
    titleColor = TKVx_NIRQNonDynamicColorPaletteRed500V052();
  }
  button->setTitleColor(titleColor, UIControlStateNormal);
  button->setEnableTitleFontForState(false);
  button->setTitle(title, UIControlStateNormal);
  button->titleLabel()->setTextAlignment(NSTextAlignment::kCenter);
  button->setAlpha(buttonOpacity_);

  if (showsActionImages_ && icon) {
    const bool tint =
        colorizesButtons_ && buttonIconColor_ && icon.renderingMode() != UIImageRenderingMode::kAlwaysTemplate;
    button->setImage(tint ? icon.withRenderingMode(UIImageRenderingMode::kAlwaysTemplate) : icon, UIControlStateNormal);
  } else if (!icon) {
    // Icons are shown for all actions or for none.
    showsActionImages_ = false;
    for (const auto& earlier : actions_) earlier.button->setImage(UIImage(), UIControlStateNormal);
  }

  button->setAccessibilityIdentifier(automationIdentifier);
  button->setAccessibilityTraits(button->accessibilityTraits() | traits);
  button->setIsAccessibilityElement(true);
  applyDialogButtonStyle(style, *button, wrapsButtonLabels_, insets, minimumActionButtonHeight_, UIColor(),
                         actionLayoutStyle_);
  if (buttonTitleFont_) button->titleLabel()->setFont(buttonTitleFont_);
  addButton(button, style, insets, showHorizontalDivider, std::move(action));
  updateButtonColors();
}

void TKVx_XUBDialogView::addTitle(const std::string& title, XUBDialogActionStyle style,
                                  const std::string& automationIdentifier, std::function<void()> action) {
  addTitle(title, UIImage(), style, automationIdentifier, UIAccessibilityTraitNone, {},
           style == XUBDialogActionStyle::kCancel, std::move(action));
}

void TKVx_XUBDialogView::addButton(std::shared_ptr<UIButton> button, XUBDialogActionStyle style,
                                   const UIEdgeInsets& insets, bool showHorizontalDivider,
                                   std::function<void()> action) {
  if (!button) return;
  TKVx_XUBDialogViewAction record{.button = button, .insets = insets, .block = std::move(action), .style = style};
  prepareButtonInterface(*button);
  if (drawsButtonDividers_) {
    if (showHorizontalDivider)
      record.horizontalDivider = dividerWithDisposition(DividerDisposition::kHorizontal, backgroundColor());
    record.verticalDivider = dividerWithDisposition(DividerDisposition::kVertical, backgroundColor());
  }
  button->setEnabled(shouldEnableButtonWithStyle(style));
  actions_.push_back(std::move(record));
  rearrangeButtonsInViewHierarchyIfNeeded();
  setNeedsLayout();
}

void TKVx_XUBDialogView::replaceButton(std::shared_ptr<UIButton> button, size_t index) {
  TKVx_XUBDialogViewAction& action = actions_.at(index);
  if (!button) return;
  action.button->removeFromSuperview();
  tapObservations_.erase(action.button.get());
  action.button = button;
  prepareButtonInterface(*button);
  button->setEnabled(shouldEnableButtonWithStyle(action.style));
  insertSubview(button, std::min(index, subviews().size()));
  rearrangeButtonsInViewHierarchyIfNeeded();
  setNeedsLayout();
}

void TKVx_XUBDialogView::clearActions() {
  for (const auto& action : actions_) {
    action.button->removeFromSuperview();
    // Layout places only the dividers of present actions; these would stay where the last layout put them.
    for (const auto& divider : {action.horizontalDivider, action.verticalDivider}) {
      if (divider) divider->removeFromSuperview();
    }
  }
  actions_.clear();
  tapObservations_.clear();
  setNeedsLayout();
}

// Styling.

void TKVx_XUBDialogView::applyDialogButtonStyle(XUBDialogActionStyle /*style*/, UIButton& button,
                                                bool shouldWrapButtonLabels, const UIEdgeInsets& insets,
                                                CGFloat minimumHeight, const UIColor& backgroundColor,
                                                XUBDialogActionLayoutStyle layoutStyle) {
  button.setBackgroundColor(backgroundColor);
  UILabel& label = *button.titleLabel();
  label.setFont(buttonFontForLayoutStyle(layoutStyle));
  label.setLineBreakMode(shouldWrapButtonLabels ? NSLineBreakMode::kWordWrapping : NSLineBreakMode::kTruncatingTail);
  label.setNumberOfLines(shouldWrapButtonLabels ? 0 : 1);

  const ContentSpacing spacing = ContentSpacingForLayoutStyle(layoutStyle);
  CGFloat top = spacing.vertical;
  CGFloat bottom = spacing.vertical;
  if (!shouldWrapButtonLabels) {
    // A single line is centred in the least height.
    const CGFloat free = minimumHeight - label.font().lineHeight();
    if (free > 2 * spacing.vertical) {
      top = std::floor(free / 2);
      bottom = std::ceil(free / 2);
    }
  }
  const UIEdgeInsets content = {insets.top + top, insets.left + spacing.horizontal, insets.bottom + bottom,
                                insets.right + spacing.horizontal};
  button.setContentEdgeInsets(content);
  button.setImageEdgeInsets(kButtonImageEdgeInsets);
  if (auto* dialogButton = dynamic_cast<TKVx_XUBDialogActionFLXButton*>(&button)) {
    dialogButton->setCalculatedContentEdgeInsets(content);
  }
}

void TKVx_XUBDialogView::applyDialogButtonStyle(XUBDialogActionStyle style, UIButton& button,
                                                bool shouldWrapButtonLabels) const {
  applyDialogButtonStyle(style, button, shouldWrapButtonLabels, {}, minimumActionButtonHeight_, backgroundColor(),
                         actionLayoutStyle_);
}

void TKVx_XUBDialogView::applyDefaultDialogButtonStyle(XUBDialogActionStyle style, UIButton& button,
                                                       bool shouldWrapButtonLabels,
                                                       XUBDialogActionLayoutStyle layoutStyle) {
  applyDialogButtonStyle(style, button, shouldWrapButtonLabels, {}, 48, UIColor::whiteColor(), layoutStyle);
}

void TKVx_XUBDialogView::prepareButtonInterface(UIButton& button) {
  button.setAdjustsImageWhenHighlighted(false);
  button.setAdjustsImageWhenDisabled(false);
  button.setContentHorizontalAlignment(buttonAlignment_);
  if (auto* dialogButton = dynamic_cast<TKVx_XUBDialogActionFLXButton*>(&button)) {
    dialogButton->setMinimumContentHeight(minimumActionButtonHeight_ - button.contentEdgeInsets().vertical());
    if (actionLayoutStyle_ == XUBDialogActionLayoutStyle::kDialog)
      dialogButton->setMinimumWidth(kDialogButtonMinimumWidth);
  }
  tapObservations_[&button] = button.tapped.observe(guarded([this, sender = &button] { actionButtonDidTap(*sender); }));
}

std::shared_ptr<UIView> TKVx_XUBDialogView::dividerWithDisposition(DividerDisposition disposition,
                                                                   const UIColor& color) {
  const UIImage image = TKVx_XUBResources::cellDividerImage();
  const CGRect frame = {{}, image.size()};
  const auto inner = MakeView<UIView>(frame);
  inner->setBackgroundColor(UIColor::withPatternImage(image));
  inner->setAutoresizingMask(disposition == DividerDisposition::kHorizontal ? UIViewAutoresizingFlexibleWidth
                                                                            : UIViewAutoresizingFlexibleHeight);
  const auto container = MakeView<UIView>(frame);
  container->setBackgroundColor(color);
  container->addSubview(inner);
  return container;
}

void TKVx_XUBDialogView::setActionButtonTitleColor(const UIColor& color) {
  buttonTitleColor_ = color;
  updateButtonColors();
}

void TKVx_XUBDialogView::setActionButtonIconColor(const UIColor& color) {
  buttonIconColor_ = color;
  updateButtonColors();
}

void TKVx_XUBDialogView::updateButtonColors() {
  if (!colorizesButtons_) return;
  for (const auto& action : actions_) {
    auto* button = dynamic_cast<TKVx_XUBDialogActionFLXButton*>(action.button.get());
    if (!button || button->disableAutomaticButtonColor()) continue;
    button->setTitleColor(buttonTitleColor_, UIControlStateNormal);
    button->imageView()->setTintColor(buttonIconColor_);
  }
}

void TKVx_XUBDialogView::setActionButtonOpacity(CGFloat opacity) {
  buttonOpacity_ = opacity;
  for (const auto& action : actions_) action.button->setAlpha(opacity);
}

void TKVx_XUBDialogView::setActionButtonTitleFont(const UIFont& font) {
  buttonTitleFont_ = font;
  const UIFont shown = font ? font : dynamicButtonFontForLayoutStyle(actionLayoutStyle_);
  for (const auto& action : actions_) action.button->titleLabel()->setFont(shown);
  setNeedsLayout();
}

void TKVx_XUBDialogView::safeAreaInsetsDidChange() {
  TKVx_XUBMultiLineView::safeAreaInsetsDidChange();
  if (!insetsToSafeArea_) return;
  const UIEdgeInsets safe = buttonSafeAreaInsets();
  for (const auto& action : actions_) {
    auto* button = dynamic_cast<TKVx_XUBDialogActionFLXButton*>(action.button.get());
    if (!button) continue;
    UIEdgeInsets insets = button->calculatedContentEdgeInsets();
    if (safe.left > 0) insets.left = safe.left;
    if (safe.right > 0) insets.right = safe.right;
    button->setContentEdgeInsets(insets);
  }
}

// Enabling and tapping.

bool TKVx_XUBDialogView::shouldEnableButtonWithStyle(XUBDialogActionStyle style) const {
  return style == XUBDialogActionStyle::kCancel || !requiresCheckbox_ || checkboxButton_->isSelected();
}

void TKVx_XUBDialogView::setRequireCheckboxForNonCancelActions(bool required) {
  if (required == requiresCheckbox_) return;
  requiresCheckbox_ = required;
  refreshButtonsEnabled();
}

void TKVx_XUBDialogView::refreshButtonsEnabled() {
  for (const auto& action : actions_) action.button->setEnabled(shouldEnableButtonWithStyle(action.style));
}

void TKVx_XUBDialogView::actionButtonDidTap(const UIButton& sender) {
  const auto action = std::ranges::find_if(actions_, [&](const auto& each) { return each.button.get() == &sender; });
  if (action == actions_.end() || !action->block) return;
  const auto self = weak_from_this();
  const std::function<void()> block = action->block;  // The block may change the actions or end the dialog.
  block();
  if (self.expired()) return;
  // A button reports one tap at most.
  tapObservations_.erase(&sender);
}

std::shared_ptr<UIButton> TKVx_XUBDialogView::accessibilityElementForFirstAction() const {
  return actions_.empty() ? nullptr : actions_.front().button;
}

// Arranging.

bool TKVx_XUBDialogView::shouldLayoutButtonsHorizontally() const {
  if (!prefersRow_) return false;
  const CGFloat width = dialogWidth();
  CGFloat remaining = width - 2 * kButtonMargin;
  for (size_t index = 0; index < actions_.size(); ++index) {
    remaining -= actions_[index].button->sizeThatFits({width, kCGFloatMax}).width;
    if (index > 0) remaining -= kButtonGap;
    if (remaining < 0) return false;
  }
  return true;
}

void TKVx_XUBDialogView::sizeButtons(bool sideBySide) const {
  // Only stacked buttons can span the dialog: buttons of a row that did so would lie over one another.
  const bool fullWidth = fullWidthButtons_ && !sideBySide;
  const CGFloat available = bounds().width() - (fullWidth ? 0 : 2 * kButtonMargin);
  for (const auto& action : actions_) {
    const CGSize fitted = action.button->sizeThatFits({available, kCGFloatMax});
    const CGFloat width = fullWidth ? available : std::min(available, fitted.width);
    action.button->setFrame({action.button->frame().origin, {width, fitted.height}});
  }
}

void TKVx_XUBDialogView::rearrangeButtonsInViewHierarchyIfNeeded() {
  const bool sideBySide = shouldLayoutButtonsHorizontally();
  accessibilityOrder_.clear();
  if (imageView_->image() && imageView_->isAccessibilityElement()) accessibilityOrder_.push_back(imageView_);
  accessibilityOrder_.push_back(titleLabel_);
  if (!subtitleScrollable_) accessibilityOrder_.push_back(subtitleLabel_);
  accessibilityOrder_.push_back(scrollView_);
  UIView& holder = sideBySide ? static_cast<UIView&>(*this) : *scrollView_;
  const auto alignment = sideBySide ? UIControlContentHorizontalAlignment::kCenter
                         : actionLayoutStyle_ == XUBDialogActionLayoutStyle::kMenu
                             ? UIControlContentHorizontalAlignment::kLeft
                             : UIControlContentHorizontalAlignment::kRight;
  for (const auto& action : actions_) {
    if (sideBySide) accessibilityOrder_.push_back(action.button);
    if (action.button->superview() != &holder) holder.addSubview(action.button);
    action.button->setContentHorizontalAlignment(alignment);
  }
}

void TKVx_XUBDialogView::attachDividers(bool sideBySide) {
  for (const auto& action : actions_) {
    if (action.horizontalDivider) action.horizontalDivider->removeFromSuperview();
    if (action.verticalDivider) action.verticalDivider->removeFromSuperview();
  }
  // A row of buttons stands below the scroll view, so its dividers stand with its buttons in the dialog itself: the
  // line above the row, and between two buttons the later one's divider, which is the one the row's line places.
  for (size_t index = 0; index < actions_.size(); ++index) {
    const TKVx_XUBDialogViewAction& action = actions_[index];
    if (!sideBySide) {
      if (action.horizontalDivider) scrollView_->addSubview(action.horizontalDivider);
      continue;
    }
    if (index == 0 && action.horizontalDivider) addSubview(action.horizontalDivider);
    if (index > 0 && action.verticalDivider) addSubview(action.verticalDivider);
  }
}

TKVx_XUBMultiLineView::Lines TKVx_XUBDialogView::actionButtonLines(bool sideBySide) const {
  const auto isCancel = [](const TKVx_XUBDialogViewAction& action) {
    return action.style == XUBDialogActionStyle::kCancel;
  };
  if (sideBySide && !actions_.empty() && isCancel(actions_.back())) {
    std::rotate(actions_.begin(), actions_.end() - 1, actions_.end());
  } else if (!sideBySide && !actions_.empty() && isCancel(actions_.front())) {
    std::rotate(actions_.begin(), actions_.begin() + 1, actions_.end());
  }
  sizeButtons(sideBySide);

  const bool dialogStyle = actionLayoutStyle_ == XUBDialogActionLayoutStyle::kDialog;
  Lines lines;
  Line row;
  for (size_t index = 0; index < actions_.size(); ++index) {
    const TKVx_XUBDialogViewAction& action = actions_[index];
    UIButton& button = *action.button;
    if (drawsButtonDividers_ && (!sideBySide || index == 0)) addLineWithStretchyView(action.horizontalDivider, lines);
    if (sideBySide) {
      if (drawsButtonDividers_ && !row.empty() && action.verticalDivider) row.emplace_back(action.verticalDivider);
      if (index > 0) row.emplace_back(Metric::metricWithSpace(kButtonGap));
      row.emplace_back(action.button);
      if (dialogStyle) button.titleLabel()->setTextAlignment(NSTextAlignment::kCenter);
      continue;
    }
    if (fullWidthButtons_) {
      addLineWithStretchyView(action.button, lines);
    } else {
      addLineWithRightAlignedButtonInset(action.button, lines);
    }
    if (index + 1 < actions_.size() && buttonVerticalSpacing_ != 0) {
      lines.emplace_back(Metric::metricWithSpace(buttonVerticalSpacing_));
    }
    if (dialogStyle) {
      const bool mirrored = TKVx_xub_shouldRelayoutSubviewsForRTL(button);
      button.titleLabel()->setTextAlignment(mirrored ? NSTextAlignment::kLeft : NSTextAlignment::kRight);
      auto* dialogButton = dynamic_cast<TKVx_XUBDialogActionFLXButton*>(&button);
      if (mirrored && dialogButton) dialogButton->setDisableRTLTextAlignmentForTitle(true);
    }
  }
  if (!row.empty()) {
    Line line = {Metric::metricWithSpace(kButtonMargin), Metric::metricWithFlexibleSpace()};
    line.insert(line.end(), row.begin(), row.end());
    line.emplace_back(Metric::metricWithSpace(kButtonMargin));
    lines.emplace_back(std::move(line));
  }
  // Layout keeps the row's own margin under a row; measuring with the same space makes a dialog sized to fit tall
  // enough for it, so its scroll view is not squeezed and the margin stays as set.
  if (dialogStyle) {
    const CGFloat stackedMargin = buttonBottomMargin_ != 0 ? buttonBottomMargin_ : kDefaultButtonBottomMargin;
    lines.emplace_back(Metric::metricWithSpace(sideBySide ? rowBottomMargin_ : stackedMargin));
  }
  return lines;
}
