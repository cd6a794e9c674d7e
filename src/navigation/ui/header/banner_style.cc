#include "kits/style/appearance/color_mixing.h"
#include "map_framework/appearance/palettes.h"
#include "navigation/ui/header/banner_view.h"
#include "navigation/ui/style/navigation_metrics.h"

namespace {

constexpr CGFloat kTextShadowAlpha = 0.2f;
constexpr CGFloat kOtherLaneAlpha = 0.3f;
constexpr size_t kNavigationLines = 2;
constexpr size_t kPreviewLines = 4;

/// For colours and fonts.
template <typename T>
T CustomOr(const T& custom, const T& standard) {
  return custom ? custom : standard;
}

/// No colour removes the shadow.
void SetTextShadow(UILabel& label, const UIColor& color) {
  label.layer().setShadowColor(color);
  label.layer().setShadowOpacity(color ? kTextShadowAlpha : 0);
}

}  // namespace

void TKVNavHeaderBannerView::setAppearance(const TKVNavHeaderAppearance& appearance) {
  if (updateLayout(appearance_, appearance)) didChangeVisualState();
}

void TKVNavHeaderBannerView::setHeaderViewLayout(TKVNavHeaderViewLayout layout) {
  if (updateLayout(headerViewLayout_, layout)) didChangeVisualState();
}

void TKVNavHeaderBannerView::setStyle(TKVNavHeaderBannerStyle style) {
  if (!updateLayout(style_, style) || style == TKVNavHeaderBannerStyle::kNone) return;
  alwaysHideNextAndLaneViews_ = isPreview();
  SetTextShadow(*distanceLabel_, isPreview() ? UIColor() : UIColor::blackColor());
  laneView_->updateViewCorners(isCard());
  didChangeVisualState();
}

void TKVNavHeaderBannerView::didChangeVisualState() {
  if (nextStepView_) {
    nextStepView_->setBackgroundColor(CustomOr(customStripColor(), navigationColors_->turnByTurnSurfaceVariant()));
    nextStepView_->setBackgroundAlpha(backgroundAlpha());
    nextStepView_->setLabelsTextColor(navigationStyleNextStepTextColor());
    nextStepView_->setLabelsFont(navigationStyleNextStepFont());
  }
  laneView_->setBackgroundAlpha(backgroundAlpha());
  background_->setAlpha(backgroundAlpha());
  background_->setBackgroundColor(pageColor());
  actionBackground_->setBackgroundColor(pageColor());
  updateNextStepImage();
  updateLaneGuidanceViews();
  updateInstructionAndDistanceViews();
}

UIColor TKVNavHeaderBannerView::pageColor() const {
  if (isPreview()) return TKVx_InjectWEFColor()->surface();
  if (!current_) return navigationColors_->turnByTurnSwipeSurface();
  const UIColor day = CustomOr(primaryBackgroundColor(), navigationColors_->turnByTurnSurface());
  return nightMode() ? CustomOr(primaryBackgroundColorForNightMode(), day) : day;
}

UIColor TKVNavHeaderBannerView::customStripColor() const {
  return nightMode() ? CustomOr(secondaryBackgroundColorForNightMode(), secondaryBackgroundColor())
                     : secondaryBackgroundColor();
}

void TKVNavHeaderBannerView::colorLaneView() {
  const UIColor bright = isPreview() ? TKVx_DRUXDynamicPalette::sharedInstance().grey50()
                                     : TKVx_DRUXNonDynamicPalette::sharedInstance().grey50();
  laneView_->setRecommendedLaneColor(current_ ? CustomOr(guidanceRecommendedLaneColor(), bright) : bright);
  if (!current_) {
    laneView_->setOtherLaneColor(TKVx_InjectWEFColor()->onConstantDarkVariant());
    laneView_->setBackgroundColor(navigationColors_->turnByTurnSwipeSurfaceVariant());
  } else if (const UIColor custom = customStripColor()) {
    laneView_->setOtherLaneColor(CustomOr(WEFAlphaCompositeColors(bright.withAlphaComponent(kOtherLaneAlpha), custom),
                                          navigationColors_->onTurnByTurnSurfaceVariant()));
    laneView_->setBackgroundColor(custom);
  } else {
    laneView_->setOtherLaneColor(navigationColors_->onTurnByTurnSurfaceVariant());
    laneView_->setBackgroundColor(navigationColors_->turnByTurnSurfaceVariant());
  }
}

