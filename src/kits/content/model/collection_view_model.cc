#include "kits/content/model/collection_view_model.h"

#include <absl/strings/str_cat.h>

#include "kits/content/rows/collection_view_cell.h"
#include "map_framework/services/logging/view_logging.h"

using Model = TKVx_DRUXCollectionViewModel;
using MutableModel = TKVx_DRUXMutableCollectionViewModel;
using RawPath = TKVx_DRUXUnresolvedIndexPath;

namespace {

constexpr char kFallbackCellIdentifier[] = "com.vorbel.Maps.FallbackCell";
constexpr int64_t kFallbackCellLoggingIdentifier = 29;

std::optional<NSIndexPath> PathIn(int section, std::optional<int> item) {
  return item ? std::optional(NSIndexPath{section, *item}) : std::nullopt;
}

}  // namespace

Model::TKVx_DRUXCollectionViewModel(const Objects& listArray, std::weak_ptr<CollectionModelDelegate> delegate)
    : Model(DRUXSectionedArray(listArray.begin(), listArray.end()), std::move(delegate)) {}

Model::TKVx_DRUXCollectionViewModel(const DRUXSectionedArray& sectionedArray,
                                    std::weak_ptr<CollectionModelDelegate> delegate)
    : delegate(std::move(delegate)) {
  std::shared_ptr<Section> current;
  for (const auto& element : sectionedArray) {
    if (const auto* title = std::get_if<std::string>(&element)) {
      current = appendSection();
      current->headerTitle = *title;
    } else if (const auto* object = std::get_if<CollectionObjectPtr>(&element)) {
      if (!current) current = appendSection();
      current->insert(*object, current->itemCount());
    } else {
      insertSection(std::get<std::shared_ptr<TKVx_DRUXMutableCollectionViewModelSection>>(element), numberOfSections());
      current = nullptr;
    }
  }
}

Model::TKVx_DRUXCollectionViewModel(const std::vector<std::shared_ptr<Section>>& sections) {
  for (const auto& section : sections) insertSection(section, static_cast<int>(sections_.size()));
}

std::optional<int> Model::insertSection(std::shared_ptr<Section> section, int index) {
  if (!section || index < 0 || index > std::ssize(sections_)) return std::nullopt;
  if (std::ranges::any_of(sections_, [&](const auto& other) { return *other == *section; })) return std::nullopt;
  sections_.insert(sections_.begin() + index, std::move(section));
  return index;
}

std::shared_ptr<Model::Section> Model::appendSection() { return sections_.emplace_back(std::make_shared<Section>()); }

std::optional<int> Model::indexOfSectionWithIdentifier(const std::string& identifier) const {
  for (int index = 0; index < numberOfSections(); ++index) {
    if (sections_[index]->sectionIdentifier() == identifier) return index;
  }
  return std::nullopt;
}

std::shared_ptr<Model::Section> Model::sectionWithIdentifier(const std::string& identifier) const {
  const auto index = indexOfSectionWithIdentifier(identifier);
  return index ? sections_[*index] : nullptr;
}

std::optional<RawPath> Model::unresolved(NSIndexPath path) const {
  const Section* section = sectionAt(path.section);
  const auto raw = section ? section->unresolvedItemIndexForResolvedItemIndex(path.item) : std::nullopt;
  return raw ? std::optional(RawPath{path.section, *raw}) : std::nullopt;
}

CollectionObjectPtr Model::objectAtIndexPath(NSIndexPath path) const {
  const auto raw = unresolved(path);
  return raw ? objectAtUnresolvedIndexPath(*raw) : nullptr;
}

CollectionObjectPtr Model::objectAtUnresolvedIndexPath(RawPath path) const {
  const Section* section = sectionAt(path.section);
  return section && path.item >= 0 && path.item < section->itemCount() ? section->items()[path.item] : nullptr;
}

std::optional<NSIndexPath> Model::indexPathForObject(const CollectionObjectPtr& object) const {
  const auto raw = TKVx_DRUXIsObjectVisuallyRepressed(object) ? std::nullopt : unresolvedIndexPathForObject(object);
  if (!raw) return std::nullopt;
  return PathIn(raw->section, sections_[raw->section]->resolvedItemIndexForUnresolvedItemIndex(raw->item));
}

std::optional<RawPath> Model::unresolvedIndexPathForObject(const CollectionObjectPtr& object) const {
  for (int section = 0; section < numberOfSections(); ++section) {
    if (const auto item = sections_[section]->indexOfObject(object)) return RawPath{section, *item};
  }
  return std::nullopt;
}

Model::Objects Model::visuallyRepressedObjectsAdjacentToObjectAtIndexPath(NSIndexPath path,
                                                                          DRUXAdjacencyDirection direction) const {
  const auto raw = unresolved(path);
  if (!raw) return {};
  const Section& section = *sections_[path.section];
  const int step = direction == DRUXAdjacencyDirection::kAfter ? 1 : -1;
  int beyond = raw->item + step;
  while (section.visuallyRepressedIndexes().contains(beyond)) beyond += step;
  const auto items = section.items().begin();
  return {items + (std::min(raw->item, beyond) + 1), items + std::max(raw->item, beyond)};
}

int Model::numberOfItemsInSection(int section) const {
  return sectionAt(section) ? sections_[section]->visibleItemCount() : 0;
}

