#pragma once

#include <string>

#include "platform/views/controls/control.h"
#include "platform/views/controls/image_view.h"
#include "platform/views/controls/label.h"

/// A control that shows an image and, after it in the reading direction, a title. The title starts as white.
class UIButton : public UIControl {
 public:
  explicit UIButton(const CGRect& frame = {}, std::shared_ptr<CALayer> layer = nullptr);

  std::string titleForState(UIControlState state) const { return titles_.get(state); }
  virtual void setTitle(const std::string& title, UIControlState state = UIControlStateNormal);
  /// Shown in place of the plain title.
  NSAttributedString attributedTitleForState(UIControlState state) const { return attributedTitles_.get(state); }
  virtual void setAttributedTitle(const NSAttributedString& title, UIControlState state = UIControlStateNormal);
  UIColor titleColorForState(UIControlState state) const { return titleColors_.get(state); }
  virtual void setTitleColor(const UIColor& color, UIControlState state = UIControlStateNormal);
  UIImage imageForState(UIControlState state) const { return images_.get(state); }
  virtual void setImage(const UIImage& image, UIControlState state = UIControlStateNormal);
  UIImage backgroundImageForState(UIControlState state) const { return backgroundImages_.get(state); }
  void setBackgroundImage(const UIImage& image, UIControlState state = UIControlStateNormal);

  std::string currentTitle() const { return titleForState(state()); }
  UIColor currentTitleColor() const { return titleColorForState(state()); }
  UIImage currentImage() const { return imageForState(state()); }

  /// The button sets their text, colour, image and frames; the rest is the caller's.
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }

  /// Only the content insets count towards the button's size; the other two shift their part within it.
  const UIEdgeInsets& contentEdgeInsets() const { return contentEdgeInsets_; }
  virtual void setContentEdgeInsets(const UIEdgeInsets& insets);
  const UIEdgeInsets& titleEdgeInsets() const { return titleEdgeInsets_; }
  virtual void setTitleEdgeInsets(const UIEdgeInsets& insets) { updateLayout(titleEdgeInsets_, insets); }
  const UIEdgeInsets& imageEdgeInsets() const { return imageEdgeInsets_; }
  virtual void setImageEdgeInsets(const UIEdgeInsets& insets) { updateLayout(imageEdgeInsets_, insets); }

  /// Whether the image is dimmed in these states when they have none of their own.
  void setAdjustsImageWhenHighlighted(bool adjusts);
  void setAdjustsImageWhenDisabled(bool adjusts);

  /// Where the background image is drawn.
  virtual CGRect backgroundRectForBounds(const CGRect& bounds) const { return bounds; }
  virtual CGRect contentRectForBounds(const CGRect& bounds) const { return bounds.inset(contentEdgeInsets_); }
  virtual CGRect titleRectForContentRect(const CGRect& contentRect) const;
  virtual CGRect imageRectForContentRect(const CGRect& contentRect) const;

  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize size) const override;
  CGSize intrinsicContentSize() const override { return sizeThatFits({kCGFloatMax, kCGFloatMax}); }
  std::string accessibilityLabel() const override;

 protected:
  void stateDidChange() override { showCurrentContent(); }

 private:
  void showCurrentContent();
  CGSize imageSizeIn(const CGRect& contentRect) const;
  CGSize titleSizeIn(const CGRect& contentRect) const;
  CGRect place(CGSize size, const CGRect& room, CGFloat widthBefore, CGFloat widthAfter) const;

  std::shared_ptr<UIImageView> backgroundView_;  // Made for the first background image.
  std::shared_ptr<UIImageView> imageView_ = MakeView<UIImageView>();
  std::shared_ptr<UILabel> titleLabel_ = MakeView<UILabel>();
  UIControlStateValues<std::string> titles_;
  UIControlStateValues<NSAttributedString> attributedTitles_;
  UIControlStateValues<UIColor> titleColors_;
  UIControlStateValues<UIImage> images_;
  UIControlStateValues<UIImage> backgroundImages_;
  UIEdgeInsets contentEdgeInsets_;
  UIEdgeInsets titleEdgeInsets_;
  UIEdgeInsets imageEdgeInsets_;
  bool dimsWhenHighlighted_ = true;
  bool dimsWhenDisabled_ = true;
  bool imageIsDimmed_ = false;
};
