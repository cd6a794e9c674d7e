#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "map_framework/map_view/screen_info.h"
#include "navigation/map/callouts/bubble.h"
#include "platform/graphics/attributed_string.h"

class CGContext;

/// Draws a callout: lines of text and an icon in a bubble. Its look is set piece by piece, or comes from three named
/// styles. Any change asks the map for a new image. Lengths are in points. Main thread only.
class TKVDCalloutRenderer : public TKVCalloutContentSource {
 public:
  using ArrowPosition = tkvcore::vector::ArrowPosition;
  using Shadows = std::vector<TKVDCalloutShadowMetrics>;
  enum class TextAlignment { kCentered = 0, kBesideIcon = 1 };
  enum class IconAlignment { kCenter = 0, kTop = 1, kBottom = 2 };
  enum class IconPosition { kLeading = 0, kTrailing = 1, kRight = 2 };

  explicit TKVDCalloutRenderer(const TKVScreenInfo& screenInfo);

  /// 1 in Chinese, Japanese and Korean, whose characters are unreadable any smaller.
  static CGFloat defaultSmallSizeScale();

  CalloutImageLayout layoutForArrowPosition(ArrowPosition position, float zoomLevel, bool smallSize,
                                            const TKVStyleTable* globalStyleTable) override;
  UIImage imageWithArrowPosition(ArrowPosition position, float zoomLevel, bool smallSize,
                                 const TKVStyleTable* globalStyleTable) override;
  bool isVisible() const override { return visible_; }
  void setVisible(bool visible) { change(visible_, visible); }
  bool hasRenderedSinceContentUpdate() const override { return hasRendered_; }

  /// Empty lines are dropped.
  const std::vector<NSAttributedString>& textLines() const { return textLines_; }
  void setTextLines(std::vector<NSAttributedString> lines);
  /// Of the bubble's body.
  CGSize contentSize() { return contentLayout().size; }

