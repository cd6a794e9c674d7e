#include "navigation/map/integration/road_snapped_location_forwarder.h"

std::shared_ptr<TKVNXRoadSnappedLocationForwarder> TKVNXRoadSnappedLocationForwarder::create(
    std::shared_ptr<TKVRoadSnappedLocationProvider> locationProvider) {
  std::shared_ptr<TKVNXRoadSnappedLocationForwarder> self(new TKVNXRoadSnappedLocationForwarder);
  self->locationProvider_ = std::move(locationProvider);
  self->locationProvider_->addListener(self);
  return self;
}

void TKVNXRoadSnappedLocationForwarder::locationProviderDidUpdateLocation(TKVRoadSnappedLocationProvider&,
                                                                          const CLLocation& location) {
  if (!isEnabled()) return;
  lastLocation_ = location;
  if (location.course >= 0) lastDeviceHeading_ = location.course;
  if (const auto receiver = delegate()) receiver->locationProviderDidUpdateLocation(*this, location, location.course);
}
