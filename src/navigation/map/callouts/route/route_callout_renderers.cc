#include "navigation/map/callouts/route/route_callout_renderers.h"

#include <cmath>
#include <utility>

#include <absl/strings/str_split.h>

#include "kits/style/appearance/style_constants.h"
#include "kits/style/images/asset_images.h"
#include "kits/style/renderable/renderable_component.h"
#include "kits/style/resources/assets.h"
#include "kits/style/time/durations.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/appearance/text.h"
#include "map_framework/resources/core_resources.h"
#include "navigation/directions/model/formatting/distance_formatter.h"
#include "navigation/map/callouts/callout_colors.h"
#include "platform/foundation/format.h"
#include "util/saturating_cast.h"

namespace {

constexpr CGFloat kAlternateAlpha = 0.9;

std::string DurationText(double seconds) {
  return TKVx_XEJCStringFromDurationSeconds(TKVCoreResources(), util::SaturatingCast<int32_t>(seconds)).value_or("");
}

std::string DistanceText(TKVDDistanceFormatter& formatter, double meters, const TKVDTrip::Ptr& selectedRoute) {
  return formatter.stringFromMeters(
      util::SaturatingCast<int32_t>(meters),
      selectedRoute ? selectedRoute->recommendedDistanceUnits : XEJDistanceUnit::kAutomatic,
      /*abbreviate=*/true, /*compress=*/false);
}

NSAttributedString TextWithRouteIcons(std::string text, const TKVDTrip::Ptr& route, const UIFont& font,
                                      const UIColor& color) {
  NSAttributedString line = TKVCreateAttributedString(std::move(text), color, font);
  if (route) line.append(TKVDCalloutAttachmentStringForRoute(*route, font, color));
  return line;
}

}  // namespace

double TKVx_DurationRoundedToNearestMinute(double seconds) { return std::round(seconds / 60) * 60; }

NSAttributedString TKVDIconAttributedString(const UIImage& image, const UIFont& font, const UIColor& color) {
  if (!image) return {};
  const CGFloat tallest = font.capHeight() - font.descender();
  const CGSize size = image.size();
  const CGRect bounds = size.height > tallest
                            ? CGRect(0, tallest - font.lineHeight(), size.width * tallest / size.height, tallest)
                            : CGRect({0, font.descender()}, size);
  NSAttributedString text(" ");
  text.append(NSAttributedString::withAttachment({image.withTintColor(color), bounds}));
  return text;
}

NSAttributedString TKVDCalloutAttachmentStringForRoute(const TKVDTrip& trip, const UIFont& font, const UIColor& color) {
  NSAttributedString icons;
  for (const auto& notice : trip.notices) {
    if (notice->calloutIcon && notice->iconShouldAppearInCallout()) {
      icons.append(TKVDIconAttributedString(notice->calloutIcon->image(), font, color));
    }
  }
  return icons;
}

double RouteMeasureCalloutRenderer::durationForRoute(const TKVx_RouteInterpolator::Ptr& route,
                                                     const TKVDLocation::Ptr& location) const {
  if (!route) return 0;
  if (!useLocation_) return route->duration();
  return location ? route->interpolatedETAFromLocation(*location) : TKVx_RouteInterpolator::kOffRoute;
}

double RouteMeasureCalloutRenderer::distanceForRoute(const TKVx_RouteInterpolator::Ptr& route,
                                                     const TKVDLocation::Ptr& location) const {
  if (!route) return 0;
  if (!useLocation_) return route->distance();
  return location ? route->metersRemainingFromLocation(*location) : TKVx_RouteInterpolator::kOffRoute;
}

bool RouteMeasureCalloutRenderer::acceptContent(bool valid) {
  if (!valid) setVisible(false);
  hasValidTextContent_ = valid;
  return valid;
}

bool RouteMeasureCalloutRenderer::needsContentFor(double value) {
  return std::exchange(shownValue_, value) != value || !hasRenderedSinceContentUpdate();
}

