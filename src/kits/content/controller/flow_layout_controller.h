#pragma once

#include <memory>

#include "map_framework/components/collections/collection_object.h"
#include "map_framework/components/collections/style_controller.h"

/// The insets that narrow the view's cells. Safe area that is not among them, and that the cells keep clear of by
/// themselves, is added to `additionalHorizontalInset`.
UIEdgeInsets TKVx_DRUXContentInsetsForCellInCollectionView(const UICollectionView& view,
                                                           CGFloat* additionalHorizontalInset = nullptr);

/// Makes each item as wide as the list and, where the list shows the kit's own model, as high as its cell class says.
class TKVx_DRUXCollectionViewFlowLayoutController : public UICollectionViewDelegate {
 public:
  using Style = TKVx_HWQCollectionViewStyleController;
  static constexpr CGFloat kDefaultItemHeight = 44;

  std::shared_ptr<const Style> styleController;

  virtual CGFloat heightForObject(const CollectionObject* object, CGFloat itemWidth, NSIndexPath path,
                                  const UICollectionView& view, const Style& style) const;
  virtual NSIndexPath presentationIndexPathForModelIndexPath(NSIndexPath path) const { return path; }
  virtual NSIndexPath modelIndexPathForPresentationIndexPath(NSIndexPath path) const { return path; }

  std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView& view, NSIndexPath path) override;
  /// What the view's delegate answers.
  std::optional<UIEdgeInsets> insetForSection(UICollectionView& view, int section) override;
};