void TKVNavHeaderBannerView::updateInstructionFormatterAndShadow() {
  const auto fonts = TKVx_InjectWEFFont();
  formatter_.useRawStepText = isPreview();
  formatter_.maxLines = shouldUseVerticallyCompactLayout() ? 1 : isPreview() ? kPreviewLines : kNavigationLines;
  if (isPreview()) {
    formatter_.primaryInstructionFont = fonts->titleMedium();
    formatter_.secondaryInstructionFont = fonts->titleMedium();
    formatter_.smallInstructionFont = fonts->titleMedium();
    formatter_.instructionTextColor = TKVx_DRUXDynamicPalette::sharedInstance().grey900();
    SetTextShadow(*instructionLabel_, {});
    return;
  }
  formatter_.primaryInstructionFont = CustomOr(navigationStyleInstructionsPrimaryFont(), fonts->displayMedium());
  formatter_.secondaryInstructionFont = CustomOr(navigationStyleInstructionsSecondaryFont(), fonts->headlineLarge());
  formatter_.smallInstructionFont = CustomOr(navigationStyleInstructionsSmallFont(), fonts->headlineMedium());
  const UIColor custom = mayUseCustomColors() ? navigationStyleInstructionsTextColor() : UIColor();
  formatter_.instructionTextColor = CustomOr(custom, UIColor::whiteColor());
  SetTextShadow(*instructionLabel_, CustomOr(custom, UIColor::blackColor()).withAlphaComponent(1));
}

std::optional<TKVNavHeaderBannerView::DistanceStyle> TKVNavHeaderBannerView::distanceStyle() const {
  if (style_ == TKVNavHeaderBannerStyle::kNone) return std::nullopt;
  const auto fonts = TKVx_InjectWEFFont();
  if (isPreview()) {
    const TextAttributes plain = {.font = fonts->bodyLarge(),
                                  .foregroundColor = TKVx_DRUXDynamicPalette::sharedInstance().grey650()};
    return DistanceStyle{plain, plain};
  }
  DistanceStyle style = {
      .value = {.font = navKV8Enabled_ ? TKVx_TKVNavRoutingDistanceValueKV8Font() : fonts->headlineLarge(),
                .foregroundColor = UIColor::whiteColor()},
      .units = {.font = navKV8Enabled_ ? TKVx_TKVNavRoutingDistanceKV8Font() : fonts->headlineMedium(),
                .foregroundColor = TKVx_XEJStyleCore::white54Color()}};
  style.value.merge({.font = navigationStyleDistanceValueFont()});
  style.units.merge({.font = navigationStyleDistanceUnitsFont()});
  if (mayUseCustomColors()) {
    style.value.merge({.foregroundColor = navigationStyleDistanceValueTextColor()});
    style.units.merge({.foregroundColor = navigationStyleDistanceUnitsTextColor()});
  }
  return style;
}

UIImage TKVNavHeaderBannerView::maneuverImageForStep(const TKVDStep& step) const {
  using Type = TKVDManeuverUtilsImageType;
  using Size = TKVDManeuverUtilsImageSize;
  return isPreview() ? maneuverImageForStep(step, Type::kDynamicDark, Size::kRegular)
                     : maneuverImageForStep(step, Type::kWhite, Size::kLarge);
}

UIImage TKVNavHeaderBannerView::maneuverImageForStep(const TKVDStep& step, TKVDManeuverUtilsImageType type,
                                                     TKVDManeuverUtilsImageSize size) const {
  const UIColor& custom = size == TKVDManeuverUtilsImageSize::kLarge ? primaryNavigationManeuverIconColor()
                                                                     : nextStepNavigationManeuverIconColor();
  return mayUseCustomColors() && custom ? TKVDManeuverImageForStepWithFillColor(step, size, custom, navKV8Enabled_)
                                        : TKVDManeuverImageForStep(step, type, size, navKV8Enabled_);
}
