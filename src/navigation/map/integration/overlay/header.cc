// The header with the steps ahead.

#include <utility>

#include "map_framework/map_view/map_view.h"
#include "navigation/api/services.h"
#include "navigation/directions/service/response.h"
#include "navigation/map/integration/overlay/overlay_controller.h"
#include "navigation/settings/user_defaults.h"
#include "navigation/ui/lanes/lane_icon_resources.h"
#include "platform/foundation/exceptions.h"
#include "util/saturating_cast.h"

using Overlay = TKVNavigationOverlayController;

namespace {

/// Room for the tallest page. What a page leaves free is clear and lets touches through.
constexpr CGFloat kHeaderHeight = 250;

int32_t MetersToNextStep(const TKVNavGuidanceState& state) {
  return util::SaturatingCast<int32_t>(state.metersToNextStep());
}

}  // namespace

void Overlay::setHeaderEnabled(bool enabled) {
  TKVCheckMainThread();
  if (std::exchange(headerEnabled_, enabled) == enabled) return;
  if (!enabled) {
    manuallySelectedStep_ = nullptr;
    updateTurnArrow();
  }
  updateHeader();
  updateHeaderAccessoryView();
}

void Overlay::setHeaderAppearance(const TKVNavHeaderAppearance& appearance) {
  headerAppearance_ = appearance;
  styleHeader();
}

void Overlay::resetNavHeaderToCurrentStep() {
  TKVCheckMainThread();
  manuallySelectedStep_ = nullptr;
  updateHeader();
  updateTurnArrow();
}

TKVDStep::Ptr Overlay::shownStep() const {
  return manuallySelectedStep_ ? manuallySelectedStep_ : state_->currentStep();
}

void Overlay::makeHeaderView() {
  const auto laneIcons = std::make_shared<TKVDLaneIconResources>(/*navKV8Enabled=*/true);
  laneIcons->loadIcons();
  headerView_ = MakeView<TKVNavigationHeaderView>(TKVNavHeaderViewLayout::kRegular, /*navKV8Enabled=*/true);
  headerView_->setClipsToBounds(true);  // In landscape the next page would show beside it.
  headerView_->setDelegate(weak_from_this());
  styleHeader();
  headerView_->setStepDataSource(std::make_shared<TKVNavStepPagingScrollViewDataSource>(
      laneIcons, [parameters = services_->clientParameters(), defaults = services_->userDefaults()] {
        return MakeView<TKVNavHeaderBannerView>(*parameters, defaults);
      }));
}

void Overlay::styleHeader() {
  if (!headerView_) return;
  TKVNavHeaderAppearance appearance = headerAppearance_;
  appearance.backgroundAlpha = std::clamp(appearance.backgroundAlpha, 0.0, 1.0);
  appearance.nightMode = isNight();
  headerView_->setAppearance(appearance);
}

void Overlay::updateHeader() {
  if (const auto mapView = mapViewIfGuiding(headerEnabled_)) {
    if (!headerView_) makeHeaderView();
    if (!isHeaderVisible()) {
      addConstrainedView(*mapView, headerView_);
      headerView_->topAnchor().equalTo(mapView->topAnchor());
      headerView_->bottomAnchor().equalTo(mapView->topAnchor(), kHeaderHeight);
      headerSides_.pin(*headerView_, *mapView);
    }
    headerSides_.setInsets(headerViewEdgeInsets());
    updateHeaderContents();
  } else if (headerView_) {
    headerView_->removeFromSuperview();
  }
  updateViewport();
}

void Overlay::updateHeaderContents() {
  if (const TKVDStep::Ptr step = shownStep()) {
    const auto& response = state_->directionsResponse();
    TKVNavStepPagingScrollViewDataSource& pages = *headerView_->stepDataSource();
    pages.setRoute(state_->currentRoute(), state_->currentStep(), response ? response->iconDictionary : nullptr);
    pages.setMetersToFirstStep(MetersToNextStep(*state_));
    headerView_->reloadStepData();
    headerView_->setSelectedStep(step, /*animated=*/false);
  }
  headerView_->updateNextStepHint();
}

void Overlay::updateHeaderDistance() {
  if (!headerView_) return;
  TKVNavStepPagingScrollViewDataSource& pages = *headerView_->stepDataSource();
  const int32_t meters = MetersToNextStep(*state_);
  if (pages.metersToFirstStep() == meters) return;
  pages.setMetersToFirstStep(meters);
  if (!isHeaderVisible()) return;
  const CGFloat lanesBefore = headerView_->laneGuidanceHeight();
  headerView_->reloadStepData();
  if (headerView_->laneGuidanceHeight() != lanesBefore) updateViewport();  // Or they would cover the compass.
}

void Overlay::checkIfManuallySelectedStepHasBeenPassed() {
  if (!manuallySelectedStep_) return;
  const std::optional<int> selected = headerView_->stepDataSource()->pageIndexOfStep(manuallySelectedStep_);
  const std::optional<int> current = headerView_->stepDataSource()->pageIndexOfStep(state_->currentStep());
  if (selected && current && *selected >= *current) return;
  manuallySelectedStep_ = nullptr;
  if (const auto delegate = delegate_.lock()) delegate->navOverlayControllerDidResumeFollowing();
}

void Overlay::navHeaderViewDidSelectStep(TKVNavHeaderView&, const TKVDStep::Ptr& step, const TKVDTrip::Ptr&) {
  if (!isHeaderVisible()) return;  // A swipe may come to rest after guidance has ended.
  manuallySelectedStep_ = step;
  if (const auto delegate = delegate_.lock()) delegate->navOverlayControllerDidSelectStep(step);
  updateTurnArrow();
  updateViewport();
}

void Overlay::navHeaderViewDidChangeSize(TKVNavHeaderView&, CGSize) {
  updateHeader();
  updateHeaderAccessoryView();
}
