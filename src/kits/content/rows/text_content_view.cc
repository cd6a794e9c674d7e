#include "kits/content/rows/text_content_view.h"

#include "map_framework/appearance/text.h"
#include "map_framework/components/support/view_helpers.h"

using View = TKVx_DRUXTextContentView;

namespace {

void ShowText(UILabel& label, const DRUXText& text, const UIFont& font, int lines, NSTextAlignment alignment,
              NSLineBreakMode mode) {
  label.setFont(font);
  label.setNumberOfLines(lines);
  label.setTextAlignment(alignment);
  label.setLineBreakMode(mode);
  label.setAttributedText(text.attributedString());
}

DRUXText TextOf(const UILabel& label, bool attributed) {
  return attributed ? DRUXText(label.attributedText()) : DRUXText(label.text());
}

}  // namespace

CGFloat View::heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width) {
  const auto* row = dynamic_cast<const TKVx_DRUXTextContentViewObject*>(&object);
  if (!row) return 0;
  if (!row->requiresLegacyHeightCalculation) return row->layoutSource().heightForObject(*row, width);
  const UIEdgeInsets padding = row->resolvedPadding();
  return textHeightForObject(*row, width - padding.horizontal()) + padding.vertical() +
         TKVx_DRUXTextInsetsFromContentViewObject(*row).vertical();
}

CGFloat View::textHeightForObject(const TKVx_DRUXTextContentViewObject& object, CGFloat width) {
  const DRUXLabelHeights labels(object, width - TKVx_DRUXTextInsetsFromContentViewObject(object).horizontal());
  return std::max(labels.total(), object.image.size().height);
}

void View::setUp() {
  TKVx_DRUXBaseContentView::setUp();
  textLabel_ = createTextLabel();
  detailTextLabel_ = createDetailTextLabel();
  accessoryView_ = createAccessoryView();
  for (const auto& label : {textLabel_, detailTextLabel_}) {
    label->setBackgroundColor(UIColor::clearColor());
    addSubview(label);
  }
  imageView_->setClipsToBounds(true);
  addSubview(imageView_);
  addSubview(accessoryView_);
}

CGRect View::boundsForText() const {
  return row() ? row()->layoutSource().containerFrameForTextLabelsFromObject(*row(), bounds()) : CGRectZero;
}

DRUXText View::stringForTextLabel() const { return TextOf(*textLabel_, row() && row()->title.isAttributed()); }

DRUXText View::stringForDetailTextLabel() const {
  return TextOf(*detailTextLabel_, row() && row()->subtitle.isAttributed());
}

void View::updateViewWithObject(const ContentViewObjectPtr& object) {
  TKVx_DRUXBaseContentView::updateViewWithObject(object);
  const TKVx_DRUXTextContentViewObject* text = row();
  if (!text) return;
  updateTextColors();
  ShowText(*textLabel_, text->title, text->textFont, text->numberOfTextLines, text->textAlignment,
           text->textLineBreakMode);
  ShowText(*detailTextLabel_, text->subtitle, text->detailTextFont, text->numberOfDetailTextLines,
           text->detailTextAlignment, text->detailTextLineBreakMode);
  imageView_->setContentMode(text->imageViewContentMode);
  imageView_->setTintColor(text->imageTintColor);
  imageView_->setImage(text->imageTintColor && text->image
                           ? text->image.withRenderingMode(UIImageRenderingMode::kAlwaysTemplate)
                           : text->image);
  updateLogging(text);
}

void View::setHighlighted(bool highlighted) {
  TKVx_DRUXBaseContentView::setHighlighted(highlighted);
  if (row() && (row()->highlightedTextColor || row()->highlightedDetailTextColor)) updateTextColors();
}

void View::updateTextColors() {
  const auto choose = [&](const UIColor& normal, const UIColor& lit) { return isHighlighted() && lit ? lit : normal; };
  textLabel_->setTextColor(choose(row()->textColor, row()->highlightedTextColor));
  detailTextLabel_->setTextColor(choose(row()->detailTextColor, row()->highlightedDetailTextColor));
}

void View::updateLogging(const TKVx_DRUXTextContentViewObject* row) {
  const auto logging = InjectDRUXViewLogging();
  logging->setLoggingParameters(row ? row->autoLoggingParamsForDetailText : nullptr, *detailTextLabel_);
  logging->setLoggingParameters(row ? row->autoLoggingParamsForImageView : nullptr, *imageView_);
  if (accessoryView_)
    logging->setLoggingParameters(row ? row->autoLoggingParamsForAccessoryView : nullptr, *accessoryView_);
}

void View::prepareForReuse() {
  TKVx_DRUXBaseContentView::prepareForReuse();
  updateLogging(nullptr);
}

void View::layoutSubviews() {
  updateWithLayoutSpec(row() ? row()->layoutSource().layoutSpecForObject(*row(), bounds())
                             : DRUXTextContentLayoutSpec());
  MirrorIfExactClass(*this);
}

void View::updateWithLayoutSpec(const DRUXTextContentLayoutSpec& spec) {
  textLabel_->setFrame(spec.textLabelFrame);
  detailTextLabel_->setFrame(spec.detailTextLabelFrame);
  imageView_->setFrame(spec.imageViewFrame);
  if (accessoryView_) accessoryView_->setFrame(spec.accessoryViewFrame);
}

std::string View::accessibilityLabel() const {
  const std::string own = objectAccessibilityLabel();
  if (!own.empty() || !row()) return own;
  return TKVx_DRUXAccessibilityStringByJoiningNonEmptyStrings(
      std::vector{row()->title.string(), row()->subtitle.string()});
}

std::string View::description() const {
  std::string text = DescribeInstance(typeid(*this), this) + " {\n";
  if (row()) {
    text += DescribeField("CVO", row()->description());
    text += DescribeField("layout", row()->layoutSource().layoutDescriptionForObject(*row(), bounds()));
  }
  return text + "}";
}
