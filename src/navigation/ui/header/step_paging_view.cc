#include "navigation/ui/header/step_paging_view.h"

#include <cmath>
#include <limits>

#include "kits/style/appearance/style.h"
#include "navigation/ui/style/navigation_metrics.h"

namespace {

using Delegate = TKVNavStepPagingScrollViewDelegate;

/// A classic bar, a compact maneuver box and their shadows reach the sides of their page, and must not show on the
/// next one.
constexpr CGFloat kEdgeToEdgePageMargin = 6;

}  // namespace

TKVNavStepPagingScrollView::TKVNavStepPagingScrollView(TKVNavHeaderViewLayout headerViewLayout, bool navKV8Enabled)
    : navKV8Enabled_(navKV8Enabled), headerViewLayout_(headerViewLayout) {
  scrollView()->setClipsToBounds(false);
  updatePageMargin();
  setHandlesRightToLeft(false);
  updateDirection();
  insertSubview(background_, 0);
  updateBackgroundColor();
  setIsAccessibilityElement(true);
  setAccessibilityTraits(accessibilityTraits() | UIAccessibilityTraitAdjustable);

  observe(scrollView()->didEndDragging, [this](bool willDecelerate) {
    if (!willDecelerate) notify(&Delegate::navStepsPagingScrollViewDidChangeStep);
  });
  observe(scrollView()->didEndDecelerating, [this] { notify(&Delegate::navStepsPagingScrollViewDidChangeStep); });
}

void TKVNavStepPagingScrollView::notify(void (Delegate::*event)(TKVNavStepPagingScrollView&)) {
  if (const auto listener = delegate()) ((*listener).*event)(*this);
}

std::vector<TKVNavStepPagingScrollView::Banner> TKVNavStepPagingScrollView::visibleBanners() const {
  std::vector<Banner> banners;
  for (const Page& page : visiblePages()) {
    if (auto banner = std::dynamic_pointer_cast<TKVNavHeaderBannerView>(page)) banners.push_back(std::move(banner));
  }
  return banners;
}

/// Right to left, the scroll view is mirrored and each page mirrored back. Unlike pages laid out from the far end, this
/// lets a swipe go on while the pages are reloaded.
void TKVNavStepPagingScrollView::updateDirection() {
  scrollView()->setTransform(CGAffineTransform::scale(isRightToLeft() ? -1 : 1, 1));
  for (const Page& page : visiblePages()) page->setTransform(scrollView()->transform());
}

void TKVNavStepPagingScrollView::updatePageMargin() {
  const bool cardsInset = navKV8Enabled_ && headerViewLayout_ != TKVNavHeaderViewLayout::kVerticallyCompact;
  setPageMargin(cardsInset ? 0 : kEdgeToEdgePageMargin);
}

PagingScrollView::Page TKVNavStepPagingScrollView::loadPageAtIndex(int index) {
  const Page page = PagingScrollView::loadPageAtIndex(index);
  auto* banner = dynamic_cast<TKVNavHeaderBannerView*>(page.get());
  if (!banner) return page;
  banner->setTransform(scrollView()->transform());
  banner->setHeaderViewLayout(headerViewLayout_);
  banner->setStyle(style_);
  banner->setAppearance(appearance_);
  banner->setContentInsets(headerContentInsets_);
  if (navKV8Enabled_) {
    banner->setShowAssistantMicrophoneButton(showAssistantMicrophoneButton_);
  } else if (banner->arrowLeftButton()) {
    configureArrows(*banner, index);
  }
  return page;
}

void TKVNavStepPagingScrollView::configureArrows(TKVNavHeaderBannerView& page, int index) {
  const bool navigating = style_ == TKVNavHeaderBannerStyle::kNavigation;
  page.arrowLeftButton()->setHidden(!navigating || index == 0);
  page.arrowRightButton()->setHidden(!navigating);
  page.arrowRightButton()->setAlpha(index != 0 && index != numberOfPages() - 1 ? 1 : 0);
  page.setArrowActions(guarded([this] {
                         moveToPrevious(/*animated=*/true);
                         notify(&Delegate::navStepsPagingScrollViewDidTapPreviousStep);
                       }),
                       guarded([this] {
                         moveToNext(/*animated=*/true);
                         notify(&Delegate::navStepsPagingScrollViewDidTapNextStep);
                       }));
}

void TKVNavStepPagingScrollView::willDisplayPage(PagingScrollViewPage& page) {
  if (auto* banner = dynamic_cast<TKVNavHeaderBannerView*>(&page)) banner->prepareForDisplay();
}

/// Only what changed counts: an opacity within rounding of the present one is no change, and only a change of
/// opacity, or of night and day, recolours the band behind the pages.
void TKVNavStepPagingScrollView::setAppearance(const TKVNavHeaderAppearance& appearance) {
  TKVNavHeaderAppearance changed = appearance;
  const bool alphaChanged =
      std::abs(changed.backgroundAlpha - appearance_.backgroundAlpha) >= std::numeric_limits<double>::epsilon();
  if (!alphaChanged) changed.backgroundAlpha = appearance_.backgroundAlpha;
  if (changed == appearance_) return;
  const bool nightChanged = changed.nightMode != appearance_.nightMode;
  appearance_ = changed;
  if (alphaChanged) bandRecoloured_ = true;
  if (alphaChanged || nightChanged) updateBackgroundColor();
  for (const Banner& banner : visibleBanners()) banner->setAppearance(appearance_);
}

