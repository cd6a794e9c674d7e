#include "platform/views/collections/collection_view.h"

namespace {

constexpr double kUpdateSeconds = 0.3;

/// The indexes below `count` that are not `changed`.
std::vector<int> Survivors(int count, const std::function<bool(int)>& changed) {
  std::vector<int> indexes;
  for (int index = 0; index < count; ++index) {
    if (!changed(index)) indexes.push_back(index);
  }
  return indexes;
}

/// Where each item that keeps its cell goes; none when the updates do not lead from the old counts to the new.
std::optional<std::map<NSIndexPath, NSIndexPath>> MovesFor(const UICollectionViewUpdates& updates,
                                                           const std::vector<int>& oldCounts,
                                                           const std::vector<int>& newCounts) {
  const auto oldSections = Survivors(std::ssize(oldCounts), [&](int s) { return updates.deletedSections.contains(s); });
  const auto newSections =
      Survivors(std::ssize(newCounts), [&](int s) { return updates.insertedSections.contains(s); });
  if (oldSections.size() != newSections.size()) return std::nullopt;

  std::map<NSIndexPath, NSIndexPath> moves;
  for (size_t s = 0; s < oldSections.size(); ++s) {
    const int from = oldSections[s];
    const int to = newSections[s];
    const auto oldItems = Survivors(oldCounts[from], [&](int i) { return updates.deletedItems.contains({from, i}); });
    const auto newItems = Survivors(newCounts[to], [&](int i) { return updates.insertedItems.contains({to, i}); });
    if (oldItems.size() != newItems.size()) return std::nullopt;
    for (size_t i = 0; i < oldItems.size(); ++i) {
      if (!updates.reloadedItems.contains({from, oldItems[i]})) moves[{from, oldItems[i]}] = {to, newItems[i]};
    }
  }
  return moves;
}

}  // namespace

void UICollectionView::performBatchUpdates(const UICollectionViewUpdates& updates, bool animated,
                                           Completion completion) {
  const auto self = shared(this);
  const std::vector<int> oldCounts = itemCounts();
  itemCounts_.reset();
  const auto moves = needsReload_ ? std::nullopt : MovesFor(updates, oldCounts, itemCounts());
  if (!moves) {
    reloadData();
  } else {
    unhighlight();
    std::map<NSIndexPath, Attributes> earlier;
    for (const auto& [from, to] : *moves) {
      if (const auto attributes = layout_->layoutAttributesForItemAtIndexPath(from)) earlier[to] = *attributes;
    }
    layout_->invalidateLayout();
    prepareLayoutIfNeeded();
    setContentOffset(ask(&UICollectionViewDelegate::targetContentOffset, contentOffset(), contentOffset()));
    // The layout may still look at the cells under their old index paths.
    const std::vector<Attributes> wanted = layout_->layoutAttributesForElementsInRect(bounds());
    std::vector<Element> leaving = renumber(*moves);
    if (animated) {
      animateUpdates(wanted, earlier, std::move(leaving), std::exchange(completion, nullptr));
    } else {
      for (const Element& element : leaving) recycle(element);
      keepOnly(wanted);
      for (const Attributes& attributes : wanted) show(attributes);
    }
  }
  layout_->finalizeCollectionViewUpdates();
  if (completion) dispatch::MainQueue().async([completion = std::move(completion)] { completion(true); });
}

std::vector<UICollectionView::Element> UICollectionView::renumber(const Moves& moves) {
  const auto moved = [&](NSIndexPath path) {
    const auto move = moves.find(path);
    return move == moves.end() ? std::nullopt : std::optional(move->second);
  };
  if (selected_) selected_ = moved(*selected_);

  std::vector<Element> leaving;
  for (auto& [key, element] : std::exchange(shown_, {})) {
    if (!element.attributes.isItem()) {
      recycle(element);  // Its section may be another now.
    } else if (const auto path = moved(key.first)) {
      element.attributes.indexPath = *path;
      shown_[keyOf(element.attributes)] = element;
    } else {
      leaving.push_back(std::move(element));
    }
  }
  return leaving;
}

void UICollectionView::animateUpdates(const std::vector<Attributes>& wanted,
                                      const std::map<NSIndexPath, Attributes>& earlier, std::vector<Element> leaving,
                                      Completion completion) {
  std::vector<Attributes> ends;
  for (Element& element : leaving) {
    ends.push_back(layout_->finalLayoutAttributesForDisappearingItem(element.attributes));
    element.view->layer().setZPosition(ends.back().zIndex);
  }
  // Cells that are pushed out of sight leave by moving there.
  std::map<Key, Element> pushedOut = std::exchange(shown_, {});
  for (const Attributes& attributes : wanted) shown_.insert(pushedOut.extract(keyOf(attributes)));
  for (auto& [key, element] : pushedOut) {
    ends.push_back(layout_->layoutAttributesForItemAtIndexPath(key.first).value_or(element.attributes));
    leaving.push_back(std::move(element));
  }

  for (const Attributes& attributes : wanted) {
    if (shown_.contains(keyOf(attributes))) continue;
    Element* element = show(attributes);
    if (!element || !attributes.isItem()) continue;
    const auto before = earlier.find(attributes.indexPath);
    element->apply(before != earlier.end() ? before->second
                                           : layout_->initialLayoutAttributesForAppearingItem(attributes));
  }

  const auto recycleLeaving = guarded([this, leaving] {
    for (const Element& element : leaving) recycle(element);
  });
  animate(
      {.duration = kUpdateSeconds},
      [&] {
        for (size_t i = 0; i < leaving.size(); ++i) leaving[i].apply(ends[i]);
        for (const Attributes& attributes : wanted) show(attributes);
      },
      [recycleLeaving, completion = std::move(completion)](bool finished) {
        recycleLeaving();
        if (completion) completion(finished);
      });
}
