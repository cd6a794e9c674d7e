#include "navigation/directions/model/trips/parking_details.h"

#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/trips/trip.h"
#include "navigation/directions/model/value_semantics.h"

namespace {

TKVPolyline2D::Ptr LineOf(const TKVDTrip::Ptr& trip) { return trip ? trip->polyline : nullptr; }

}  // namespace

uint64_t TKVDWaypointParkingDetails::hash() const {
  const TKVPolyline2D::Ptr line = LineOf(walkingRoute);
  return FoldHash(parkingWaypoint ? parkingWaypoint->hash() : 0, 11, {line ? line->hash() : 0});
}

bool TKVDWaypointParkingDetails::operator==(const TKVDWaypointParkingDetails& other) const {
  return TKVAreEqualOrBothNil(parkingWaypoint, other.parkingWaypoint) &&
         TKVAreEqualOrBothNil(LineOf(walkingRoute), LineOf(other.walkingRoute));
}

void TKVDWaypointParkingDetails::fields(foundation::Archive& archive) {
  archive("parkingWaypoint", parkingWaypoint);
  archive("walkingRoute", walkingRoute);
}

void TKVDParkingDetails::fields(foundation::Archive& archive) { archive("_parkingDetailsMap", map_); }
