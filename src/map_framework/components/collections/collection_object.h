#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/views/collections/collection_view.h"

struct CollectionCellClass;

/// What a list knows of one of its rows.
class CollectionObject {
 public:
  virtual ~CollectionObject() = default;

  /// Null when no cell can show it.
  virtual const CollectionCellClass* collectionViewCellClass() const { return nullptr; }
  /// Keeps the cells of objects with different suffixes apart.
  virtual std::string reuseIdentifierSuffix() const { return {}; }
  /// A repressed object stays in its list but is not shown.
  virtual bool isVisibilityRepressed() const { return false; }
  virtual bool isEqual(const CollectionObject& other) const { return this == &other; }
  virtual std::string description() const;
};

using CollectionObjectPtr = std::shared_ptr<CollectionObject>;

inline bool TKVx_DRUXIsObjectVisuallyRepressed(const CollectionObjectPtr& object) {
  return object && object->isVisibilityRepressed();
}

std::string NameOfClass(const std::type_info& type);
/// "<Class: address>".
std::string DescribeInstance(const std::type_info& type, const void* address);

/// A data source that has an object for each item.
class CollectionModel : public UICollectionViewDataSource {
 public:
  /// Null out of range.
  virtual CollectionObjectPtr objectAtIndexPath(NSIndexPath path) const = 0;
};

/// Makes the views for a model.
class CollectionModelDelegate {
 public:
  virtual ~CollectionModelDelegate() = default;

  virtual std::shared_ptr<UICollectionViewCell> cellForObject(UICollectionView& view, NSIndexPath path,
                                                              const CollectionObjectPtr& object) = 0;
  virtual std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(UICollectionView&,
                                                                                      const std::string& /*kind*/,
                                                                                      NSIndexPath) {
    return nullptr;
  }
  virtual void prefetchItems(UICollectionView&, const std::vector<NSIndexPath>&,
                             const std::vector<CollectionObjectPtr>&) {}
  virtual void cancelPrefetchingItems(UICollectionView&, const std::vector<NSIndexPath>&,
                                      const std::vector<CollectionObjectPtr>&) {}
};
