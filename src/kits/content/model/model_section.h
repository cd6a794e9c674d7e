#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "map_framework/components/collections/collection_object.h"

/// One section of a model. Raw (unresolved) positions count all its objects; visible (resolved) ones leave out those
/// that were repressed when they were stored.
class TKVx_DRUXCollectionViewModelSection {
 public:
  explicit TKVx_DRUXCollectionViewModelSection(std::optional<std::string> identifier = {})
      : identifier_(std::move(identifier)) {}
  virtual ~TKVx_DRUXCollectionViewModelSection() = default;

  /// Kept for clients; the kit does not draw it. None for a section made without one.
  std::optional<std::string> headerTitle;

  const std::optional<std::string>& sectionIdentifier() const { return identifier_; }
  const std::vector<CollectionObjectPtr>& items() const { return items_; }
  int itemCount() const { return static_cast<int>(items_.size()); }
  int visibleItemCount() const { return itemCount() - static_cast<int>(repressed_.size()); }
  const std::set<int>& visuallyRepressedIndexes() const { return repressed_; }

  std::optional<int> resolvedItemIndexForUnresolvedItemIndex(int raw) const;
  std::optional<int> unresolvedItemIndexForResolvedItemIndex(int visible) const;
  /// The raw position of the first equal object.
  std::optional<int> indexOfObject(const CollectionObjectPtr& object) const;

  /// Without an identifier, a section equals only itself.
  bool operator==(const TKVx_DRUXCollectionViewModelSection& other) const {
    return this == &other || (identifier_ && identifier_ == other.identifier_);
  }
  std::string description() const;

 protected:
  // These take a raw position, and return the visible one if something visible has changed.
  std::optional<int> insert(CollectionObjectPtr object, int raw);
  std::optional<int> remove(int raw);

 private:
  friend class TKVx_DRUXCollectionViewModel;
  friend class TKVx_DRUXMutableCollectionViewModel;

  /// Such a section refuses repressed objects, and takes others from a model only when it is named.
  virtual bool isFilledByCaller() const { return false; }
  void shiftRepressedIndexes(int from, int delta);

  std::optional<std::string> identifier_;
  std::vector<CollectionObjectPtr> items_;
  std::set<int> repressed_;
};

/// A section that its caller fills. It refuses repressed objects. Each change returns the positions that it affected.
class TKVx_DRUXMutableCollectionViewModelSection : public TKVx_DRUXCollectionViewModelSection {
 public:
  using TKVx_DRUXCollectionViewModelSection::TKVx_DRUXCollectionViewModelSection;

  std::optional<int> addObject(CollectionObjectPtr object) { return insert(std::move(object), itemCount()); }
  std::set<int> addObjectsFromArray(const std::vector<CollectionObjectPtr>& objects);
  std::optional<int> insertObject(CollectionObjectPtr object, int index) { return insert(std::move(object), index); }
  std::optional<int> removeObjectAtIndex(int index) { return remove(index); }
  /// These two remove the first equal object only.
  std::optional<int> removeObject(const CollectionObjectPtr& object);
  std::set<int> removeObjectsFromArray(const std::vector<CollectionObjectPtr>& objects);

 private:
  bool isFilledByCaller() const final { return true; }
};
