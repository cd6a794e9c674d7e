#include "kits/content/rows/content_view.h"

#include "kits/content/rows/collection_view_cell.h"
#include "platform/views/screen.h"

const CollectionCellClass* TKVx_DRUXContentViewObject::collectionViewCellClass() const {
  return CollectionCellClass::of<TKVx_DRUXCollectionViewCell>();
}

CGFloat HeightOfContentViewObject(const TKVx_DRUXContentViewObject& object, CGFloat width) {
  const auto measure = object.contentViewClass().heightForObject;
  return measure ? measure(object, width) : 0;
}

std::shared_ptr<TKVx_XUBContentView> TKVx_DRUXCreateViewFromContentViewObject(const ContentViewObjectPtr& object) {
  if (!object) return nullptr;
  auto view = object->contentViewClass().make();
  view->updateViewWithObject(object);
  return view;
}

DRUXDeviceStyle DRUXDeviceStyleForInterfaceOrientation(UIInterfaceOrientation orientation) {
  return DRUXDeviceStyleForOrientation(orientation == UIInterfaceOrientation::kPortrait ||
                                       orientation == UIInterfaceOrientation::kPortraitUpsideDown);
}

DRUXDeviceStyle DRUXCurrentDeviceStyle() {
  return DRUXDeviceStyleForInterfaceOrientation(UIScreen::main().interfaceOrientation());
}

const ContentViewClass& TKVx_DRUXBaseContentViewObject::contentViewClass() const {
  return ContentViewClass::of<TKVx_DRUXBaseContentView>();
}

UIEdgeInsets TKVx_DRUXPaddingFromContentViewObject(const TKVx_DRUXContentViewObject& object) {
  const auto* row = dynamic_cast<const TKVx_DRUXBaseContentViewObject*>(&object);
  return row && row->paddingProvider ? row->paddingProvider(*row, row->traitCollection) : UIEdgeInsetsZero;
}

void TKVx_DRUXBaseContentView::updateViewWithObject(const ContentViewObjectPtr& object) {
  auto row = std::dynamic_pointer_cast<TKVx_DRUXBaseContentViewObject>(object);
  if (!row) return;
  object_ = std::move(row);
  setBackgroundColor(object_->backgroundColor);
  setAccessibilityIdentifier(object_->accessibilityIdentifier());
  setIsAccessibilityElement(object_->isAccessibilityElement());
  setAccessibilityElementsHidden(object_->accessibilityElementsHidden());
  setAccessibilityCustomActions(object_->accessibilityCustomActions());
  setAccessibilityElements(object_->accessibilityElements());
  setAccessibilityHint(object_->accessibilityHint());
  InjectDRUXViewLogging()->setLoggingParameters(object_->autoLoggingParams, *this);
  setNeedsLayout();
}

void TKVx_DRUXBaseContentView::prepareForReuse() { InjectDRUXViewLogging()->setLoggingParameters(nullptr, *this); }

CGSize TKVx_DRUXBaseContentView::sizeThatFits(CGSize size) const {
  return {size.width, object_ ? HeightOfContentViewObject(*object_, size.width) : 0};
}

std::string TKVx_DRUXBaseContentView::accessibilityLabel() const {
  const std::string label = objectAccessibilityLabel();
  return label.empty() ? UIView::accessibilityLabel() : label;
}

UIAccessibilityTraits TKVx_DRUXBaseContentView::accessibilityTraits() const {
  return UIView::accessibilityTraits() | (object_ ? object_->accessibilityTraits() : UIAccessibilityTraitNone);
}
