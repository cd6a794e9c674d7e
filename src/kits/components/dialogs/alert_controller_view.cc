#include "kits/components/dialogs/alert_controller_view.h"

#include <cfloat>
#include <cmath>

#include "map_framework/components/theming/typography.h"
#include "util/logging.h"

TKVx_FLXAlertControllerView::TKVx_FLXAlertControllerView(const CGRect& frame) : UIView(frame) {
  setClipsToBounds(true);
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setAccessibilityTraits(titleLabel_->accessibilityTraits() | UIAccessibilityTraitHeader);
  titleView_->addSubview(titleLabel_);
  addSubview(titleView_);

  messageTextView_->setTextContainerInset({});
  messageTextView_->setLineFragmentPadding(0);
  messageTextView_->setScrollEnabled(false);
  messageTextView_->setTextColor(UIColor::withWhite(0, 0.54f));
  contentScrollView_->addSubview(messageTextView_);
  for (const auto& scrollView : {contentScrollView_, actionsScrollView_}) {
    scrollView->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::kNever);
    addSubview(scrollView);
  }
  observe(contentScrollView_->didScroll, [this] { guardContentOffset(); });
  updateFonts();
  TKVx_FLXAlertControllerView::setBackgroundColor(UIColor::whiteColor());
}

UIFont TKVx_FLXAlertControllerView::titleFontDefault() {
  return TKVx_flx_standardFontForFabrineTextStyle(FLXFontTextStyle::kTitle);
}

UIFont TKVx_FLXAlertControllerView::messageFontDefault() {
  return TKVx_flx_standardFontForFabrineTextStyle(FLXFontTextStyle::kBody1);
}

void TKVx_FLXAlertControllerView::styleAsTextButton(TKVx_FLXButton& button) {
  button.setBackgroundColor(UIColor::clearColor(), UIControlStateNormal);
  button.setTitleColor(UIColor::blackColor());
  button.setImageTintColor(UIColor::blackColor(), UIControlStateNormal);
  button.setInkColor(UIColor::withWhite(0, 0.06f));
  button.setDisabledAlpha(1);
  button.setElevation(0, UIControlStateNormal);
}

void TKVx_FLXAlertControllerView::setBackgroundColor(const UIColor& color) {
  UIView::setBackgroundColor(color);
  titleView_->setBackgroundColor(color);
  contentScrollView_->setBackgroundColor(color);
  actionsScrollView_->setBackgroundColor(color);
}

void TKVx_FLXAlertControllerView::setTitle(const std::string& title) {
  titleLabel_->setText(title);
  setNeedsLayout();
}

void TKVx_FLXAlertControllerView::setTitleFont(const UIFont& font) {
  titleFont_ = font;
  updateFonts();
}

void TKVx_FLXAlertControllerView::setTitleIcon(const UIImage& icon) {
  setNeedsLayout();
  if (!icon) {
    if (iconImageView_) std::exchange(iconImageView_, nullptr)->removeFromSuperview();
    return;
  }
  if (!iconImageView_) {
    iconImageView_ = MakeView<UIImageView>();
    iconImageView_->setAdjustsImageSizeForAccessibilityContentSizeCategory(true);
    iconImageView_->setContentMode(UIViewContentMode::kScaleAspectFit);
    titleView_->addSubview(iconImageView_);
  }
  iconImageView_->setImage(icon);
  iconImageView_->setTintColor(iconTintColor_);
}

void TKVx_FLXAlertControllerView::setTitleIconTintColor(const UIColor& color) {
  iconTintColor_ = color;
  if (iconImageView_) iconImageView_->setTintColor(color);
}

void TKVx_FLXAlertControllerView::setTitleIconView(std::shared_ptr<UIView> view) {
  if (view && iconImageView_) {
    VORBEL_LOG(kWarning) << "Warning: unintended use of the API. The following APIs are not expected to be used"
                            "together: 'setTitleIconView:' and `setTitleIcon:` API. Please set either, but not both "
                            "at the same time. If 'titleIconView' is set, 'titleIcon' is ignored.";
    setTitleIcon({});
  }
  const auto previous = iconView_;
  if (!updateLayout(iconView_, view)) return;
  if (previous) previous->removeFromSuperview();
  titleView_->addSubview(std::move(view));
}

void TKVx_FLXAlertControllerView::setTitlePinsToTop(bool pins) {
  if (!updateLayout(titlePinsToTop_, pins)) return;
  pins ? insertSubview(titleView_, 0) : contentScrollView_->insertSubview(titleView_, 0);
}

void TKVx_FLXAlertControllerView::setMessage(const NSAttributedString& message) {
  messageTextView_->setAttributedText(message);
  setNeedsLayout();
}

void TKVx_FLXAlertControllerView::setMessageFont(const UIFont& font) {
  messageFont_ = font;
  updateFonts();
}

