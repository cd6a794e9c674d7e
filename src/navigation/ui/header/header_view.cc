#include "navigation/ui/header/header_view.h"

#include <utility>

#include "kits/style/rtl/layout_direction.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "navigation/ui/style/navigation_metrics.h"
#include "platform/views/screen.h"

namespace {

constexpr CGFloat kCardMargin = 8;

constexpr int32_t kStepPagesElement = 4980;
constexpr int32_t kNextStepButtonElement = 4981;
constexpr int32_t kPreviousStepButtonElement = 4982;

}  // namespace

TKVNavHeaderView::TKVNavHeaderView(TKVNavHeaderViewLayout headerViewLayout, bool navKV8Enabled)
    : headerViewLayout_(headerViewLayout),
      navKV8Enabled_(navKV8Enabled),
      scrollView_(MakeView<TKVNavStepPagingScrollView>(headerViewLayout, navKV8Enabled)) {
  scrollView_->setStyle(TKVNavHeaderBannerStyle::kNavigation);
  addSubview(scrollView_);
  pagesChanged_ = scrollView_->didChangePages.observe(guarded([this] { reportSelectedStep(); }));
}

void TKVNavHeaderView::setUp() {
  UIView::setUp();
  scrollView_->setDelegate(std::shared_ptr<TKVNavStepPagingScrollViewDelegate>(
      shared(this), static_cast<TKVNavStepPagingScrollViewDelegate*>(this)));
}

void TKVNavHeaderView::setScrollView(std::shared_ptr<TKVNavStepPagingScrollView> scrollView) {
  if (!scrollView || scrollView == scrollView_) return;
  const std::shared_ptr<TKVNavStepPagingScrollView> old = std::exchange(scrollView_, std::move(scrollView));
  old->setDelegate({});
  old->removeFromSuperview();
  scrollView_->setAppearance(old->appearance());
  scrollView_->setStepSeparationColor(old->stepSeparationColor());
  scrollView_->setStyle(TKVNavHeaderBannerStyle::kNavigation);
  if (navKV8Enabled_) scrollView_->setShowAssistantMicrophoneButton(rightAuxiliaryView_ != nullptr);
  if (rerouting_) scrollView_->setHeaderMessage(TKVDLocalizedString(directions_strings::kReroutingToastLabel));
  scrollView_->setHeaderMessageHidden(!rerouting_);
  scrollView_->setDelegate(std::shared_ptr<TKVNavStepPagingScrollViewDelegate>(
      shared(this), static_cast<TKVNavStepPagingScrollViewDelegate*>(this)));
  pagesChanged_ = scrollView_->didChangePages.observe(guarded([this] { reportSelectedStep(); }));
  addSubview(scrollView_);
  scrollView_->setDataSource(stepDataSource_);
  scrollView_->setFrame(bounds());
  setNeedsLayout();
  reloadStepData();
}

void TKVNavHeaderView::setStepDataSource(std::shared_ptr<TKVNavStepPagingScrollViewDataSource> dataSource) {
  if (dataSource == stepDataSource_) return;
  stepDataSource_ = std::move(dataSource);
  if (stepDataSource_) {
    stepDataSource_->setDelegate(std::shared_ptr<TKVNavStepPagingScrollViewDataSourceDelegate>(
        shared(this), static_cast<TKVNavStepPagingScrollViewDataSourceDelegate*>(this)));
  }
  scrollView_->setDataSource(stepDataSource_);
  reloadStepData();
}

TKVDStep::Ptr TKVNavHeaderView::selectedStep() const {
  const auto page = currentPageView();
  return page ? page->step() : nullptr;
}

void TKVNavHeaderView::setSelectedStep(const TKVDStep::Ptr& step, bool animated) {
  if (!stepDataSource_) return;
  if (const auto index = stepDataSource_->pageIndexOfStep(step)) setSelectedPageIndex(*index, animated);
}

void TKVNavHeaderView::setSelectedPageIndex(int index, bool animated) {
  ignoreScrollViewDelegateCallback_ = true;
  scrollView_->moveToPageAtIndex(index, animated);
  ignoreScrollViewDelegateCallback_ = false;
}

