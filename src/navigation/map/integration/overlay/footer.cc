// What is left of the trip: the footer and the progress bar.

#include <cmath>
#include <utility>

#include "map_framework/map_view/map_view.h"
#include "navigation/api/services.h"
#include "navigation/map/integration/overlay/overlay_controller.h"
#include "navigation/ui/progress/trip_progress_bar.h"
#include "platform/foundation/exceptions.h"
#include "util/saturating_cast.h"

using Overlay = TKVNavigationOverlayController;

namespace {

void PlaceProgressBar(UIView& bar, UIView& controls) {
  constexpr CGFloat kWidth = 57, kMaxHeight = 400, kTopMargin = 75, kBottomMargin = 15;
  for (const auto& earlier : std::vector(bar.constraints())) earlier->setActive(false);
  bar.widthAnchor().equalTo(kWidth);
  bar.trailingAnchor().equalTo(controls.trailingAnchor());
  bar.heightAnchor().atMost(kMaxHeight)->setPriority(UILayoutPriorityDefaultHigh);
  bar.topAnchor().equalTo(controls.topAnchor(), kTopMargin)->setPriority(UILayoutPriorityDefaultLow);
  bar.bottomAnchor().equalTo(controls.bottomAnchor(), -kBottomMargin)->setPriority(UILayoutPriorityDefaultLow);
  bar.centerYAnchor().equalTo(controls.centerYAnchor())->setPriority(UILayoutPriorityDefaultLow);
}

std::optional<foundation::TimeZone> ArrivalTimeZone(const TKVNavGuidanceState& state) {
  const TKVDPath::Ptr path = state.routeState() ? state.routeState()->selectedPathOfSelectedRoute() : nullptr;
  if (!path || path->destinationTimeZone.empty()) return foundation::TimeZone::system();
  return foundation::TimeZone::withAbbreviation(path->destinationTimeZone);
}

}  // namespace

void Overlay::setFooterEnabled(bool enabled) {
  TKVCheckMainThread();
  if (std::exchange(footerEnabled_, enabled) != enabled) updateFooter();
}

void Overlay::setTripProgressBarEnabled(bool enabled) {
  TKVCheckMainThread();
  if (std::exchange(tripProgressBarEnabled_, enabled) != enabled) updateProgressBar();
}

void Overlay::updateFooter() {
  const auto mapView = mapViewIfGuiding(footerEnabled_);
  if (!mapView) {
    if (!isFooterVisible()) return;
    footerView_->removeFromSuperview();
    return updateViewport();
  }
  if (!footerView_) {
    footerView_ = MakeView<TKVNavigationFooterView>();
    footerView_->setDelegate(weak_from_this());
    footerView_->setNightMode(isNight());
  }
  if (!isFooterVisible()) {
    addConstrainedView(*mapView, footerView_);
    footerView_->bottomAnchor().equalTo(mapView->bottomAnchor());
    footerSides_.pin(*footerView_, *mapView);
    updateViewport();
  }
  footerSides_.setInsets(footerViewEdgeInsets());
  updateFooterContents();
}

void Overlay::updateFooterContents() {
  const int32_t meters = std::max(0, util::SaturatingCast<int32_t>(state_->metersRemaining()));
  const TKVDTrip::Ptr route = state_->currentRoute();
  const auto distance = [&](bool abbreviate) {
    return distanceFormatter_.stringFromMeters(
        meters, route ? route->recommendedDistanceUnits : XEJDistanceUnit::kAutomatic, abbreviate, /*compress=*/false);
  };
  TKVNavFooterRouteSummaryView& summary = *footerView_->routeSummaryView();
  summary.setTimeRemaining(std::trunc(state_->secondsRemaining()), distance(true), distance(false),
                           ArrivalTimeZone(*state_), foundation::TimeZone::system(), *services_->clock());
  summary.setDelayCategory(state_->delayCategory());
}

void Overlay::navFooterViewDidChangeSize(TKVNavigationFooterView&, CGSize) {
  if (!isFooterVisible()) return;
  updateFooter();
  updateViewport();
}

void Overlay::updateProgressBar() {
  const auto mapView = mapViewIfGuiding(tripProgressBarEnabled_);
  if (!mapView) {
    if (progressBar_) progressBar_->removeFromSuperview();
    return;
  }
  if (!progressBar_) progressBar_ = MakeView<TKVNavigationTripProgressBar>();
  if (!progressBar_->superview()) {
    addConstrainedView(*mapView, progressBar_);
    PlaceProgressBar(*progressBar_, *mapView->settings()->settingsView());
  }
  progressBar_->setNavigationGuidanceState(state_);
}
