#include "kits/style/icons/icon_types.h"

#include <utility>

#include "map_framework/appearance/style_metrics.h"

namespace {

constexpr CGFloat kRegularSide = 19;
constexpr CGFloat kTabletIncidentSide = 33;

constexpr std::pair<std::string_view, CGFloat> kSides[] = {
    {TKVx_kIconTypeBorderCrossingBadge, 60},
    {TKVx_kIconTypeTransitSmall, 16},
    {TKVx_kIconTypeTransitStop, 28},
    {TKVx_kIconTypeTransitVehicleOnMapCallout, 15},
    {TKVx_kIconTypeTransitVehicleOnMapPOISmall, 16},
    {TKVx_kIconTypeTransitVehicleOnMapPOIMedium, 18},
    {TKVx_kIconTypeTransitVehicleOnMapPOILarge, 20},
    {TKVx_kIconTypeTrafficIncident, 22},
    {TKVx_kIconTypeTrafficReportCard, 44},
    {TKVx_kIconTypeTrafficReportCallout, 24},
    {TKVx_kIconTypeTrafficReportCalloutLarge, 36},
    {TKVx_kIconTypeRideBookingVehicle, 40},
};

}  // namespace

CGSize TKVx_CGSizeForIconType(std::string_view iconType) {
  if (iconType == TKVx_kIconTypeTrafficIncident && TKVx_DRUXIsiPadIdiom())
    return {kTabletIncidentSide, kTabletIncidentSide};
  for (const auto& [type, side] : kSides) {
    if (type == iconType) return {side, side};
  }
  return {kRegularSide, kRegularSide};
}

std::vector<IconStyle> PRWFerrowIconStyleVariantsFromIconType(std::string_view iconType) {
  if (iconType == TKVx_kIconTypeTrafficIncident) return {IconStyle::kTrafficIncident};
  if (iconType == TKVx_kIconTypeRideBookingVehicle) return {IconStyle::kRideBookingVehicle};
  return {IconStyle::kStandard, IconStyle::kDark};
}

std::vector<IconStyle> TKVx_PRWFerrowIconStylesFromIconTypes(const std::vector<std::string>& iconTypes) {
  std::vector<IconStyle> styles;
  for (const std::string& type : iconTypes) {
    for (const IconStyle style : PRWFerrowIconStyleVariantsFromIconType(type)) styles.push_back(style);
  }
  return styles;
}

std::vector<std::string> TKVx_IconTypesForAllTransitVehicleOnMapPOISizes() {
  return {TKVx_kIconTypeTransitVehicleOnMapPOISmall, TKVx_kIconTypeTransitVehicleOnMapPOIMedium,
          TKVx_kIconTypeTransitVehicleOnMapPOILarge};
}
