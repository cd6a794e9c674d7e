#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/views/collections/collection_layout.h"

enum class DRUXExpansionAnimationType {
  kFromPreviousFrame = 0,  ///< A new item starts where the cell at its index path was.
  kPlain = 1,
  kExpand = 2,    ///< New items slide out from behind the rows above.
  kCollapse = 3,  ///< Deleted items slide in behind them.
};

/// Items that move together in a batch of updates.
struct TKVx_DRUXExpansionGroup {
  std::vector<NSIndexPath> indexPaths;
  DRUXExpansionAnimationType animationType = DRUXExpansionAnimationType::kPlain;

  auto operator<=>(const TKVx_DRUXExpansionGroup&) const = default;
  /// Equal groups hash alike: the index paths' hash + 19 x the type + 19, wrapping in 32 bits with a sign.
  int64_t hash() const;
};

template <>
struct std::hash<TKVx_DRUXExpansionGroup> {
  size_t operator()(const TKVx_DRUXExpansionGroup& group) const { return static_cast<size_t>(group.hash()); }
};

/// The groups of one batch of updates, each animated its own way.
struct TKVx_DRUXExpansionInfo {
  std::vector<TKVx_DRUXExpansionGroup> expansionGroups;

  /// The first that does, or null.
  const TKVx_DRUXExpansionGroup* expansionGroupContainingIndexPath(NSIndexPath path) const;
};

// The sum of the items' heights; one that is not there counts as 0.
CGFloat TKVx_DRUXHeightForIndexPathsInLayoutAttributes(const std::vector<NSIndexPath>& paths,
                                                       const std::vector<UICollectionViewLayoutAttributes>& attributes);
CGFloat TKVx_DRUXHeightForIndexPathsInCollectionView(const std::vector<NSIndexPath>& paths,
                                                     const UICollectionView& view);
/// Moves the frame up by the height, taken in single precision as the group heights are kept; nothing without one.
void OffsetLayoutAttributesFrame(UICollectionViewLayoutAttributes& attributes, std::optional<CGFloat> height);

/// A flow layout without spacing, in which groups of items can expand and collapse.
class TKVx_DRUXCollectionViewFlowLayout : public UICollectionViewFlowLayout {
 public:
  TKVx_DRUXCollectionViewFlowLayout() { minimumLineSpacing = minimumInteritemSpacing = 0; }

  /// Describes the next batch of updates, which clears it.
  const std::optional<TKVx_DRUXExpansionInfo>& expansionInfo() const { return expansionInfo_; }
  void setExpansionInfo(std::optional<TKVx_DRUXExpansionInfo> info) { expansionInfo_ = std::move(info); }

  bool shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) override;
  std::vector<Attributes> layoutAttributesForElementsInRect(const CGRect& rect) override;
  Attributes initialLayoutAttributesForAppearingItem(Attributes resting) override;
  Attributes finalLayoutAttributesForDisappearingItem(Attributes shown) override;
  void finalizeCollectionViewUpdates() override;

 private:
  void prepareGroup(const TKVx_DRUXExpansionGroup& group, const std::vector<Attributes>& attributes);
  Attributes adjustedForExpansion(Attributes attributes, bool appearing) const;

  std::optional<TKVx_DRUXExpansionInfo> expansionInfo_;
  std::map<TKVx_DRUXExpansionGroup, CGFloat> groupHeights_;
  std::map<NSIndexPath, CGRect> framesBeforeExpansion_;
  UIEdgeInsets safeAreaInsets_;
};
