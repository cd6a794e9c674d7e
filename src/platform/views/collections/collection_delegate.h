#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/views/collections/collection_cell.h"
#include "platform/views/collections/index_path.h"
#include "platform/views/input/edit_menu.h"

class UICollectionView;

/// Says what a collection view shows.
class UICollectionViewDataSource {
 public:
  virtual ~UICollectionViewDataSource() = default;

  virtual int numberOfSections() const = 0;
  virtual int numberOfItemsInSection(int section) const = 0;
  virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view, NSIndexPath path) = 0;
  /// Null leaves the place empty.
  virtual std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(UICollectionView&,
                                                                                      const std::string& /*kind*/,
                                                                                      NSIndexPath) {
    return nullptr;
  }
};

/// Hears what happens in a collection view and answers its questions, and those of its flow layout. No answer stands
/// for the usual one: yes, or the layout's own value.
class UICollectionViewDelegate {
 public:
  virtual ~UICollectionViewDelegate() = default;

  virtual std::optional<bool> shouldHighlightItemAtIndexPath(UICollectionView&, NSIndexPath) { return {}; }
  virtual std::optional<bool> shouldSelectItemAtIndexPath(UICollectionView&, NSIndexPath) { return {}; }
  /// Asked before a tap on another item takes the selection away.
  virtual std::optional<bool> shouldDeselectItemAtIndexPath(UICollectionView&, NSIndexPath) { return {}; }
  /// Where to rest after a batch of updates.
  virtual std::optional<CGPoint> targetContentOffset(UICollectionView&, CGPoint /*proposed*/) { return {}; }
  /// Asked of a status-bar tap; no answer follows the view's `scrollsToTop`.
  virtual std::optional<bool> shouldScrollToTop(UICollectionView&) { return {}; }
  /// Where an item that is being moved would go, in place of the proposed place.
  virtual std::optional<NSIndexPath> targetIndexPathForMove(UICollectionView&, NSIndexPath /*from*/,
                                                            NSIndexPath /*proposed*/) {
    return {};
  }

  // An item's edit menu, offered on a long press: only when the first answers yes, and then with the actions that the
  // second allows (no answer allows none).
  virtual std::optional<bool> shouldShowMenuForItemAtIndexPath(UICollectionView&, NSIndexPath) { return {}; }
  virtual std::optional<bool> canPerformAction(UICollectionView&, UIEditAction, NSIndexPath) { return {}; }
  virtual void performAction(UICollectionView&, UIEditAction, NSIndexPath) {}

  virtual std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, NSIndexPath) { return {}; }
  virtual std::optional<UIEdgeInsets> insetForSection(UICollectionView&, int) { return {}; }
  virtual std::optional<CGFloat> minimumLineSpacingForSection(UICollectionView&, int) { return {}; }
  virtual std::optional<CGFloat> minimumInteritemSpacingForSection(UICollectionView&, int) { return {}; }
  virtual std::optional<CGSize> referenceSizeForHeaderInSection(UICollectionView&, int) { return {}; }
  virtual std::optional<CGSize> referenceSizeForFooterInSection(UICollectionView&, int) { return {}; }

  virtual void didHighlightItemAtIndexPath(UICollectionView&, NSIndexPath) {}
  virtual void didUnhighlightItemAtIndexPath(UICollectionView&, NSIndexPath) {}
  virtual void didSelectItemAtIndexPath(UICollectionView&, NSIndexPath) {}
  virtual void didDeselectItemAtIndexPath(UICollectionView&, NSIndexPath) {}
  virtual void willDisplayCell(UICollectionView&, UICollectionViewCell&, NSIndexPath) {}
  virtual void didEndDisplayingCell(UICollectionView&, UICollectionViewCell&, NSIndexPath) {}
  virtual void willDisplaySupplementaryView(UICollectionView&, UICollectionReusableView&, const std::string& /*kind*/,
                                            NSIndexPath) {}
  virtual void didEndDisplayingSupplementaryView(UICollectionView&, UICollectionReusableView&,
                                                 const std::string& /*kind*/, NSIndexPath) {}
};
