#include "platform/views/collections/collection_view.h"

#include "util/check.h"

using Delegate = UICollectionViewDelegate;

UICollectionView::UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout)
    : UIScrollView(frame) {
  VORBEL_CHECK(layout) << "A collection view needs a layout";
  setCollectionViewLayout(std::move(layout));
  observe(didChangeAdjustedContentInset, [this] { layout_->invalidateLayout(); });
  // Only an item whose menu is wanted keeps the press; others leave it to the views inside.
  menuPress_->cancelsTouchesInView = false;
  menuPress_->shouldBegin = [this] {
    const auto path = indexPathForItemAtPoint(menuPress_->locationInView(this));
    return path && ask(&UICollectionViewDelegate::shouldShowMenuForItemAtIndexPath, *path, false);
  };
  observe(menuPress_->recognized, [this] { showItemMenu(*menuPress_); });
}

void UICollectionView::setUp() {
  UIScrollView::setUp();
  addGestureRecognizer(menuPress_);
}

bool UICollectionView::allowsScrollToTop() {
  const auto asked = delegate();
  const std::optional<bool> answer = asked ? asked->shouldScrollToTop(*this) : std::nullopt;
  return answer ? *answer : UIScrollView::allowsScrollToTop();
}

void UICollectionView::showItemMenu(const UIGestureRecognizer& press) {
  if (press.state() != UIGestureRecognizerState::kBegan) return;
  const auto path = indexPathForItemAtPoint(press.locationInView(this));
  const auto cell = path ? cellForItemAtIndexPath(*path) : nullptr;
  if (!cell) return;
  std::vector<UIMenuItem> items;
  for (const UIEditAction action : kUIEditActions) {
    const auto asked = delegate();
    if (!asked || !asked->canPerformAction(*this, action, *path).value_or(false)) continue;
    items.push_back({UIEditActionTitle(action), guarded([this, action, path = *path] {
                       if (const auto told = delegate()) told->performAction(*this, action, path);
                     })});
  }
  if (!items.empty())
    UIMenuController::shared().showMenu(std::move(items), cell->convertRectToView(cell->bounds(), nullptr), true);
}

