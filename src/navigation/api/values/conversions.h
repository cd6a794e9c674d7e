#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kits/style/travel/travel_mode.h"
#include "navigation/api/values/enums.h"
#include "navigation/api/values/instruction_options.h"
#include "navigation/api/values/route_values.h"
#include "navigation/directions/model/route_types.h"

// Between the public enumerations and the library's own. Not for hosts.

enum class TKVDManeuverUtilsImageSize : int32_t;
enum class TKVDTripOrder : int32_t;
enum class TKVNSpeedingType : uint64_t;

/// Nothing for a value that is not a travel mode.
std::optional<XEJTravelMode> XEJTravelModeFromTKVNavigationTravelMode(TKVNavigationTravelMode mode);
/// Driving for the modes that have no public name.
TKVNavigationTravelMode TKVNavigationTravelModeFromXEJTravelMode(XEJTravelMode mode);

/// On foot and on a bicycle the compass says more than the course does.
constexpr bool TKVShouldUseDeviceHeadingForTravelMode(XEJTravelMode mode) {
  return mode == XEJTravelMode::kBicycling || mode == XEJTravelMode::kWalking;
}

TKVNavigationDelayCategory TKVNavigationDelayCategoryFromDelayCategory(TKVDDelayCategory category);
std::optional<std::string_view> TKVNavigationDelayCategoryStringFromEnum(TKVNavigationDelayCategory category);

TKVNavigationRoadStretchStyle TKVNavigationRoadStretchStyleFromRoadStretchStyle(int32_t messageStyle);

TKVDTripOrder TKVDTripOrderFromTKVNavigationRoutingStrategy(TKVNavigationRoutingStrategy strategy);
/// 1 has the callouts of routes show distances, 0 durations.
constexpr int32_t TKVDRouteCalloutFormatFromTKVNavigationRoutingStrategy(TKVNavigationRoutingStrategy strategy) {
  return strategy == TKVNavigationRoutingStrategy::kShorter ? 1 : 0;
}

TKVNSpeedingType TKVNSpeedingTypeFromTKVNavigationSpeedAlertSeverity(TKVNavigationSpeedAlertSeverity severity);
TKVNavigationSpeedAlertSeverity TKVNavigationSpeedAlertSeverityFromTKVNSpeedingType(TKVNSpeedingType type);

TKVDManeuverUtilsImageSize TKVDConvertManeuverImageSize(TKVNavigationManeuverImageSize size);

/// Swaps the two URL-safe characters back and restores the padding. It checks nothing.
std::string TKVNavigationBase64StringFromBase64URLString(std::string text);
