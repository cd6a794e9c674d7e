#include "navigation/map/callouts/callout_renderer.h"

#include <algorithm>
#include <cmath>

#include "kits/style/locale/vorbel_locale.h"
#include "kits/style/rtl/layout_direction.h"
#include "map_framework/appearance/scaled_text.h"
#include "map_framework/map_view/accessibility_monitor.h"
#include "platform/graphics/context.h"
#include "platform/graphics/text_layout.h"

namespace {

constexpr CGFloat kShadowMargin = 4;
constexpr CGFloat kStyledIconTextSpacing = 4;

UIFont FontForStyle(const TKVTextStyle& style, CGFloat scale) {
  UIFontDescriptor descriptor{.italic = (style.flags & TKVTextStyle::kItalic) != 0};
  if (style.flags & TKVTextStyle::kBold) {
    descriptor.weight = UIFontWeight::kBold;
  } else if (style.flags & TKVTextStyle::kLight) {
    descriptor.weight = UIFontWeight::kLight;
  } else if (style.flags & TKVTextStyle::kMedium) {
    descriptor.weight = UIFontWeight::kMedium;
  }
  return UIFont(descriptor, style.size > 0 ? style.size * scale : UIFont::kBodySize);
}

UIFont FontOfLine(const NSAttributedString& line) {
  const UIFont& font = line.attributesAt(0).font;
  return font ? font : UIFont::systemFontOfSize(UIFont::kDefaultSize);
}

}  // namespace

TKVDCalloutRenderer::TKVDCalloutRenderer(const TKVScreenInfo& screenInfo)
    : screenInfo_(screenInfo), useRTL_(TKVx_XEJUseRTL()), smallSizeScale_(defaultSmallSizeScale()) {}

CGFloat TKVDCalloutRenderer::defaultSmallSizeScale() {
  const std::string& language = TKVx_OBRLocale::vorbelLocale().language();
  return language.starts_with("zh") || language == "ja" || language == "ko" ? 1 : 0.8;
}

CGFloat TKVDCalloutRenderer::dynamicTextScale() const {
  const bool enabled = TKVShouldEnableDynamicText(static_cast<float>(screenInfo_.cameraPixelScale));
  return TKVAccessibilityMonitor::sharedInstance().dynamicTextMultiplierWithMode(
      enabled ? TKVDynamicTextMode::kEnabled : TKVDynamicTextMode::kDisabled);
}

void TKVDCalloutRenderer::setTextLines(std::vector<NSAttributedString> lines) {
  std::erase_if(lines, [](const NSAttributedString& line) { return line.empty(); });
  textLines_ = lines;
  for (NSAttributedString& line : lines) line = TKVAttributedStringWithScale(std::move(line), dynamicTextScale());
  change(scaledTextLines_, lines);
}

void TKVDCalloutRenderer::setLayoutStyle(TKVModelFeatureStyle style) {
  resolvedTextBox_.reset();
  change(layoutStyle_, style);
}

void TKVDCalloutRenderer::setIconStyle(TKVModelFeatureStyle style) {
  setIcon({});
  change(iconStyle_, style);
}

void TKVDCalloutRenderer::setStyleTableOverride(const TKVStyleTable::Ptr& table) {
  resolvedTextBox_.reset();
  setIcon({});
  change(styleTableOverride_, table);
}

void TKVDCalloutRenderer::resolveStyles(const TKVStyleTable* globalStyleTable, float zoomLevel) {
  const TKVStyleTable* table = styleTableOverride_ ? styleTableOverride_.get() : globalStyleTable;
  if (!table) return;
  resolvedTextBox_ = table->styleForFeatureStyle(layoutStyle_, zoomLevel).textBox;
  if (resolvedTextBox_) applyLayoutStyle(*resolvedTextBox_);
  if (const auto text = table->styleForFeatureStyle(titleStyle_, zoomLevel).text) applyTitleStyle(*text);
  // An icon style's icon takes the place of one set by hand.
  if (iconStyle_ == TKVNamedStyle::kNone) return;
  if (const UIImage icon = table->styleForFeatureStyle(iconStyle_, zoomLevel).icon) setIcon(icon);
}

