#include "navigation/directions/model/location_descriptors.h"

#include <cmath>
#include <optional>

#include "map_framework/services/timing_clock.h"
#include "util/saturating_cast.h"

namespace {

using Descriptor = TKVx_LOCULocationDescriptor;

constexpr double kKphPerMeterPerSecond = 3.6;

/// The way the traveller is going: the snapped course, or the receiver's own while snapping holds its course back.
/// A server that is told none may well start the route behind a driver who is already moving.
std::optional<double> KnownCourse(const TKVDLocation& location) {
  if (location.hasBearing()) return location.bearing;
  if (location.rawLocation && location.rawLocation->hasBearing()) return location.rawLocation->bearing;
  return std::nullopt;
}

Descriptor Describe(const TKVDLocation& location, Descriptor::Producer producer, Descriptor::Role role) {
  Descriptor descriptor;
  descriptor.set_producer(producer);
  descriptor.set_role(role);
  descriptor.mutable_latlng()->set_latitude_e7(util::DegreesToE7(location.latitude));
  descriptor.mutable_latlng()->set_longitude_e7(util::DegreesToE7(location.longitude));
  if (location.hasHAccuracy()) descriptor.set_radius(static_cast<float>(location.hAccuracy) * 1000);
  if (const std::optional<double> course = KnownCourse(location))
    descriptor.mutable_attributes()->set_bearing_degrees(util::Rounded(*course));
  if (location.hasSpeed())
    descriptor.mutable_attributes()->set_speed_kph(util::Rounded(location.speed * kKphPerMeterPerSecond));
  if (location.hasTimestamp()) descriptor.set_timestamp(TKVTimeMsToTimeMicros(location.timestamp));
  if (location.hasLevelFeatureID()) {
    descriptor.mutable_level_feature_id()->set_cell_id(location.levelFeatureID.cellID);
    descriptor.mutable_level_feature_id()->set_fprint(location.levelFeatureID.fprint);
  }
  return descriptor;
}

}  // namespace

Descriptor LocationDescriptorForLocation(const TKVDLocation& location) {
  return Describe(location, Descriptor::DEVICE, Descriptor::CURRENT);
}

Descriptor RouteSnappedLocationDescriptorForLocation(const TKVDLocation& location) {
  return Describe(location, Descriptor::ROUTE_SNAPPED, Descriptor::FOR_REQUEST);
}

Descriptor DirectionsStartLocationDescriptorForLocation(const TKVDLocation& location) {
  return Describe(location, Descriptor::DIRECTIONS_START, Descriptor::FOR_REQUEST);
}