void TKVx_FLXAlertControllerView::setMessageColor(const UIColor& color) {
  messageColor_ = color;
  NSAttributedString message = messageTextView_->attributedText();
  message.editAttributes(message.fullRange(), [](TextAttributes& attributes) { attributes.foregroundColor = {}; });
  messageTextView_->setAttributedText(message);
  messageTextView_->setTextColor(color);
}

void TKVx_FLXAlertControllerView::setAccessoryView(std::shared_ptr<UIView> view) {
  const auto previous = accessoryView_;
  if (!updateLayout(accessoryView_, view)) return;
  if (previous && previous->superview() == contentScrollView_.get()) previous->removeFromSuperview();
  contentScrollView_->addSubview(std::move(view));
}

std::vector<std::shared_ptr<UIButton>> TKVx_FLXAlertControllerView::buttons() const {
  const auto manager = actionManager_.lock();
  return manager ? manager->buttonsInActionOrder() : std::vector<std::shared_ptr<UIButton>>();
}

void TKVx_FLXAlertControllerView::styleClassicButtons(const std::function<void(TKVx_FLXButton&)>& style) const {
  for (const auto& button : buttons()) {
    if (auto* classic = dynamic_cast<TKVx_FLXButton*>(button.get()); classic && !pyxButtonEnabled_) style(*classic);
  }
}

void TKVx_FLXAlertControllerView::addActionButton(const std::shared_ptr<UIButton>& button) {
  if (!button || button->superview()) return;
  actionsScrollView_->addSubview(button);
  auto* classic = dynamic_cast<TKVx_FLXButton*>(button.get());
  if (!classic || pyxButtonEnabled_) return;
  if (buttonColor_) classic->setTitleColor(buttonColor_);
  classic->setEnableRippleBehavior(enableRippleBehavior_);
  classic->setInkColor(buttonInkColor_);
  classic->titleLabel()->setAdjustsFontForContentSizeCategory(titleLabel_->adjustsFontForContentSizeCategory());
  classic->setMinimumSize(AlertActionsLayout::kClassicMinimumSize);
  classic->setCenterVisibleArea(true);
}

void TKVx_FLXAlertControllerView::setButtonColor(const UIColor& color) {
  buttonColor_ = color;
  styleClassicButtons([&](TKVx_FLXButton& button) { button.setTitleColor(color); });
}

void TKVx_FLXAlertControllerView::setButtonInkColor(const UIColor& color) {
  buttonInkColor_ = color;
  styleClassicButtons([&](TKVx_FLXButton& button) { button.setInkColor(color); });
}

void TKVx_FLXAlertControllerView::setEnableRippleBehavior(bool enable) {
  if (std::exchange(enableRippleBehavior_, enable) == enable) return;
  styleClassicButtons([&](TKVx_FLXButton& button) { button.setEnableRippleBehavior(enable); });
}

void TKVx_FLXAlertControllerView::setCornerRadius(CGFloat radius) {
  const CGFloat current = layer().cornerRadius();
  const CGFloat difference = std::abs(current - radius);
  if (difference < DBL_MIN || difference < std::abs(current + radius) * 3 * DBL_EPSILON) return;
  layer().setCornerRadius(radius);
  setNeedsLayout();
}

void TKVx_FLXAlertControllerView::setAdjustsFontForContentSizeCategory(bool adjusts) {
  titleLabel_->setAdjustsFontForContentSizeCategory(adjusts);
  messageTextView_->setAdjustsFontForContentSizeCategory(adjusts);
  for (const auto& button : buttons()) button->titleLabel()->setAdjustsFontForContentSizeCategory(adjusts);
  setNeedsLayout();
}

void TKVx_FLXAlertControllerView::updateFonts() {
  titleLabel_->setFont(titleFont_ ? titleFont_ : titleFontDefault());
  messageTextView_->setFont(messageFont_ ? messageFont_ : messageFontDefault());
  updateButtonFont();
  setNeedsLayout();
}

void TKVx_FLXAlertControllerView::updateButtonFont() {
  styleClassicButtons([](TKVx_FLXButton& button) {
    if (button.enableTitleFontForState()) {
      button.setTitleFont(button.titleFontForState(UIControlStateNormal), UIControlStateNormal);
    } else {
      button.titleLabel()->setFont(button.titleLabel()->font());
    }
    button.setNeedsLayout();
  });
}

void TKVx_FLXAlertControllerView::guardContentOffset() {
  if (!UIAccessibilityIsVoiceOverRunning()) return;
  const CGPoint offset = contentScrollView_->contentOffset();
  if (offset.x >= 0 && offset.y >= 0) {
    lastValidContentOffset_ = offset;
  } else {
    contentScrollView_->setContentOffset(lastValidContentOffset_);
  }
}