UICollectionView::~UICollectionView() {
  if (layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

void UICollectionView::setDataSource(std::weak_ptr<UICollectionViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadData();
}

void UICollectionView::setDelegate(std::weak_ptr<Delegate> delegate) {
  delegate_ = std::move(delegate);
  layout_->invalidateLayout();
}

void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout) {
  if (!layout) return;
  VORBEL_CHECK(!layout->collectionView_ || layout->collectionView_ == this) << "The layout serves another view";
  if (layout_) layout_->collectionView_ = nullptr;
  layout_ = std::move(layout);
  layout_->collectionView_ = this;
  layout_->invalidateLayout();
}

std::shared_ptr<UICollectionReusableView> UICollectionView::dequeueReusableView(
    const std::string& identifier, const std::function<std::shared_ptr<UICollectionReusableView>()>& make) {
  auto& spare = spare_[identifier];
  if (spare.empty()) {
    auto view = make();
    view->reuseIdentifier_ = identifier;
    return view;
  }
  auto view = std::move(spare.back());
  spare.pop_back();
  view->prepareForReuse();
  return view;
}

const std::vector<int>& UICollectionView::itemCounts() const {
  if (!itemCounts_) {
    const auto source = dataSource();
    std::vector<int> counts(source ? source->numberOfSections() : 0);
    for (int section = 0; int& count : counts) count = source->numberOfItemsInSection(section++);
    itemCounts_ = std::move(counts);
  }
  return *itemCounts_;
}

int UICollectionView::numberOfItemsInSection(int section) const {
  return section >= 0 && section < numberOfSections() ? itemCounts()[section] : 0;
}

std::vector<NSIndexPath> UICollectionView::indexPathsForVisibleItems() const {
  std::vector<NSIndexPath> paths;
  for (const auto& [key, element] : shown_) {
    if (element.attributes.isItem()) paths.push_back(key.first);
  }
  return paths;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() const {
  std::vector<std::shared_ptr<UICollectionViewCell>> cells;
  for (const NSIndexPath path : indexPathsForVisibleItems()) cells.push_back(cellForItemAtIndexPath(path));
  return cells;
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(NSIndexPath path) const {
  const auto entry = shown_.find({path, {}});
  return entry == shown_.end() ? nullptr : std::static_pointer_cast<UICollectionViewCell>(entry->second.view);
}

std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point) const {
  for (const auto& [key, element] : shown_) {
    if (element.attributes.isItem() && element.attributes.frame.contains(point)) return key.first;
  }
  return std::nullopt;
}

UIAccessibilityElement::Elements UICollectionView::accessibilityElements() const {
  Elements elements;
  for (const Attributes& attributes : layout_->layoutAttributesForElementsInRect(bounds())) {
    if (const auto entry = shown_.find(keyOf(attributes)); entry != shown_.end())
      elements.push_back(entry->second.view);
  }
  return elements;
}

void UICollectionView::reloadData() {
  selectItemAtIndexPath(std::nullopt);
  unhighlight();
  itemCounts_.reset();
  needsReload_ = true;
  layout_->invalidateLayout();
}

void UICollectionView::setFrame(const CGRect& frame) {
  boundsWillChange({contentOffset(), frame.size});
  UIScrollView::setFrame(frame);
}

void UICollectionView::setBounds(const CGRect& bounds) {
  boundsWillChange(bounds);
  UIScrollView::setBounds(bounds);
}

void UICollectionView::boundsWillChange(const CGRect& bounds) {
  if (layout_->shouldInvalidateLayoutForBoundsChange(bounds)) layout_->invalidateLayout();
}

void UICollectionView::boundsDidChange(const CGRect& oldBounds) {
  // A size may also be set through the layer, without notice.
  if (oldBounds.size != bounds().size) layout_->invalidateLayout();
  UIScrollView::boundsDidChange(oldBounds);
}

void UICollectionView::safeAreaInsetsDidChange() {
  UIScrollView::safeAreaInsetsDidChange();
  boundsWillChange(bounds());
}

void UICollectionView::prepareLayoutIfNeeded() {
  // A new content size can change the adjusted insets, and with them the layout.
  for (int round = 0; round < 2 && !layout_->prepared_; ++round) {
    layout_->prepared_ = true;
    layout_->prepareLayout();
    setContentSize(layout_->collectionViewContentSize());
  }
}

void UICollectionView::layoutSubviews() {
  if (std::exchange(needsReload_, false)) {
    keepOnly({});
    itemCounts_.reset();
  }
  prepareLayoutIfNeeded();
  const std::vector<Attributes> wanted = layout_->layoutAttributesForElementsInRect(bounds());
  keepOnly(wanted);
  for (const Attributes& attributes : wanted) show(attributes);
}

void UICollectionView::keepOnly(const std::vector<Attributes>& wanted) {
  std::map<Key, Element> others = std::exchange(shown_, {});
  for (const Attributes& attributes : wanted) shown_.insert(others.extract(keyOf(attributes)));
  for (const auto& [key, element] : others) recycle(element);
}

void UICollectionView::Element::apply(const Attributes& newAttributes) {
  // Alpha is set when the view is placed and when the layout changes it, not on every pass, so that a cell that its
  // owner hides for a while stays hidden through the passes in between.
  if (!placed || newAttributes.alpha != attributes.alpha) view->setAlpha(newAttributes.alpha);
  placed = true;
  attributes = newAttributes;
  view->setFrame(attributes.frame);
  view->layer().setZPosition(attributes.zIndex);
}

UICollectionView::Element* UICollectionView::show(const Attributes& attributes) {
  if (const auto entry = shown_.find(keyOf(attributes)); entry != shown_.end()) {
    entry->second.apply(attributes);
    return &entry->second;
  }
  const auto source = dataSource();
  if (!source) return nullptr;
  const NSIndexPath path = attributes.indexPath;
  Element element;
  performWithoutAnimation([&] {
    const auto cell = attributes.isItem() ? source->cellForItemAtIndexPath(*this, path) : nullptr;
    element.view =
        attributes.isItem() ? cell : source->viewForSupplementaryElementOfKind(*this, attributes.elementKind, path);
    if (!element.view) return;
    element.view->layer().removeAllAnimations();
    element.apply(attributes);
    addSubview(element.view);
    if (cell && path == selected_) cell->setSelected(true);
    if (const auto told = delegate(); told && cell) told->willDisplayCell(*this, *cell, path);
    if (const auto told = delegate(); told && !cell)
      told->willDisplaySupplementaryView(*this, *element.view, attributes.elementKind, path);
  });
  return element.view ? &(shown_[keyOf(attributes)] = std::move(element)) : nullptr;
}

void UICollectionView::recycle(const Element& element) {
  element.view->removeFromSuperview();
  if (const auto told = delegate(); told && element.attributes.isItem()) {
    told->didEndDisplayingCell(*this, static_cast<UICollectionViewCell&>(*element.view), element.attributes.indexPath);
  } else if (told) {
    told->didEndDisplayingSupplementaryView(*this, *element.view, element.attributes.elementKind,
                                            element.attributes.indexPath);
  }
  if (!element.view->reuseIdentifier().empty()) spare_[element.view->reuseIdentifier()].push_back(element.view);
}

void UICollectionView::selectItemAtIndexPath(std::optional<NSIndexPath> path) {
  if (const auto cell = selected_ ? cellForItemAtIndexPath(*selected_) : nullptr) cell->setSelected(false);
  selected_ = path;
  if (const auto cell = path ? cellForItemAtIndexPath(*path) : nullptr) cell->setSelected(true);
}

void UICollectionView::deselectItemAtIndexPath(NSIndexPath path, bool animated) {
  if (selected_ != path) return;
  selected_.reset();
  if (const auto cell = cellForItemAtIndexPath(path)) cell->setSelected(false, animated);
}

void UICollectionView::touchesBegan(const UITouch& touch) {
  unhighlight();
  const auto path = indexPathForItemAtPoint(touch.locationInView(this));
  if (!path || !ask(&Delegate::shouldHighlightItemAtIndexPath, *path, true)) return;
  highlighted_ = path;
  if (const auto cell = cellForItemAtIndexPath(*path)) cell->setHighlighted(true);
  tell(&Delegate::didHighlightItemAtIndexPath, *path);
}

void UICollectionView::touchesEnded(const UITouch& touch) {
  const auto self = shared(this);
  const auto path = highlighted_;
  unhighlight();
  if (!path || path != indexPathForItemAtPoint(touch.locationInView(this))) return;
  if (!ask(&Delegate::shouldSelectItemAtIndexPath, *path, true)) return;
  const auto previous = selected_ != path ? selected_ : std::nullopt;
  if (previous && !ask(&Delegate::shouldDeselectItemAtIndexPath, *previous, true)) return;
  selectItemAtIndexPath(path);
  if (previous) tell(&Delegate::didDeselectItemAtIndexPath, *previous);
  tell(&Delegate::didSelectItemAtIndexPath, *path);
}

void UICollectionView::unhighlight() {
  const auto path = std::exchange(highlighted_, std::nullopt);
  if (!path) return;
  if (const auto cell = cellForItemAtIndexPath(*path)) cell->setHighlighted(false);
  tell(&Delegate::didUnhighlightItemAtIndexPath, *path);
}

void UICollectionView::tell(void (Delegate::*news)(UICollectionView&, NSIndexPath), NSIndexPath path) {
  if (const auto told = delegate()) ((*told).*news)(*this, path);
}
