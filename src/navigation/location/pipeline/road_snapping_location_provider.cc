#include "navigation/location/pipeline/road_snapping_location_provider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "map_framework/geometry/point2d.h"
#include "navigation/location/source/location_manager_delegate.h"
#include "platform/foundation/notification_center.h"

namespace {

constexpr int64_t kHeartbeatMillis = 1300;

TKVDLocation::Ptr WithHeadingOf(const TKVDLocation& fix, const TKVDLocation& snapped) {
  TKVDMutableLocation turned = snapped.mutableCopy();
  turned.heading = fix.heading;
  if (fix.hasHeadingAccuracy()) turned.headingAccuracy = fix.headingAccuracy;
  return turned.copy();
}

/// Roads are snapped to on the map's plane, which ends short of the poles; beyond its edge a fix would land on it.
bool IsBeyondThePlane(const TKVDLocation& fix) {
  static const double kEdgeLatitude = TKVPoint2D{0, kTKVHalfWorldSize}.latitude();
  return fix.hasPosition() && std::abs(fix.latitude) > kEdgeLatitude;
}

}  // namespace

std::shared_ptr<TKVDRoadSnappingLocationProvider> TKVDRoadSnappingLocationProvider::create(
    std::shared_ptr<TKVDLocationIntegrator> locationIntegrator, dispatch::Queue workQueue,
    std::shared_ptr<TKVTimingClock> timingClock) {
  std::shared_ptr<Self> provider(new Self(std::move(locationIntegrator), std::move(workQueue), std::move(timingClock)));
  provider->playbackStarting_ = provider->observePlayback(kTrackPlaybackStarting, /*playing=*/true);
  provider->playbackFinished_ = provider->observePlayback(kTrackPlaybackFinished, /*playing=*/false);
  return provider;
}

TKVDRoadSnappingLocationProvider::TKVDRoadSnappingLocationProvider(
    std::shared_ptr<TKVDLocationIntegrator> locationIntegrator, dispatch::Queue workQueue,
    std::shared_ptr<TKVTimingClock> timingClock)
    : integrator_(std::move(locationIntegrator)), workQueue_(std::move(workQueue)), clock_(std::move(timingClock)) {}

dispatch::Task TKVDRoadSnappingLocationProvider::weakTask(std::function<void(Self&)> work) {
  return [weak = weak_from_this(), work = std::move(work)] {
    if (const auto self = weak.lock()) work(*self);
  };
}

Observation TKVDRoadSnappingLocationProvider::observePlayback(const char* notification, bool playing) {
  const dispatch::Task startAfresh = weakTask([playing](Self& self) {
    self.playingPseudotrack_ = playing;
    self.resetSnapper();
    self.integrator_->reset();
  });
  return foundation::NotificationCenter::defaultCenter().observe(
      notification, [queue = workQueue_, startAfresh](const foundation::Notification&) { queue.async(startAfresh); });
}

void TKVDRoadSnappingLocationProvider::startRoadSnappingLocationUpdates() {
  const std::lock_guard lock(mutex_);
  if (std::exchange(heartbeatActive_, true)) return;
  workQueue_.async(
      weakTask([generation = heartbeatGeneration_](Self& self) { self.locationUpdateHeartbeat(generation); }));
}

void TKVDRoadSnappingLocationProvider::stopRoadSnappingLocationUpdates() {
  const std::lock_guard lock(mutex_);
  heartbeatActive_ = false;
  ++heartbeatGeneration_;
  workQueue_.async(weakTask(&Self::resetSnapper));
}

TKVx_RouteState::Ptr TKVDRoadSnappingLocationProvider::routeState() const {
  const std::lock_guard lock(mutex_);
  return pendingRouteState_.value_or(routeState_);
}

void TKVDRoadSnappingLocationProvider::setRouteState(TKVx_RouteState::Ptr routeState) {
  const std::lock_guard lock(mutex_);
  pendingRouteState_ = std::move(routeState);
}

void TKVDRoadSnappingLocationProvider::willReroute() {
  workQueue_.async(weakTask([](Self& self) { self.integrator_->willReroute(); }));
}

void TKVDRoadSnappingLocationProvider::didStartNavigation() {
  workQueue_.async(weakTask([](Self& self) { self.integrator_->didStartNavigation(); }));
}

void TKVDRoadSnappingLocationProvider::didEndNavigation() {
  workQueue_.async(weakTask([](Self& self) { self.integrator_->didEndNavigation(); }));
}

