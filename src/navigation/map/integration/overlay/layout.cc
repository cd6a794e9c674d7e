// Where the views sit, and what they leave of the map.

#include <algorithm>
#include <cmath>
#include <utility>

#include "map_framework/map_view/map_view.h"
#include "map_framework/map_view/ui_settings.h"
#include "navigation/map/integration/overlay/overlay_controller.h"
#include "navigation/map/integration/overlay_button.h"
#include "navigation/ui/progress/trip_progress_bar.h"
#include "navigation/ui/speed_limit/speed_limit_view.h"
#include "navigation/ui/style/navigation_metrics.h"
#include "platform/foundation/exceptions.h"

using Overlay = TKVNavigationOverlayController;

namespace {

constexpr CGFloat kMinimumLandscapeWidth = 260;

}  // namespace

void Overlay::Sides::pin(UILayoutItem& item, UILayoutItem& container) {
  leading = item.leadingAnchor().equalTo(container.leadingAnchor());
  trailing = item.trailingAnchor().equalTo(container.trailingAnchor());
}

void Overlay::Sides::setInsets(const UIEdgeInsets& insets) const {
  leading->setConstant(insets.left);
  trailing->setConstant(-insets.right);
}

void Overlay::Guide::update(const UIEdgeInsets& insets, CGFloat newHeight) const {
  if (!guide) return;
  sides.setInsets(insets);
  height->setConstant(newHeight);
}

bool Overlay::isLandscapeMode() const {
  const auto mapView = mapView_.lock();
  return mapView && mapView->frame().width() >= TKVx_TKVNavKV8LandscapeWidthThreshold();
}

UIEdgeInsets Overlay::headerViewEdgeInsets() const {
  return viewEdgeInsetsWithHorizontalPadding(TKVx_TKVNavHeaderHorizontalPadding());
}

UIEdgeInsets Overlay::footerViewEdgeInsets() const {
  return viewEdgeInsetsWithHorizontalPadding(TKVNavFooterHorizontalPadding());
}

UIEdgeInsets Overlay::viewEdgeInsetsWithHorizontalPadding(CGFloat padding) const {
  const auto mapView = mapView_.lock();
  if (!mapView) return {};
  const UIEdgeInsets safeArea = mapView->safeAreaInsets();
  const CGFloat width = mapView->frame().width();
  const CGFloat left = std::max(safeArea.left, padding);
  CGFloat right = padding;
  if (isLandscapeMode()) {
    right =
        std::min((1 - TKVx_TKVNavHeaderWidthLandscapeRatio()) * width + padding, width - kMinimumLandscapeWidth - left);
  }
  return {.left = std::round(left), .right = std::round(std::max(safeArea.right, right))};
}

std::shared_ptr<UILayoutGuide> Overlay::layoutGuide(Guide& guide, NSLayoutAttribute edge) {
  const auto mapView = mapView_.lock();
  if (!mapView) return nullptr;
  if (!guide.guide) {
    guide.guide = std::make_shared<UILayoutGuide>();
    mapView->addLayoutGuide(guide.guide);
    NSLayoutAnchor{guide.guide.get(), edge}.equalTo({mapView.get(), edge});
    guide.height = guide.guide->heightAnchor().equalTo(0);
    guide.sides.pin(*guide.guide, *mapView);
    updateViewport();
  }
  return guide.guide;
}

void Overlay::addConstrainedView(TKVMapView& mapView, const std::shared_ptr<UIView>& view) {
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  mapView.addSubview(view);
  reorderViews(mapView);
}

void Overlay::reorderViews(TKVMapView& mapView) {
  const std::shared_ptr<UIView> backToFront[] = {accessoryView_,  headerView_,     footerView_, progressBar_,
                                                 recenterButton_, speedLimitView_, promptView_, incidentCard_};
  for (const auto& view : backToFront) {
    if (view) mapView.bringSubviewToFront(view);
  }
}

void Overlay::fitIncidentCard(const TKVMapView& mapView) {
  incidentCard_->setFrame({mapView.bounds().origin, incidentCard_->sizeThatFits(mapView.bounds().size)});
}

