#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kits/content/model/model_section.h"

/// A place in a model that counts repressed objects too, and so means nothing to a collection view.
struct TKVx_DRUXUnresolvedIndexPath {
  int section = 0;
  int item = 0;

  bool operator==(const TKVx_DRUXUnresolvedIndexPath&) const = default;
};

/// Which neighbours of an object to look at: those before it in the model, or those after.
enum class DRUXAdjacencyDirection { kBefore = 0, kAfter = 1 };

/// A title opens a section for the objects after it. A ready-made section takes no further objects.
using DRUXSectionedArray = std::vector<
    std::variant<std::string, std::shared_ptr<TKVx_DRUXMutableCollectionViewModelSection>, CollectionObjectPtr>>;

/// The sectioned objects behind a collection view, and its data source. Repressed objects are kept but not shown.
/// Whatever is out of range or missing gives null or none.
class TKVx_DRUXCollectionViewModel : public CollectionModel {
 public:
  using Section = TKVx_DRUXCollectionViewModelSection;
  using Objects = std::vector<CollectionObjectPtr>;

  explicit TKVx_DRUXCollectionViewModel(std::weak_ptr<CollectionModelDelegate> delegate = {})
      : delegate(std::move(delegate)) {}
  /// One section, or none for an empty list.
  TKVx_DRUXCollectionViewModel(const Objects& listArray, std::weak_ptr<CollectionModelDelegate> delegate);
  TKVx_DRUXCollectionViewModel(const DRUXSectionedArray& sectionedArray,
                               std::weak_ptr<CollectionModelDelegate> delegate);
  explicit TKVx_DRUXCollectionViewModel(const std::vector<std::shared_ptr<Section>>& sections);

  std::weak_ptr<CollectionModelDelegate> delegate;

  /// No two are equal.
  const std::vector<std::shared_ptr<Section>>& sections() const { return sections_; }
  std::optional<int> indexOfSectionWithIdentifier(const std::string& identifier) const;
  std::shared_ptr<Section> sectionWithIdentifier(const std::string& identifier) const;

  CollectionObjectPtr objectAtIndexPath(NSIndexPath path) const override;
  std::optional<NSIndexPath> indexPathForObject(const CollectionObjectPtr& object) const;
  CollectionObjectPtr objectAtUnresolvedIndexPath(TKVx_DRUXUnresolvedIndexPath path) const;
  std::optional<TKVx_DRUXUnresolvedIndexPath> unresolvedIndexPathForObject(const CollectionObjectPtr& object) const;
  /// The run of repressed objects on one side of an item, in list order.
  Objects visuallyRepressedObjectsAdjacentToObjectAtIndexPath(NSIndexPath path, DRUXAdjacencyDirection direction) const;

  int numberOfSections() const override { return static_cast<int>(sections_.size()); }
  int numberOfItemsInSection(int section) const override;
  /// An empty cell when the delegate has none.
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view, NSIndexPath path) override;
  std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(UICollectionView& view,
                                                                              const std::string& kind,
                                                                              NSIndexPath path) override;
  /// For a client that looks ahead; these pass the items' objects to the delegate.
  void prefetchItemsAtIndexPaths(UICollectionView& view, const std::vector<NSIndexPath>& paths) const;
  void cancelPrefetchingForItemsAtIndexPaths(UICollectionView& view, const std::vector<NSIndexPath>& paths) const;

  std::string description() const;

 protected:
  Section* sectionAt(int index) const {
    return index >= 0 && index < numberOfSections() ? sections_[index].get() : nullptr;
  }
  std::optional<TKVx_DRUXUnresolvedIndexPath> unresolved(NSIndexPath path) const;
  /// Refuses null, and a section that equals one of the model's.
  std::optional<int> insertSection(std::shared_ptr<Section> section, int index);
  std::shared_ptr<Section> appendSection();

  std::vector<std::shared_ptr<Section>> sections_;

 private:
  Objects objectsAt(const std::vector<NSIndexPath>& paths) const;
};

/// A model that can be edited. Each edit returns the visible place that its collection view has to be told of: none
/// when it was refused or changed nothing visible.
class TKVx_DRUXMutableCollectionViewModel : public TKVx_DRUXCollectionViewModel {
 public:
  using TKVx_DRUXCollectionViewModel::TKVx_DRUXCollectionViewModel;

  /// To the last section, or to a new one when that is missing or the caller's own.
  std::optional<NSIndexPath> addObject(CollectionObjectPtr object);
  std::optional<NSIndexPath> addObject(CollectionObjectPtr object, int section);
  std::vector<NSIndexPath> addObjectsFromArray(const Objects& objects);
  /// Refuses a repressed object.
  std::optional<NSIndexPath> insertObject(CollectionObjectPtr object, NSIndexPath path);
  std::optional<NSIndexPath> removeObjectAtIndexPath(NSIndexPath path);
  std::optional<NSIndexPath> insertObjectAtUnresolvedIndexPath(CollectionObjectPtr object,
                                                               TKVx_DRUXUnresolvedIndexPath path);
  std::optional<NSIndexPath> removeObjectAtUnresolvedIndexPath(TKVx_DRUXUnresolvedIndexPath path);

  using TKVx_DRUXCollectionViewModel::appendSection;
  using TKVx_DRUXCollectionViewModel::insertSection;
  std::optional<int> insertSection(std::shared_ptr<Section> section, const std::string& neighbourIdentifier,
                                   DRUXAdjacencyDirection direction);
  std::shared_ptr<Section> insertSectionAtIndex(int index);
  int addSectionWithTitle(std::string title);
  std::optional<int> insertSectionWithTitle(std::string title, int index);
  std::optional<int> removeSectionAtIndex(int index);
};
