#include "kits/content/accessories/accessory_label.h"

#include <cmath>

#include "map_framework/appearance/text.h"
#include "map_framework/components/support/text_measuring.h"

using Object = TKVx_DRUXAccessoryLabelContentViewObject;
using View = TKVx_DRUXAccessoryLabelContentView;

namespace {

constexpr CGFloat kGapBeforeAccessory = 4;

}  // namespace

CGSize TKVx_DRUXStandardTextAccessorySizeProvider(const TKVx_DRUXBaseContentViewObject& object, CGSize bounds) {
  const auto* row = dynamic_cast<const Object*>(&object);
  if (!row) return {};
  const CGSize text = TKVx_drux_sizeConstrainedToSize(row->accessoryText.attributedString(), bounds,
                                                      /*ceilResult=*/true, row->accessoryTextFont);
  return {text.width + kGapBeforeAccessory, text.height};
}

CGSize TKVx_DRUXDynamicTextAccessorySizeProvider(const TKVx_DRUXBaseContentViewObject& object, CGSize bounds) {
  const CGSize size = TKVx_DRUXStandardTextAccessorySizeProvider(object, bounds);
  if (2 * size.width <= bounds.width) return size;
  return TKVx_DRUXStandardTextAccessorySizeProvider(object, {bounds.width / 2 - kGapBeforeAccessory, bounds.height});
}

Object::TKVx_DRUXAccessoryLabelContentViewObject(DRUXText title, DRUXText subtitle, UIImage image)
    : TKVx_DRUXTextContentViewObject(std::move(title), std::move(subtitle), std::move(image)) {
  layoutProviders.accessorySizeProvider = TKVx_DRUXStandardTextAccessorySizeProvider;
  // The margin goes after the accessory, not between it and the text.
  padding.right = std::exchange(textInsets.right, TKVx_DRUXStyledCGFloatMetricZero);
}

const ContentViewClass& Object::contentViewClass() const { return ContentViewClass::of<View>(); }

std::string Object::describeFields() const {
  return TKVx_DRUXTextContentViewObject::describeFields() + DescribeField("accessoryText", accessoryText.string());
}

void View::updateViewWithObject(const ContentViewObjectPtr& object) {
  TKVx_DRUXTextContentView::updateViewWithObject(object);
  const Object* row = objectAs<Object>();
  if (!row) return;
  accessory_->setFont(row->accessoryTextFont);
  accessory_->setTextColor(row->accessoryTextColor);
  accessory_->setNumberOfLines(row->numberOfAccessoryTextLines);
  accessory_->setAttributedText(row->accessoryText.attributedString());
}

void View::layoutSubviews() {
  TKVx_DRUXTextContentView::layoutSubviews();
  MirrorIfExactClass(*this);
  accessory_->setTextAlignment(isRightToLeft() ? NSTextAlignment::kLeft : NSTextAlignment::kRight);
}

std::string View::accessibilityLabel() const {
  const std::string label = TKVx_DRUXTextContentView::accessibilityLabel();
  return label.empty() || accessory_->text().empty() ? label
                                                     : label + TKVx_kDRUXAccessibilitySeparator + accessory_->text();
}
