#include "navigation/directions/model/waypoints/waypoint_options.h"

#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/value_semantics.h"

uint64_t TKVx_WaypointParkingOptions::hash() const {
  return FoldHash(parkingWaypoint ? parkingWaypoint->hash() : 0, 2, {calculateWalkingTrip});
}

bool TKVx_WaypointParkingOptions::operator==(const TKVx_WaypointParkingOptions& other) const {
  return TKVAreEqualOrBothNil(parkingWaypoint, other.parkingWaypoint) &&
         calculateWalkingTrip == other.calculateWalkingTrip;
}

void TKVx_WaypointParkingOptions::fields(foundation::Archive& archive) {
  archive("parkingWaypoint", parkingWaypoint);
  archive("calculateWalkingTrip", calculateWalkingTrip);
}

uint64_t TKVDWaypointQueryOptions::hash() const {
  constexpr uint64_t kMultiplier = 37;
  const uint64_t parking = parkingOptions ? parkingOptions->hash() : 0;
  return kMultiplier * kMultiplier * kMultiplier * (parking + preferSameSideOfRoad) +
         kMultiplier * HashTerm(preferredSegmentHeading).value + HashTerm(locationFilters).value + 76;
}

void TKVDWaypointQueryOptions::fields(foundation::Archive& archive) {
  archive("preferSameSideOfRoad", preferSameSideOfRoad);
  archive("preferredSegmentHeading", preferredSegmentHeading);
  archive("locationFilters", locationFilters);
  archive("parkingOptions", parkingOptions);
}

size_t TKVDWaypointOptions::waypointParkingOptionsCount() const {
  return std::ranges::count_if(map_, [](const auto& entry) {
    const auto& parking = entry.second.parkingOptions;
    return parking && parking->calculateWalkingTrip;
  });
}

void TKVDWaypointOptions::clearParkingOptions() {
  for (auto& [waypoint, options] : map_) options.parkingOptions.reset();
}

void TKVDWaypointOptions::fields(foundation::Archive& archive) { archive("waypointQueryOptionsMap", map_); }