void Overlay::layoutMapViewSubviews() {
  const auto mapView = mapView_.lock();
  if (!mapView) return;
  if (IsShown(incidentCard_.get())) fitIncidentCard(*mapView);
  if (promptView_ && promptLayoutBlock_)
    promptView_->setFrame(promptLayoutBlock_(promptView_->frame(), mapView->frame()));
}

void Overlay::updateViewport() {
  TKVCheckMainThread();
  const auto mapView = mapView_.lock();
  if (!mapView) return;

  // `top` is what is covered, from the view's edge; `controlsTop` is what the map's controls keep clear of, from the
  // safe area's.
  CGFloat top = 0, controlsTop = 0;
  if (isHeaderVisible()) {
    top = headerView_->backgroundViewHeight();
    controlsTop = headerView_->compassInsetTopForLandscapeMode(isLandscapeMode());
  }
  if (isHeaderAccessoryViewVisible() && accessoryTop_->constant() == accessoryRestingTop()) {
    top += accessoryHeight_->constant();
    controlsTop += TKVNavFooterHorizontalPadding() + accessoryHeight_->constant();
  }
  if (IsShown(incidentCard_.get())) {
    const CGFloat height = incidentCard_->frame().height();
    top = std::max(top, height);
    controlsTop = std::max(controlsTop, height - incidentCard_->safeAreaInsets().top);
  }
  CGFloat bottom = isFooterVisible() ? TKVNavigationFooterView::defaultHeight() : 0;
  if (promptView_) bottom = std::max(bottom, promptView_->frame().height() - promptView_->safeAreaInsets().bottom);

  calloutViewport_ = mapView->bounds().inset({.top = top, .bottom = bottom});
  mapView->setUiInsets({.top = controlsTop, .bottom = bottom});
  headerGuide_.update(headerViewEdgeInsets(), top);
  footerGuide_.update(footerViewEdgeInsets(),
                      bottom + (isFooterVisible() || promptView_ ? mapView->safeAreaInsets().bottom : 0));
  scheduleBoundsNotification();
}

void Overlay::scheduleBoundsNotification() {
  if (std::exchange(boundsDirty_, true)) return;
  dispatch::MainQueue().async([weakSelf = weak_from_this()] {
    const auto self = weakSelf.lock();
    if (!self) return;
    if (const auto delegate = self->navUIBoundsProviderDelegate()) delegate->navUIBoundsProviderDidUpdateBounds(*self);
    self->boundsDirty_ = false;
  });
}

CGRect Overlay::headerExtraBounds() const { return isHeaderVisible() ? headerView_->extraViewBounds() : CGRect(); }

CGRect Overlay::compassBounds() const {
  const auto mapView = mapView_.lock();
  if (!mapView) return {};
  const TKVUISettings& settings = *mapView->settings();
  return settings.settingsView()->convertRectToView(settings.compassButtonFrame(), mapView.get());
}

CGRect Overlay::maxViewport() const {
  const auto mapView = mapView_.lock();
  return mapView ? mapView->bounds() : CGRect();
}

std::shared_ptr<UIView> Overlay::view() const { return mapView_.lock(); }

void Overlay::addOverlayView(const std::shared_ptr<UIView>& overlay, LayoutBlock layoutBlock) {
  const auto mapView = mapView_.lock();
  if (!mapView || !enabled_) return;
  if (promptView_) promptView_->removeFromSuperview();
  promptView_ = overlay;
  promptLayoutBlock_ = std::move(layoutBlock);
  mapView->addSubview(promptView_);
  layoutMapViewSubviews();
  reorderViews(*mapView);
  updateViewport();
}

void Overlay::removeOverlayView(const std::shared_ptr<UIView>& overlay) {
  if (!overlay || overlay != promptView_) return;
  promptLayoutBlock_ = nullptr;
  std::exchange(promptView_, nullptr)->removeFromSuperview();
  updateViewport();
}