void TKVDCalloutRenderer::applyLayoutStyle(const TKVTextBoxStyle& box) {
  setBackgroundColor(UIColor::fromARGB(box.fillColor));
  setBorderColor(UIColor::fromARGB(box.outlineColor));
  setBorderStrokeWidth(box.outlineWidth);
  setInsets({box.verticalMargin, box.horizontalMargin, box.verticalMargin,
             rightPaddingOverride_.value_or(box.horizontalMargin)});
  setCornerRadius(box.cornerRadius);

  Shadows shadows = additionalShadows_;
  if (box.shadowOffset.width > 0) {
    shadows.insert(
        shadows.begin(),
        {box.shadowRadius, {box.shadowOffset.width, -box.shadowOffset.height}, UIColor::fromARGB(box.shadowColor)});
  }
  setShadowMetrics(shadows);

  setTextAlignment(TextAlignment::kBesideIcon);
  setCenterTextVertically(true);
  setIconAlignment(IconAlignment::kCenter);
  setIconPosition(IconPosition::kLeading);
  setIconTextSpacing(kStyledIconTextSpacing);
}

void TKVDCalloutRenderer::applyTitleStyle(const TKVTextStyle& style) {
  const UIFont font = FontForStyle(style, dynamicTextScale());
  TextAttributes attributes{.font = font, .foregroundColor = UIColor::fromARGB(style.color)};
  if (style.letterSpacing != 0) attributes.kern = font.pointSize() * style.letterSpacing;
  std::vector<NSAttributedString> lines;
  for (const NSAttributedString& line : textLines_) lines.emplace_back(line.string(), attributes);
  change(scaledTextLines_, lines);
  setLineSpacing((font.lineHeight() - font.leading()) * (style.lineHeightFactor - 1));
}

const TKVDCalloutRenderer::ContentLayout& TKVDCalloutRenderer::contentLayout() {
  if (contentLayout_) return *contentLayout_;
  ContentLayout layout;
  CGFloat width = 0;
  for (const NSAttributedString& line : scaledTextLines_) {
    // Without a title style, a line counts only as high as its capitals.
    const UIFont font = FontOfLine(line);
    const CGSize size{std::ceil(MeasureText(line).width),
                      hasTitleStyle() ? font.lineHeight() - font.leading() : font.capHeight()};
    layout.textHeight += size.height + (layout.lines.empty() ? 0 : lineSpacing_);
    layout.lines.push_back({size, hasTitleStyle() ? 0 : font.ascender() - size.height});
    width = std::max(width, size.width);
  }
  if (icon_) width += icon_.size().width + (width > 0 ? iconTextSpacing_ : 0);
  layout.size = {width + insets_.horizontal(), std::max(layout.textHeight, icon_.size().height) + insets_.vertical()};
  return contentLayout_.emplace(std::move(layout));
}

CalloutBubble TKVDCalloutRenderer::bubble(ArrowPosition position) {
  CalloutBubble bubble{.arrowPosition = position,
                       .bodySize = contentSize(),
                       .cornerRadius = cornerRadius_,
                       .arrowLength = arrowLength_,
                       .arrowThickness = arrowThickness_,
                       .arrowInsets = arrowInsetsForArrowPosition(position),
                       .margin = std::trunc(borderStrokeWidth_) + (shadowMetrics_ ? kShadowMargin : 0)};
  if (const auto& box = resolvedTextBox_) {
    const bool centered = position == ArrowPosition::kTop || position == ArrowPosition::kBottom;
    bubble.arrowLength = centered ? box->centerArrowLength : box->cornerArrowLength;
    bubble.arrowThickness = centered ? 2 * box->centerArrowLength : box->cornerArrowExtent - box->cornerArrowLength;
    if (box->cornerStyle == TKVTextBoxStyle::CornerStyle::kPill) bubble.cornerRadius = bubble.bodySize.height / 2;
    if (box->cornerStyle == TKVTextBoxStyle::CornerStyle::kSquare) bubble.cornerRadius = 0;
  }
  return bubble;
}

bool TKVDCalloutRenderer::isIconPrecedingText() const {
  return iconPosition_ == (useRTL_ ? IconPosition::kTrailing : IconPosition::kLeading);
}

