#include "navigation/location/chain/location_descriptor_manager.h"

#include <utility>
#include <vector>

void TKVx_LocationDescriptorManager::addListener(const std::shared_ptr<TKVLocationDescriptorListener>& listener) {
  const std::lock_guard lock(mutex_);
  listeners_.add(listener);
}

void TKVx_LocationDescriptorManager::removeListener(const TKVLocationDescriptorListener* listener) {
  const std::lock_guard lock(mutex_);
  listeners_.remove(listener);
}

std::optional<TKVx_LOCULocationDescriptor> TKVx_LocationDescriptorManager::directionsStartLocationDescriptor() const {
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
