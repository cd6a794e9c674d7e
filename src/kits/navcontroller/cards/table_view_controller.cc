#include "kits/navcontroller/cards/table_view_controller.h"

#include "kits/content/rows/text_content_view_object.h"
#include "kits/navcontroller/cards/card_cell.h"
#include "kits/navcontroller/header/navigation_header_view.h"
#include "kits/navcontroller/navigation/navigation_controller.h"
#include "kits/navcontroller/navigation/view_controller_wrapper.h"
#include "map_framework/components/support/keyboard_watcher.h"

TKVx_XUBTableViewController::TKVx_XUBTableViewController(UITableViewStyle style) : tableViewStyle_(style) {
  updateSnapshotRotation();
}

TKVx_XUBTableViewController::~TKVx_XUBTableViewController() {
  if (!tableView_) return;
  tableView_->setDataSource({});
  tableView_->setTableDelegate({});
}

void TKVx_XUBTableViewController::loadTableView() {
  tableView_ = MakeView<TKVx_XUBTableView>(CGRect(), tableViewStyle_);
}

void TKVx_XUBTableViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  if (!tableView_) loadTableView();
  tableView_->setFrame(view()->bounds());
  tableView_->setCellStyle(cellStyle_);
  tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  const auto self = std::static_pointer_cast<TKVx_XUBTableViewController>(shared_from_this());
  tableView_->setTableDelegate(std::static_pointer_cast<TKVx_XUBTableViewDelegate>(self));
  if (model_) tableView_->setDataSource(model_);
  view()->addSubview(tableView_);
  animations_ = std::make_shared<TKVx_XUBTableViewAnimations>(
      std::static_pointer_cast<TKVx_XUBTableViewDismissDelegate>(self), view(), tableView_);
  TKVx_XUBTableCellStyle::prepareTableView(*tableView_);
  observe(tableView_->didScroll, [this] { scrollViewDidScroll(); });
  tableView_->shouldScrollToTop = [weak = std::weak_ptr(self)] {
    const auto controller = weak.lock();
    return !controller || controller->scrollViewShouldScrollToTop();
  };
  observe(tableView_->willEndDragging,
          [this](CGPoint /*velocity*/, CGPoint& target) { scrollViewWillEndDragging(target); });
  if (respondsToKeyboardEvents_) followKeyboard();
}

void TKVx_XUBTableViewController::setModel(std::shared_ptr<TKVx_XUBTableViewModel> model) {
  model_ = std::move(model);
  if (!tableView_ || !isViewLoaded()) return;
  tableView_->setDataSource(model_ ? std::weak_ptr<UICollectionViewDataSource>(model_)
                                   : std::weak_ptr<UICollectionViewDataSource>());
  tableView_->reloadData();
}

void TKVx_XUBTableViewController::setCellStyle(std::shared_ptr<TKVx_XUBTableCellStyle> style) {
  cellStyle_ = std::move(style);
  if (tableView_) tableView_->setCellStyle(cellStyle_);
}

void TKVx_XUBTableViewController::setRespondsToKeyboardEvents(bool responds) {
  if (responds == respondsToKeyboardEvents_) return;
  respondsToKeyboardEvents_ = responds;
  if (!isViewLoaded()) return;
  if (responds) {
    followKeyboard();
  } else {
    keyboardHandling_.reset();
  }
}

void TKVx_XUBTableViewController::followKeyboard() {
  keyboardHandling_ = TKVx_xub_startHandlingKeyboardEvents(tableView_);
}

void TKVx_XUBTableViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  tableView_->setShowsVerticalScrollIndicator(true);
  if (tableView_->numberOfSections() == 0) {
    tableView_->reloadData();
  } else if (const auto selected = tableView_->indexPathForSelectedItem();
             selected && clearsSelectionOnViewWillAppear_) {
    tableView_->deselectItemAtIndexPath(*selected, animated);
  }
}

void TKVx_XUBTableViewController::viewDidAppear(bool animated) {
  UIViewController::viewDidAppear(animated);
  tableView_->flashScrollIndicators();
  isViewVisible_ = true;
}

void TKVx_XUBTableViewController::viewWillDisappear(bool animated) {
  UIViewController::viewWillDisappear(animated);
  tableView_->setShowsVerticalScrollIndicator(false);
  isViewVisible_ = false;
}

// Rotation.

void TKVx_XUBTableViewController::setShouldSnapshotRotations(bool snapshots) {
  if (std::exchange(shouldSnapshotRotations_, snapshots) == snapshots) return;
  updateSnapshotRotation();
}

void TKVx_XUBTableViewController::updateSnapshotRotation() {
  snapshotRotation_ = shouldSnapshotRotations_ ? std::make_unique<UISnapshotRotation>(*this) : nullptr;
}

void TKVx_XUBTableViewController::willRotateToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                   double duration) {
  UIViewController::willRotateToInterfaceOrientation(orientation, duration);
  if (snapshotRotation_) snapshotRotation_->willRotateToInterfaceOrientation(orientation, duration);
}

