#include "navigation/api/values/conversions.h"

#include <algorithm>
#include <span>

#include "navigation/directions/model/icons/maneuver_icons.h"
#include "navigation/directions/model/search/search_options.h"
#include "navigation/guidance/speed_limit/speed_limit_info.h"

namespace {

using Severity = TKVNavigationSpeedAlertSeverity;

constexpr std::pair<TKVNavigationTravelMode, XEJTravelMode> kTravelModes[] = {
    {TKVNavigationTravelMode::kDriving, XEJTravelMode::kDriving},
    {TKVNavigationTravelMode::kCycling, XEJTravelMode::kBicycling},
    {TKVNavigationTravelMode::kWalking, XEJTravelMode::kWalking},
    {TKVNavigationTravelMode::kTwoWheeler, XEJTravelMode::kTwoWheeler},
    {TKVNavigationTravelMode::kTaxi, XEJTravelMode::kTaxiDriver},
};

constexpr std::pair<TKVNavigationDelayCategory, TKVDDelayCategory> kDelayCategories[] = {
    {TKVNavigationDelayCategory::kHeavy, TKVDDelayCategory::kHeavy},
    {TKVNavigationDelayCategory::kMedium, TKVDDelayCategory::kMedium},
    {TKVNavigationDelayCategory::kLight, TKVDDelayCategory::kLight},
};

constexpr std::pair<TKVNavigationDelayCategory, std::string_view> kDelayCategoryNames[] = {
    {TKVNavigationDelayCategory::kNoData, "No Data"},
    {TKVNavigationDelayCategory::kHeavy, "Heavy"},
    {TKVNavigationDelayCategory::kMedium, "Medium"},
    {TKVNavigationDelayCategory::kLight, "Light"},
};

constexpr std::pair<TKVNavigationRoutingStrategy, TKVDTripOrder> kTripOrders[] = {
    {TKVNavigationRoutingStrategy::kDefaultBest, TKVDTripOrder::kBestFirst},
    {TKVNavigationRoutingStrategy::kShorter, TKVDTripOrder::kShortestFirst},
    {TKVNavigationRoutingStrategy::kTargetDistance, TKVDTripOrder::kClosestToTargetDistanceFirst},
};

constexpr std::pair<Severity, TKVNSpeedingType> kSpeedingTypes[] = {
    {Severity::kNotSpeeding, TKVNSpeedingType::kNotSpeeding},
    {Severity::kMinor, TKVNSpeedingType::kMinor},
    {Severity::kMajor, TKVNSpeedingType::kMajor},
};

constexpr std::pair<TKVRouteStatus, std::string_view> kRouteStatusTexts[] = {
    {TKVRouteStatus::kOK, "route found"},
    {TKVRouteStatus::kNoRouteFound, "no route found"},
    {TKVRouteStatus::kNetworkError, "network error"},
    {TKVRouteStatus::kCancelled, "cancelled"},
    {TKVRouteStatus::kDuplicateWaypoints, "duplicate waypoints"},
    {TKVRouteStatus::kNoWaypoints, "no waypoints"},
    {TKVRouteStatus::kLocationUnavailable, "location unavailable"},
    {TKVRouteStatus::kWaypointError, "waypoint error"},
    {TKVRouteStatus::kTravelModeUnsupported, "travel mode unsupported"},
};

template <typename Public, typename Internal, size_t N>
std::optional<Internal> Inward(const std::pair<Public, Internal> (&table)[N], Public value) {
  const auto row = std::ranges::find(table, value, &std::pair<Public, Internal>::first);
  return row == std::end(table) ? std::nullopt : std::optional(row->second);
}

template <typename Public, typename Internal, size_t N>
Public Outward(const std::pair<Public, Internal> (&table)[N], Internal value, Public otherwise) {
  const auto row = std::ranges::find(table, value, &std::pair<Public, Internal>::second);
  return row == std::end(table) ? otherwise : row->first;
}

}  // namespace

std::string_view TKVRouteStatusDescription(TKVRouteStatus status) {
  return Inward(kRouteStatusTexts, status).value_or("internal error");
}

std::optional<XEJTravelMode> XEJTravelModeFromTKVNavigationTravelMode(TKVNavigationTravelMode mode) {
  return Inward(kTravelModes, mode);
}

TKVNavigationTravelMode TKVNavigationTravelModeFromXEJTravelMode(XEJTravelMode mode) {
  return Outward(kTravelModes, mode, TKVNavigationTravelMode::kDriving);
}

TKVNavigationDelayCategory TKVNavigationDelayCategoryFromDelayCategory(TKVDDelayCategory category) {
  return Outward(kDelayCategories, category, TKVNavigationDelayCategory::kNoData);
}

std::optional<std::string_view> TKVNavigationDelayCategoryStringFromEnum(TKVNavigationDelayCategory category) {
  return Inward(kDelayCategoryNames, category);
}

TKVNavigationRoadStretchStyle TKVNavigationRoadStretchStyleFromRoadStretchStyle(int32_t messageStyle) {
  using enum TKVNavigationRoadStretchStyle;
  const auto style = static_cast<TKVNavigationRoadStretchStyle>(messageStyle);
  return style == kSlowerTraffic || style == kTrafficJam ? style : kUnknown;
}

TKVDTripOrder TKVDTripOrderFromTKVNavigationRoutingStrategy(TKVNavigationRoutingStrategy strategy) {
  return Inward(kTripOrders, strategy).value_or(TKVDTripOrder::kUnspecified);
}

TKVNSpeedingType TKVNSpeedingTypeFromTKVNavigationSpeedAlertSeverity(Severity severity) {
  return Inward(kSpeedingTypes, severity).value_or(TKVNSpeedingType::kUnknown);
}

Severity TKVNavigationSpeedAlertSeverityFromTKVNSpeedingType(TKVNSpeedingType type) {
  return Outward(kSpeedingTypes, type, Severity::kUnknown);
}

TKVDManeuverUtilsImageSize TKVDConvertManeuverImageSize(TKVNavigationManeuverImageSize size) {
  return size == TKVNavigationManeuverImageSize::kSmall ? TKVDManeuverUtilsImageSize::kRegular
                                                        : TKVDManeuverUtilsImageSize::kLarge;
}

std::string TKVNavigationBase64StringFromBase64URLString(std::string text) {
  std::ranges::replace(text, '-', '+');
  std::ranges::replace(text, '_', '/');
  if (const size_t rest = text.size() % 4; rest >= 2) text.append(4 - rest, '=');
  return text;
}
