#include "navigation/api/values/navigation_location.h"

#include "navigation/directions/model/location/location.h"

TKVNavigationLocation TKVNavigationLocation::withTKVDLocation(const TKVDLocation& location, bool useDeviceHeading) {
  TKVNavigationLocation result{.location = location.clLocationValueWithHeadingAsCourse(useDeviceHeading),
                               .isSnappedToRoad = location.roadSnappingStatus == TKVDRoadSnappingStatus::kOnRoad};
  if (location.rawLocation)
    result.rawLocation = location.rawLocation->clLocationValueWithHeadingAsCourse(useDeviceHeading);
  return result;
}
