#include "kits/content/accessories/accessory_image.h"

using Object = TKVx_DRUXAccessoryImageContentViewObject;
using View = TKVx_DRUXAccessoryImageContentView;

namespace {

CGSize AccessoryImageSizeMetric(const TKVx_DRUXBaseContentViewObject& object, CGSize /*bounds*/) {
  const auto* row = dynamic_cast<const Object*>(&object);
  return row ? row->accessoryImage.size() : CGSizeZero;
}

}  // namespace

Object::TKVx_DRUXAccessoryImageContentViewObject(DRUXText title, DRUXText subtitle, UIImage image,
                                                 UIImage accessoryImage)
    : TKVx_DRUXTextContentViewObject(std::move(title), std::move(subtitle), std::move(image)),
      accessoryImage(std::move(accessoryImage)) {
  layoutProviders.accessorySizeProvider = AccessoryImageSizeMetric;
}

const ContentViewClass& Object::contentViewClass() const { return ContentViewClass::of<View>(); }

std::shared_ptr<UIView> View::createAccessoryView() {
  accessory_->setContentMode(UIViewContentMode::kScaleAspectFit);
  return accessory_;
}

void View::updateViewWithObject(const ContentViewObjectPtr& object) {
  TKVx_DRUXTextContentView::updateViewWithObject(object);
  const Object* row = objectAs<Object>();
  if (!row) return;
  accessory_->setImage(row->shouldAccessoryImageBeMirroredForRTL
                           ? row->accessoryImage.imageFlippedForRightToLeftLayoutDirection()
                           : row->accessoryImage);
  rightPadding_ = row->accessoryImageRightPadding;
}

void View::layoutSubviews() {
  TKVx_DRUXTextContentView::layoutSubviews();
  accessory_->setFrame(accessory_->frame().offsetBy(-rightPadding_, 0));
  MirrorIfExactClass(*this);
}
