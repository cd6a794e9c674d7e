#include "kits/navcontroller/cards/table_view.h"

#include <algorithm>

#include "kits/navcontroller/cards/card_cell.h"
#include "kits/navcontroller/cards/card_style.h"

// Rows as wide as the table, one under another, each section between its header and its footer.
class TKVx_XUBTableView::Layout : public UICollectionViewLayout {
 public:
  void attach(TKVx_XUBTableView& table) { table_ = &table; }

  void prepareLayout() override {
    const auto delegate = table_->tableDelegate();
    const CGFloat width = table_->bounds().width();
    // While its delegate is away, the table keeps the sizes the delegate gave as long as it holds the same rows.
    if (!delegate && measuredByDelegate_ && holdsMeasuredRows()) return resize(width);
    measuredByDelegate_ = delegate != nullptr;
    sections_.clear();
    CGFloat y = table_->tableHeaderView() ? table_->tableHeaderView()->bounds().height() : 0;
    for (int section = 0; section < table_->numberOfSections(); ++section) {
      Section placed;
      const CGFloat top = y;
      const CGFloat header = delegate ? delegate->tableViewHeightForHeaderInSection(*table_, section) : 0;
      placed.header = {0, y, width, header};
      y += header;
      for (int row = 0; row < table_->numberOfItemsInSection(section); ++row) {
        const CGFloat height = delegate ? delegate->tableViewHeightForRow(*table_, {section, row}) : 44;
        placed.rows.push_back({0, y, width, height});
        y += height;
      }
      y += delegate ? delegate->tableViewHeightForFooterInSection(*table_, section) : 0;
      placed.whole = {0, top, width, y - top};
      sections_.push_back(std::move(placed));
    }
    contentHeight_ = y;
  }
  CGSize collectionViewContentSize() const override { return {table_->bounds().width(), contentHeight_}; }
  std::vector<Attributes> layoutAttributesForElementsInRect(const CGRect& rect) override {
    std::vector<Attributes> found;
    for (int section = 0; section < static_cast<int>(sections_.size()); ++section) {
      const auto& rows = sections_[section].rows;
      for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        if (rows[row].maxY() > rect.minY() && rows[row].minY() < rect.maxY()) {
          found.push_back({.indexPath = {section, row}, .frame = rows[row]});
        }
      }
    }
    return found;
  }
  std::optional<Attributes> layoutAttributesForItemAtIndexPath(NSIndexPath path) const override {
    const CGRect frame = rowRect(path);
    if (frame.isNull()) return std::nullopt;
    return Attributes{.indexPath = path, .frame = frame};
  }
  bool shouldInvalidateLayoutForBoundsChange(const CGRect& bounds) override {
    return bounds.width() != table_->bounds().width();
  }

  CGRect sectionRect(int section) const {
    return section >= 0 && section < static_cast<int>(sections_.size()) ? sections_[section].whole : CGRectNull;
  }
  CGRect headerRect(int section) const {
    return section >= 0 && section < static_cast<int>(sections_.size()) ? sections_[section].header : CGRectNull;
  }
  CGRect rowRect(NSIndexPath path) const {
    if (path.section < 0 || path.section >= static_cast<int>(sections_.size())) return CGRectNull;
    const auto& rows = sections_[path.section].rows;
    return path.item >= 0 && path.item < static_cast<int>(rows.size()) ? rows[path.item] : CGRectNull;
  }

 private:
  struct Section {
    CGRect header;
    std::vector<CGRect> rows;
    CGRect whole;
  };

  bool holdsMeasuredRows() const {
    if (static_cast<int>(sections_.size()) != table_->numberOfSections()) return false;
    for (int section = 0; section < table_->numberOfSections(); ++section) {
      if (static_cast<int>(sections_[section].rows.size()) != table_->numberOfItemsInSection(section)) return false;
    }
    return true;
  }
  void resize(CGFloat width) {
    for (Section& section : sections_) {
      section.header.size.width = width;
      for (CGRect& row : section.rows) row.size.width = width;
      section.whole.size.width = width;
    }
  }

  TKVx_XUBTableView* table_ = nullptr;
  std::vector<Section> sections_;
  CGFloat contentHeight_ = 0;
  bool measuredByDelegate_ = false;
};

