#include "platform/views/scrolling/paging_scroll_view.h"

#include <cmath>

#include "util/saturating_cast.h"

PagingScrollView::PagingScrollView(const CGRect& frame) : UIView(frame) {
  scrollView_->pagingEnabled = true;
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::kNever);
  addSubview(scrollView_);
  observe(scrollView_->didScroll, [this] { handleScroll(); });
}

void PagingScrollView::reloadData() {
  recyclePagesIf([](int) { return true; });
  const auto source = dataSource();
  numberOfPages_ = source ? std::max(source->numberOfPages(*this), 0) : 0;
  const int center = std::max(std::min(centerPageIndex_, numberOfPages_ - 1), 0);
  const bool keepsMoving = center == centerPageIndex_ && (scrollView_->isDragging() || scrollView_->isDecelerating() ||
                                                          scrollView_->isAnimatingScroll());
  centerPageIndex_ = center;
  arrangePages(keepsMoving && !mirrored_ ? scrollPosition() : center);
}

PagingScrollView::Page PagingScrollView::dequeueReusablePage(const std::string& identifier) {
  auto entry = reusablePages_.extract(identifier);
  if (!entry) return nullptr;
  entry.mapped()->prepareForReuse();
  return std::move(entry.mapped());
}

PagingScrollView::Page PagingScrollView::centerPageView() const {
  const auto entry = pages_.find(centerPageIndex_);
  return entry == pages_.end() ? nullptr : entry->second;
}

std::vector<PagingScrollView::Page> PagingScrollView::visiblePages() const {
  std::vector<Page> pages;
  for (const auto& [index, page] : pages_) pages.push_back(page);
  return pages;
}

void PagingScrollView::moveToPageAtIndex(int index, bool animated) {
  if (index < 0 || index >= numberOfPages_) return;
  scrollView_->setContentOffset(offsetFor(index), animated);
  setCenterPage(index);
}

void PagingScrollView::willRotate() { positionBeforeRotation_ = scrollPosition(); }

void PagingScrollView::willAnimateRotation() { arrangePages(positionBeforeRotation_); }

void PagingScrollView::layoutSubviews() {
  const bool sameSlots =
      bounds().width() + 2 * pageMargin_ == pageWidth() && mirrored_ == (handlesRightToLeft_ && isRightToLeft());
  arrangePages(sameSlots ? scrollPosition() : centerPageIndex_);
}

PagingScrollView::Page PagingScrollView::loadPageAtIndex(int index) {
  const auto source = dataSource();
  return source ? source->pageViewForIndex(*this, index) : nullptr;
}

CGFloat PagingScrollView::scrollPosition() const {
  return pageWidth() > 0 ? slotFor(scrollView_->contentOffset().x / pageWidth()) : centerPageIndex_;
}

void PagingScrollView::arrangePages(CGFloat position) {
  const CGFloat oldOffset = scrollView_->contentOffset().x;
  arranging_ = true;
  mirrored_ = handlesRightToLeft_ && isRightToLeft();
  scrollView_->setLayoutFrame(bounds().inset({0, -pageMargin_, 0, -pageMargin_}));
  scrollView_->setContentSize({numberOfPages_ * pageWidth(), 0});
  // A glide towards a place that has moved is stopped; any other goes on.
  constexpr CGFloat kSamePlace = 1e-6;
  const CGPoint offset = numberOfPages_ > 0 ? offsetFor(position) : CGPointZero;
  if (std::abs(offset.x - oldOffset) > kSamePlace || scrollView_->contentOffset().x != oldOffset) {
    scrollView_->setContentOffset(offset, false);
  }
  arranging_ = false;
  for (const auto& page : visiblePages()) placePage(*page);
  updateLoadedPages();
}

void PagingScrollView::placePage(PagingScrollViewPage& page) const {
  page.setLayoutFrame({{offsetFor(page.pageIndex()).x + pageMargin_, 0}, bounds().size});
}

void PagingScrollView::handleScroll() {
  if (arranging_ || numberOfPages_ == 0) return;
  const int nearest = std::clamp(util::SaturatingCast<int>(std::round(scrollPosition())), 0, numberOfPages_ - 1);
  setCenterPage(scrollView_->isAnimatingScroll() ? centerPageIndex_ : nearest);
}

void PagingScrollView::setCenterPage(int index) {
  const bool changed = std::exchange(centerPageIndex_, index) != index;
  updateLoadedPages();
  if (changed) didChangePages.emit();
}

void PagingScrollView::updateLoadedPages() {
  const CGFloat position = scrollPosition();
  const auto isWanted = [&](int index) {
    return std::abs(index - centerPageIndex_) <= 1 || std::abs(index - position) < 1;
  };
  recyclePagesIf([&](int index) { return !isWanted(index); });
  const int left = util::SaturatingCast<int>(std::floor(std::clamp<CGFloat>(position, 0, numberOfPages_)));
  for (const int index : {centerPageIndex_, centerPageIndex_ - 1, centerPageIndex_ + 1, left, left + 1}) {
    if (index < 0 || index >= numberOfPages_ || !isWanted(index) || pages_.contains(index)) continue;
    performWithoutAnimation([&] {
      const Page page = loadPageAtIndex(index);
      if (!page) return;
      page->pageIndex_ = index;
      pages_[index] = page;
      placePage(*page);
      willDisplayPage(*page);
      scrollView_->addSubview(page);
    });
  }
}

void PagingScrollView::recyclePagesIf(const std::function<bool(int index)>& isUnwanted) {
  for (const Page& page : visiblePages()) {
    if (!isUnwanted(page->pageIndex())) continue;
    pages_.erase(page->pageIndex());
    page->removeFromSuperview();
    if (std::string identifier = page->reuseIdentifier(); !identifier.empty())
      reusablePages_.emplace(std::move(identifier), page);
  }
}
