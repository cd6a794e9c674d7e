#pragma once

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "map_framework/components/collections/collection_object.h"

/// What selecting an item does, kept for single objects and for whole classes.
class CollectionActions {
 public:
  /// `target` is that of the registry, or null once that is gone.
  using Action =
      std::function<bool(const CollectionObjectPtr& object, const std::shared_ptr<void>& target, NSIndexPath path)>;

  /// Those that are set run in this order. A tap action that returns true has the item deselected.
  struct Actions {
    Action tapAction;
    Action detailAction;
    Action navigateAction;
  };

  explicit CollectionActions(std::weak_ptr<void> target = {}) : target_(std::move(target)) {}

  /// Returns the object. Its actions last as long as it does.
  template <std::derived_from<CollectionObject> T>
  std::shared_ptr<T> attachToObject(std::shared_ptr<T> object, Action action,
                                    Action Actions::* kind = &Actions::tapAction) {
    if (object) entryFor(object).*kind = std::move(action);
    return object;
  }

  /// Covers subclasses too. The exact class goes first, then the one attached last.
  template <std::derived_from<CollectionObject> T>
  void attachToClass(Action action, Action Actions::* kind = &Actions::tapAction) {
    entryFor(typeid(T), [](const CollectionObject& object) { return dynamic_cast<const T*>(&object) != nullptr; }).*
        kind = std::move(action);
  }

  /// The object's own actions, else its class's, else null. Valid until the next attachment.
  const Actions* actionForObjectOrClassOfObject(const CollectionObjectPtr& object) const;
  bool isObjectActionable(const CollectionObjectPtr& object) const {
    return actionForObjectOrClassOfObject(object) != nullptr;
  }

  /// Runs the actions of the object that the view's data source has there.
  void didSelectItemAtIndexPath(UICollectionView& view, NSIndexPath path) const;

 private:
  using ClassTest = bool (*)(const CollectionObject&);
  struct ClassEntry {
    std::type_index type;
    ClassTest covers;
    Actions actions;
  };

  Actions& entryFor(const CollectionObjectPtr& object);
  Actions& entryFor(std::type_index type, ClassTest covers);

  std::weak_ptr<void> target_;
  std::map<std::weak_ptr<CollectionObject>, Actions, std::owner_less<>> objects_;
  std::vector<ClassEntry> classes_;
};
