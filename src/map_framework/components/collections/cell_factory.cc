#include "map_framework/components/collections/cell_factory.h"

std::shared_ptr<CollectionCell> DequeueCellForObject(UICollectionView& view, const CollectionObjectPtr& object) {
  const CollectionCellClass* cellClass = object ? object->collectionViewCellClass() : nullptr;
  if (!cellClass) return nullptr;
  const CollectionObject& shown = *object;
  std::string identifier = cellClass->type.name();
  if (cellClass->shouldAppendObjectClassToReuseIdentifier) identifier.append(".").append(typeid(shown).name());
  identifier.append(".").append(object->reuseIdentifierSuffix());
  auto cell = std::static_pointer_cast<CollectionCell>(view.dequeueReusableView(identifier, cellClass->make));
  cell->shouldUpdateCellWithObject(object);
  return cell;
}
