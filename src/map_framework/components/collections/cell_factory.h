#pragma once

#include <memory>
#include <typeinfo>

#include "map_framework/components/collections/collection_object.h"
#include "map_framework/components/collections/style_controller.h"

/// A cell that shows a `CollectionObject`. A subclass may hide the constant, and add a static `heightForObject`.
class CollectionCell : public UICollectionViewCell {
 public:
  /// Whether a cell is reused only for objects of one class.
  static constexpr bool shouldAppendObjectClassToReuseIdentifier = false;

  using UICollectionViewCell::UICollectionViewCell;

  /// Returns whether it took the object.
  virtual bool shouldUpdateCellWithObject(const CollectionObjectPtr& object) = 0;
};

/// What can be done with a class of cell before there is a cell.
struct CollectionCellClass {
  const std::type_info& type;
  std::shared_ptr<UICollectionReusableView> (*make)();
  bool shouldAppendObjectClassToReuseIdentifier;
  /// Null when the class does not measure.
  CGFloat (*heightForObject)(const CollectionObject& object, CGFloat itemWidth, NSIndexPath path,
                             const UICollectionView& view,
                             const TKVx_HWQCollectionViewStyleController& style) = nullptr;

  template <std::derived_from<CollectionCell> Cell>
  static const CollectionCellClass* of() {
    static const CollectionCellClass cellClass = [] {
      CollectionCellClass made{typeid(Cell),
                               []() -> std::shared_ptr<UICollectionReusableView> { return MakeView<Cell>(); },
                               Cell::shouldAppendObjectClassToReuseIdentifier};
      if constexpr (requires { &Cell::heightForObject; }) made.heightForObject = &Cell::heightForObject;
      return made;
    }();
    return &cellClass;
  }
};

/// A new or reused cell that shows the object; null when there is no object or it names no class of cell.
std::shared_ptr<CollectionCell> DequeueCellForObject(UICollectionView& view, const CollectionObjectPtr& object);
