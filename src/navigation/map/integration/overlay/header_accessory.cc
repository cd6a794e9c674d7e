// The host's view under the header.

#include <utility>

#include "map_framework/map_view/map_view.h"
#include "navigation/map/integration/overlay/overlay_controller.h"
#include "navigation/ui/style/navigation_metrics.h"

using Overlay = TKVNavigationOverlayController;

namespace {

constexpr CGFloat kMinimumMapHeight = 431;
constexpr double kSlideSeconds = 0.3;

}  // namespace

void Overlay::setHeaderAccessoryView(std::shared_ptr<TKVNavigationAccessoryView> view) {
  if (!isGuidanceActive() || view == accessoryView_) return;
  const bool isFirst = !accessoryView_;
  removeHeaderAccessoryView(/*animated=*/!view);
  accessoryView_ = std::move(view);
  if (shouldHeaderAccessoryViewBeVisible()) addHeaderAccessoryView(/*animated=*/isFirst);
}

void Overlay::invalidateLayoutForAccessoryView(const TKVNavigationAccessoryView* view) {
  if (isGuidanceActive() && view == accessoryView_.get()) updateHeaderAccessoryViewHeightConstraint();
}

bool Overlay::shouldHeaderAccessoryViewBeVisible() const {
  const auto mapView = mapView_.lock();
  return accessoryView_ && isHeaderVisible() && mapView && mapView->frame().height() >= kMinimumMapHeight;
}

// It lines up with the footer.
UIEdgeInsets Overlay::accessoryInsetsFromHeader() const {
  const UIEdgeInsets header = headerViewEdgeInsets(), footer = footerViewEdgeInsets();
  return {.left = footer.left - header.left, .right = footer.right - header.right};
}

CGFloat Overlay::accessoryRestingTop() const {
  return headerView_->backgroundViewHeight() + TKVNavFooterHorizontalPadding();
}

void Overlay::addHeaderAccessoryView(bool animated) {
  const auto mapView = mapView_.lock();
  headerView_->minimizeHeader(true, animated);
  accessoryView_->removeFromSuperview();  // It may still be sliding away.
  if (accessoryHeight_ && accessoryHeight_->first().item == accessoryView_.get()) accessoryHeight_->setActive(false);
  addConstrainedView(*mapView, accessoryView_);
  accessorySides_.pin(*accessoryView_, *headerView_);
  accessoryTop_ = accessoryView_->topAnchor().equalTo(headerView_->topAnchor());
  accessoryHeight_ = accessoryView_->heightAnchor().equalTo(0);
  updateHeaderAccessoryViewHeightConstraint();
  accessoryTop_->setConstant(accessoryRestingTop() - (animated ? accessoryHeight_->constant() : 0));
  if (!animated) return updateViewport();
  mapView->layoutIfNeeded();
  slideAccessoryTo(accessoryRestingTop());
}

void Overlay::removeHeaderAccessoryView(bool animated) {
  if (!isHeaderAccessoryViewVisible()) return;
  headerView_->minimizeHeader(false, /*animated=*/true);
  const auto finish = [view = accessoryView_, height = accessoryHeight_, top = accessoryTop_,
                       weakSelf = weak_from_this()](bool) {
    height->setActive(false);
    const auto self = weakSelf.lock();
    const bool hasComeBack = self && self->accessoryView_ == view && self->accessoryTop_ != top;
    if (!hasComeBack) view->removeFromSuperview();
    if (self) self->updateViewport();
  };
  animated ? slideAccessoryTo(accessoryRestingTop() - accessoryHeight_->constant(), finish) : finish(true);
}

void Overlay::slideAccessoryTo(CGFloat top, UIView::Completion completion) {
  UIView::animate(
      {.duration = kSlideSeconds},
      [&] {
        accessoryTop_->setConstant(top);
        updateViewport();
        if (const auto mapView = mapView_.lock()) mapView->layoutIfNeeded();
      },
      std::move(completion));
}

void Overlay::updateHeaderAccessoryView() {
  const bool visible = shouldHeaderAccessoryViewBeVisible();
  if (visible == isHeaderAccessoryViewVisible()) {
    if (visible) accessoryTop_->setConstant(accessoryRestingTop());
    updateHeaderAccessoryViewHeightConstraint();
  } else if (visible) {
    addHeaderAccessoryView(/*animated=*/false);
  } else {
    removeHeaderAccessoryView(/*animated=*/false);
    // Taken away with the guidance it was shown with; one that was already out of sight waits for the next guidance.
    if (!state_) accessoryView_ = nullptr;
  }
}

void Overlay::updateHeaderAccessoryViewHeightConstraint() {
  const auto mapView = mapView_.lock();
  if (!mapView || !isHeaderAccessoryViewVisible()) return;
  const UIEdgeInsets footer = footerViewEdgeInsets();
  const CGSize room{mapView->frame().width() - footer.left - footer.right, mapView->uiFrame().height()};
  accessorySides_.setInsets(accessoryInsetsFromHeader());
  accessoryHeight_->setConstant(accessoryView_->heightForAccessoryViewConstrainedToSize(room, *mapView));
  updateViewport();
}