TKVx_RouteAbsoluteCalloutRenderer::TKVx_RouteAbsoluteCalloutRenderer(const TKVScreenInfo& screenInfo, bool nightMode,
                                                                     bool useLocation)
    : RouteMeasureCalloutRenderer(screenInfo, nightMode, useLocation) {
  setShadowMetrics(TKVDCalloutShadowMetrics::shallowShadowMetrics());
}

void TKVx_RouteAbsoluteCalloutRenderer::updateContent(const TKVDRouteCalloutModel& model,
                                                      const TKVx_RouteState& routeState, std::string text) {
  const bool selected = model.isCalloutOnSelectedRoute();
  const UIColor color = selected ? UIColor::whiteColor() : CalloutTextColor(nightMode());
  const TKVDTrip::Ptr route = model.calloutRouteFromRouteState(routeState);
  setBackgroundColor(selected ? TKVx_DRUXNonDynamicPalette::sharedInstance().blue700()
                              : CalloutBackgroundColor(nightMode()));
  setTextLines({TextWithRouteIcons(std::move(text), route, TKVx_XEJStyleCalloutAbsoluteContentFont(), color)});
  if (!route || !route->isOffline) {
    setIcon({});
  } else if (!icon()) {
    setIcon(TKVx_XEJCImageWithIDAndColor(TKVCoreResources(), asset_ids::kCloudOff, color));
  }
}

void TKVx_RouteAbsoluteTimeCalloutRenderer::updateWithCalloutModel(const TKVDRouteCalloutModel& model,
                                                                   const TKVx_RouteState& routeState,
                                                                   const TKVDLocation::Ptr& location) {
  const double seconds = TKVx_DurationRoundedToNearestMinute(
      durationForRoute(routeState.interpolatorForRouteAtIndex(model.calloutRouteIndex()), location));
  if (acceptContent(seconds > 0) && needsContentFor(seconds)) updateContent(model, routeState, DurationText(seconds));
}

void TKVx_RouteAbsoluteDistanceCalloutRenderer::updateWithCalloutModel(const TKVDRouteCalloutModel& model,
                                                                       const TKVx_RouteState& routeState,
                                                                       const TKVDLocation::Ptr& location) {
  const double meters = distanceForRoute(routeState.interpolatorForRouteAtIndex(model.calloutRouteIndex()), location);
  if (!acceptContent(meters > 0)) return;
  updateContent(model, routeState, DistanceText(*formatter_, meters, model.selectedRouteFromRouteState(routeState)));
}

TKVx_RouteRelativeCalloutRenderer::TKVx_RouteRelativeCalloutRenderer(const TKVScreenInfo& screenInfo, bool nightMode,
                                                                     bool useLocation)
    : RouteMeasureCalloutRenderer(screenInfo, nightMode, useLocation) {
  setBackgroundColor(CalloutBackgroundColor(nightMode).withAlphaComponent(kAlternateAlpha));
  setShadowMetrics(TKVDCalloutShadowMetrics::deepShadowMetrics());
}

NSAttributedString TKVx_RouteRelativeCalloutRenderer::comparisonLine(const TKVDTrip::Ptr& route,
                                                                     std::string text) const {
  return TextWithRouteIcons(std::move(text), route, TKVx_InjectWEFFont()->bodyMedium(), CalloutTextColor(nightMode()));
}

void TKVx_RouteRelativeCalloutRenderer::updateSimilarText(const TKVDTrip::Ptr& route, directions_strings::ID text) {
  setTextLines({comparisonLine(route, TKVDLocalizedString(text))});
}