CGFloat TKVDCalloutRenderer::textLeft(CGFloat textWidth, CGFloat contentWidth) const {
  const CGFloat iconRoom = icon_ ? icon_.size().width + iconTextSpacing_ : 0;
  const CGFloat start = isIconPrecedingText() ? iconRoom : 0;
  if (textAlignment_ == TextAlignment::kCentered) return start + (contentWidth - iconRoom - textWidth) / 2;
  if (!useRTL_) return start + insets_.left;
  return contentWidth - textWidth - (isIconPrecedingText() ? insets_.right : iconRoom + insets_.left);
}

CGPoint TKVDCalloutRenderer::iconOrigin(CGSize contentSize) const {
  const CGSize spare{contentSize.width - icon_.size().width, contentSize.height - icon_.size().height};
  CGPoint origin{std::floor(spare.width / 2), std::floor(spare.height / 2)};
  if (!scaledTextLines_.empty()) origin.x = isIconPrecedingText() ? insets_.left : spare.width - insets_.left;
  if (iconAlignment_ == IconAlignment::kTop) origin.y = insets_.top;
  if (iconAlignment_ == IconAlignment::kBottom) origin.y = spare.height - insets_.bottom;
  return origin;
}

CalloutImageLayout TKVDCalloutRenderer::layoutForArrowPosition(ArrowPosition position, float zoomLevel, bool smallSize,
                                                               const TKVStyleTable* globalStyleTable) {
  resolveStyles(globalStyleTable, zoomLevel);
  return bubble(position).layout(pixelScale(smallSize));
}

UIImage TKVDCalloutRenderer::imageWithArrowPosition(ArrowPosition position, float zoomLevel, bool smallSize,
                                                    const TKVStyleTable* globalStyleTable) {
  resolveStyles(globalStyleTable, zoomLevel);
  const CalloutBubble shape = bubble(position);
  const CalloutImageLayout layout = shape.layout(1);
  const UIImage image = RenderImage(layout.imageSize, pixelScale(smallSize), [&](CGContext& context) {
    // Scaling about the anchor keeps the arrow on what it points at.
    context.translateCTM(layout.anchor.x, layout.anchor.y);
    context.scaleCTM(screenInfo_.cameraPixelScale, screenInfo_.cameraPixelScale);
    context.translateCTM(-layout.anchor.x, -layout.anchor.y);
    drawBubble(context, shape.outline());
    drawContent(context, CGRect::centeredAt(layout.body.center(), shape.bodySize).origin);
  });
  hasRendered_ = true;
  didRenderCalloutImage();
  return image;
}

void TKVDCalloutRenderer::drawBubble(CGContext& context, const CGPath& outline) const {
  if (shadowMetrics_ && !shadowMetrics_->empty()) {
    for (const TKVDCalloutShadowMetrics& shadow : *shadowMetrics_) {
      context.drawShadow(outline, {shadow.shadowOffset, shadow.shadowRadius, shadow.shadowColor});
    }
    if (backgroundColor_.alpha() < 1) {  // The shadows must not show through.
      ScopedGState state(context);
      context.setBlendMode(CGBlendMode::kClear);
      context.fillPath(outline);
    }
  }
  context.setFillColor(backgroundColor_);
  context.fillPath(outline);
  if (borderStrokeWidth_ <= 0) return;
  context.setStrokeColor(borderColor_);
  context.setLineWidth(borderStrokeWidth_);
  context.setLineJoin(CGLineJoin::kMiter);
  context.strokePath(outline);
}

void TKVDCalloutRenderer::drawContent(CGContext& context, CGPoint origin) {
  const ContentLayout& layout = contentLayout();
  CGFloat y = centerTextVertically_ ? (layout.size.height - layout.textHeight) / 2 : insets_.top;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const ContentLayout::Line& line = layout.lines[i];
    DrawTextAtPoint(context, scaledTextLines_[i],
                    origin + CGPoint{textLeft(line.size.width, layout.size.width), y - line.rise});
    y += line.size.height + lineSpacing_;
  }
  context.drawImageAtPoint(icon_, origin + iconOrigin(layout.size));
}
