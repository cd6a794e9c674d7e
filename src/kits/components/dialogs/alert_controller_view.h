#pragma once

#include <cmath>

#include "kits/components/dialogs/alert_action.h"
#include "kits/components/dialogs/alert_actions_layout.h"
#include "kits/components/dialogs/nonselectable_text_view.h"
#include "map_framework/components/buttons/button.h"

/// An alert's title, its scrolling content and its scrolling actions, one above the other. When space runs short the
/// actions take at most half of the height.
class TKVx_FLXAlertControllerView : public UIView {
 public:
  /// Changing these asks for no layout. Those named PYX hold in place of the others with third-generation buttons.
  struct Metrics {
    UIEdgeInsets titleIconInsets = {24, 24, 12, 24};
    UIEdgeInsets titleInsets = {24, 24, 20, 24};
    UIEdgeInsets contentInsets = UIEdgeInsets::all(24);
    UIEdgeInsets PYXDialogContentInsets = {24, 24, 0, 24};
    UIEdgeInsets actionsInsets = UIEdgeInsets::all(8);
    UIEdgeInsets PYXButtonActionsInsets = UIEdgeInsets::all(24);
    CGFloat actionsHorizontalMargin = 8;
    CGFloat actionsVerticalMargin = 12;
    CGFloat PYXButtonActionsVerticalMargin = 8;
    CGFloat accessoryViewVerticalInset = 20;
    CGFloat accessoryViewHorizontalInset = 0;
  };

  explicit TKVx_FLXAlertControllerView(const CGRect& frame = {});

  static UIFont titleFontDefault();
  static UIFont messageFontDefault();
  static void styleAsTextButton(TKVx_FLXButton& button);

  Metrics& metrics() { return metrics_; }
  UILabel& titleLabel() const { return *titleLabel_; }
  TKVx_FLXNonselectableTextView& messageTextView() const { return *messageTextView_; }
  UIScrollView& contentScrollView() const { return *contentScrollView_; }
  UIScrollView& actionsScrollView() const { return *actionsScrollView_; }
  /// Null without an icon.
  const std::shared_ptr<UIImageView>& titleIconImageView() const { return iconImageView_; }

  // Title.
  std::string title() const { return titleLabel_->text(); }
  void setTitle(const std::string& title);
  /// Unset, the label shows the default title font.
  const UIFont& titleFont() const { return titleFont_; }
  void setTitleFont(const UIFont& font);
  /// Unset until a colour is given; the label then shows it.
  const UIColor& titleColor() const { return titleColor_; }
  void setTitleColor(const UIColor& color) {
    titleColor_ = color;
    titleLabel_->setTextColor(color);
  }
  NSTextAlignment titleAlignment() const { return titleLabel_->textAlignment(); }
  void setTitleAlignment(NSTextAlignment alignment) { titleLabel_->setTextAlignment(alignment); }
  UIImage titleIcon() const { return iconImageView_ ? iconImageView_->image() : UIImage(); }
  void setTitleIcon(const UIImage& icon);
  const UIColor& titleIconTintColor() const { return iconTintColor_; }
  void setTitleIconTintColor(const UIColor& color);
  NSTextAlignment titleIconAlignment() const { return iconAlignment_; }
  void setTitleIconAlignment(NSTextAlignment alignment) { updateLayout(iconAlignment_, alignment); }
  const std::shared_ptr<UIView>& titleIconView() const { return iconView_; }
  /// Takes the place of an icon.
  void setTitleIconView(std::shared_ptr<UIView> view);
  bool titlePinsToTop() const { return titlePinsToTop_; }
  /// A title that is not pinned scrolls with the content.
  void setTitlePinsToTop(bool pins);

  // Content.
  std::string message() const { return messageTextView_->text(); }
  void setMessage(const NSAttributedString& message);
  /// Unset, the text view shows the default message font.
  const UIFont& messageFont() const { return messageFont_; }
  void setMessageFont(const UIFont& font);
  /// Unset until a colour is given, while the text view shows its own grey.
  const UIColor& messageColor() const { return messageColor_; }
  /// Also replaces the colours of the present message.
  void setMessageColor(const UIColor& color);
  NSTextAlignment messageAlignment() const { return messageTextView_->textAlignment(); }
  void setMessageAlignment(NSTextAlignment alignment) { messageTextView_->setTextAlignment(alignment); }
  const std::shared_ptr<UIView>& accessoryView() const { return accessoryView_; }
  /// It is measured by its `sizeThatFits`.
  void setAccessoryView(std::shared_ptr<UIView> view);
  bool shouldPlaceAccessoryViewAboveMessage() const { return accessoryAboveMessage_; }
  void setShouldPlaceAccessoryViewAboveMessage(bool above) { updateLayout(accessoryAboveMessage_, above); }

  // Actions. Only classic buttons are styled.
  std::shared_ptr<const TKVx_FLXAlertActionManager> actionManager() const { return actionManager_.lock(); }
  void setActionManager(std::weak_ptr<const TKVx_FLXAlertActionManager> manager) {
    actionManager_ = std::move(manager);
  }
  bool isPYXButtonEnabled() const { return pyxButtonEnabled_; }
  void setPYXButtonEnabled(bool enabled) { pyxButtonEnabled_ = enabled; }
  /// Ignores a button that is in a view already.
  void addActionButton(const std::shared_ptr<UIButton>& button);
  const UIColor& buttonColor() const { return buttonColor_; }
  void setButtonColor(const UIColor& color);
  const UIColor& buttonInkColor() const { return buttonInkColor_; }
  void setButtonInkColor(const UIColor& color);
  bool enableRippleBehavior() const { return enableRippleBehavior_; }
  void setEnableRippleBehavior(bool enable);
  bool orderVerticalActionsByEmphasis() const { return firstActionOnTop_; }
  /// In a column, puts the first action on top instead of at the bottom.
  void setOrderVerticalActionsByEmphasis(bool order) { updateLayout(firstActionOnTop_, order); }
  FLXContentHorizontalAlignment actionsHorizontalAlignment() const { return rowAlignment_; }
  void setActionsHorizontalAlignment(FLXContentHorizontalAlignment alignment) {
    updateLayout(rowAlignment_, alignment);
  }
  FLXContentHorizontalAlignment actionsHorizontalAlignmentInVerticalLayout() const { return columnAlignment_; }
  void setActionsHorizontalAlignmentInVerticalLayout(FLXContentHorizontalAlignment alignment) {
    updateLayout(columnAlignment_, alignment);
  }
  /// As the latest measurement or layout decided.
  bool isVerticalActionsLayout() const { return verticalActionsLayout_; }

