// The bottom leading corner of the map, which holds either the recenter button or the speed limit.

#include <utility>

#include "kits/style/appearance/style.h"
#include "kits/style/rtl/layout_direction.h"
#include "kits/style/strings/localized_strings.h"
#include "map_framework/map_view/map_view.h"
#include "navigation/api/values/conversions.h"
#include "navigation/api/values/resources.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/map/integration/overlay/overlay_controller.h"
#include "navigation/map/integration/overlay_button.h"
#include "navigation/ui/speed_limit/speed_limit_view.h"
#include "navigation/ui/style/navigation_colors.h"
#include "platform/foundation/exceptions.h"
#include "platform/views/controls/image_view.h"

using Overlay = TKVNavigationOverlayController;

namespace {

constexpr CGFloat kRecenterPadding = 14;
constexpr CGFloat kSpeedLimitMargin = 8;
/// The logo is at the bottom left whatever the reading direction.
constexpr CGFloat kSpeedLimitMarginAboveLogo = 36;

void PinToCorner(UIView& view, TKVMapView& mapView, CGFloat leading, CGFloat bottom) {
  UIView& controls = *mapView.settings()->settingsView();
  view.leadingAnchor().equalTo(controls.leadingAnchor(), leading);
  view.bottomAnchor().equalTo(controls.bottomAnchor(), -bottom);
}

}  // namespace

void Overlay::setCornerSwitch(bool& member, bool value) {
  TKVCheckMainThread();
  if (std::exchange(member, value) == value) return;
  updateRecenterButton();
  updateSpeedLimit();
}

void Overlay::makeRecenterButton() {
  const auto icon = MakeView<UIImageView>(TKVNavigationResources::sharedResources().imageNamed(
      "ic_navigation", {}, TKVNavigationRecenterButtonTintColor()));
  recenterButton_ = MakeView<TKVNOverlayButton>();
  recenterButton_->setTitle(
      TKVx_XEJCUppercaseLocalizedString(TKVDResources::shared(), directions_strings::kRecenterButton));
  recenterButton_->setIconView(icon);
  recenterButton_->setContentEdgeInsets({.left = kRecenterPadding, .right = kRecenterPadding});
  recenterButton_->setBackgroundColor(TKVx_XEJStyleCore::backgroundColorForNightMode(isNight()));
  const CGSize size = recenterButton_->sizeThatFits({});
  recenterButton_->widthAnchor().equalTo(size.width);
  recenterButton_->heightAnchor().equalTo(size.height);
  recenterTaps_ = recenterButton_->tapped.observe([this] {
    if (const auto delegate = delegate_.lock()) delegate->didTapRecenterButton();
  });
}

void Overlay::updateRecenterButton() {
  const auto mapView = mapView_.lock();
  const bool visible = recenterButtonVisible_ && enabled_ && mapView;
  if (visible == IsShown(recenterButton_.get())) return;
  if (visible) {
    if (!recenterButton_) makeRecenterButton();
    const CGFloat margin = TKVx_DRUXStyle::pdMainForDeviceStyle(DRUXDeviceStyle::kSmall);
    addConstrainedView(*mapView, recenterButton_);
    PinToCorner(*recenterButton_, *mapView, margin, margin);
  } else {
    recenterButton_->removeFromSuperview();
  }
  updateViewport();
}

CGRect Overlay::recenterButtonBounds() const {
  return recenterButtonVisible_ && recenterButton_ ? recenterButton_->frame() : CGRect();
}

CGRect Overlay::speedLimitBounds() const { return speedLimitView_ ? speedLimitView_->frame() : CGRect(); }

void Overlay::showSpeedLimit(TKVMapView& mapView) {
  speedLimitView_ = MakeView<TKVNSpeedLimitView>(isNight());
  addConstrainedView(mapView, speedLimitView_);
  const CGSize size = speedLimitView_->sizeThatFits({});
  speedLimitWidth_ = speedLimitView_->widthAnchor().equalTo(size.width);
  speedLimitHeight_ = speedLimitView_->heightAnchor().equalTo(size.height);
  PinToCorner(*speedLimitView_, mapView, kSpeedLimitMargin,
              TKVx_XEJUseRTL() ? kSpeedLimitMargin : kSpeedLimitMarginAboveLogo);
  updateSpeedLimitStyle();
}

void Overlay::updateSpeedLimit() {
  const auto mapView =
      mapViewIfGuiding((shouldDisplaySpeedLimit_ || shouldDisplaySpeedometer_) && !recenterButtonVisible_);
  if (mapView && !speedLimitView_) {
    showSpeedLimit(*mapView);
    updateViewport();
  } else if (!mapView && speedLimitView_) {
    std::exchange(speedLimitView_, nullptr)->removeFromSuperview();
    speedLimitWidth_ = speedLimitHeight_ = nullptr;
    updateViewport();
  }
  if (speedLimitView_ && speedLimitView_->isSpeedometerEnabled() != shouldDisplaySpeedometer_) {
    speedLimitView_->setSpeedometerEnabled(shouldDisplaySpeedometer_);
  }
  updateSpeedLimitContents();
}

void Overlay::speedLimitControllerDidUpdateSpeedLimitInfo(TKVNSpeedLimitController&,
                                                          const std::optional<TKVNSpeedLimitInfo>& info) {
  speedLimitInfo_ = info;
  updateSpeedLimitContents();
}

void Overlay::updateSpeedLimitContents() {
  const auto mapView = mapView_.lock();
  if (!mapView || !speedLimitView_) return;
  speedLimitView_->setSpeedLimitInfo(speedLimitInfo_);
  const CGSize size = speedLimitView_->sizeThatFits({});
  mapView->layoutIfNeeded();
  const bool animated = speedLimitWidth_->constant() != 0 && size.width != 0;
  speedLimitView_->resizeToSize(size, animated);
  const auto resize = [&] {
    speedLimitWidth_->setConstant(size.width);
    speedLimitHeight_->setConstant(size.height);
  };
  if (!animated) return resize();
  UIView::animate({.duration = TKVNSpeedLimitAnimationDuration}, [&] {
    resize();
    mapView->layoutIfNeeded();
  });
}

void Overlay::setSpeedometerUIOptions(const std::optional<TKVNavigationSpeedometerUIOptions>& options) {
  TKVCheckMainThread();
  speedometerUIOptions_ = options;
  updateSpeedLimitStyle();
}

void Overlay::updateSpeedLimitStyle() {
  if (!speedLimitView_) return;
  const TKVNavigationSpeedometerUIOptions options = speedometerUIOptions_.value_or(TKVNavigationSpeedometerUIOptions());
  for (const auto severity : {TKVNavigationSpeedAlertSeverity::kMinor, TKVNavigationSpeedAlertSeverity::kMajor}) {
    const TKVNSpeedingType type = TKVNSpeedingTypeFromTKVNavigationSpeedAlertSeverity(severity);
    for (const auto mode : {TKVNavigationLightingMode::kNormal, TKVNavigationLightingMode::kLowLight}) {
      const bool night = mode == TKVNavigationLightingMode::kLowLight;
      speedLimitView_->setSpeedometerTextColor(options.textColorForSpeedAlertSeverity(severity, mode), type, night);
      speedLimitView_->setBackgroundColor(options.backgroundColorForSpeedAlertSeverity(severity, mode), type, night);
    }
  }
}