void TKVx_XUBTableViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                            double duration) {
  UIViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
  if (snapshotRotation_) snapshotRotation_->willAnimateRotationToInterfaceOrientation(orientation, duration);
}

void TKVx_XUBTableViewController::didRotateFromInterfaceOrientation(UIInterfaceOrientation fromOrientation) {
  UIViewController::didRotateFromInterfaceOrientation(fromOrientation);
  if (snapshotRotation_) snapshotRotation_->didRotateFromInterfaceOrientation(fromOrientation);
}

UIEdgeInsets TKVx_XUBTableViewController::fixedInsetsForSnapshotRotation(UISnapshotRotation& rotation) {
  if (!tableView_) return {};
  const std::vector<std::shared_ptr<UICollectionViewCell>> cells = tableView_->visibleCells();
  if (cells.empty()) return {};
  // The trailing edge of the cards nearest the table's left.
  CGFloat cardsEnd = std::numeric_limits<CGFloat>::infinity();
  for (const auto& cell : cells) {
    const UIView& content = *cell->contentView();
    cardsEnd = std::min(cardsEnd, content.convertPointToView({content.bounds().width(), 0}, tableView_.get()).x);
  }
  const CGFloat trailingGap = tableView_->bounds().width() - cardsEnd;
  const CGFloat narrower = std::min(rotation.frameBeforeRotation().width(), rotation.frameAfterRotation().width());
  return {0, std::max<CGFloat>(0, narrower - trailingGap - 1), 0, std::max<CGFloat>(0, trailingGap)};
}

// Sizes and header cards.

CGFloat TKVx_XUBTableViewController::tableViewHeightForRow(TKVx_XUBTableView& table, NSIndexPath path) {
  const auto object = model_ ? model_->contentObjectAtIndexPath(path) : nullptr;
  const CGFloat height = object ? TKVx_XUBCardTableViewCell::heightForObject(*object, path, table)
                                : TKVx_XUBCardTableViewCell::minimumCellHeight();
  return height + TKVx_XUBTableCellStyle::extraHeightForCellAtIndexPath(path, table);
}

CGFloat TKVx_XUBTableViewController::tableViewHeightForHeaderInSection(TKVx_XUBTableView& table, int section) {
  return TKVx_XUBTableCellStyle::tableViewHeightForHeaderInSection(table, section,
                                                                   model_ ? model_->titleForSection(section) : "");
}

CGFloat TKVx_XUBTableViewController::tableViewHeightForFooterInSection(TKVx_XUBTableView& table, int section) {
  return TKVx_XUBTableCellStyle::tableViewHeightForFooterInSection(table, section);
}

std::shared_ptr<UIView> TKVx_XUBTableViewController::tableViewViewForHeaderInSection(TKVx_XUBTableView& table,
                                                                                     int section) {
  if (table.numberOfSections() == 0) return nullptr;
  if (auto registered = table.xub_headerViewForSection(section)) return registered;
  const std::string title = model_ ? model_->titleForSection(section) : "";
  if (title.empty() || !cellStyle_) return nullptr;
  const auto header = std::make_shared<TKVx_DRUXTextContentViewObject>(DRUXText(title));
  auto card = cellStyle_->tableViewViewForContentViewObject(table, header, section);
  table.registerHeaderView(card, section);
  return card;
}

void TKVx_XUBTableViewController::tableViewWillDisplayCell(TKVx_XUBTableView& table, UICollectionViewCell& cell,
                                                           NSIndexPath path) {
  if (cellStyle_) cellStyle_->tableViewWillDisplayCell(table, cell, path);
}

void TKVx_XUBTableViewController::tableViewDidEndSwipeToDismissAtSection(TKVx_XUBTableView& table, int section) {
  if (!model_) return;
  const std::set<int> removed = model_->removeSectionAtIndex(section);
  if (!removed.empty()) table.deleteSections(removed);
}

// The navigation header's shadow.

void TKVx_XUBTableViewController::setNavigationBarBottomShadowHidden(bool hidden, bool animated) {
  TKVx_XUBUINavigationController* navigation = TKVx_xub_navigationController(*this);
  if (!navigation) return;
  auto* header = dynamic_cast<TKVx_XUBUINavigationHeaderView*>(navigation->headerView().get());
  if (!header) return;
  header->setBottomShadowHidden(hidden, animated);
  header->setBottomShadowOffset(headerShadowOffset_);
}

bool TKVx_XUBTableViewController::scrollViewShouldScrollToTop() {
  if (scrollViewUpdatesHeaderShadow_) setNavigationBarBottomShadowHidden(true, true);
  return true;
}

void TKVx_XUBTableViewController::scrollViewWillEndDragging(CGPoint targetContentOffset) {
  if (!scrollViewUpdatesHeaderShadow_ || !isViewVisible_) return;
  setNavigationBarBottomShadowHidden(targetContentOffset.y <= 0, true);
}

void TKVx_XUBTableViewController::scrollViewDidScroll() {
  if (!scrollViewUpdatesHeaderShadow_ || !isViewVisible_ || !tableView_->isDragging()) return;
  setNavigationBarBottomShadowHidden(tableView_->contentOffset().y <= 0, true);
}
