#include "platform/views/controls/button.h"

namespace {

constexpr CGFloat kTitleFontSize = 18;
constexpr CGFloat kDimmedAlpha = 0.5;

CGFloat Limited(CGFloat length, CGFloat room) { return std::max(std::min(length, room), 0.0); }

}  // namespace

UIButton::UIButton(const CGRect& frame, std::shared_ptr<CALayer> layer) : UIControl(frame, std::move(layer)) {
  setIsAccessibilityElement(true);
  setAccessibilityTraits(UIAccessibilityTraitButton);
  titleLabel_->setFont(UIFont::systemFontOfSize(kTitleFontSize));
  titleLabel_->setLineBreakMode(NSLineBreakMode::kTruncatingMiddle);
  addSubview(imageView_);
  addSubview(titleLabel_);
  UIButton::setTitleColor(UIColor::whiteColor());
}

void UIButton::setTitle(const std::string& title, UIControlState state) {
  titles_.set(state, title);
  showCurrentContent();
}

void UIButton::setAttributedTitle(const NSAttributedString& title, UIControlState state) {
  attributedTitles_.set(state, title);
  showCurrentContent();
}

void UIButton::setTitleColor(const UIColor& color, UIControlState state) {
  titleColors_.set(state, color);
  showCurrentContent();
}

void UIButton::setImage(const UIImage& image, UIControlState state) {
  images_.set(state, image);
  showCurrentContent();
}

void UIButton::setBackgroundImage(const UIImage& image, UIControlState state) {
  if (!backgroundView_) insertSubview(backgroundView_ = MakeView<UIImageView>(), 0);
  backgroundImages_.set(state, image);
  showCurrentContent();
}

void UIButton::setContentEdgeInsets(const UIEdgeInsets& insets) {
  if (updateLayout(contentEdgeInsets_, insets)) invalidateIntrinsicContentSize();
}

void UIButton::setAdjustsImageWhenHighlighted(bool adjusts) {
  dimsWhenHighlighted_ = adjusts;
  showCurrentContent();
}

void UIButton::setAdjustsImageWhenDisabled(bool adjusts) {
  dimsWhenDisabled_ = adjusts;
  showCurrentContent();
}

void UIButton::showCurrentContent() {
  const NSAttributedString attributed = attributedTitleForState(state());
  titleLabel_->setAttributedText(attributed.empty() ? NSAttributedString(currentTitle()) : attributed);
  titleLabel_->setTextColor(currentTitleColor());
  imageView_->setImage(currentImage());
  if (backgroundView_) backgroundView_->setImage(backgroundImageForState(state()));
  const bool dims =
      !images_.has(state()) && (isEnabled() ? isHighlighted() && dimsWhenHighlighted_ : dimsWhenDisabled_);
  if (std::exchange(imageIsDimmed_, dims) != dims) imageView_->setAlpha(dims ? kDimmedAlpha : 1);
  setNeedsLayout();
  invalidateIntrinsicContentSize();
}

CGSize UIButton::imageSizeIn(const CGRect& contentRect) const {
  const CGSize room = contentRect.inset(imageEdgeInsets_).size;
  const CGSize size = currentImage().size();
  return {Limited(size.width, room.width), Limited(size.height, room.height)};
}

CGSize UIButton::titleSizeIn(const CGRect& contentRect) const {
  const CGFloat room = contentRect.inset(titleEdgeInsets_).size.width - imageSizeIn(contentRect).width;
  const CGSize size = titleLabel_->sizeThatFits({room, 0});
  return {Limited(size.width, room), size.height};
}

// Each part is aligned as if the other were beside it, but in its own inset room.
CGRect UIButton::place(CGSize size, const CGRect& room, CGFloat widthBefore, CGFloat widthAfter) const {
  using Horizontal = UIControlContentHorizontalAlignment;
  using Vertical = UIControlContentVerticalAlignment;
  const bool mirrored = isRightToLeft();
  Horizontal horizontal = contentHorizontalAlignment();
  if (horizontal == Horizontal::kLeading) horizontal = mirrored ? Horizontal::kRight : Horizontal::kLeft;
  if (horizontal == Horizontal::kTrailing) horizontal = mirrored ? Horizontal::kLeft : Horizontal::kRight;
  const Vertical vertical = contentVerticalAlignment();

  const CGSize slack{room.size.width - widthBefore - size.width - widthAfter, room.size.height - size.height};
  CGRect rect({room.origin.x + (mirrored ? widthAfter : widthBefore), room.origin.y}, size);
  if (horizontal == Horizontal::kCenter) rect.origin.x += slack.width / 2;
  if (horizontal == Horizontal::kRight) rect.origin.x += slack.width;
  if (horizontal == Horizontal::kFill && widthAfter == 0) {
    rect.size.width += slack.width;
  } else if (horizontal == Horizontal::kFill && mirrored) {
    rect.origin.x += slack.width;
  }
  if (vertical == Vertical::kCenter) rect.origin.y += slack.height / 2;
  if (vertical == Vertical::kBottom) rect.origin.y += slack.height;
  if (vertical == Vertical::kFill) rect.size.height += slack.height;
  return rect;
}

CGRect UIButton::titleRectForContentRect(const CGRect& contentRect) const {
  return place(titleSizeIn(contentRect), contentRect.inset(titleEdgeInsets_), imageSizeIn(contentRect).width, 0);
}

CGRect UIButton::imageRectForContentRect(const CGRect& contentRect) const {
  return place(imageSizeIn(contentRect), contentRect.inset(imageEdgeInsets_), 0, titleSizeIn(contentRect).width);
}

void UIButton::layoutSubviews() {
  const CGRect content = contentRectForBounds(bounds());
  if (backgroundView_) backgroundView_->setFrame(backgroundRectForBounds(bounds()));
  imageView_->setLayoutFrame(imageRectForContentRect(content));
  titleLabel_->setLayoutFrame(titleRectForContentRect(content));
}

CGSize UIButton::sizeThatFits(CGSize) const {
  const CGSize image = currentImage().size();
  const CGSize title = titleLabel_->intrinsicContentSize();
  const CGSize background = backgroundImageForState(state()).size();
  return {std::max(image.width + title.width + contentEdgeInsets_.horizontal(), background.width),
          std::max(std::max(image.height, title.height) + contentEdgeInsets_.vertical(), background.height)};
}

std::string UIButton::accessibilityLabel() const {
  const std::string label = UIControl::accessibilityLabel();
  return label.empty() ? titleLabel_->text() : label;
}
