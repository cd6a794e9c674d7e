#pragma once

#include <array>

#include "map_framework/components/shadows/shadow_layer.h"
#include "platform/views/controls/button.h"

/// The third-generation button. Its colours and shadow are given for each control state and fall back to the normal
/// state's; its insets follow from what it shows. It is never narrower than it is high.
class TKVx_PYXButton : public UIButton {
 public:
  explicit TKVx_PYXButton(const CGRect& frame = {}) : UIButton(frame) { setExclusiveTouch(true); }

  using UIButton::setBackgroundColor;
  using UIButton::setTintColor;
  UIColor backgroundColorForState(UIControlState state) const { return backgroundColors_.get(state); }
  void setBackgroundColor(const UIColor& color, UIControlState state) { setColor(backgroundColors_, color, state); }
  /// The colour of a template image.
  UIColor tintColorForState(UIControlState state) const { return tintColors_.get(state); }
  void setTintColor(const UIColor& color, UIControlState state) { setColor(tintColors_, color, state); }
  /// The border's width is set on the layer.
  UIColor borderColorForState(UIControlState state) const { return borderColors_.get(state); }
  void setBorderColor(const UIColor& color, UIControlState state) { setColor(borderColors_, color, state); }
  std::optional<TKVx_FLXShadow> shadowForState(UIControlState state) const { return shadows_.get(state); }
  void setShadow(const std::optional<TKVx_FLXShadow>& shadow, UIControlState state);

  CGFloat minimumWidth() const { return minimumSize_.width; }
  void setMinimumWidth(CGFloat width) { updateLayout(minimumSize_.width, width); }
  CGFloat minimumHeight() const { return minimumSize_.height; }
  void setMinimumHeight(CGFloat height) { updateLayout(minimumSize_.height, height); }
  bool isCapsuleShape() const { return isCapsuleShape_; }
  void setIsCapsuleShape(bool capsule) { isCapsuleShape_ = capsule; }
  /// How long the colours take to fade back after a press.
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
  bool textCanWrap() const { return textCanWrap_; }
  void setTextCanWrap(bool wraps);
  /// Pins the title label to the content insets.
  bool layoutTitleWithConstraints() const { return titleConstraints_.front() != nullptr; }
  void setLayoutTitleWithConstraints(bool constrains);
  // The four that pin the title label to the content insets; null while the title is laid out without them.
  const std::shared_ptr<NSLayoutConstraint>& titleTopConstraint() const { return titleConstraints_[0]; }
  const std::shared_ptr<NSLayoutConstraint>& titleBottomConstraint() const { return titleConstraints_[1]; }
  const std::shared_ptr<NSLayoutConstraint>& titleLeadingConstraint() const { return titleConstraints_[2]; }
  const std::shared_ptr<NSLayoutConstraint>& titleTrailingConstraint() const { return titleConstraints_[3]; }

  // Setting one of these undoes a `setContentEdgeInsets`.
  const UIEdgeInsets& edgeInsetsWithImageAndTitle() const { return bothInsets_; }
  void setEdgeInsetsWithImageAndTitle(const UIEdgeInsets& insets) { setAutomaticInsets(bothInsets_, insets); }
  const UIEdgeInsets& imageEdgeInsetsWithImageAndTitle() const { return imageShift_; }
  void setImageEdgeInsetsWithImageAndTitle(const UIEdgeInsets& insets) { setAutomaticInsets(imageShift_, insets); }
  const UIEdgeInsets& edgeInsetsWithImageOnly() const { return imageOnlyInsets_; }
  void setEdgeInsetsWithImageOnly(const UIEdgeInsets& insets) { setAutomaticInsets(imageOnlyInsets_, insets); }
  const UIEdgeInsets& edgeInsetsWithTitleOnly() const { return titleOnlyInsets_; }
  void setEdgeInsetsWithTitleOnly(const UIEdgeInsets& insets) { setAutomaticInsets(titleOnlyInsets_, insets); }

  /// Keeps these insets, whatever the button shows.
  void setContentEdgeInsets(const UIEdgeInsets& insets) override;
  void setTitle(const std::string& title, UIControlState state = UIControlStateNormal) override;
  void setAttributedTitle(const NSAttributedString& title, UIControlState state = UIControlStateNormal) override;
  void setImage(const UIImage& image, UIControlState state = UIControlStateNormal) override;
  void setHighlighted(bool highlighted) override { setHighlighted(highlighted, /*animated=*/!highlighted); }
  void setHighlighted(bool highlighted, bool animated);

  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize size) const override;
  CGSize intrinsicContentSize() const override { return clampedSize({kCGFloatMax, kCGFloatMax}); }

 protected:
  void stateDidChange() override;

 private:
  void setColor(UIControlStateValues<UIColor>& colors, const UIColor& color, UIControlState state);
  void setAutomaticInsets(UIEdgeInsets& member, const UIEdgeInsets& insets);
  void updateColors();
  void updateShadows();
  void updateInsets();
  void applyContentInsets(const UIEdgeInsets& insets);
  CGSize sizeBasedOnLabel() const;
  CGSize clampedSize(CGSize proposed) const;
  void setCapsuleCornersBasedOn(CGSize size) const;

  UIControlStateValues<UIColor> backgroundColors_;
  UIControlStateValues<UIColor> tintColors_;
  UIControlStateValues<UIColor> borderColors_;
  UIControlStateValues<std::optional<TKVx_FLXShadow>> shadows_;
  std::array<std::shared_ptr<NSLayoutConstraint>, 4> titleConstraints_;  // Top, bottom, leading, trailing.
  UIEdgeInsets bothInsets_, imageShift_, imageOnlyInsets_, titleOnlyInsets_;
  CGSize minimumSize_ = {44, 44};
  double animationDuration_ = 0.3f;
  bool isCapsuleShape_ = false;
  bool textCanWrap_ = false;
  bool hasCustomInsets_ = false;
};
