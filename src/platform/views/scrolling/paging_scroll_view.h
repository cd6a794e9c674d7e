#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/views/scrolling/scroll_view.h"

class PagingScrollView;

/// A view that can be a page.
class PagingScrollViewPage : public UIView {
 public:
  using UIView::UIView;

  int pageIndex() const { return pageIndex_; }
  /// Pages with the same identifier stand in for each other; one without any is not reused.
  virtual std::string reuseIdentifier() const { return {}; }
  /// Called when it is handed out again.
  virtual void prepareForReuse() {}

 private:
  friend class PagingScrollView;
  int pageIndex_ = 0;
};

/// Says how many pages there are and makes the page for an index when it comes near the view.
class PagingScrollViewDataSource {
 public:
  virtual ~PagingScrollViewDataSource() = default;

  virtual int numberOfPages(PagingScrollView& pagingView) = 0;
  virtual std::shared_ptr<PagingScrollViewPage> pageViewForIndex(PagingScrollView& pagingView, int index) = 0;
};

/// Pages side by side, each as large as the view. Only the centre page, its neighbours and whatever else is in sight
/// are loaded; the others are set aside for reuse.
class PagingScrollView : public UIView {
 public:
  using Page = std::shared_ptr<PagingScrollViewPage>;

  explicit PagingScrollView(const CGRect& frame = {});

  /// The centre page index has changed, by a drag or a move.
  Signal<> didChangePages;

  std::shared_ptr<PagingScrollViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<PagingScrollViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
  /// Asks the data source for everything again, keeping the centre index as far as it can.
  void reloadData();
  /// Null when no page with that identifier has been set aside.
  Page dequeueReusablePage(const std::string& identifier);

  int numberOfPages() const { return numberOfPages_; }
  /// 0 without pages. A move changes it at once, even when animated.
  int centerPageIndex() const { return centerPageIndex_; }
  /// Null without pages.
  Page centerPageView() const;
  /// The loaded pages, by index.
  std::vector<Page> visiblePages() const;
  bool hasNext() const { return centerPageIndex_ + 1 < numberOfPages_; }
  bool hasPrevious() const { return centerPageIndex_ > 0; }
  /// An index without a page is ignored.
  void moveToPageAtIndex(int index, bool animated);
  void moveToNext(bool animated) { moveToPageAtIndex(centerPageIndex_ + 1, animated); }
  void moveToPrevious(bool animated) { moveToPageAtIndex(centerPageIndex_ - 1, animated); }

  /// Whether the pages run leftwards in a right-to-left layout, as they do at first.
  void setHandlesRightToLeft(bool handles) { updateLayout(handlesRightToLeft_, handles); }
  /// The gap on either side of each page, seen only while scrolling; 0 at first.
  void setPageMargin(CGFloat margin) { updateLayout(pageMargin_, margin); }
  /// Observe it for the start and end of drags. It may be given a transform.
  const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }

  /// These two bracket a change of size, across which they carry the fraction of a page that is scrolled.
  virtual void willRotate();
  virtual void willAnimateRotation();

  void layoutSubviews() override;

 protected:
  /// Asks the data source. An override calls its base and then adjusts the page.
  virtual Page loadPageAtIndex(int index);
  virtual void willDisplayPage(PagingScrollViewPage& /*page*/) {}

 private:
  CGFloat pageWidth() const { return scrollView_->bounds().width(); }
  /// Turns a page index, whole or not, into its place counted from the left, and back.
  CGFloat slotFor(CGFloat position) const { return mirrored_ ? numberOfPages_ - 1 - position : position; }
  /// The index that is scrolled to, with a fraction between two pages.
  CGFloat scrollPosition() const;
  CGPoint offsetFor(CGFloat position) const { return {slotFor(position) * pageWidth(), 0}; }
  void arrangePages(CGFloat position);
  void placePage(PagingScrollViewPage& page) const;
  void handleScroll();
  void setCenterPage(int index);
  void updateLoadedPages();
  void recyclePagesIf(const std::function<bool(int index)>& isUnwanted);

  std::shared_ptr<UIScrollView> scrollView_ = MakeView<UIScrollView>();
  std::weak_ptr<PagingScrollViewDataSource> dataSource_;
  std::map<int, Page> pages_;
  std::multimap<std::string, Page> reusablePages_;
  int numberOfPages_ = 0;
  int centerPageIndex_ = 0;
  CGFloat pageMargin_ = 0;
  CGFloat positionBeforeRotation_ = 0;
  bool handlesRightToLeft_ = true;
  bool mirrored_ = false;
  bool arranging_ = false;
};
