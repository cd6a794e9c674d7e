#include "platform/views/controls/label.h"

#include <cmath>

namespace {

constexpr CGFloat kLeastScaleFactor = 0.1;
/// Widths beyond this mean "as wide as it likes".
constexpr CGFloat kUnlimitedWidth = 1e5;

}  // namespace

UIColor DefaultTextColor() { return UIColor::withLightAndDark(UIColor::blackColor(), UIColor::whiteColor()); }

UILabel::UILabel(const CGRect& frame) : UIView(frame) {
  UIView::setUserInteractionEnabled(false);
  setContentMode(UIViewContentMode::kLeft);  // Text is not stretched while the label is resized.
  setIsAccessibilityElement(true);
  setAccessibilityTraits(UIAccessibilityTraitStaticText);
}

void UILabel::textDidChange() {
  measured_.reset();
  setNeedsDisplay();
  invalidateIntrinsicContentSize();
}

NSAttributedString UILabel::displayedText() const {
  NSAttributedString text = text_;
  text.addDefaultAttributes(
      {.font = followsContentSize_ ? font_.scaledFor(traitCollection().preferredContentSizeCategory) : font_,
       .foregroundColor = highlighted_ && highlightedTextColor_ ? highlightedTextColor_ : textColor_});
  return text;
}

TextLayout UILabel::textLayout(CGSize size) const {
  TextLayoutOptions options = options_;
  options.size = size;
  if (options.alignment == NSTextAlignment::kNatural) {
    options.alignment = isRightToLeft() ? NSTextAlignment::kRight : NSTextAlignment::kLeft;
  }
  if (shrinksToFit_) options.minimumScaleFactor = std::max(minimumScaleFactor_, kLeastScaleFactor);
  return TextLayout(displayedText(), options);
}

CGSize UILabel::sizeThatFits(CGSize size) const {
  const CGFloat width = numberOfLines() != 1 && size.width < kUnlimitedWidth ? size.width : 0;
  if (!measured_ || measured_->width != width) {
    const CGSize exact = textLayout({width, 0}).size();
    const CGFloat scale = traitCollection().displayScale;
    measured_ = {width, {std::ceil(exact.width * scale) / scale, std::ceil(exact.height * scale) / scale}};
  }
  return measured_->size;
}

CGPoint UILabel::textOrigin(const TextLayout& layout, const CGRect& rect) const {
  return {rect.minX(), rect.midY() - layout.size().height / 2};
}

void UILabel::drawTextInRect(CGContext& context, const CGRect& rect) {
  if (text_.empty() || rect.isEmpty()) return;
  const TextLayout layout = textLayout(rect.size);
  layout.draw(context, textOrigin(layout, rect));
}

std::string UILabel::accessibilityLabel() const {
  const std::string label = UIView::accessibilityLabel();
  return label.empty() ? text() : label;
}