void TKVNavStepPagingScrollView::setStepSeparationColor(const UIColor& color) {
  if (color == stepSeparationColor_) return;
  stepSeparationColor_ = color;
  bandRecoloured_ = true;
  updateBackgroundColor();
}

/// The band starts dark in both designs, and keeps so until the header's opacity or separation colour first changes.
/// Its dark is the grey of the design by day, and by night the dark of the other views: a grey band over a dark map
/// would light the top of the screen.
void TKVNavStepPagingScrollView::updateBackgroundColor() {
  const UIColor dark =
      nightMode() ? TKVx_XEJStyleCore::nightModeBackgroundColor() : TKVx_InjectWEFColor()->onConstantDarkVariant();
  const bool opaque = 1 - backgroundAlpha() < std::numeric_limits<double>::epsilon();
  const UIColor standard = navKV8Enabled_ ? UIColor::clearColor() : dark;
  const UIColor separation = stepSeparationColor_ ? stepSeparationColor_ : standard;
  background_->setBackgroundColor(!bandRecoloured_ ? dark : opaque ? separation : UIColor::clearColor());
}

void TKVNavStepPagingScrollView::setHeaderContentInsets(const UIEdgeInsets& insets) {
  if (!updateLayout(headerContentInsets_, insets)) return;
  for (const Banner& banner : visibleBanners()) banner->setContentInsets(insets);
}

void TKVNavStepPagingScrollView::setHeaderMessage(const std::string& message) {
  if (!messageLabel_) {
    if (message.empty()) return;
    messageLabel_ = MakeView<UILabel>();
    messageLabel_->setFont(TKVx_InjectWEFFont()->displayMedium());
    messageLabel_->setTextAlignment(NSTextAlignment::kCenter);
    messageLabel_->setTextColor(UIColor::whiteColor());
    messageBackground_ = MakeView();
    messageBackground_->setBackgroundColor(TKVNavigationColorService()->turnByTurnReroutingSurface());
    messageBackground_->layer().setCornerRadius(TKVNavHeaderViewCornerRadius());
    messageBackground_->setHidden(true);
    messageBackground_->addSubview(messageLabel_);
    addSubview(messageBackground_);
    setNeedsLayout();
  }
  messageLabel_->setText(message);
}

void TKVNavStepPagingScrollView::setHeaderMessageHidden(bool hidden) {
  if (!messageBackground_) return;
  messageBackground_->setHidden(hidden);
  setNeedsLayout();
}

void TKVNavStepPagingScrollView::viewWillTransitionToHeaderViewLayout(TKVNavHeaderViewLayout layout,
                                                                      double /*duration*/) {
  willRotate();
  headerViewLayout_ = layout;
  updatePageMargin();
}

void TKVNavStepPagingScrollView::viewWillAnimateTransitionToHeaderViewLayout(TKVNavHeaderViewLayout layout,
                                                                             double /*duration*/) {
  willAnimateRotation();
  for (const Banner& banner : visibleBanners()) banner->setHeaderViewLayout(layout);
  setNeedsLayout();
}

CGSize TKVNavStepPagingScrollView::sizeThatFits(CGSize size) const {
  const CGFloat shadow = navKV8Enabled_ ? TKVNavHeaderViewShadowOffsetY() : 0;
  return {size.width, contentHeight() + TKVNavHeaderBannerViewMinLaneIconsViewHeight + shadow};
}

void TKVNavStepPagingScrollView::layoutSubviews() {
  PagingScrollView::layoutSubviews();
  background_->setFrame({0, 0, bounds().width(), contentHeight() + headerContentInsets_.vertical()});
  if (!messageLabel_) return;
  const CGRect content = bounds().inset(headerContentInsets_);
  CGRect message{content.origin, {content.size.width, contentHeight()}};
  // A compact page's maneuver box reaches below the instruction row, beside its strip. The message covers them too, so
  // that no piece of the old maneuver shows beneath it.
  if (const Banner banner = centerBanner()) {
    banner->layoutIfNeeded();  // Its layout shows or hides the box, as when the screen has just turned.
    const bool showsBox = !banner->actionViewFrame().isEmpty();
    for (const CGRect& part : {banner->actionViewFrame(), banner->extraViewBounds()}) {
      if (showsBox && !part.isEmpty()) message = message.unionWith(banner->convertRectToView(part, this));
    }
  }
  messageBackground_->setFrame(message);
  messageLabel_->setFrame(messageBackground_->bounds());
}

UIView* TKVNavStepPagingScrollView::hitTest(CGPoint point) {
  UIView* hit = PagingScrollView::hitTest(point);
  return hit == scrollView().get() ? nullptr : hit;
}

std::string TKVNavStepPagingScrollView::accessibilityLabel() const {
  const Page page = centerPageView();
  return page ? page->accessibilityLabel() : "";
}

void TKVNavStepPagingScrollView::accessibilityIncrement() {
  if (hasNext()) turnPageForScreenReader(centerPageIndex() + 1);
}

void TKVNavStepPagingScrollView::accessibilityDecrement() {
  if (hasPrevious()) turnPageForScreenReader(centerPageIndex() - 1);
}

void TKVNavStepPagingScrollView::turnPageForScreenReader(int index) {
  const auto self = shared(this);
  moveToPageAtIndex(index, /*animated=*/false);
  notify(&Delegate::navStepsPagingScrollViewDidChangeStep);
  UIAccessibility::shared().announce(accessibilityLabel());
}
