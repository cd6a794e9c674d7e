#include "map_framework/components/collections/collection_actions.h"

CollectionActions::Actions& CollectionActions::entryFor(const CollectionObjectPtr& object) {
  std::erase_if(objects_, [](const auto& entry) { return entry.first.expired(); });
  return objects_[object];
}

CollectionActions::Actions& CollectionActions::entryFor(std::type_index type, ClassTest covers) {
  const auto entry = std::ranges::find(classes_, type, &ClassEntry::type);
  return (entry != classes_.end() ? entry : classes_.insert(classes_.begin(), {type, covers, {}}))->actions;
}

const CollectionActions::Actions* CollectionActions::actionForObjectOrClassOfObject(
    const CollectionObjectPtr& object) const {
  if (!object) return nullptr;
  if (const auto own = objects_.find(object); own != objects_.end()) return &own->second;
  const CollectionObject& instance = *object;
  auto entry = std::ranges::find(classes_, std::type_index(typeid(instance)), &ClassEntry::type);
  if (entry == classes_.end())
    entry = std::ranges::find_if(classes_, [&](const ClassEntry& each) { return each.covers(instance); });
  return entry == classes_.end() ? nullptr : &entry->actions;
}

void CollectionActions::didSelectItemAtIndexPath(UICollectionView& view, NSIndexPath path) const {
  const auto model = std::dynamic_pointer_cast<CollectionModel>(view.dataSource());
  const CollectionObjectPtr object = model ? model->objectAtIndexPath(path) : nullptr;
  const Actions* found = actionForObjectOrClassOfObject(object);
  if (!found) return;
  const Actions actions = *found;  // An action may change or destroy the registry.
  const auto target = target_.lock();
  if (actions.tapAction && actions.tapAction(object, target, path)) view.selectItemAtIndexPath(std::nullopt);
  if (actions.detailAction) actions.detailAction(object, target, path);
  if (actions.navigateAction) actions.navigateAction(object, target, path);
}
