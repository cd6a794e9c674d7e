#pragma once

#include <memory>

#include "kits/navcontroller/cards/card_style.h"
#include "kits/navcontroller/cards/table_view.h"
#include "kits/navcontroller/cards/table_view_animations.h"
#include "kits/navcontroller/sheets/bottom_sheet_controller.h"
#include "platform/views/controllers/view_controller.h"
#include "platform/views/rotation/snapshot_rotation.h"

/// The view controller of a card table: it sizes rows, headers and footers through its cell style, makes header cards
/// of the section titles, removes a section whose card was swiped away, and keeps the navigation header's shadow in
/// step with scrolling. While the interface turns it shows a picture of the table whose cards keep their width.
/// Feature screens configure or subclass it.
class TKVx_XUBTableViewController : public UIViewController,
                                    public TKVx_XUBTableViewDelegate,
                                    public TKVx_XUBTableViewDismissDelegate,
                                    public UISnapshotRotationDelegate,
                                    public TKVx_XUBPrimaryScrollViewProviding {
 public:
  explicit TKVx_XUBTableViewController(UITableViewStyle style = UITableViewStyle::kGrouped);
  ~TKVx_XUBTableViewController() override;

  /// Made when the view loads, unless given before.
  const std::shared_ptr<TKVx_XUBTableView>& tableView() const { return tableView_; }
  void setTableView(std::shared_ptr<TKVx_XUBTableView> table) { tableView_ = std::move(table); }
  const std::shared_ptr<TKVx_XUBTableViewModel>& model() const { return model_; }
  /// Becomes the table's data source at once when the view is loaded.
  void setModel(std::shared_ptr<TKVx_XUBTableViewModel> model);
  const std::shared_ptr<TKVx_XUBTableCellStyle>& cellStyle() const { return cellStyle_; }
  /// A loaded table takes the new style too.
  void setCellStyle(std::shared_ptr<TKVx_XUBTableCellStyle> style);
  /// Made anew when the view loads; one that lets cards be swiped can replace it afterwards.
  const std::shared_ptr<TKVx_XUBTableViewAnimations>& tableViewAnimations() const { return animations_; }
  void setTableViewAnimations(std::shared_ptr<TKVx_XUBTableViewAnimations> animations) {
    animations_ = std::move(animations);
  }
  bool clearsSelectionOnViewWillAppear() const { return clearsSelectionOnViewWillAppear_; }
  void setClearsSelectionOnViewWillAppear(bool clears) { clearsSelectionOnViewWillAppear_ = clears; }
  bool scrollViewUpdatesHeaderShadow() const { return scrollViewUpdatesHeaderShadow_; }
  void setScrollViewUpdatesHeaderShadow(bool updates) { scrollViewUpdatesHeaderShadow_ = updates; }
  bool shouldSnapshotRotations() const { return shouldSnapshotRotations_; }
  void setShouldSnapshotRotations(bool snapshots);
  /// Present exactly while rotations are snapshotted.
  UISnapshotRotation* snapshotRotation() const { return snapshotRotation_.get(); }
  /// Points, passed to the navigation header's bottom shadow.
  CGFloat headerShadowOffset() const { return headerShadowOffset_; }
  void setHeaderShadowOffset(CGFloat offset) { headerShadowOffset_ = offset; }
  bool respondsToKeyboardEvents() const { return respondsToKeyboardEvents_; }
  void setRespondsToKeyboardEvents(bool responds);
  UIStatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(UIStatusBarStyle style) { statusBarStyle_ = style; }
  UIStatusBarStyle preferredStatusBarStyle() const override { return statusBarStyle_; }

  std::shared_ptr<UIScrollView> navigationPrimaryScrollView() override { return tableView_; }
  void setNavigationBarBottomShadowHidden(bool hidden, bool animated);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) override;
  void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) override;
  void didRotateFromInterfaceOrientation(UIInterfaceOrientation fromOrientation) override;

  std::shared_ptr<UIView> containerViewForSnapshotRotation(UISnapshotRotation& /*rotation*/) override { return view(); }
  std::shared_ptr<UIView> rotatingViewForSnapshotRotation(UISnapshotRotation& /*rotation*/) override {
    return tableView_;
  }
  /// Everything but one column just inside the cards' trailing edge keeps its size, so the cards' content is not
  /// stretched.
  UIEdgeInsets fixedInsetsForSnapshotRotation(UISnapshotRotation& rotation) override;

  CGFloat tableViewHeightForRow(TKVx_XUBTableView& table, NSIndexPath path) override;
  CGFloat tableViewHeightForHeaderInSection(TKVx_XUBTableView& table, int section) override;
  CGFloat tableViewHeightForFooterInSection(TKVx_XUBTableView& table, int section) override;
  std::shared_ptr<UIView> tableViewViewForHeaderInSection(TKVx_XUBTableView& table, int section) override;
  void tableViewWillDisplayCell(TKVx_XUBTableView& table, UICollectionViewCell& cell, NSIndexPath path) override;

  bool tableViewCanSwipeToDismissAtSection(TKVx_XUBTableView& /*table*/, int /*section*/) override { return false; }
  void tableViewDidEndSwipeToDismissAtSection(TKVx_XUBTableView& table, int section) override;

  // Scrolling; each does nothing unless the table updates the header's shadow.
  bool scrollViewShouldScrollToTop();
  void scrollViewWillEndDragging(CGPoint targetContentOffset);
  void scrollViewDidScroll();

 protected:
  virtual void loadTableView();

 private:
  void followKeyboard();
  void updateSnapshotRotation();

  UITableViewStyle tableViewStyle_;
  std::shared_ptr<TKVx_XUBTableView> tableView_;
  std::shared_ptr<TKVx_XUBTableViewModel> model_;
  std::shared_ptr<TKVx_XUBTableCellStyle> cellStyle_ = std::make_shared<TKVx_XUBTableCellStyle>();
  std::shared_ptr<TKVx_XUBTableViewAnimations> animations_;
  bool isViewVisible_ = false;
  bool clearsSelectionOnViewWillAppear_ = true;
  bool scrollViewUpdatesHeaderShadow_ = true;
  bool shouldSnapshotRotations_ = true;
  std::unique_ptr<UISnapshotRotation> snapshotRotation_;
  bool respondsToKeyboardEvents_ = false;
  CGFloat headerShadowOffset_ = 0;
  UIStatusBarStyle statusBarStyle_ = UIStatusBarStyle::kDefault;
  Observation keyboardHandling_;
};