  CGFloat cornerRadius() const { return layer().cornerRadius(); }
  /// Lays out again only for a radius that differs by more than rounding.
  void setCornerRadius(CGFloat radius);
  bool adjustsFontForContentSizeCategory() const { return titleLabel_->adjustsFontForContentSizeCategory(); }
  void setAdjustsFontForContentSizeCategory(bool adjusts);
  /// Where a screen reader last left the content, put back when it would scroll it out of range.
  const CGPoint& contentScrollViewLastValidVoiceOverContentOffset() const { return lastValidContentOffset_; }
  void setContentScrollViewLastValidVoiceOverContentOffset(CGPoint offset) { lastValidContentOffset_ = offset; }
  void updateFonts();

  /// Measures at the given width, held between 280 and 560 points.
  CGSize calculatePreferredContentSizeForBounds(CGSize bounds);
  // The three blocks at a width, rounded up. Measuring the actions decides whether they stand in a column.
  CGSize calculateTitleViewSizeThatFitsWidth(CGFloat width) const {
    return {titleBlockWidth(width), std::ceil(titleBlockHeight(width))};
  }
  CGSize calculateContentSizeThatFitsWidth(CGFloat width) const { return contentBlockSize(width); }
  CGSize calculateActionsSizeThatFitsWidth(CGFloat width);
  /// The least height of a button's frame.
  CGFloat buttonHeight() const { return actionsLayout().buttonHeight(); }

  void setBackgroundColor(const UIColor& color) override;
  bool canBecomeFirstResponder() const override { return true; }
  void layoutSubviews() override;

 private:
  bool hasTitle() const { return !titleLabel_->text().empty(); }
  bool hasTitleIcon() const { return iconImageView_ && iconImageView_->image().size().height > 0; }
  bool hasTitleIconOrImage() const { return hasTitleIcon() || iconView_; }
  bool hasTitleBlock() const { return hasTitle() || hasTitleIconOrImage(); }
  UIView* shownIconView() const { return iconView_ ? iconView_.get() : iconImageView_.get(); }
  const UIEdgeInsets& contentInsets() const {
    return pyxButtonEnabled_ ? metrics_.PYXDialogContentInsets : metrics_.contentInsets;
  }
  CGFloat contentInsetTop() const { return hasTitleBlock() ? 0 : contentInsets().top; }
  CGFloat accessoryVerticalInset() const;
  CGSize titleSize(CGFloat width) const;
  CGSize messageSize(CGFloat contentWidth) const;
  CGSize accessorySize(CGFloat contentWidth) const;
  CGRect titleFrame(CGFloat width) const;
  CGRect titleIconFrame(CGFloat width) const;
  CGFloat titleBlockHeight(CGFloat width) const;
  CGFloat titleBlockWidth(CGFloat width) const;
  CGSize contentBlockSize(CGFloat width) const;
  AlertActionsLayout actionsLayout() const;
  void layOutContent(CGFloat top);
  void layOutScrollViews(CGFloat top);

  std::vector<std::shared_ptr<UIButton>> buttons() const;
  void styleClassicButtons(const std::function<void(TKVx_FLXButton&)>& style) const;
  /// Sets each classic button's title font again, so that it follows the text size.
  void updateButtonFont();
  /// Keeps a screen reader from scrolling the content out of range.
  void guardContentOffset();

  std::shared_ptr<UIView> titleView_ = MakeView();
  std::shared_ptr<UILabel> titleLabel_ = MakeView<UILabel>();
  std::shared_ptr<UIImageView> iconImageView_;
  std::shared_ptr<UIView> iconView_;
  std::shared_ptr<UIScrollView> contentScrollView_ = MakeView<UIScrollView>();
  std::shared_ptr<TKVx_FLXNonselectableTextView> messageTextView_ = MakeView<TKVx_FLXNonselectableTextView>();
  std::shared_ptr<UIView> accessoryView_;
  std::shared_ptr<UIScrollView> actionsScrollView_ = MakeView<UIScrollView>();
  std::weak_ptr<const TKVx_FLXAlertActionManager> actionManager_;

  Metrics metrics_;
  UIFont titleFont_, messageFont_;
  UIColor titleColor_, messageColor_, iconTintColor_, buttonColor_, buttonInkColor_;
  NSTextAlignment iconAlignment_ = NSTextAlignment::kLeft;
  FLXContentHorizontalAlignment rowAlignment_ = FLXContentHorizontalAlignment::kTrailing;
  FLXContentHorizontalAlignment columnAlignment_ = FLXContentHorizontalAlignment::kCenter;
  CGPoint lastValidContentOffset_;
  bool titlePinsToTop_ = true;
  bool accessoryAboveMessage_ = false;
  bool enableRippleBehavior_ = false;
  bool firstActionOnTop_ = false;
  bool verticalActionsLayout_ = false;
  bool pyxButtonEnabled_ = false;
};
