#include "kits/content/controller/expanding_flow_layout.h"

#include <cmath>

#include <absl/algorithm/container.h>

#include "platform/views/collections/collection_view.h"

using Layout = TKVx_DRUXCollectionViewFlowLayout;
using enum DRUXExpansionAnimationType;

namespace {

constexpr int kReplacedZIndex = -1;
constexpr int kSlidingZIndex = -2;

}  // namespace

int64_t TKVx_DRUXExpansionGroup::hash() const {
  uint32_t paths = 0;
  for (const NSIndexPath path : indexPaths) {
    paths = paths * 31 + static_cast<uint32_t>(path.section) * 31 + static_cast<uint32_t>(path.item);
  }
  const uint32_t folded = paths + 19 * static_cast<uint32_t>(animationType) + 19;
  return static_cast<int32_t>(folded);
}

const TKVx_DRUXExpansionGroup* TKVx_DRUXExpansionInfo::expansionGroupContainingIndexPath(NSIndexPath path) const {
  for (const auto& group : expansionGroups) {
    if (absl::c_linear_search(group.indexPaths, path)) return &group;
  }
  return nullptr;
}

CGFloat TKVx_DRUXHeightForIndexPathsInLayoutAttributes(const std::vector<NSIndexPath>& paths,
                                                       const std::vector<Layout::Attributes>& attributes) {
  CGFloat height = 0;
  for (const auto& element : attributes) {
    if (element.isItem() && absl::c_linear_search(paths, element.indexPath)) height += element.frame.height();
  }
  return height;
}

CGFloat TKVx_DRUXHeightForIndexPathsInCollectionView(const std::vector<NSIndexPath>& paths,
                                                     const UICollectionView& view) {
  CGFloat height = 0;
  for (const NSIndexPath path : paths) {
    if (const auto cell = view.cellForItemAtIndexPath(path)) height += cell->frame().height();
  }
  return height;
}

void OffsetLayoutAttributesFrame(UICollectionViewLayoutAttributes& attributes, std::optional<CGFloat> height) {
  if (height) attributes.frame.origin.y -= static_cast<float>(*height);
}

bool Layout::shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) {
  const UICollectionView* view = collectionView();
  bool changed =
      std::abs((view ? view->bounds().width() : 0) - newBounds.width()) >= std::numeric_limits<CGFloat>::epsilon();
  if (!changed && view &&
      view->contentInsetAdjustmentBehavior() == UIScrollViewContentInsetAdjustmentBehavior::kAlways) {
    changed = std::exchange(safeAreaInsets_, view->safeAreaInsets()) != view->safeAreaInsets();
  }
  if (changed) invalidateLayout();
  return changed || UICollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(newBounds);
}

std::vector<Layout::Attributes> Layout::layoutAttributesForElementsInRect(const CGRect& rect) {
  std::vector<Attributes> attributes = UICollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
  if (expansionInfo_ && collectionView()) {
    groupHeights_.clear();
    framesBeforeExpansion_.clear();
    for (const auto& group : expansionInfo_->expansionGroups) prepareGroup(group, attributes);
  }
  return attributes;
}

void Layout::prepareGroup(const TKVx_DRUXExpansionGroup& group, const std::vector<Attributes>& attributes) {
  const UICollectionView& view = *collectionView();
  if (group.animationType == kExpand)
    groupHeights_[group] = TKVx_DRUXHeightForIndexPathsInLayoutAttributes(group.indexPaths, attributes);
  if (group.animationType == kCollapse)
    groupHeights_[group] = TKVx_DRUXHeightForIndexPathsInCollectionView(group.indexPaths, view);
  for (const NSIndexPath path : group.indexPaths) {
    const auto cell = view.cellForItemAtIndexPath(path);
    if (group.animationType == kFromPreviousFrame) framesBeforeExpansion_[path] = cell ? cell->frame() : CGRectZero;
    if (group.animationType == kCollapse && cell) cell->layer().setZPosition(kSlidingZIndex);
  }
}

Layout::Attributes Layout::initialLayoutAttributesForAppearingItem(Attributes resting) {
  return adjustedForExpansion(UICollectionViewFlowLayout::initialLayoutAttributesForAppearingItem(std::move(resting)),
                              true);
}

Layout::Attributes Layout::finalLayoutAttributesForDisappearingItem(Attributes shown) {
  return adjustedForExpansion(UICollectionViewFlowLayout::finalLayoutAttributesForDisappearingItem(std::move(shown)),
                              false);
}

Layout::Attributes Layout::adjustedForExpansion(Attributes attributes, bool appearing) const {
  const auto* group =
      expansionInfo_ ? expansionInfo_->expansionGroupContainingIndexPath(attributes.indexPath) : nullptr;
  if (!group) return attributes;
  if (group->animationType == kFromPreviousFrame) {
    attributes.zIndex = kReplacedZIndex;
    const auto before = framesBeforeExpansion_.find(attributes.indexPath);
    if (appearing && before != framesBeforeExpansion_.end()) attributes.frame = before->second;
  } else if (group->animationType == (appearing ? kExpand : kCollapse)) {
    attributes.zIndex = kSlidingZIndex;
    const auto height = groupHeights_.find(*group);
    OffsetLayoutAttributesFrame(attributes,
                                height != groupHeights_.end() ? std::optional(height->second) : std::nullopt);
  }
  return attributes;
}

void Layout::finalizeCollectionViewUpdates() {
  UICollectionViewFlowLayout::finalizeCollectionViewUpdates();
  expansionInfo_.reset();
  groupHeights_.clear();
  framesBeforeExpansion_.clear();
}