/// Tells the table's delegate of each row that comes into sight; without one, the table's cell style dresses the row.
class TKVx_XUBTableView::DisplayForwarder : public UICollectionViewDelegate {
 public:
  explicit DisplayForwarder(TKVx_XUBTableView& table) : table_(table) {}
  void willDisplayCell(UICollectionView& /*view*/, UICollectionViewCell& cell, NSIndexPath path) override {
    if (const auto delegate = table_.tableDelegate()) {
      delegate->tableViewWillDisplayCell(table_, cell, path);
    } else if (table_.cellStyle()) {
      table_.cellStyle()->tableViewWillDisplayCell(table_, cell, path);
    }
  }
  void didSelectItemAtIndexPath(UICollectionView& view, NSIndexPath path) override {
    if (table_.actions()) table_.actions()->didSelectItemAtIndexPath(view, path);
  }

 private:
  TKVx_XUBTableView& table_;
};

// The model.

int TKVx_XUBTableViewModel::numberOfItemsInSection(int section) const {
  return section >= 0 && section < numberOfSections() ? static_cast<int>(sections_[section].objects.size()) : 0;
}

ContentViewObjectPtr TKVx_XUBTableViewModel::contentObjectAtIndexPath(NSIndexPath path) const {
  if (path.item < 0 || path.item >= numberOfItemsInSection(path.section)) return nullptr;
  return sections_[path.section].objects[path.item];
}

CollectionObjectPtr TKVx_XUBTableViewModel::objectAtIndexPath(NSIndexPath path) const {
  return contentObjectAtIndexPath(path);
}

std::shared_ptr<UICollectionViewCell> TKVx_XUBTableViewModel::cellForItemAtIndexPath(UICollectionView& view,
                                                                                     NSIndexPath path) {
  const auto cell = view.dequeueReusableView<TKVx_XUBCardTableViewCell>("TKVx_XUBCardTableViewCell");
  if (const auto object = contentObjectAtIndexPath(path)) cell->shouldUpdateCellWithObject(object);
  if (const auto* table = dynamic_cast<const TKVx_XUBTableView*>(&view))
    cell->setAccessoryType(table->accessoryTypeForRow(path));
  return cell;
}

std::string TKVx_XUBTableViewModel::titleForSection(int section) const {
  return section >= 0 && section < numberOfSections() ? sections_[section].title : std::string();
}

std::set<int> TKVx_XUBTableViewModel::removeSectionAtIndex(int section) {
  if (section < 0 || section >= numberOfSections()) return {};
  sections_.erase(sections_.begin() + section);
  return {section};
}

void TKVx_XUBTableViewModel::insertObject(ContentViewObjectPtr object, NSIndexPath path) {
  if (path.section < 0 || path.section >= numberOfSections()) return;
  auto& objects = sections_[path.section].objects;
  objects.insert(objects.begin() + std::clamp<int>(path.item, 0, static_cast<int>(objects.size())), std::move(object));
}

void TKVx_XUBTableViewModel::tableViewMoveRow(TKVx_XUBTableView& table, NSIndexPath from, NSIndexPath to) {
  if (!contentObjectAtIndexPath(from) || to.section < 0 || to.section >= numberOfSections()) return;
  const ContentViewObjectPtr object = contentObjectAtIndexPath(from);
  auto& source = sections_[from.section].objects;
  source.erase(source.begin() + from.item);
  auto& target = sections_[to.section].objects;
  target.insert(target.begin() + std::min<size_t>(to.item, target.size()), object);
  table.moveRowAtIndexPath(from, to);
}

// The table.

TKVx_XUBTableView::TKVx_XUBTableView(const CGRect& frame, UITableViewStyle style)
    : TKVx_XUBTableView(frame, style, std::make_shared<Layout>()) {}

TKVx_XUBTableView::TKVx_XUBTableView(const CGRect& frame, UITableViewStyle style, std::shared_ptr<Layout> layout)
    : UICollectionView(frame, layout), style_(style), layout_(std::move(layout)) {
  layout_->attach(*this);
  forwarder_ = std::make_shared<DisplayForwarder>(*this);
  setDelegate(forwarder_);
}

TKVx_XUBTableView::~TKVx_XUBTableView() = default;

void TKVx_XUBTableView::setTableDelegate(std::weak_ptr<TKVx_XUBTableViewDelegate> delegate) {
  tableDelegate_ = std::move(delegate);
  layout_->invalidateLayout();
}

TKVx_XUBTableViewModel* TKVx_XUBTableView::model() const {
  return dynamic_cast<TKVx_XUBTableViewModel*>(dataSource().get());
}

bool TKVx_XUBTableView::isRowActionable(NSIndexPath path) const {
  const TKVx_XUBTableViewModel* kitModel = model();
  if (!kitModel || !actions_) return false;
  const CollectionActions::Actions* found = actions_->actionForObjectOrClassOfObject(kitModel->objectAtIndexPath(path));
  return found && (found->tapAction || found->detailAction || found->navigateAction);
}

