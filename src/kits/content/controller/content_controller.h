#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "kits/content/model/collection_view_model.h"
#include "kits/content/rows/collection_view_cell.h"
#include "map_framework/components/collections/collection_actions.h"
#include "map_framework/components/ink/ink_touch_controller.h"
#include "platform/views/controllers/transition.h"
#include "util/listener_set.h"

// Kinds of supplementary view for a layout that marks places for impression logging.
inline constexpr char DRUXCollectionElementKindTrackingPixelBeforeItem[] =
    "DRUXCollectionElementKindTrackingPixelBeforeItem";
inline constexpr char DRUXCollectionElementKindTrackingPixelEndOfSection[] =
    "DRUXCollectionElementKindTrackingPixelEndOfSection";
inline constexpr char DRUXCollectionElementKindTrackingPixelRepressedSection[] =
    "DRUXCollectionElementKindTrackingPixelRepressedSection";

/// Supplies a view above each section, and its height; none by default.
class TKVx_DRUXCollectionViewHeaderViewSource {
 public:
  virtual ~TKVx_DRUXCollectionViewHeaderViewSource() = default;
  virtual std::shared_ptr<UIView> viewForHeaderInSection(UICollectionView&, int /*section*/) { return nullptr; }
  virtual CGFloat heightForHeaderInSection(UICollectionView&, int /*section*/) { return 0; }
};

/// Supplies a view below each section, and its height; none by default.
class TKVx_DRUXCollectionViewFooterViewSource {
 public:
  virtual ~TKVx_DRUXCollectionViewFooterViewSource() = default;
  virtual std::shared_ptr<UIView> viewForFooterInSection(UICollectionView&, int /*section*/) { return nullptr; }
  virtual CGFloat heightForFooterInSection(UICollectionView&, int /*section*/) { return 0; }
};

/// Hears how a content controller's list is scrolled and what comes into sight.
class TKVx_DRUXCollectionViewListener {
 public:
  virtual ~TKVx_DRUXCollectionViewListener() = default;

  /// Only for the kit's own cells, and before they are styled.
  virtual void willDisplayCell(UICollectionView&, UICollectionViewCell&, NSIndexPath) {}
  virtual void didEndDisplayingCell(UICollectionView&, UICollectionViewCell&, NSIndexPath) {}
  virtual void scrollViewDidScroll(UIScrollView&) {}
  virtual void scrollViewWillBeginDragging(UIScrollView&) {}
  virtual void scrollViewWillEndDragging(UIScrollView&, CGPoint /*velocity*/, CGPoint& /*targetContentOffset*/) {}
  virtual void scrollViewDidEndDragging(UIScrollView&, bool /*willDecelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(UIScrollView&) {}
  virtual void scrollViewDidEndDecelerating(UIScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(UIScrollView&) {}
};

/// Owns a collection view and fills it from a model of content view objects. Made with `std::make_shared`:
///
///     auto list = std::make_shared<TKVx_DRUXCollectionContentController>();
///     list->setModel(std::make_shared<TKVx_DRUXMutableCollectionViewModel>(rows, list));
///     view->addSubview(list->collectionView());
class TKVx_DRUXCollectionContentController : public CollectionModelDelegate,
                                             public UICollectionViewDelegate,
                                             public TKVx_HWQCollectionViewStyleDelegate,
                                             public TKVx_DRUXCollectionViewHeaderViewSource,
                                             public TKVx_DRUXCollectionViewFooterViewSource,
                                             public std::enable_shared_from_this<TKVx_DRUXCollectionContentController> {
 public:
  ~TKVx_DRUXCollectionContentController() override;

  /// For items that are not the last of their section.
  DRUXCellDividerType defaultIntrasectionCellDividerType = DRUXCellDividerType::kInset;
  /// May refuse the ink for a touch at a point of a cell.
  std::function<bool(NSIndexPath, CGPoint)> shouldShowInkOnItem;
  /// The traits that `traitCollectionDidChange` compares with.
  std::function<UITraitCollection()> traitCollectionProvider;
  // Kept for clients.
  UIColor effectiveCollectionViewBackgroundColor = UIColor::clearColor();
  int32_t collectionViewVeType = 0;

  // The view, the layout, the style and the actions are made when they are first asked for.
  const std::shared_ptr<UICollectionView>& collectionView();
  /// The view keeps its own delegate and data source.
  void setCollectionView(std::shared_ptr<UICollectionView> view);
  bool isCollectionViewLoaded() const { return collectionView_ != nullptr; }
  const std::shared_ptr<UICollectionViewLayout>& layout();
  void setLayout(std::shared_ptr<UICollectionViewLayout> layout);
  const std::shared_ptr<TKVx_HWQCollectionViewStyleController>& styleController();
  /// Their target is this controller.
  CollectionActions& actions();
  void setActions(std::shared_ptr<CollectionActions> actions) { actions_ = std::move(actions); }

  const std::shared_ptr<TKVx_DRUXCollectionViewModel>& model() const { return model_; }
  /// Reloads the view.
  void setModel(std::shared_ptr<TKVx_DRUXCollectionViewModel> model);

  /// Measures the items of a flow layout.
  const std::shared_ptr<UICollectionViewDelegate>& flowLayoutDelegate() const { return flowLayoutDelegate_; }
  void setFlowLayoutDelegate(std::shared_ptr<UICollectionViewDelegate> delegate);
  /// Is asked the view's questions before this controller is.
  std::shared_ptr<UICollectionViewDelegate> collectionViewDelegate() const { return collectionViewDelegate_.lock(); }
  void setCollectionViewDelegate(std::weak_ptr<UICollectionViewDelegate> delegate);
  /// This controller, unless another was set and still lives.
  std::shared_ptr<TKVx_DRUXCollectionViewHeaderViewSource> headerViewSource();
  void setHeaderViewSource(std::weak_ptr<TKVx_DRUXCollectionViewHeaderViewSource> source) {
    headerViewSource_ = std::move(source);
  }
  std::shared_ptr<TKVx_DRUXCollectionViewFooterViewSource> footerViewSource();
  void setFooterViewSource(std::weak_ptr<TKVx_DRUXCollectionViewFooterViewSource> source) {
    footerViewSource_ = std::move(source);
  }
  void addCollectionViewListener(const std::shared_ptr<TKVx_DRUXCollectionViewListener>& listener) {
    listeners_.add(listener);
  }
  void removeCollectionViewListener(const TKVx_DRUXCollectionViewListener* listener) { listeners_.remove(listener); }

  bool isObjectActionable(const CollectionObjectPtr& object);
  virtual bool isSelectableAtIndexPath(NSIndexPath path) { return isObjectActionable(objectShownAt(path)); }
  virtual HWQOrdinalPosition ordinalPositionForItemAtIndexPath(const UICollectionView& view, NSIndexPath path) const;
  virtual NSIndexPath presentationIndexPathForModelIndexPath(NSIndexPath path) const { return path; }
  virtual NSIndexPath modelIndexPathForPresentationIndexPath(NSIndexPath path) const { return path; }
  void redrawVisibleCells();

  // The owning view controller passes these on.
  virtual void viewWillAppear(bool animated);
  virtual void viewDidAppear(bool /*animated*/) { redrawVisibleCells(); }
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  virtual void viewDidLayoutSubviews() {}
  virtual void viewWillTransitionToSize(CGSize size, UIViewControllerTransitionCoordinator& coordinator);
  virtual void traitCollectionDidChange(const UITraitCollection& previous);