void TKVNavHeaderView::reportSelectedStep() {
  const auto owner = delegate();
  const auto page = currentPageView();
  if (ignoreScrollViewDelegateCallback_ || !owner || !page) return;
  // Copies, since the owner may reload, which refills the page.
  owner->navHeaderViewDidSelectStep(*this, TKVDStep::Ptr(page->step()), TKVDTrip::Ptr(page->trip()));
}

TKVNavGuidanceState::Ptr TKVNavHeaderView::guidanceState() const {
  const auto owner = delegate();
  return owner ? owner->navGuidanceState() : nullptr;
}

void TKVNavHeaderView::navStepViewDataSourceCustomizePageView(TKVNavStepPagingScrollViewDataSource& /*dataSource*/,
                                                              TKVNavHeaderBannerView& page, int index,
                                                              const TKVDStep::Ptr& /*step*/,
                                                              PagingScrollView& /*pagingView*/) {
  const bool current = index == 0;
  page.setStyle(scrollView_->style());  // It decides whether a new page may show its strips.
  page.setCurrent(current);
  page.updateToNavGuidanceState(current ? guidanceState() : nullptr);
  page.minimizeHeader(minimize_, /*animated=*/false);
  page.setNextStepHidden(!current || nextStepHintHidden_, /*animated=*/false);
}

void TKVNavHeaderView::updateNextStepHint() {
  const TKVNavGuidanceState::Ptr state = guidanceState();
  for (const auto& page : scrollView_->visibleBanners()) {
    const bool current = page->isCurrent();
    page->updateToNavGuidanceState(current ? state : nullptr);
    page->setNextStepHidden(!current || nextStepHintHidden_, /*animated=*/current);
  }
}

void TKVNavHeaderView::setNextStepHintHidden(bool hidden, bool animated) {
  if (std::exchange(nextStepHintHidden_, hidden) == hidden) return;
  for (const auto& page : scrollView_->visibleBanners())
    page->setNextStepHidden(hidden || !page->isCurrent(), animated);
}

void TKVNavHeaderView::minimizeHeader(bool minimize, bool animated) {
  if (std::exchange(minimize_, minimize) == minimize) return;
  for (const auto& page : scrollView_->visibleBanners()) {
    page->minimizeHeader(minimize, animated);
    if (nextStepHintHidden_) page->setNextStepHidden(true, /*animated=*/false);
  }
}

void TKVNavHeaderView::setRerouting(bool rerouting) {
  if (std::exchange(rerouting_, rerouting) == rerouting) return;
  if (rerouting) scrollView_->setHeaderMessage(TKVDLocalizedString(directions_strings::kReroutingToastLabel));
  scrollView_->setHeaderMessageHidden(!rerouting);
}

void TKVNavHeaderView::navStepsPagingScrollViewDidChangeStep(TKVNavStepPagingScrollView& /*view*/) {
  if (ue3Logger_) ue3Logger_->addUserInteraction(TKVUserAction::kSwipe, kStepPagesElement);
}

void TKVNavHeaderView::navStepsPagingScrollViewDidTapNextStep(TKVNavStepPagingScrollView& /*view*/) {
  if (ue3Logger_) ue3Logger_->addUserInteraction(TKVUserAction::kTap, kNextStepButtonElement);
}

void TKVNavHeaderView::navStepsPagingScrollViewDidTapPreviousStep(TKVNavStepPagingScrollView& /*view*/) {
  if (ue3Logger_) ue3Logger_->addUserInteraction(TKVUserAction::kTap, kPreviousStepButtonElement);
}

/// The owner measures straight after a reload, before the window has laid the page out.
std::shared_ptr<TKVNavHeaderBannerView> TKVNavHeaderView::laidOutPage() const {
  auto page = currentPageView();
  if (page) page->layoutIfNeeded();
  return page;
}

CGFloat TKVNavHeaderView::backgroundViewHeight() const {
  const auto page = currentPageView();
  return page ? page->backgroundViewHeight() : contentHeight();
}

CGRect TKVNavHeaderView::extraViewBounds() const {
  const auto page = laidOutPage();
  return page ? page->convertRectToView(page->extraViewBounds(), this) : CGRectZero;
}