XUBCellAccessoryType TKVx_XUBTableView::accessoryTypeForRow(NSIndexPath path) const {
  const TKVx_XUBTableViewModel* kitModel = model();
  if (!kitModel || !actions_) return XUBCellAccessoryType::kNone;
  const CollectionActions::Actions* found = actions_->actionForObjectOrClassOfObject(kitModel->objectAtIndexPath(path));
  if (found && found->detailAction) return XUBCellAccessoryType::kDetailDisclosureButton;
  if (found && found->navigateAction) return XUBCellAccessoryType::kDisclosureIndicator;
  return XUBCellAccessoryType::kNone;
}

void TKVx_XUBTableView::setTableHeaderView(std::shared_ptr<UIView> view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  layout_->invalidateLayout();
}

int TKVx_XUBTableView::dataSourceRowsInSection(int section) const {
  const auto source = dataSource();
  return source ? source->numberOfItemsInSection(section) : 0;
}

int TKVx_XUBTableView::dataSourceSections() const {
  const auto source = dataSource();
  return source ? source->numberOfSections() : 0;
}

CGRect TKVx_XUBTableView::rectForSection(int section) const { return layout_->sectionRect(section); }
CGRect TKVx_XUBTableView::rectForHeaderInSection(int section) const { return layout_->headerRect(section); }
CGRect TKVx_XUBTableView::rectForRowAtIndexPath(NSIndexPath path) const { return layout_->rowRect(path); }

std::optional<NSIndexPath> TKVx_XUBTableView::indexPathForCell(const UICollectionViewCell& cell) const {
  for (int section = 0; section < numberOfSections(); ++section) {
    for (int row = 0; row < numberOfItemsInSection(section); ++row) {
      if (cellForItemAtIndexPath({section, row}).get() == &cell) return NSIndexPath{section, row};
    }
  }
  return std::nullopt;
}

std::vector<NSIndexPath> TKVx_XUBTableView::indexPathsForRowsInRect(const CGRect& rect) const {
  std::vector<NSIndexPath> paths;
  for (int section = 0; section < numberOfSections(); ++section) {
    for (int row = 0; row < numberOfItemsInSection(section); ++row) {
      const CGRect frame = rectForRowAtIndexPath({section, row});
      if (frame.maxY() > rect.minY() && frame.minY() < rect.maxY()) paths.push_back({section, row});
    }
  }
  return paths;
}

std::set<int> TKVx_XUBTableView::SectionsOf(const std::vector<NSIndexPath>& paths) {
  std::set<int> sections;
  for (const NSIndexPath& path : paths) sections.insert(path.section);
  return sections;
}

// Updates.

void TKVx_XUBTableView::apply(const UICollectionViewUpdates& updates) {
  if (pendingDepth_ > 0) {
    pending_.insertedItems.insert(updates.insertedItems.begin(), updates.insertedItems.end());
    pending_.deletedItems.insert(updates.deletedItems.begin(), updates.deletedItems.end());
    pending_.insertedSections.insert(updates.insertedSections.begin(), updates.insertedSections.end());
    pending_.deletedSections.insert(updates.deletedSections.begin(), updates.deletedSections.end());
    return;
  }
  performBatchUpdates(updates, /*animated=*/true);
}

void TKVx_XUBTableView::beginUpdates() {
  ++pendingDepth_;
  if (isKitModel()) ++nestedBlockUpdateCount_;
}

void TKVx_XUBTableView::endUpdates() {
  if (pendingDepth_ > 0 && --pendingDepth_ == 0) performBatchUpdates(std::exchange(pending_, {}), /*animated=*/true);
  if (!isKitModel() || nestedBlockUpdateCount_ == 0) return;
  if (--nestedBlockUpdateCount_ != 0) return;
  if (shouldReloadVisibleCells_) reloadVisibleCells();
  if (shouldRedrawVisibleCells_) {
    std::set<int> all;
    for (int section = 0; section < numberOfSections(); ++section) all.insert(section);
    redrawVisibleCellsInSections(all);
  }
  shouldRedrawVisibleCells_ = false;
  shouldReloadVisibleCells_ = false;
}

bool TKVx_XUBTableView::actsNow(bool& pending) {
  if (nestedBlockUpdateCount_ == 0) return isKitModel();
  pending = true;
  return false;
}

void TKVx_XUBTableView::insertSections(const std::set<int>& sections) {
  apply({.insertedSections = sections});
  // Later sections move down, and their header cards with them.
  for (const int section : sections) {
    if (section >= 0 && static_cast<size_t>(section) <= sectionHeaderViews_.size()) {
      sectionHeaderViews_.insert(sectionHeaderViews_.begin() + section, nullptr);
    }
  }
  if (actsNow(shouldRedrawVisibleCells_)) redrawVisibleCellsInSections(sections);
}

