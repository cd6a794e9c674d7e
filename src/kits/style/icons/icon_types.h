#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/geometry.h"

// An icon type says where an icon is shown, and so how large it is drawn.
inline constexpr char TKVx_kIconTypeBorderCrossingBadge[] = "kIconTypeBorderCrossingBadge";
/// Also stands in wherever no type is given.
inline constexpr char TKVx_kIconTypeTransitRegular[] = "kIconTypeTransitRegular";
inline constexpr char TKVx_kIconTypeTransitSmall[] = "kIconTypeTransitSmall";
inline constexpr char TKVx_kIconTypeTransitStop[] = "kIconTypeTransitStop";
inline constexpr char TKVx_kIconTypeTransitVehicleOnMapCallout[] = "kIconTypeTransitVehicleOnMapCallout";
inline constexpr char TKVx_kIconTypeTransitVehicleOnMapPOISmall[] = "kIconTypeTransitVehicleOnMapPOISmall";
inline constexpr char TKVx_kIconTypeTransitVehicleOnMapPOIMedium[] = "kIconTypeTransitVehicleOnMapPOIMedium";
inline constexpr char TKVx_kIconTypeTransitVehicleOnMapPOILarge[] = "kIconTypeTransitVehicleOnMapPOILarge";
inline constexpr char TKVx_kIconTypeTrafficIncident[] = "kIconTypeTrafficIncident";
inline constexpr char TKVx_kIconTypeTrafficReportCard[] = "kIconTypeTrafficReportCard";
inline constexpr char TKVx_kIconTypeTrafficReportCallout[] = "kIconTypeTrafficReportCallout";
inline constexpr char TKVx_kIconTypeTrafficReportCalloutLarge[] = "kIconTypeTrafficReportCalloutLarge";
inline constexpr char TKVx_kIconTypeRideBookingVehicle[] = "kIconTypeRideBookingVehicle";

/// Selects among the images of one icon. Takes any value of `TKVx_QELVDImageOptions::UiContext`.
enum class IconUIContext : int32_t { kDefault = 0, kDark = 3 };

/// A variant in which the server offers an icon: the values of `TKVx_PRWIconURLMapEntry::IconStyle`.
enum class IconStyle : int32_t { kRideBookingVehicle = 3, kStandard = 12, kDark = 13, kTrafficIncident = 18 };

/// The square, in points, at which icons of the type are produced.
CGSize TKVx_CGSizeForIconType(std::string_view iconType);

/// The styles that serve an icon type.
std::vector<IconStyle> PRWFerrowIconStyleVariantsFromIconType(std::string_view iconType);
/// The styles of each type in turn, repeats included.
std::vector<IconStyle> TKVx_PRWFerrowIconStylesFromIconTypes(const std::vector<std::string>& iconTypes);

/// Small, medium and large.
std::vector<std::string> TKVx_IconTypesForAllTransitVehicleOnMapPOISizes();
