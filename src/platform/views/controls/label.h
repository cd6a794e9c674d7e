#pragma once

#include <optional>
#include <string>

#include "platform/graphics/text_layout.h"
#include "platform/views/view.h"

/// The colour of text that has been given none: black, or white in the dark.
UIColor DefaultTextColor();

/// Shows text, centred vertically; at first on one line, cut off with an ellipsis. It takes no touches.
class UILabel : public UIView {
 public:
  explicit UILabel(const CGRect& frame = {});

  const std::string& text() const { return text_.string(); }
  void setText(const std::string& text) { setAttributedText(NSAttributedString(text)); }
  /// The label's font and colour apply wherever the text sets none.
  const NSAttributedString& attributedText() const { return text_; }
  virtual void setAttributedText(const NSAttributedString& text) { updateText(text_, text); }

  const UIFont& font() const { return font_; }
  /// No font, like no colour, restores the default.
  void setFont(const UIFont& font) { updateText(font_, font ? font : UIFont::systemFontOfSize(UIFont::kBodySize)); }
  const UIColor& textColor() const { return textColor_; }
  void setTextColor(const UIColor& color) { updateText(textColor_, color ? color : DefaultTextColor()); }
  /// While highlighted, the label uses this text colour, if it has one.
  void setHighlightedTextColor(const UIColor& color) { updateText(highlightedTextColor_, color); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { updateText(highlighted_, highlighted); }
  /// Natural alignment follows the label's layout direction.
  NSTextAlignment textAlignment() const { return options_.alignment; }
  void setTextAlignment(NSTextAlignment alignment) { updateText(options_.alignment, alignment); }
  NSLineBreakMode lineBreakMode() const { return options_.lineBreakMode; }
  void setLineBreakMode(NSLineBreakMode mode) { updateText(options_.lineBreakMode, mode); }
  /// 0 is unlimited.
  int numberOfLines() const { return options_.maximumLines; }
  void setNumberOfLines(int lines) { updateText(options_.maximumLines, lines); }
  bool adjustsFontSizeToFitWidth() const { return shrinksToFit_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts) { updateText(shrinksToFit_, adjusts); }
  CGFloat minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(CGFloat factor) { updateText(minimumScaleFactor_, factor); }
  /// Scales the label's font, taken to be of the usual size, by the user's preferred text size.
  bool adjustsFontForContentSizeCategory() const { return followsContentSize_; }
  void setAdjustsFontForContentSizeCategory(bool adjusts) { updateText(followsContentSize_, adjusts); }
  /// The width at which the intrinsic size wraps; 0 is unlimited.
  CGFloat preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
  void setPreferredMaxLayoutWidth(CGFloat width) { updateText(preferredMaxLayoutWidth_, width); }

  /// Wraps at the given width, unless limited to one line. Rounded up to pixels; 0 x 0 without text.
  CGSize sizeThatFits(CGSize size) const override;
  CGSize intrinsicContentSize() const override { return sizeThatFits({preferredMaxLayoutWidth_, 0}); }
  /// The text as it is broken into lines in `size`.
  TextLayout textLayout(CGSize size) const;

  bool isAccessibilityElement() const override {
    return UIView::isAccessibilityElement() && !accessibilityLabel().empty();
  }
  std::string accessibilityLabel() const override;

 protected:
  /// The text with all the attributes that it is drawn with.
  virtual NSAttributedString displayedText() const;
  /// Override to draw the text elsewhere than in the bounds.
  virtual void drawTextInRect(CGContext& context, const CGRect& rect);
  /// The top left of a layout that is drawn in `rect`.
  virtual CGPoint textOrigin(const TextLayout& layout, const CGRect& rect) const;
  void traitCollectionDidChange(const UITraitCollection& /*previous*/) override { textDidChange(); }

  template <typename T>
  void updateText(T& member, const std::type_identity_t<T>& value) {
    if (member == value) return;
    member = value;
    textDidChange();
  }

 private:
  struct Measurement {
    CGFloat width;
    CGSize size;
  };

  void drawRect(CGContext& context, const CGRect& rect) override { drawTextInRect(context, rect); }
  void textDidChange();

  NSAttributedString text_;
  UIFont font_ = UIFont::systemFontOfSize(UIFont::kBodySize);
  UIColor textColor_ = DefaultTextColor();
  TextLayoutOptions options_ = {.maximumLines = 1, .lineBreakMode = NSLineBreakMode::kTruncatingTail};
  UIColor highlightedTextColor_;
  bool highlighted_ = false;
  bool shrinksToFit_ = false;
  bool followsContentSize_ = false;
  CGFloat minimumScaleFactor_ = 0;
  CGFloat preferredMaxLayoutWidth_ = 0;
  mutable std::optional<Measurement> measured_;
};
