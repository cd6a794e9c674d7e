#include "kits/content/model/model_section.h"

#include <absl/strings/str_cat.h>
#include <absl/strings/str_join.h>

using Section = TKVx_DRUXCollectionViewModelSection;
using MutableSection = TKVx_DRUXMutableCollectionViewModelSection;

std::optional<int> Section::resolvedItemIndexForUnresolvedItemIndex(int raw) const {
  if (raw < 0 || raw >= itemCount() || repressed_.contains(raw)) return std::nullopt;
  return raw - static_cast<int>(std::distance(repressed_.begin(), repressed_.lower_bound(raw)));
}

std::optional<int> Section::unresolvedItemIndexForResolvedItemIndex(int visible) const {
  if (visible < 0 || visible >= visibleItemCount()) return std::nullopt;
  int raw = visible;
  for (const int index : repressed_) raw += index <= raw;
  return raw;
}

std::optional<int> Section::indexOfObject(const CollectionObjectPtr& object) const {
  for (int raw = 0; object && raw < itemCount(); ++raw) {
    if (items_[raw]->isEqual(*object)) return raw;
  }
  return std::nullopt;
}

std::optional<int> Section::insert(CollectionObjectPtr object, int raw) {
  const bool repressed = TKVx_DRUXIsObjectVisuallyRepressed(object);
  if (!object || raw < 0 || raw > itemCount() || (repressed && isFilledByCaller())) return std::nullopt;
  items_.insert(items_.begin() + raw, std::move(object));
  shiftRepressedIndexes(raw, 1);
  if (repressed) repressed_.insert(raw);
  return resolvedItemIndexForUnresolvedItemIndex(raw);
}

std::optional<int> Section::remove(int raw) {
  if (raw < 0 || raw >= itemCount()) return std::nullopt;
  const auto visible = resolvedItemIndexForUnresolvedItemIndex(raw);
  items_.erase(items_.begin() + raw);
  repressed_.erase(raw);
  shiftRepressedIndexes(raw, -1);
  return visible;
}

void Section::shiftRepressedIndexes(int from, int delta) {
  for (const int index : std::exchange(repressed_, {})) repressed_.insert(index < from ? index : index + delta);
}

std::string Section::description() const {
  const auto describe = [](std::string* out, const CollectionObjectPtr& item) { out->append(item->description()); };
  std::string text =
      absl::StrCat(DescribeInstance(typeid(*this), this), "\nSection header title: \"", headerTitle.value_or("(null)"),
                   "\"\nSection items: ", absl::StrJoin(items_, ", ", describe));
  if (!repressed_.empty()) absl::StrAppend(&text, "\nSection repressed indexes: ", absl::StrJoin(repressed_, ", "));
  return text;
}

std::set<int> MutableSection::addObjectsFromArray(const std::vector<CollectionObjectPtr>& objects) {
  std::set<int> added;
  for (const auto& object : objects) {
    if (const auto index = addObject(object)) added.insert(*index);
  }
  return added;
}

std::optional<int> MutableSection::removeObject(const CollectionObjectPtr& object) {
  const std::set<int> removed = removeObjectsFromArray({object});
  return removed.empty() ? std::nullopt : std::optional(*removed.begin());
}

std::set<int> MutableSection::removeObjectsFromArray(const std::vector<CollectionObjectPtr>& objects) {
  std::set<int> removed;
  for (const auto& object : objects) {
    if (TKVx_DRUXIsObjectVisuallyRepressed(object)) continue;
    if (const auto index = indexOfObject(object)) removed.insert(*index);
  }
  for (auto index = removed.rbegin(); index != removed.rend(); ++index) remove(*index);
  return removed;
}
