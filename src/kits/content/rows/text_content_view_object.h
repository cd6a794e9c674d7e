#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kits/content/rows/content_view.h"
#include "kits/content/rows/layout_providers.h"
#include "platform/graphics/attributed_string.h"
#include "platform/views/controls/control.h"

class TKVx_DRUXTextContentLayoutSource;

/// Plain or attributed text.
class DRUXText {
 public:
  DRUXText() = default;
  DRUXText(const char* text) : text_(text) {}
  DRUXText(std::string text) : text_(std::move(text)) {}
  DRUXText(NSAttributedString text) : text_(std::move(text)), attributed_(true) {}

  bool isAttributed() const { return attributed_; }
  const std::string& string() const { return text_.string(); }
  /// Plain text has no attributes.
  const NSAttributedString& attributedString() const { return text_; }

 private:
  NSAttributedString text_;
  bool attributed_ = false;
};

/// A row with a title, a subtitle under it, an image before them and room for an accessory after them.
class TKVx_DRUXTextContentViewObject : public TKVx_DRUXBaseContentViewObject {
 public:
  explicit TKVx_DRUXTextContentViewObject(DRUXText title = {}, DRUXText subtitle = {}, UIImage image = {});

  DRUXText title;
  UIFont textFont;
  UIColor textColor;
  UIColor highlightedTextColor;
  /// 0 is unlimited.
  int numberOfTextLines = 1;
  NSLineBreakMode textLineBreakMode = NSLineBreakMode::kTruncatingTail;
  NSTextAlignment textAlignment = NSTextAlignment::kLeft;
  /// Kept for subclasses; the text view does not shrink text.
  CGFloat minimumTextFontSize = 0;

  DRUXText subtitle;
  UIFont detailTextFont;
  UIColor detailTextColor;
  UIColor highlightedDetailTextColor;
  int numberOfDetailTextLines = 1;
  NSLineBreakMode detailTextLineBreakMode = NSLineBreakMode::kTruncatingTail;
  NSTextAlignment detailTextAlignment = NSTextAlignment::kLeft;
  CGFloat minimumDetailTextFontSize = 0;

  UIImage image;
  /// With one, the image is shown as a template.
  UIColor imageTintColor;
  UIViewContentMode imageViewContentMode = UIViewContentMode::kCenter;

  /// Around everything. Like the two below, it gives way to its provider.
  DRUXStyledUIEdgeInsetsMetric padding = {.top = DRUXStyledCGFloatMetric::constant(16),
                                          .bottom = DRUXStyledCGFloatMetric::constant(16)};
  /// The left inset is what leaves room for the image.
  DRUXStyledUIEdgeInsetsMetric textInsets = {.left = TKVx_DRUXStyle::pdContentMetric(),
                                             .right = TKVx_DRUXStyle::pdMainMetric()};
  DRUXStyledUIEdgeInsetsMetric imageViewInsets = {.left = TKVx_DRUXStyle::pdMainMetric(),
                                                  .right = TKVx_DRUXStyle::pdMainMetric()};
  DRUXTextContentViewObjectLayoutProviders layoutProviders;
  CGFloat verticalDistanceBetweenLabels = TKVx_DRUXStyle::pdGeneralV();
  UIControlContentVerticalAlignment contentVerticalAlignment = UIControlContentVerticalAlignment::kCenter;
  /// Measures without regard to the accessory, the image's insets and the layout source.
  bool requiresLegacyHeightCalculation = false;

  bool pasteboardCopyable = false;
  int32_t copyVEType = TKVx_kDRUXTypeForLoggingNone;
  TKVx_DRUXViewLogging::Params autoLoggingParamsForAccessoryView;
  TKVx_DRUXViewLogging::Params autoLoggingParamsForImageView;
  TKVx_DRUXViewLogging::Params autoLoggingParamsForDetailText;

  /// A shared one, unless another was set.
  virtual const TKVx_DRUXTextContentLayoutSource& layoutSource() const;
  void setLayoutSource(std::shared_ptr<const TKVx_DRUXTextContentLayoutSource> source) {
    layoutSource_ = std::move(source);
  }
  /// The title and subtitle, unless another text was set.
  std::string textForPasteboard() const;
  void setTextForPasteboard(std::optional<std::string> text) { textForPasteboard_ = std::move(text); }

  /// The provider's padding, or else the metric's for this device.
  UIEdgeInsets resolvedPadding() const;
  void updateInsetsForCardStyle();

  const ContentViewClass& contentViewClass() const override;
  CGFloat insetDividerMargin() const override { return textInsets.left.valueFor(DRUXCurrentDeviceStyle()); }
  std::string description() const override;

 protected:
  /// The lines between the braces of the description.
  virtual std::string describeFields() const;

 private:
  std::shared_ptr<const TKVx_DRUXTextContentLayoutSource> layoutSource_;
  std::optional<std::string> textForPasteboard_;
};

/// An indented line of a description.
std::string DescribeField(const std::string& name, const std::string& value);
