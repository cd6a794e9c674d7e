#include "navigation/api/road_snapped_location_provider.h"

#include "navigation/api/state/state_dispatcher.h"
#include "navigation/api/usage_events.h"
#include "navigation/api/values/conversions.h"
#include "navigation/location/pipeline/location_pipeline.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "platform/foundation/exceptions.h"

using Provider = TKVRoadSnappedLocationProvider;
using Listener = TKVRoadSnappedLocationProviderListener;

void Provider::addListener(const std::shared_ptr<Listener>& listener) {
  logCall(usage_events::kAddLocationListener);
  listeners_.add(listener);
}

bool Provider::removeListener(const Listener* listener) {
  logCall(usage_events::kRemoveLocationListener);
  return listeners_.remove(listener);
}

void Provider::startUpdatingLocation() {
  logCall(usage_events::kStartUpdatingLocation);
  updatesEnabled_ = true;
  updateListeningState();
}

void Provider::stopUpdatingLocation() {
  logCall(usage_events::kStopUpdatingLocation);
  updatesEnabled_ = false;
  updateListeningState();
}

void Provider::setAllowsBackgroundLocationUpdates(bool allows) {
  logCall(allows ? usage_events::kAllowBackgroundUpdates : usage_events::kForbidBackgroundUpdates);
  if (std::exchange(allowsBackgroundLocationUpdates_, allows) == allows) return;
  updateListeningState();
  allowsBackgroundLocationUpdatesDidChange.emit();
}

void Provider::setApplicationActive(bool active) {
  applicationActive_ = active;
  updateListeningState();
}

TKVRoadSnapperType Provider::roadSnapperType() const {
  return locationPipeline_->roadSnappingLocationProvider() ? TKVRoadSnapperType::kRoadGraph : TKVRoadSnapperType::kNone;
}

void Provider::logCall(int32_t veType) const {
  TKVCheckMainThread();
  ue3Logger_->addUserInteraction(TKVUserAction::kAPICall, veType);
}

void Provider::updateListeningState() {
  if (!updatesEnabled_ || !(applicationActive_ || allowsBackgroundLocationUpdates_)) {
    locations_.reset();
  } else if (!locations_) {
    locations_ = locationPipeline_->observeOutput([this](const TKVDLocation::Ptr& location) { deliver(*location); });
  }
}

void Provider::deliver(const TKVDLocation& record) {
  if (!record.hasPosition()) return;
  const bool useDeviceHeading = TKVShouldUseDeviceHeadingForTravelMode(stateProvider_->travelMode());
  dispatch::MainQueue().async(
      [weak = weak_from_this(), location = TKVNavigationLocation::withTKVDLocation(record, useDeviceHeading)] {
        const auto self = weak.lock();
        if (!self) return;
        self->listeners_.notify([&](Listener& listener) {
          listener.locationProviderDidUpdateLocation(*self, location.location);
          listener.locationProviderDidUpdateNavigationLocation(*self, location);
        });
      });
}