std::shared_ptr<UICollectionViewCell> Model::cellForItemAtIndexPath(UICollectionView& view, NSIndexPath path) {
  const auto maker = delegate.lock();
  if (auto cell = maker ? maker->cellForObject(view, path, objectAtIndexPath(path)) : nullptr) return cell;
  auto fallback = view.dequeueReusableView<TKVx_DRUXCollectionViewCell>(kFallbackCellIdentifier);
  InjectDRUXViewLogging()->setIdentifier(kFallbackCellLoggingIdentifier, *fallback, /*logTaps=*/true);
  return fallback;
}

std::shared_ptr<UICollectionReusableView> Model::viewForSupplementaryElementOfKind(UICollectionView& view,
                                                                                   const std::string& kind,
                                                                                   NSIndexPath path) {
  const auto maker = delegate.lock();
  return maker ? maker->viewForSupplementaryElementOfKind(view, kind, path) : nullptr;
}

void Model::prefetchItemsAtIndexPaths(UICollectionView& view, const std::vector<NSIndexPath>& paths) const {
  if (const auto told = delegate.lock()) told->prefetchItems(view, paths, objectsAt(paths));
}

void Model::cancelPrefetchingForItemsAtIndexPaths(UICollectionView& view, const std::vector<NSIndexPath>& paths) const {
  if (const auto told = delegate.lock()) told->cancelPrefetchingItems(view, paths, objectsAt(paths));
}

Model::Objects Model::objectsAt(const std::vector<NSIndexPath>& paths) const {
  Objects objects;
  for (const NSIndexPath path : paths) {
    if (auto object = objectAtIndexPath(path)) objects.push_back(std::move(object));
  }
  return objects;
}

std::string Model::description() const {
  std::string text = DescribeInstance(typeid(*this), this) + "\nSections:\n";
  for (int index = 0; const auto& section : sections_)
    absl::StrAppend(&text, "\nSection index: ", index++, "\n", section->description());
  return text;
}

std::optional<NSIndexPath> MutableModel::addObject(CollectionObjectPtr object) {
  if (!object) return std::nullopt;
  if (sections_.empty() || sections_.back()->isFilledByCaller()) appendSection();
  return addObject(std::move(object), numberOfSections() - 1);
}

std::optional<NSIndexPath> MutableModel::addObject(CollectionObjectPtr object, int section) {
  if (!sectionAt(section)) return std::nullopt;
  return insertObjectAtUnresolvedIndexPath(std::move(object), {section, sections_[section]->itemCount()});
}

std::vector<NSIndexPath> MutableModel::addObjectsFromArray(const Objects& objects) {
  std::vector<NSIndexPath> paths;
  for (const auto& object : objects) {
    if (const auto path = addObject(object)) paths.push_back(*path);
  }
  return paths;
}

std::optional<NSIndexPath> MutableModel::insertObject(CollectionObjectPtr object, NSIndexPath path) {
  if (TKVx_DRUXIsObjectVisuallyRepressed(object)) return std::nullopt;
  if (path.item == numberOfItemsInSection(path.section)) return addObject(std::move(object), path.section);
  const auto raw = unresolved(path);
  return raw ? insertObjectAtUnresolvedIndexPath(std::move(object), *raw) : std::nullopt;
}

std::optional<NSIndexPath> MutableModel::removeObjectAtIndexPath(NSIndexPath path) {
  const auto raw = unresolved(path);
  return raw ? removeObjectAtUnresolvedIndexPath(*raw) : std::nullopt;
}

std::optional<NSIndexPath> MutableModel::insertObjectAtUnresolvedIndexPath(CollectionObjectPtr object, RawPath path) {
  Section* section = sectionAt(path.section);
  return section ? PathIn(path.section, section->insert(std::move(object), path.item)) : std::nullopt;
}

std::optional<NSIndexPath> MutableModel::removeObjectAtUnresolvedIndexPath(RawPath path) {
  Section* section = sectionAt(path.section);
  return section ? PathIn(path.section, section->remove(path.item)) : std::nullopt;
}

std::optional<int> MutableModel::insertSection(std::shared_ptr<Section> section, const std::string& neighbourIdentifier,
                                               DRUXAdjacencyDirection direction) {
  const auto neighbour = indexOfSectionWithIdentifier(neighbourIdentifier);
  if (!neighbour) return std::nullopt;
  return insertSection(std::move(section), *neighbour + (direction != DRUXAdjacencyDirection::kBefore));
}

std::shared_ptr<Model::Section> MutableModel::insertSectionAtIndex(int index) {
  return insertSection(std::make_shared<Section>(), index) ? sections_[index] : nullptr;
}

int MutableModel::addSectionWithTitle(std::string title) {
  appendSection()->headerTitle = std::move(title);
  return numberOfSections() - 1;
}

std::optional<int> MutableModel::insertSectionWithTitle(std::string title, int index) {
  const auto section = insertSectionAtIndex(index);
  if (!section) return std::nullopt;
  section->headerTitle = std::move(title);
  return index;
}

std::optional<int> MutableModel::removeSectionAtIndex(int index) {
  if (!sectionAt(index)) return std::nullopt;
  sections_.erase(sections_.begin() + index);
  return index;
}
