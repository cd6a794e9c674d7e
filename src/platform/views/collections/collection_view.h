#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/views/collections/collection_delegate.h"
#include "platform/views/collections/collection_layout.h"
#include "platform/views/scrolling/scroll_view.h"

/// Changes that the data source has made. Insertions are numbered as after them all, the others as before.
struct UICollectionViewUpdates {
  std::set<NSIndexPath> insertedItems = {};
  std::set<NSIndexPath> deletedItems = {};
  std::set<NSIndexPath> reloadedItems = {};
  std::set<int> insertedSections = {};
  std::set<int> deletedSections = {};
};

/// A scrolling list or grid, which has views only for what is in sight and reuses them.
class UICollectionView : public UIScrollView {
 public:
  using Attributes = UICollectionViewLayoutAttributes;

  UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout);
  ~UICollectionView() override;

  std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  /// Reloads.
  void setDataSource(std::weak_ptr<UICollectionViewDataSource> dataSource);
  std::shared_ptr<UICollectionViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<UICollectionViewDelegate> delegate);
  /// The delegate's answer to a question, or `fallback`.
  template <typename T, typename Subject>
  T ask(std::optional<T> (UICollectionViewDelegate::*question)(UICollectionView&, Subject), Subject subject,
        T fallback) {
    const auto asked = delegate();
    return asked ? ((*asked).*question)(*this, subject).value_or(fallback) : fallback;
  }

  UICollectionViewLayout& collectionViewLayout() const { return *layout_; }
  /// Null is ignored.
  void setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout);

  /// A view that has gone out of sight under this identifier, or else a new one from `make`.
  std::shared_ptr<UICollectionReusableView> dequeueReusableView(
      const std::string& identifier, const std::function<std::shared_ptr<UICollectionReusableView>()>& make);
  /// An identifier always goes with the same class.
  template <std::derived_from<UICollectionReusableView> T>
  std::shared_ptr<T> dequeueReusableView(const std::string& identifier) {
    return std::dynamic_pointer_cast<T>(dequeueReusableView(identifier, [] { return MakeView<T>(); }));
  }

  // As the data source answered at the last reload or update; 0 out of range.
  int numberOfSections() const { return static_cast<int>(itemCounts().size()); }
  int numberOfItemsInSection(int section) const;

  // What was in sight at the last layout, in the order of the index paths.
  std::vector<NSIndexPath> indexPathsForVisibleItems() const;
  std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells() const;
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(NSIndexPath path) const;
  std::optional<NSIndexPath> indexPathForItemAtPoint(CGPoint point) const;

  /// Shows everything afresh at the next layout.
  void reloadData();
  /// Call it once the data source has changed. Updates that do not account for its counts reload everything.
  void performBatchUpdates(const UICollectionViewUpdates& updates, bool animated, Completion completion = {});
  void reloadItemsAtIndexPaths(std::set<NSIndexPath> paths, bool animated) {
    performBatchUpdates({.reloadedItems = std::move(paths)}, animated);
  }

  std::optional<NSIndexPath> indexPathForSelectedItem() const { return selected_; }
  /// None clears the selection. The delegate is not told.
  void selectItemAtIndexPath(std::optional<NSIndexPath> path);
  /// Clears the selection if it is this item; an animated change fades the cell's selection out.
  void deselectItemAtIndexPath(NSIndexPath path, bool animated);

  void setFrame(const CGRect& frame) override;
  void setBounds(const CGRect& bounds) override;
  void layoutSubviews() override;
  void touchesBegan(const UITouch& touch) override;
  void touchesEnded(const UITouch& touch) override;
  void touchesCancelled(const UITouch& /*touch*/) override { unhighlight(); }
  Elements accessibilityElements() const override;
  bool allowsScrollToTop() override;

 protected:
  void setUp() override;
  void boundsDidChange(const CGRect& oldBounds) override;
  void safeAreaInsetsDidChange() override;
  void traitCollectionDidChange(const UITraitCollection& /*previous*/) override { layout_->invalidateLayout(); }

 private:
  /// An index path and an element kind.
  using Key = std::pair<NSIndexPath, std::string>;
  /// From the index path that an item had to the one that it has.
  using Moves = std::map<NSIndexPath, NSIndexPath>;

  struct Element {
    std::shared_ptr<UICollectionReusableView> view;
    Attributes attributes;
    bool placed = false;  // Whether `attributes` have been applied to `view`.

    void apply(const Attributes& newAttributes);
  };

  static Key keyOf(const Attributes& attributes) { return {attributes.indexPath, attributes.elementKind}; }
  const std::vector<int>& itemCounts() const;
  void boundsWillChange(const CGRect& bounds);
  void prepareLayoutIfNeeded();
  /// Recycles the views of all other elements.
  void keepOnly(const std::vector<Attributes>& wanted);
  /// Null when the data source has no view for it.
  Element* show(const Attributes& attributes);
  void recycle(const Element& element);
  /// Takes out the elements that have no new place, and returns them.
  std::vector<Element> renumber(const Moves& moves);
  void animateUpdates(const std::vector<Attributes>& wanted, const std::map<NSIndexPath, Attributes>& earlier,
                      std::vector<Element> leaving, Completion completion);
  void unhighlight();
  /// Offers the edit menu of the item under a long press.
  void showItemMenu(const UIGestureRecognizer& press);
  void tell(void (UICollectionViewDelegate::*news)(UICollectionView&, NSIndexPath), NSIndexPath path);

  std::shared_ptr<UICollectionViewLayout> layout_;
  std::weak_ptr<UICollectionViewDataSource> dataSource_;
  std::weak_ptr<UICollectionViewDelegate> delegate_;
  std::shared_ptr<UILongPressGestureRecognizer> menuPress_ = std::make_shared<UILongPressGestureRecognizer>();
  mutable std::optional<std::vector<int>> itemCounts_;
  std::map<Key, Element> shown_;
  std::map<std::string, std::vector<std::shared_ptr<UICollectionReusableView>>> spare_;
  std::optional<NSIndexPath> selected_;
  std::optional<NSIndexPath> highlighted_;
  bool needsReload_ = true;
};
