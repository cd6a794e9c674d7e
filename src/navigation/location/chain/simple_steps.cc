#include "navigation/location/chain/simple_steps.h"

#include <algorithm>
#include <utility>

namespace {

constexpr double kMinimumAccuracyMeters = 4;

}  // namespace

TKVDLocation::Ptr TKVx_MostRecentLocationListener::mostRecentLocation() const {
  const std::lock_guard lock(mutex_);
  return mostRecentLocation_;
}

void TKVx_MostRecentLocationListener::updateLocation(const TKVDLocation::Ptr& location,
                                                     TKVx_LocationDispatcher& dispatcher) {
  {
    const std::lock_guard lock(mutex_);
    mostRecentLocation_ = location;
  }
  if (isProvider_) dispatcher.providerDidUpdateToLocation(*this, location);
}

void TKVx_LocationFixupProvider::adjustAccuracy(TKVDMutableLocation& location) {
  if (location.hasHAccuracy()) location.hAccuracy = std::max(location.hAccuracy, kMinimumAccuracyMeters);
}

void TKVx_LocationFixupProvider::setBearingFromCompassIfNoGPSBearing(TKVDMutableLocation& location) {
  hasSeenValidBearing_ |= location.hasBearing();
  if (!hasSeenValidBearing_ && location.hasHeading()) location.bearing = location.heading;
}

void TKVx_LocationFixupProvider::updateLocation(const TKVDLocation::Ptr& location,
                                                TKVx_LocationDispatcher& dispatcher) {
  TKVDMutableLocation fixed = location->mutableCopy();
  adjustAccuracy(fixed);
  setBearingFromCompassIfNoGPSBearing(fixed);
  dispatcher.providerDidUpdateToLocation(*this, fixed.copy());
}

std::shared_ptr<GeoARRefinementDelegate> TKVx_GeoARRefinementLocationProvider::delegate() const {
  const std::lock_guard lock(mutex_);
  return delegate_.lock();
}

void TKVx_GeoARRefinementLocationProvider::setDelegate(std::weak_ptr<GeoARRefinementDelegate> delegate) {
  const std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

void TKVx_GeoARRefinementLocationProvider::updateLocation(const TKVDLocation::Ptr& location,
                                                          TKVx_LocationDispatcher& dispatcher) {
  const auto refiner = delegate();
  if (refiner) refiner->processPrerefinementLocation(location);
  dispatcher.providerDidUpdateToLocation(*this, refiner ? refiner->createRefinedPosition() : location);
}