  std::shared_ptr<UICollectionViewCell> cellForObject(UICollectionView& view, NSIndexPath path,
                                                      const CollectionObjectPtr& object) override;
  std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(UICollectionView& view,
                                                                              const std::string& kind,
                                                                              NSIndexPath path) override;
  std::optional<HWQCellStyle> cellStyleForSection(int /*section*/) const override { return HWQCellStyle::kPlain; }

  std::optional<bool> shouldSelectItemAtIndexPath(UICollectionView&, NSIndexPath path) override {
    return isSelectableAtIndexPath(path);
  }
  std::optional<bool> shouldHighlightItemAtIndexPath(UICollectionView& view, NSIndexPath path) override {
    return shouldSelectItemAtIndexPath(view, path);
  }
  void didSelectItemAtIndexPath(UICollectionView& view, NSIndexPath path) override {
    actions().didSelectItemAtIndexPath(view, path);
  }
  void willDisplayCell(UICollectionView& view, UICollectionViewCell& cell, NSIndexPath path) override;
  void didEndDisplayingCell(UICollectionView& view, UICollectionViewCell& cell, NSIndexPath path) override;
  std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView& view, NSIndexPath path) override;
  std::optional<UIEdgeInsets> insetForSection(UICollectionView&, int /*section*/) override { return UIEdgeInsetsZero; }
  std::optional<CGSize> referenceSizeForHeaderInSection(UICollectionView& view, int section) override;
  std::optional<CGSize> referenceSizeForFooterInSection(UICollectionView& view, int section) override;

 protected:
  /// An override of either makes its own and passes it to the setter.
  virtual void loadCollectionView();
  virtual void loadCollectionViewLayout();
  virtual void collectionViewDidLoad();
  virtual void configureCellForDisplay(TKVx_DRUXCollectionViewCell& cell, NSIndexPath path,
                                       const CollectionObjectPtr& object);
  /// Chooses the row's divider, which counts towards its height.
  virtual void willCalculateMetricsForItemAtIndexPath(NSIndexPath path);

 private:
  CollectionObjectPtr objectShownAt(NSIndexPath path) const;
  void installDispatcher();
  void observeScrolling(UIScrollView& view);
  std::shared_ptr<TKVx_FLXInkView> inkViewAtTouchLocation(CGPoint location);

  std::shared_ptr<UICollectionView> collectionView_;
  std::shared_ptr<UICollectionViewLayout> layout_;
  std::shared_ptr<TKVx_DRUXCollectionViewModel> model_;
  std::shared_ptr<CollectionActions> actions_;
  std::shared_ptr<TKVx_HWQCollectionViewStyleController> styleController_;
  std::shared_ptr<UICollectionViewDelegate> flowLayoutDelegate_;
  std::shared_ptr<UICollectionViewDelegate> dispatcher_;
  std::weak_ptr<UICollectionViewDelegate> collectionViewDelegate_;
  std::weak_ptr<TKVx_DRUXCollectionViewHeaderViewSource> headerViewSource_;
  std::weak_ptr<TKVx_DRUXCollectionViewFooterViewSource> footerViewSource_;
  std::unique_ptr<TKVx_FLXInkTouchController> inkTouchController_;
  ListenerSet<TKVx_DRUXCollectionViewListener> listeners_;
  std::vector<Observation> scrollObservations_;
};
