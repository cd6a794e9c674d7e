#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kits/content/rows/content_view.h"
#include "kits/navcontroller/cards/card_cell.h"
#include "map_framework/components/collections/collection_actions.h"
#include "map_framework/components/collections/collection_object.h"
#include "platform/dispatch/queue.h"
#include "platform/views/collections/collection_view.h"

class TKVx_XUBTableCellStyle;
class TKVx_XUBTableView;

/// How the cards of a table are spaced; a grouped table leaves a gap above each untitled section.
enum class UITableViewStyle { kPlain = 0, kGrouped = 1 };

/// What a card table asks of its delegate. Heights are in points.
class TKVx_XUBTableViewDelegate {
 public:
  virtual ~TKVx_XUBTableViewDelegate() = default;
  virtual CGFloat tableViewHeightForRow(TKVx_XUBTableView& /*table*/, NSIndexPath /*path*/) { return 44; }
  virtual CGFloat tableViewHeightForHeaderInSection(TKVx_XUBTableView& /*table*/, int /*section*/) { return 0; }
  virtual CGFloat tableViewHeightForFooterInSection(TKVx_XUBTableView& /*table*/, int /*section*/) { return 0; }
  virtual std::shared_ptr<UIView> tableViewViewForHeaderInSection(TKVx_XUBTableView& /*table*/, int /*section*/) {
    return nullptr;
  }
  virtual void tableViewWillDisplayCell(TKVx_XUBTableView& /*table*/, UICollectionViewCell& /*cell*/,
                                        NSIndexPath /*path*/) {}
};

/// The kit's table model: sections of content view objects, each with a title, made into card cells.
class TKVx_XUBTableViewModel : public CollectionModel {
 public:
  /// A titled group of rows; an empty title shows no header.
  struct Section {
    std::string title;
    std::vector<ContentViewObjectPtr> objects;
  };

  explicit TKVx_XUBTableViewModel(std::vector<Section> sections = {}) : sections_(std::move(sections)) {}

  int numberOfSections() const override { return static_cast<int>(sections_.size()); }
  int numberOfItemsInSection(int section) const override;
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view, NSIndexPath path) override;
  CollectionObjectPtr objectAtIndexPath(NSIndexPath path) const override;
  ContentViewObjectPtr contentObjectAtIndexPath(NSIndexPath path) const;
  /// Empty for a section that is not there.
  std::string titleForSection(int section) const;
  /// The sections removed.
  std::set<int> removeSectionAtIndex(int section);
  /// Into an existing section, at most one past its last row.
  void insertObject(ContentViewObjectPtr object, NSIndexPath path);
  /// Moves the row in the table too.
  void tableViewMoveRow(TKVx_XUBTableView& table, NSIndexPath from, NSIndexPath to);

 private:
  std::vector<Section> sections_;
};

/// The kit's card table. Since a card's background depends on each row's place in its section, it redraws the rows of
/// the sections that change, once an update block ends, and reloads the visible rows soon after a row moves. It keeps
/// the header cards of its sections.
class TKVx_XUBTableView : public UICollectionView {
 public:
  /// Seconds between a row's move and the reload of the visible rows.
  static constexpr double TKVx_kXUBMutationTypeMoveReloadDelay = 0.25;

  TKVx_XUBTableView(const CGRect& frame, UITableViewStyle style);
  ~TKVx_XUBTableView() override;

  UITableViewStyle style() const { return style_; }
  const std::shared_ptr<TKVx_XUBTableCellStyle>& cellStyle() const { return cellStyle_; }
  void setCellStyle(std::shared_ptr<TKVx_XUBTableCellStyle> style) { cellStyle_ = std::move(style); }
  std::shared_ptr<TKVx_XUBTableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
  void setTableDelegate(std::weak_ptr<TKVx_XUBTableViewDelegate> delegate);
  /// Null when the data source is not the kit's model.
  TKVx_XUBTableViewModel* model() const;
  /// What tapping a row does; rows without an action show no selection.
  const std::shared_ptr<CollectionActions>& actions() const { return actions_; }
  void setActions(std::shared_ptr<CollectionActions> actions) { actions_ = std::move(actions); }
  bool isRowActionable(NSIndexPath path) const;
  /// What the row's actions call for at its trailing edge: a detail button, a disclosure chevron, or nothing.
  XUBCellAccessoryType accessoryTypeForRow(NSIndexPath path) const;
  /// Stands above the first section; a placeholder is tagged `kXUBNilHeaderViewTag`.
  const std::shared_ptr<UIView>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<UIView> view);

  int numberOfRowsInSection(int section) const { return numberOfItemsInSection(section); }
  /// As the data source counts them.
  int dataSourceRowsInSection(int section) const;
  int dataSourceSections() const;
  CGRect rectForSection(int section) const;
  CGRect rectForHeaderInSection(int section) const;
  CGRect rectForRowAtIndexPath(NSIndexPath path) const;
  std::optional<NSIndexPath> indexPathForCell(const UICollectionViewCell& cell) const;
  std::vector<NSIndexPath> indexPathsForRowsInRect(const CGRect& rect) const;

  // Updates. Inside a block they are applied, and the cards redrawn, when the outermost block ends.
  void beginUpdates();
  void endUpdates();
  void insertSections(const std::set<int>& sections);
  void deleteSections(const std::set<int>& sections);
  void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& paths);
  void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& paths);
  void moveRowAtIndexPath(NSIndexPath from, NSIndexPath to);
  /// Forgets the header cards too.
  void reloadData();

  void redrawVisibleCellsInSections(const std::set<int>& sections);
  void redrawVisibleCellsInSectionsForIndexPaths(const std::vector<NSIndexPath>& paths);
  void redrawHeaderViewsForSections(const std::set<int>& sections);
  /// After a short delay, the rows visible then.
  void reloadVisibleCells();

  std::shared_ptr<UIView> xub_headerViewForSection(int section) const;
  void registerHeaderView(std::shared_ptr<UIView> view, int section);
  size_t headerRegistrySize() const { return sectionHeaderViews_.size(); }

  void layoutSubviews() override;
  /// A change between day and night redraws the cards.
  void traitCollectionDidChange(const UITraitCollection& previous) override;

 private:
  class Layout;
  class DisplayForwarder;
  TKVx_XUBTableView(const CGRect& frame, UITableViewStyle style, std::shared_ptr<Layout> layout);
  bool isKitModel() const { return model() != nullptr; }
  /// Inside a batch of updates, sets `pending` so that the batch's end does the work; outside one, whether there is a
  /// kit model to do it from now.
  bool actsNow(bool& pending);
  void apply(const UICollectionViewUpdates& updates);
  static std::set<int> SectionsOf(const std::vector<NSIndexPath>& paths);

  UITableViewStyle style_;
  std::shared_ptr<Layout> layout_;
  std::shared_ptr<DisplayForwarder> forwarder_;
  std::shared_ptr<TKVx_XUBTableCellStyle> cellStyle_;
  std::weak_ptr<TKVx_XUBTableViewDelegate> tableDelegate_;
  std::shared_ptr<CollectionActions> actions_;
  std::shared_ptr<UIView> tableHeaderView_;
  /// Entry i is the header card of section i; null is a placeholder.
  std::vector<std::shared_ptr<UIView>> sectionHeaderViews_;
  int64_t nestedBlockUpdateCount_ = 0;
  bool shouldRedrawVisibleCells_ = false;
  bool shouldReloadVisibleCells_ = false;
  /// Changes made inside an update block, applied at its end.
  int pendingDepth_ = 0;
  UICollectionViewUpdates pending_;
  dispatch::ScheduledTask pendingReload_;
};
