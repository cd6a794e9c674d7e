#include "kits/content/rows/text_layout_source.h"

#include <cmath>
#include <sstream>

#include "map_framework/appearance/text.h"

using Source = TKVx_DRUXTextContentLayoutSource;

namespace {

/// The labels, the image or the accessory, with the room that it wants around it.
struct Block {
  UIEdgeInsets insets;
  CGFloat height;

  CGFloat outerHeight() const { return height > 0 ? insets.vertical() + height : 0; }
};

CGFloat TopOf(const Block& block, CGFloat rowHeight, const UIEdgeInsets& padding,
              UIControlContentVerticalAlignment alignment) {
  const CGFloat top = padding.top + block.insets.top;
  const CGFloat free = rowHeight - padding.vertical() - block.insets.vertical() - block.height;
  switch (alignment) {
    case UIControlContentVerticalAlignment::kTop:
      return top;
    case UIControlContentVerticalAlignment::kBottom:
      return top + free;
    case UIControlContentVerticalAlignment::kCenter:
    case UIControlContentVerticalAlignment::kFill:
      return top + std::ceil(free / 2);
  }
  return 0;
}

CGFloat HeightOf(const DRUXText& text, const UIFont& font, int lines, NSLineBreakMode mode, CGFloat width) {
  if (text.string().empty()) return 0;
  return TKVx_DRUXSizeOfString(text.attributedString(), font, lines, mode, {width, kCGFloatMax}).height;
}

}  // namespace

CGRect TKVx_DRUXTextContainerFrameForObjectWithBounds(const TKVx_DRUXTextContentViewObject& object,
                                                      const CGRect& bounds) {
  UIEdgeInsets insets = object.resolvedPadding() + TKVx_DRUXTextInsetsFromContentViewObject(object);
  if (object.layoutProviders.accessorySizeProvider) {
    insets.right += TKVx_DRUXAccessoryViewInsetsFromContentViewObject(object).horizontal() +
                    TKVx_DRUXAccessorySizeFromContentViewObject(object, bounds.size).width;
  }
  return bounds.inset(insets);
}

DRUXLabelHeights::DRUXLabelHeights(const TKVx_DRUXTextContentViewObject& object, CGFloat width)
    : title(HeightOf(object.title, object.textFont, object.numberOfTextLines, object.textLineBreakMode, width)),
      detail(HeightOf(object.subtitle, object.detailTextFont, object.numberOfDetailTextLines,
                      object.detailTextLineBreakMode, width)),
      gap(title > 0 && detail > 0 ? object.verticalDistanceBetweenLabels : 0) {}

CGFloat Source::heightForObject(const Object& object, CGFloat width) const {
  return verticalLayoutSpecForObject(object, {0, 0, width, kCGFloatMax}).height;
}

DRUXTextContentVerticalLayoutSpec Source::verticalLayoutSpecForObject(const Object& object,
                                                                      const CGRect& bounds) const {
  const DRUXLabelHeights labels(object, TKVx_DRUXTextContainerFrameForObjectWithBounds(object, bounds).size.width);
  const Block text{TKVx_DRUXTextInsetsFromContentViewObject(object), labels.total()};
  const Block image{TKVx_DRUXImageViewInsetsFromContentViewObject(object),
                    imageViewSizeForObject(object, bounds).height};
  const Block accessory{TKVx_DRUXAccessoryViewInsetsFromContentViewObject(object),
                        TKVx_DRUXAccessorySizeFromContentViewObject(object, bounds.size).height};

  const UIEdgeInsets padding = object.resolvedPadding();
  const CGFloat height =
      bounds.size.height != kCGFloatMax
          ? bounds.size.height
          : padding.vertical() + std::max({text.outerHeight(), image.outerHeight(), accessory.outerHeight()});
  const auto top = [&](const Block& block) { return TopOf(block, height, padding, object.contentVerticalAlignment); };
  return {
      .height = height,
      .textLabel = {top(text), labels.title},
      .detailTextLabel = {top(text) + labels.title + labels.gap, labels.detail},
      .imageView = {top(image), image.height},
      .accessoryView = {top(accessory) + TKVx_DRUXAccessoryViewVerticalOffsetFromContentViewObject(object, bounds.size),
                        accessory.height}};
}

DRUXTextContentLayoutSpec Source::layoutSpecForObject(const Object& object, const CGRect& bounds) const {
  const DRUXTextContentVerticalLayoutSpec spans = verticalLayoutSpecForObject(object, bounds);
  const CGRect content = bounds.inset(object.resolvedPadding());
  const CGRect text = TKVx_DRUXTextContainerFrameForObjectWithBounds(object, bounds);
  const CGFloat accessoryWidth = TKVx_DRUXAccessorySizeFromContentViewObject(object, bounds.size).width;
  const auto frame = [](CGFloat x, CGFloat width, DRUXVerticalSpan span) {
    return CGRect(x, span.y, width, span.height);
  };
  return {frame(text.origin.x, text.size.width, spans.textLabel),
          frame(text.origin.x, text.size.width, spans.detailTextLabel),
          frame(content.origin.x + TKVx_DRUXImageViewInsetsFromContentViewObject(object).left,
                imageViewSizeForObject(object, bounds).width, spans.imageView),
          frame(content.maxX() - accessoryWidth - TKVx_DRUXAccessoryViewInsetsFromContentViewObject(object).right,
                accessoryWidth, spans.accessoryView)};
}

std::string Source::layoutDescriptionForObject(const Object& object, const CGRect& bounds) const {
  const DRUXTextContentLayoutSpec spec = layoutSpecForObject(object, bounds);
  std::ostringstream text;
  text << DescribeInstance(typeid(*this), this) << "({textLabelFrame: " << spec.textLabelFrame
       << "}, {detailTextLabelFrame: " << spec.detailTextLabelFrame << "}, {imageViewFrame: " << spec.imageViewFrame
       << "}, {accessoryViewFrame: " << spec.accessoryViewFrame << "},)";
  return text.str();
}