  const UIImage& icon() const { return icon_; }
  void setIcon(const UIImage& value) { change(icon_, value); }
  const UIColor& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const UIColor& value) { change(backgroundColor_, value); }
  const UIColor& borderColor() const { return borderColor_; }
  void setBorderColor(const UIColor& value) { change(borderColor_, value); }
  CGFloat borderStrokeWidth() const { return borderStrokeWidth_; }
  void setBorderStrokeWidth(CGFloat value) { change(borderStrokeWidth_, value); }
  const UIEdgeInsets& insets() const { return insets_; }
  void setInsets(const UIEdgeInsets& value) { change(insets_, value); }
  CGFloat iconTextSpacing() const { return iconTextSpacing_; }
  void setIconTextSpacing(CGFloat value) { change(iconTextSpacing_, value); }
  CGFloat lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(CGFloat value) { change(lineSpacing_, value); }
  CGFloat cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(CGFloat value) { change(cornerRadius_, value); }
  CGFloat arrowLength() const { return arrowLength_; }
  void setArrowLength(CGFloat value) { change(arrowLength_, value); }
  CGFloat arrowThickness() const { return arrowThickness_; }
  void setArrowThickness(CGFloat value) { change(arrowThickness_, value); }
  TextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(TextAlignment value) { change(textAlignment_, value); }
  bool centerTextVertically() const { return centerTextVertically_; }
  void setCenterTextVertically(bool value) { change(centerTextVertically_, value); }
  IconAlignment iconAlignment() const { return iconAlignment_; }
  void setIconAlignment(IconAlignment value) { change(iconAlignment_, value); }
  IconPosition iconPosition() const { return iconPosition_; }
  void setIconPosition(IconPosition value) { change(iconPosition_, value); }
  bool useRTL() const { return useRTL_; }
  void setUseRTL(bool value) { change(useRTL_, value); }
  CGFloat smallSizeScale() const { return smallSizeScale_; }
  void setSmallSizeScale(CGFloat value) { change(smallSizeScale_, value); }
  /// The gap between the arrow's tip and what it points at.
  UIEdgeInsets arrowInsetsForArrowPosition(ArrowPosition position) const {
    return arrowInsets_.at(static_cast<size_t>(position));
  }
  void setArrowInsets(const UIEdgeInsets& insets, ArrowPosition position) {
    change(arrowInsets_.at(static_cast<size_t>(position)), insets);
  }
  /// Even an empty list leaves room for shadows around the bubble.
  const std::optional<Shadows>& shadowMetrics() const { return shadowMetrics_; }
  void setShadowMetrics(const std::optional<Shadows>& shadows) { change(shadowMetrics_, shadows); }

  // Named styles replace the settings above each time the map asks for a layout or an image.
  TKVModelFeatureStyle layoutStyle() const { return layoutStyle_; }
  void setLayoutStyle(TKVModelFeatureStyle style);
  TKVModelFeatureStyle titleStyle() const { return titleStyle_; }
  void setTitleStyle(TKVModelFeatureStyle style) { change(titleStyle_, style); }
  TKVModelFeatureStyle iconStyle() const { return iconStyle_; }
  void setIconStyle(TKVModelFeatureStyle style);
  /// Used in place of the map's table.
  const TKVStyleTable::Ptr& styleTableOverride() const { return styleTableOverride_; }
  void setStyleTableOverride(const TKVStyleTable::Ptr& table);
  const std::optional<CGFloat>& layoutStyleOverrideRightPadding() const { return rightPaddingOverride_; }
  void setLayoutStyleOverrideRightPadding(std::optional<CGFloat> padding) { change(rightPaddingOverride_, padding); }
  const Shadows& layoutStyleOverrideAdditionalShadowMetrics() const { return additionalShadows_; }
  void setLayoutStyleOverrideAdditionalShadowMetrics(const Shadows& shadows) { change(additionalShadows_, shadows); }

  /// The transit vehicle the callout stands for, kept for its owner; it does not change the look.
  const std::string& associatedTransitVehicleToken() const { return associatedTransitVehicleToken_; }
  void setAssociatedTransitVehicleToken(std::string token) { associatedTransitVehicleToken_ = std::move(token); }

 protected:
  virtual void didRenderCalloutImage() {}

 private:
  struct ContentLayout {
    struct Line {
      CGSize size;
      /// How far above its box the line is drawn.
      CGFloat rise = 0;
    };
    std::vector<Line> lines;
    CGFloat textHeight = 0;
    CGSize size;
  };

  template <typename T>
  void change(T& member, const T& value) {
    if (member == value) return;
    member = value;
    contentLayout_.reset();
    hasRendered_ = false;
  }

  CGFloat dynamicTextScale() const;
  CGFloat pixelScale(bool smallSize) const { return screenInfo_.scale * (smallSize ? smallSizeScale_ : 1); }
  bool hasTitleStyle() const { return titleStyle_ != TKVNamedStyle::kNone; }

  void resolveStyles(const TKVStyleTable* globalStyleTable, float zoomLevel);
  void applyLayoutStyle(const TKVTextBoxStyle& box);
  void applyTitleStyle(const TKVTextStyle& style);

  const ContentLayout& contentLayout();
  CalloutBubble bubble(ArrowPosition position);
  bool isIconPrecedingText() const;
  CGFloat textLeft(CGFloat textWidth, CGFloat contentWidth) const;
  CGPoint iconOrigin(CGSize contentSize) const;

  void drawBubble(CGContext& context, const CGPath& outline) const;
  void drawContent(CGContext& context, CGPoint origin);

  TKVScreenInfo screenInfo_;
  bool visible_ = true;
  bool hasRendered_ = false;
  std::optional<ContentLayout> contentLayout_;

  std::vector<NSAttributedString> textLines_;
  std::vector<NSAttributedString> scaledTextLines_;  // What is drawn.
  UIImage icon_;
  UIColor backgroundColor_;
  UIColor borderColor_;
  CGFloat borderStrokeWidth_ = 0;
  UIEdgeInsets insets_ = UIEdgeInsets::all(8);
  CGFloat iconTextSpacing_ = 4;
  CGFloat lineSpacing_ = 4;
  CGFloat cornerRadius_ = 4;
  CGFloat arrowLength_ = 8;
  CGFloat arrowThickness_ = 8;
  TextAlignment textAlignment_ = TextAlignment::kBesideIcon;
  bool centerTextVertically_ = true;
  IconAlignment iconAlignment_ = IconAlignment::kCenter;
  IconPosition iconPosition_ = IconPosition::kLeading;
  bool useRTL_;
  CGFloat smallSizeScale_;
  std::array<UIEdgeInsets, tkvcore::vector::kArrowPositionCount> arrowInsets_ = {};
  std::optional<Shadows> shadowMetrics_;

  TKVModelFeatureStyle layoutStyle_ = TKVNamedStyle::kNone;
  TKVModelFeatureStyle titleStyle_ = TKVNamedStyle::kNone;
  TKVModelFeatureStyle iconStyle_ = TKVNamedStyle::kNone;
  TKVStyleTable::Ptr styleTableOverride_;
  std::optional<TKVTextBoxStyle> resolvedTextBox_;
  std::optional<CGFloat> rightPaddingOverride_;
  Shadows additionalShadows_;
  std::string associatedTransitVehicleToken_;
};
