#include "navigation/ui/speed_limit/speed_limit_view.h"

#include <algorithm>
#include <utility>

#include "kits/style/views/view_helpers.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/ui/speed_limit/speed_limit_sign_view.h"
#include "navigation/ui/speed_limit/speedometer_view.h"
#include "platform/foundation/format.h"

namespace {

/// How much of the container shows around the sign.
constexpr CGFloat kRim = 1;
/// Keeps the speed out of the round end of the badge.
constexpr CGFloat kRoundEndPadding = 5;
constexpr CGSize kSignAloneSize = {65, 65};

}  // namespace

TKVNSpeedLimitView::TKVNSpeedLimitView(bool nightMode, bool speedometerCapable)
    : nightMode_(nightMode), speedometerEnabled_(speedometerCapable) {
  setUserInteractionEnabled(false);
  setIsAccessibilityElement(true);
  setAccessibilityLabel(TKVDLocalizedString(directions_strings::kNavigationSpeedLimitLabel));
  containerView_->setClipsToBounds(true);
  addSubview(containerView_);
  if (speedometerCapable) speedometerView_ = MakeView<TKVNSpeedometerView>();
  containerView_->addSubview(speedometerView_);
  updateStyle();
}

void TKVNSpeedLimitView::setSpeedLimitInfo(const std::optional<TKVNSpeedLimitInfo>& info) {
  if (info == info_) return;
  info_ = info;
  createSignIfNeeded();
  updateStyle();
}

void TKVNSpeedLimitView::setNightMode(bool nightMode) {
  if (std::exchange(nightMode_, nightMode) != nightMode) updateStyle();
}

void TKVNSpeedLimitView::setSpeedometerEnabled(bool enabled) {
  if (std::exchange(speedometerEnabled_, enabled) != enabled) updateStyle();
}

void TKVNSpeedLimitView::setSpeedometerTextColor(const UIColor& color, TKVNSpeedingType type, bool nightMode) {
  if (speedometerView_) speedometerView_->setTextColor(color, type, nightMode);
  updateStyle();
}

void TKVNSpeedLimitView::setBackgroundColor(const UIColor& color, TKVNSpeedingType type, bool nightMode) {
  backgroundColors_.set(color, type, nightMode);
  updateStyle();
}

void TKVNSpeedLimitView::resetAllColors() {
  backgroundColors_ = {};
  if (speedometerView_) speedometerView_->resetAllColors();
  updateStyle();
}

TKVNSpeedLimitSignView* TKVNSpeedLimitView::visibleSpeedLimitSignView() const {
  if (!info_ || info_->speedLimit == TKVNSpeedLimitInfo::kUnknown) return nullptr;
  if (isRound()) return standardView_.get();
  return info_->style == TKVNSpeedLimitStyle::kNorthAmerican ? northAmericaView_.get() : nullptr;
}

void TKVNSpeedLimitView::createSignIfNeeded() {
  if (!info_ || info_->speedLimit == TKVNSpeedLimitInfo::kUnknown) return;
  auto& sign = isRound() ? standardView_ : northAmericaView_;
  if (sign) return;
  sign = MakeView<TKVNSpeedLimitSignView>(isRound() ? TKVNSpeedLimitStyle::kStandard
                                                    : TKVNSpeedLimitStyle::kNorthAmerican);
  sign->setShowWithoutUnitLabel(isSpeedometerCapable());
  (isSpeedometerCapable() ? *containerView_ : *this).addSubview(sign);
}

