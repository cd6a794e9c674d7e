#include "navigation/location/chain/location_descriptor_manager.h"

#include <cmath>
#include <utility>
#include <vector>

#include "map_framework/services/timing_clock.h"
#include "util/saturating_cast.h"

namespace {

using Descriptor = TKVx_LOCULocationDescriptor;

constexpr double kKphPerMetersPerSecond = 3.6;
constexpr float kMillimetersPerMeter = 1000;

int32_t ToE7(double degrees) { return util::SaturatingCast<int32_t>(degrees * 1e7 + 0.5); }
int32_t Rounded(double value) { return util::SaturatingCast<int32_t>(std::round(value)); }

Descriptor Describe(const TKVDLocation& location, Descriptor::Producer producer, Descriptor::Role role) {
  Descriptor descriptor;
  descriptor.set_producer(producer);
  descriptor.set_role(role);
  descriptor.mutable_latlng()->set_latitude_e7(ToE7(location.latitude));
  descriptor.mutable_latlng()->set_longitude_e7(ToE7(location.longitude));
  if (location.hasHAccuracy()) descriptor.set_radius(static_cast<float>(location.hAccuracy) * kMillimetersPerMeter);
  if (location.hasBearing()) descriptor.mutable_attributes()->set_bearing_degrees(Rounded(location.bearing));
  if (location.hasSpeed()) {
    descriptor.mutable_attributes()->set_speed_kph(Rounded(location.speed * kKphPerMetersPerSecond));
  }
  if (location.hasTimestamp()) descriptor.set_timestamp(TKVTimeMsToTimeMicros(location.timestamp));
  if (location.hasLevelFeatureID()) {
    descriptor.mutable_level_feature_id()->set_cell_id(location.levelFeatureID.cellID);
    descriptor.mutable_level_feature_id()->set_fprint(location.levelFeatureID.fprint);
  }
  return descriptor;
}

}  // namespace

Descriptor TKVx_LocationDescriptorManager::locationDescriptorForLocation(const TKVDLocation& location) {
  return Describe(location, Descriptor::DEVICE, Descriptor::CURRENT);
}

Descriptor TKVx_LocationDescriptorManager::routeSnappedLocationDescriptorForLocation(const TKVDLocation& location) {
  return Describe(location, Descriptor::ROUTE_SNAPPED, Descriptor::FOR_REQUEST);
}

Descriptor TKVx_LocationDescriptorManager::directionsStartLocationDescriptorForLocation(const TKVDLocation& location) {
  return Describe(location, Descriptor::DIRECTIONS_START, Descriptor::FOR_REQUEST);
}

void TKVx_LocationDescriptorManager::addListener(const std::shared_ptr<TKVLocationDescriptorListener>& listener) {
  const std::lock_guard lock(mutex_);
  listeners_.add(listener);
}

void TKVx_LocationDescriptorManager::removeListener(const TKVLocationDescriptorListener* listener) {
  const std::lock_guard lock(mutex_);
  listeners_.remove(listener);
}

std::optional<Descriptor> TKVx_LocationDescriptorManager::directionsStartLocationDescriptor() const {
  const std::lock_guard lock(mutex_);
  return directionsStart_;
}

void TKVx_LocationDescriptorManager::setDirectionsStartLocationDescriptor(std::optional<Descriptor> descriptor) {
  std::unique_lock lock(mutex_);
  directionsStart_ = std::move(descriptor);
  updateListeners(std::move(lock));
}

void TKVx_LocationDescriptorManager::updateLocation(const TKVDLocation::Ptr& location,
                                                    TKVx_LocationDispatcher& dispatcher) {
  if (std::unique_lock lock(mutex_); !lastLocation_ || !location->isEqual2D(*lastLocation_)) {
    lastLocation_ = location;
    updateListeners(std::move(lock));
  }
  dispatcher.providerDidUpdateToLocation(*this, location);
}

void TKVx_LocationDescriptorManager::receivedUnknownLocation() {
  std::unique_lock lock(mutex_);
  lastLocation_ = nullptr;
  updateListeners(std::move(lock));
}

void TKVx_LocationDescriptorManager::updateListeners(std::unique_lock<std::mutex> lock) {
  std::vector<Descriptor> descriptors;
  if (lastLocation_) descriptors.push_back(locationDescriptorForLocation(*lastLocation_));
  if (directionsStart_) descriptors.push_back(*directionsStart_);
  const auto listeners = listeners_.snapshot();
  lock.unlock();
  for (const auto& listener : listeners) listener->setLocationDescriptors(descriptors);
}