void TKVx_XUBTableView::deleteSections(const std::set<int>& sections) {
  for (auto section = sections.rbegin(); section != sections.rend(); ++section) {
    if (*section >= 0 && static_cast<size_t>(*section) < sectionHeaderViews_.size()) {
      if (const auto& view = sectionHeaderViews_[*section]) view->removeFromSuperview();
      sectionHeaderViews_.erase(sectionHeaderViews_.begin() + *section);
    }
  }
  apply({.deletedSections = sections});
}

void TKVx_XUBTableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& paths) {
  apply({.insertedItems = {paths.begin(), paths.end()}});
  if (actsNow(shouldRedrawVisibleCells_)) redrawVisibleCellsInSectionsForIndexPaths(paths);
}

void TKVx_XUBTableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& paths) {
  apply({.deletedItems = {paths.begin(), paths.end()}});
  if (actsNow(shouldRedrawVisibleCells_)) redrawVisibleCellsInSectionsForIndexPaths(paths);
}

void TKVx_XUBTableView::moveRowAtIndexPath(NSIndexPath /*from*/, NSIndexPath /*to*/) {
  UICollectionView::reloadData();
  if (actsNow(shouldReloadVisibleCells_)) reloadVisibleCells();
}

void TKVx_XUBTableView::reloadData() {
  for (const auto& view : sectionHeaderViews_) {
    if (view) view->removeFromSuperview();
  }
  sectionHeaderViews_.clear();
  UICollectionView::reloadData();
}

// Redrawing.

void TKVx_XUBTableView::redrawVisibleCellsInSections(const std::set<int>& sections) {
  const auto delegate = tableDelegate();
  for (const auto& cell : visibleCells()) {
    const auto path = indexPathForCell(*cell);
    if (!path || !sections.contains(path->section)) continue;
    if (delegate) delegate->tableViewWillDisplayCell(*this, *cell, *path);
    cell->setNeedsLayout();
  }
  redrawHeaderViewsForSections(sections);
}

void TKVx_XUBTableView::redrawVisibleCellsInSectionsForIndexPaths(const std::vector<NSIndexPath>& paths) {
  redrawVisibleCellsInSections(SectionsOf(paths));
}

void TKVx_XUBTableView::redrawHeaderViewsForSections(const std::set<int>& sections) {
  if (!cellStyle_) return;
  for (const int section : sections) {
    if (const auto header = xub_headerViewForSection(section)) {
      cellStyle_->tableViewUpdateBackgroundForHeaderView(*this, *header, section);
    }
  }
}

void TKVx_XUBTableView::reloadVisibleCells() {
  pendingReload_ = dispatch::MainQueue().after(TKVx_kXUBMutationTypeMoveReloadDelay, guarded([this] {
                                                 std::set<NSIndexPath> paths;
                                                 for (const auto& cell : visibleCells()) {
                                                   if (const auto path = indexPathForCell(*cell)) paths.insert(*path);
                                                 }
                                                 reloadItemsAtIndexPaths(std::move(paths), /*animated=*/false);
                                               }));
}

// Header cards.

std::shared_ptr<UIView> TKVx_XUBTableView::xub_headerViewForSection(int section) const {
  return section >= 0 && static_cast<size_t>(section) < sectionHeaderViews_.size() ? sectionHeaderViews_[section]
                                                                                   : nullptr;
}

void TKVx_XUBTableView::registerHeaderView(std::shared_ptr<UIView> view, int section) {
  if (section < 0) return;
  if (sectionHeaderViews_.size() <= static_cast<size_t>(section)) sectionHeaderViews_.resize(section + 1);
  sectionHeaderViews_[section] = std::move(view);
}

void TKVx_XUBTableView::traitCollectionDidChange(const UITraitCollection& previous) {
  UICollectionView::traitCollectionDidChange(previous);
  if (traitCollection().userInterfaceStyle != previous.userInterfaceStyle) reloadData();
}

void TKVx_XUBTableView::layoutSubviews() {
  UICollectionView::layoutSubviews();
  if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, bounds().width(), tableHeaderView_->bounds().height()});
  const auto delegate = tableDelegate();
  if (!delegate) return;
  for (int section = 0; section < numberOfSections(); ++section) {
    const auto header = delegate->tableViewViewForHeaderInSection(*this, section);
    if (!header) continue;
    if (header->superview() != this) addSubview(header);
    header->setFrame(rectForHeaderInSection(section));
  }
}