void TKVNSpeedLimitView::updateStyle() {
  updateSigns();
  setHidden(!info_ || (!visibleSpeedLimitSignView() && !showsSpeedometer()));
  if (speedometerView_ && !speedometerEnabled_) speedometerView_->setHidden(true);
  if (isHidden()) return;

  if (showsSpeedometer()) {
    speedometerView_->updateWithSpeedText(info_->formattedSpeed(), info_->distanceUnit, info_->style,
                                          info_->speedingType, nightMode_);
  }
  const UIColor alert = isSpeedometerCapable() ? backgroundColors_.get(info_->speedingType, nightMode_) : UIColor();
  const UIColor plain = nightMode_ ? UIColor::blackColor() : UIColor::whiteColor();
  containerView_->setBackgroundColor(alert ? alert : plain);
  containerView_->layer().setCornerRadius(isRound() ? 26 : 9);
  setNeedsLayout();
}

void TKVNSpeedLimitView::updateSigns() {
  TKVNSpeedLimitSignView* const visible = visibleSpeedLimitSignView();
  for (const auto& sign : {standardView_, northAmericaView_}) {
    if (sign) sign->setHidden(sign.get() != visible);
  }
  if (!visible) {
    setAccessibilityValue("");
    return;
  }
  speedLimitValueString_ = info_->formattedSpeedLimit();
  visible->updateWithValueText(speedLimitValueString_, info_->distanceUnit, nightMode_);
  const auto format = info_->distanceUnit == TKVDSpeedUnits::kMilesPerHour
                          ? directions_strings::kNavigationSpeedLimitValueFormatMph
                          : directions_strings::kNavigationSpeedLimitValueFormatKph;
  setAccessibilityValue(foundation::Format(TKVDLocalizedString(format), speedLimitValueString_));
}

CGSize TKVNSpeedLimitView::preferredSize() const {
  if (!info_) return {};
  const UIView* sign = visibleSpeedLimitSignView();
  const CGSize signSize = sign ? sign->bounds().size : CGSize();
  const CGSize speedSize = showsSpeedometer() ? speedometerView_->sizeThatFits({}) : CGSize();
  CGSize size = {signSize.width + speedSize.width + 2 * kRim, std::max(signSize.height, speedSize.height) + 2 * kRim};
  if (isRound()) {
    if (sign && showsSpeedometer()) size.width += kRoundEndPadding;
    size.width = std::max(size.width, size.height);
  }
  return size;
}

CGSize TKVNSpeedLimitView::sizeThatFits(CGSize /*size*/) const {
  return isSpeedometerCapable() ? preferredSize() : kSignAloneSize;
}

void TKVNSpeedLimitView::resizeToSize(CGSize size, bool animated) {
  const auto resize = [&] {
    setBounds({bounds().origin, size});
    layoutIfNeeded();
  };
  const auto revealSpeedometer = guarded([this](bool /*finished*/) {
    if (showsSpeedometer()) speedometerView_->setHidden(false);
  });
  if (animated) {
    animate({.duration = TKVNSpeedLimitAnimationDuration}, resize, revealSpeedometer);
  } else {
    resize();
    revealSpeedometer(true);
  }
}

void TKVNSpeedLimitView::layoutSubviews() {
  if (!info_) return;
  isSpeedometerCapable() ? layoutWithSpeedometer() : layoutSignAlone();
}

void TKVNSpeedLimitView::layoutWithSpeedometer() {
  containerView_->setFrame(bounds());
  const CGRect room = containerView_->bounds();
  const auto place = [&](UIView& view, CGFloat x, CGSize size) {
    view.setFrame({{x, room.midY() - size.height / 2}, size});
  };
  UIView* sign = visibleSpeedLimitSignView();
  if (sign) place(*sign, kRim, sign->bounds().size);
  const CGSize speedSize = speedometerView_->sizeThatFits({});
  place(*speedometerView_, sign ? sign->frame().maxX() : room.midX() - speedSize.width / 2, speedSize);
  TKVx_xej_relayoutSubviewsForRTL(*containerView_);
}

void TKVNSpeedLimitView::layoutSignAlone() {
  UIView* sign = visibleSpeedLimitSignView();
  if (!sign) return;
  sign->setCenter(bounds().center());
  containerView_->setFrame(sign->frame().inset(UIEdgeInsets::all(-kRim)));
}
