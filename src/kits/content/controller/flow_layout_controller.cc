#include "kits/content/controller/flow_layout_controller.h"

#include <cmath>

#include "kits/content/model/collection_view_model.h"
#include "map_framework/components/collections/cell_factory.h"

using Controller = TKVx_DRUXCollectionViewFlowLayoutController;

UIEdgeInsets TKVx_DRUXContentInsetsForCellInCollectionView(const UICollectionView& view,
                                                           CGFloat* additionalHorizontalInset) {
  using enum UIScrollViewContentInsetAdjustmentBehavior;
  const auto* flow = dynamic_cast<const UICollectionViewFlowLayout*>(&view.collectionViewLayout());
  if (!flow) return view.adjustedContentInset();
  const auto behavior = view.contentInsetAdjustmentBehavior();
  if (additionalHorizontalInset &&
      flow->sectionInsetReference == UICollectionViewSectionInsetReference::kFromContentInset &&
      (behavior == kNever || ((behavior == kAutomatic || behavior == kScrollableAxes) && flow->scrollsVertically()))) {
    *additionalHorizontalInset += view.safeAreaInsets().horizontal();
  }
  return flow->referenceInsets();
}

CGFloat Controller::heightForObject(const CollectionObject* object, CGFloat itemWidth, NSIndexPath path,
                                    const UICollectionView& view, const Style& style) const {
  const CollectionCellClass* cellClass = object ? object->collectionViewCellClass() : nullptr;
  if (!cellClass || !cellClass->heightForObject) return kDefaultItemHeight;
  const CGFloat height = cellClass->heightForObject(*object, itemWidth, path, view, style);
  return std::isfinite(height) ? height : 0;
}

std::optional<CGSize> Controller::sizeForItemAtIndexPath(UICollectionView& view, NSIndexPath path) {
  CGFloat safeArea = 0;
  const UIEdgeInsets insets = TKVx_DRUXContentInsetsForCellInCollectionView(view, &safeArea) +
                              insetForSection(view, path.section).value_or(UIEdgeInsetsZero);
  const CGFloat width = view.bounds().width() - insets.horizontal();
  const auto model = std::dynamic_pointer_cast<TKVx_DRUXCollectionViewModel>(view.dataSource());
  if (!model) return CGSize{width, kDefaultItemHeight};

  const NSIndexPath modelPath = modelIndexPathForPresentationIndexPath(path);
  const CGFloat height = heightForObject(model->objectAtIndexPath(modelPath).get(), width - safeArea, modelPath, view,
                                         styleController ? *styleController : Style());
  return width < 0 || height < 0 ? CGSizeZero : CGSize{width, height};
}

std::optional<UIEdgeInsets> Controller::insetForSection(UICollectionView& view, int section) {
  if (view.delegate().get() == this) return UIEdgeInsetsZero;
  return view.ask(&UICollectionViewDelegate::insetForSection, section, UIEdgeInsetsZero);
}