void TKVDRoadSnappingLocationProvider::updateLocation(const TKVDLocation::Ptr& location,
                                                      TKVx_LocationDispatcher& dispatcher) {
  {
    const std::lock_guard lock(mutex_);
    dispatcher_ = dispatcher.weak_from_this();
  }
  if (IsBeyondThePlane(*location)) {
    // Passed on as it is, after what is still being snapped; snapping starts afresh back on the plane.
    workQueue_.async(weakTask([location](Self& self) {
      self.resetSnapper();
      self.deliver(location);
    }));
  } else if (integrator_->isReadyToProcessLocations()) {
    workQueue_.async(weakTask([location](Self& self) { self.addObservation(location); }));
  } else {
    // Unsnapped, but behind what is still being snapped, so that no fix overtakes another.
    workQueue_.async(weakTask([location](Self& self) { self.deliver(location); }));
  }
}

void TKVDRoadSnappingLocationProvider::deliver(TKVDLocation::Ptr location, std::optional<FixObservation> observation) {
  dispatch::MainQueue().async(weakTask([location = std::move(location), observation](Self& self) {
    if (const auto delegate = self.delegate(); delegate && observation) {
      delegate->roadSnappingLocationProviderWillAddObservation(self, *observation);
    }
    std::unique_lock lock(self.mutex_);
    const auto dispatcher = self.dispatcher_.lock();
    lock.unlock();
    if (dispatcher) dispatcher->providerDidUpdateToLocation(self, location);
  }));
}

TKVx_RouteState::Ptr TKVDRoadSnappingLocationProvider::routeStateForUpdate() {
  std::unique_lock lock(mutex_);
  const auto pending = std::exchange(pendingRouteState_, std::nullopt);
  if (!pending) return routeState_;
  routeState_ = *pending;
  lock.unlock();
  integrator_->setRouteState(*pending);
  return *pending;
}

void TKVDRoadSnappingLocationProvider::addObservation(const TKVDLocation::Ptr& fix) {
  const TKVx_RouteState::Ptr routeState = routeStateForUpdate();
  const FixObservation accepted = integrator_->addObservation(fix->observation(), routeState);
  if (accepted.used || !mostRecentObservedLocation_) mostRecentObservedLocation_ = fix;
  const int64_t timestamp = playingPseudotrack_ ? fix->monotonicTimestamp : clock_->relativeTimeMillis();
  integrateAndDispatch(timestamp, routeState, fix.get(), accepted);
}

void TKVDRoadSnappingLocationProvider::integrateAndDispatch(int64_t timestamp, const TKVx_RouteState::Ptr& routeState,
                                                            const TKVDLocation* fix,
                                                            const FixObservation& observation) {
  if (timestamp <= mostRecentTrackerUpdateTimestamp_) return;
  if (!observation.used && lastSnappedLocation_) {
    if (fix && fix->hasHeading()) lastSnappedLocation_ = WithHeadingOf(*fix, *lastSnappedLocation_);
  } else {
    mostRecentTrackerUpdateTimestamp_ = timestamp;
    auto snapped = integrator_->roadSnappedLocationWithTimestamp(timestamp, routeState, mostRecentObservedLocation_);
    if (!snapped) {
      deliver(mostRecentObservedLocation_);
      return;
    }
    lastSnappedLocation_ = std::move(snapped);
  }
  deliver(lastSnappedLocation_, observation);
  integrator_->roadSnappedLocationWasDispatched();
}

void TKVDRoadSnappingLocationProvider::locationUpdateHeartbeat(uint64_t generation) {
  if (const std::lock_guard lock(mutex_); generation != heartbeatGeneration_) return;
  const int64_t now = clock_->relativeTimeMillis();
  if (mostRecentObservedLocation_ && now - mostRecentTrackerUpdateTimestamp_ >= kHeartbeatMillis) {
    integrateAndDispatch(now, routeStateForUpdate(), nullptr, FixObservation{.used = true});
  }
  const int64_t spent = clock_->relativeTimeMillis() - now;
  clock_->dispatchAfter(std::max<int64_t>(kHeartbeatMillis - spent, 0), workQueue_,
                        weakTask([generation](Self& self) { self.locationUpdateHeartbeat(generation); }));
}

void TKVDRoadSnappingLocationProvider::resetSnapper() {
  mostRecentObservedLocation_ = nullptr;
  lastSnappedLocation_ = nullptr;
  mostRecentTrackerUpdateTimestamp_ = 0;
}