CGFloat TKVNavHeaderView::laneGuidanceHeight() const {
  const auto page = laidOutPage();
  return page ? page->laneGuidanceHeight() : 0;
}

CGFloat TKVNavHeaderView::actionViewHeight() const {
  const auto page = laidOutPage();
  return page ? page->actionViewHeight() : 0;
}

bool TKVNavHeaderView::isLandscape() const { return bounds().width() >= TKVx_TKVNavKV8LandscapeWidthThreshold(); }

UIEdgeInsets TKVNavHeaderView::contentInsets() const {
  UIEdgeInsets safe = window() ? safeAreaInsets() : UIScreen::main().geometry().safeAreaInsets;
  if (!window()) safe.bottom = 0;
  if (!navKV8Enabled_) return safe;
  const CGFloat leftToMap = isLandscape() ? (1 - TKVx_TKVNavHeaderWidthLandscapeRatio()) * bounds().width() : 0;
  return {.top = safe.top + kCardMargin,
          .left = std::max(safe.left, kCardMargin),
          .bottom = TKVNavHeaderViewShadowOffsetY(),
          .right = std::max(safe.right, leftToMap + kCardMargin)};
}

CGSize TKVNavHeaderView::sizeThatFits(CGSize size) const {
  const CGSize pages = scrollView_->sizeThatFits(size);
  return {pages.width, pages.height + contentInsets().top};
}

void TKVNavHeaderView::layoutSubviews() {
  UIEdgeInsets insets = contentInsets();
  insets.bottom = 0;
  if (rightAuxiliaryView_ && !navKV8Enabled_) {
    insets = safeAreaInsets();
    insets.right = auxiliaryRoom();
  }
  scrollView_->setHeaderContentInsets(insets);
  scrollView_->setFrame(bounds());
  layoutRightAuxiliaryView();
}

void TKVNavHeaderView::setRightAuxiliaryView(std::shared_ptr<UIView> view) {
  if (view == rightAuxiliaryView_) return;
  if (rightAuxiliaryView_) rightAuxiliaryView_->removeFromSuperview();
  rightAuxiliaryView_ = std::move(view);
  addSubview(rightAuxiliaryView_);
  if (navKV8Enabled_) scrollView_->setShowAssistantMicrophoneButton(rightAuxiliaryView_ != nullptr);
  setNeedsLayout();
}

CGFloat TKVNavHeaderView::auxiliaryRoom() const {
  return std::max(safeAreaInsets().right, auxiliaryInset_) + rightAuxiliaryView_->frame().width();
}

void TKVNavHeaderView::layoutRightAuxiliaryView() {
  if (!rightAuxiliaryView_) return;
  const CGPoint center = {bounds().maxX() - auxiliaryRoom() + rightAuxiliaryView_->frame().width() / 2,
                          safeAreaInsets().top + contentHeight() / 2 + (navKV8Enabled_ ? kCardMargin : 0)};
  // In landscape the card is on the left in either direction.
  rightAuxiliaryView_->setCenter(isRightToLeft() && !isLandscape() ? TKVx_XEJRTLPoint(center, bounds()) : center);
}

UIView* TKVNavHeaderView::hitTest(CGPoint point) {
  UIView* hit = UIView::hitTest(point);
  return hit == this ? nullptr : hit;
}

void TKVNavHeaderView::didAppearAnimated(bool /*animated*/) {
  scrollView_->didAppear();
  setClipsToBounds(false);
}

void TKVNavHeaderView::willDisappearAnimated(bool /*animated*/) {
  scrollView_->willDisappear();
  setClipsToBounds(true);
}

void TKVNavHeaderView::viewWillTransitionToHeaderViewLayout(TKVNavHeaderViewLayout layout, double duration) {
  scrollView_->viewWillTransitionToHeaderViewLayout(layout, duration);
  headerViewLayout_ = layout;
}

void TKVNavHeaderView::viewWillAnimateTransitionToHeaderViewLayout(TKVNavHeaderViewLayout layout, double duration) {
  scrollView_->viewWillAnimateTransitionToHeaderViewLayout(layout, duration);
  layoutRightAuxiliaryView();
}