void TKVx_RouteRelativeCalloutRenderer::updateDiffText(const TKVDTrip::Ptr& route, directions_strings::ID format,
                                                       const std::string& number) {
  const std::vector<std::string> parts = absl::StrSplit(foundation::Format(TKVDLocalizedString(format), number), '\n');
  const UIColor color = CalloutTextColor(nightMode());
  if (parts.size() == 1) return setTextLines({NSAttributedString(parts[0], {.foregroundColor = color})});
  if (number.empty()) return;  // No line to set apart: what is shown stays.
  const size_t numberLine = parts[0].find(number) != std::string::npos ? 0 : 1;
  std::vector<NSAttributedString> lines(2);
  lines[numberLine] = TKVCreateAttributedString(parts[numberLine], color, TKVx_InjectWEFFont()->bodyLarge());
  lines[1 - numberLine] = comparisonLine(route, parts[1 - numberLine]);
  setTextLines(std::move(lines));
}

void TKVx_RouteRelativeTimeCalloutRenderer::updateWithCalloutModel(const TKVDRouteCalloutModel& model,
                                                                   const TKVx_RouteState& routeState,
                                                                   const TKVDLocation::Ptr& location) {
  const double own = durationForRoute(routeState.interpolatorForRouteAtIndex(model.calloutRouteIndex()), location);
  const double selected = durationForRoute(routeState.interpolatorForSelectedRoute(), location);
  const double extra = TKVx_DurationRoundedToNearestMinute(own) - TKVx_DurationRoundedToNearestMinute(selected);
  if (!acceptContent(own >= 0 && selected >= 0) || !needsContentFor(extra)) return;

  using namespace directions_strings;
  const TKVDTrip::Ptr route = model.calloutRouteFromRouteState(routeState);
  if (std::abs(extra) < threshold_) return updateSimilarText(route, kNavigationCalloutSimilarETA);
  updateDiffText(route, extra > 0 ? kNavigationCalloutSlowerRouteFormat : kNavigationCalloutFasterRouteFormat,
                 DurationText(std::abs(extra)));
}

void TKVx_RouteRelativeDistanceCalloutRenderer::updateWithCalloutModel(const TKVDRouteCalloutModel& model,
                                                                       const TKVx_RouteState& routeState,
                                                                       const TKVDLocation::Ptr& location) {
  const double own = distanceForRoute(routeState.interpolatorForRouteAtIndex(model.calloutRouteIndex()), location);
  const double selected = distanceForRoute(routeState.interpolatorForSelectedRoute(), location);
  const double extra = own - selected;
  if (!acceptContent(own >= 0 && selected >= 0) || !needsContentFor(extra)) return;

  using namespace directions_strings;
  const TKVDTrip::Ptr route = model.calloutRouteFromRouteState(routeState);
  if (std::abs(extra) < threshold_) return updateSimilarText(route, kNavigationCalloutSimilarDistance);
  updateDiffText(route, extra > 0 ? kNavigationCalloutLongerRouteFormat : kNavigationCalloutShorterRouteFormat,
                 DistanceText(*formatter_, std::abs(extra), model.selectedRouteFromRouteState(routeState)));
}

TKVx_RouteTextLabelCalloutRenderer::TKVx_RouteTextLabelCalloutRenderer(std::string label,
                                                                       const TKVScreenInfo& screenInfo, bool selected,
                                                                       bool nightMode)
    : TKVx_RouteCalloutRenderer(screenInfo) {
  const UIColor background = CalloutBackgroundColor(nightMode);
  setBackgroundColor(selected ? background : background.withAlphaComponent(kAlternateAlpha));
  setShadowMetrics(TKVDCalloutShadowMetrics::shallowShadowMetrics());
  setTextLines(
      {TKVCreateAttributedString(std::move(label), CalloutTextColor(nightMode), TKVx_InjectWEFFont()->bodyLarge())});
}

void TKVx_RouteTextLabelCalloutRenderer::updateWithCalloutModel(const TKVDRouteCalloutModel& model,
                                                                const TKVx_RouteState&, const TKVDLocation::Ptr&) {
  setShadowMetrics(model.isCalloutOnSelectedRoute() ? TKVDCalloutShadowMetrics::shallowShadowMetrics()
                                                    : TKVDCalloutShadowMetrics::deepShadowMetrics());
}
