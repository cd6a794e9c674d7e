#include "navigation/location/source/core_location_source.h"

#include <cmath>
#include <limits>
#include <utility>

#include "map_framework/services/host.h"

namespace {

constexpr int32_t kLocationReadOnStartupCounter = 1369;
/// A fix this much older than the last one, or more, means that the clock was set back and not that it came late.
constexpr absl::Duration kStaleLocationMaxAge = absl::Seconds(-10);
constexpr double kHighConfidenceMeters = 20;
constexpr double kMediumConfidenceMeters = 60;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool IsTrack(const TKVDLocationManager& manager) { return manager.tkvd_sourceType() == TKVDLocationSourceType::kTrack; }

/// A receiver's value that is not a finite number is no measurement: -1 stands for unknown.
double FiniteOrUnknown(double value) { return std::isfinite(value) ? value : -1; }

}  // namespace

TKVDAccuracyConfidence TKVDAccuracyConfidenceFromHorizontalAccuracy(double meters) {
  using enum TKVDAccuracyConfidence;
  if (meters < 0) return kUnknown;
  if (meters <= kHighConfidenceMeters) return kHigh;
  return meters <= kMediumConfidenceMeters ? kMedium : kLow;
}

CLDeviceOrientation TKVDGetCurrentMaskedCLDeviceOrientation(const UIDevice& device, unsigned mask) {
  const CLDeviceOrientation orientation = device.orientation();
  return (mask >> static_cast<unsigned>(orientation) & 1) ? orientation : CLDeviceOrientation::kUnknown;
}

std::shared_ptr<TKVDCoreLocationLocationSource> TKVDCoreLocationLocationSource::create(
    std::shared_ptr<TKVTimingClock> timingClock, std::shared_ptr<CLLocationManager> locationManager,
    std::shared_ptr<UIDevice> device, bool reducedLocationOptimization) {
  std::shared_ptr<TKVDCoreLocationLocationSource> source(
      new TKVDCoreLocationLocationSource(std::move(timingClock), std::move(locationManager), std::move(device)));
  source->configure(reducedLocationOptimization);
  return source;
}

TKVDCoreLocationLocationSource::TKVDCoreLocationLocationSource(std::shared_ptr<TKVTimingClock> timingClock,
                                                               std::shared_ptr<CLLocationManager> locationManager,
                                                               std::shared_ptr<UIDevice> device)
    : timingClock_(std::move(timingClock)),
      manager_(std::move(locationManager)),
      currentDevice_(std::move(device)),
      locationReadOnStartupTime_(kLocationReadOnStartupCounter) {}

TKVDCoreLocationLocationSource::~TKVDCoreLocationLocationSource() {
  manager_->stopUpdatingLocation();
  manager_->stopUpdatingHeading();
  manager_->setDelegate({});
}

void TKVDCoreLocationLocationSource::configure(bool reducedLocationOptimization) {
  manager_->setDelegate(weak_from_this());
  if (reducedLocationOptimization) {
    TKVGetCLLocationWithHandler(manager_, [weak = weak_from_this()](const std::optional<CLLocation>& location) {
      if (const auto self = weak.lock()) self->takeInitialLocation(location);
    });
  } else {
    TKVx_GetCLAuthorizationStatusWithHandler(manager_, [weak = weak_from_this()](CLAuthorizationStatus status) {
      if (const auto self = weak.lock()) self->readInitialLocation(status);
    });
  }
  orientationObservation_ = foundation::NotificationCenter::defaultCenter().observe(
      UIDeviceOrientationDidChangeNotification, [this](const foundation::Notification&) { didChangeOrientation(); });
  didChangeOrientation();
}

void TKVDCoreLocationLocationSource::readInitialLocation(CLAuthorizationStatus status) {
  if (!locationReadOnStartupTime_.isTimerRunning()) locationReadOnStartupTime_.start();
  if (status >= CLAuthorizationStatus::kDenied) takeInitialLocation(manager_->location());
  locationReadOnStartupTime_.stopAndLogTime();
}

void TKVDCoreLocationLocationSource::takeInitialLocation(const std::optional<CLLocation>& location) {
  // The answer comes a turn late, and a simulation may have begun meanwhile.
  if (!lastLocation_) setLastCLLocation(location);
}

void TKVDCoreLocationLocationSource::didChangeOrientation() {
  setDeviceOrientation(
      TKVDGetCurrentMaskedCLDeviceOrientation(*currentDevice_, currentDevice_->supportedInterfaceOrientations()));
}

void TKVDCoreLocationLocationSource::setDeviceOrientation(CLDeviceOrientation orientation) {
  if (orientation != CLDeviceOrientation::kUnknown) manager_->setHeadingOrientation(orientation);
}

void TKVDCoreLocationLocationSource::setReceiver(std::weak_ptr<TKVx_LocationSourceReceiver> receiver) {
  receiver_ = std::move(receiver);
  if (!lastLocation_) return;
  dispatch::MainQueue().async([weak = weak_from_this()] {
    if (const auto self = weak.lock()) self->sendLocationUpdate();
  });
}

bool TKVDCoreLocationLocationSource::isAvailable() const {
  return TKVx_IsLocationServiceStatusAvailable(authorizationStatus_);
}

void TKVDCoreLocationLocationSource::setReadyToStart(bool ready) {
  if (ready == readyToStart_) return;
  readyToStart_ = true;
  updateManagerSettings();
}

void TKVDCoreLocationLocationSource::setSwitch(bool& stored, bool value) {
  if (std::exchange(stored, value) != value) updateManagerSettings();
}

void TKVDCoreLocationLocationSource::updateManagerSettings() {
  if (!readyToStart_ || initialAuthorizationStatusRequestInProgress_ ||
      authorizationStatus_ == CLAuthorizationStatus::kNotDetermined) {
    return;
  }
  const CLActivityType vehicleActivity = navigating_ ? CLActivityType::kOtherNavigation : CLActivityType::kOther;
  manager_->setDesiredAccuracy(navigating_ ? kCLLocationAccuracyBestForNavigation : kCLLocationAccuracyBest);
  manager_->setActivityType(walking_ ? CLActivityType::kFitness : vehicleActivity);
  manager_->setPausesLocationUpdatesAutomatically(!navigating_);
  if (manager_->allowsBackgroundLocationUpdates() != backgroundUpdatesEnabled_) {
    setUpdatingLocation(false);
    manager_->setAllowsBackgroundLocationUpdates(backgroundUpdatesEnabled_);
  }

  const bool wanted = enabled_ && receiverListening_;
  setUpdatingHeading(wanted && compassMode_ && !background_);
  setUpdatingLocation(wanted);
}

void TKVDCoreLocationLocationSource::setUpdatingLocation(bool updating) {
  const Updates wanted = updating ? Updates::kRunning : Updates::kStopped;
  if (updatingLocation_ == wanted || (!updating && navigating_)) return;
  updatingLocation_ = wanted;
  if (updating) {
    manager_->startUpdatingLocation();
  } else {
    manager_->stopUpdatingLocation();
  }
}

void TKVDCoreLocationLocationSource::setUpdatingHeading(bool updating) {
  const Updates wanted = updating ? Updates::kRunning : Updates::kStopped;
  if (std::exchange(updatingHeading_, wanted) == wanted) return;
  if (updating) {
    manager_->startUpdatingHeading();
  } else {
    manager_->stopUpdatingHeading();
    forgetHeading();
  }
}

void TKVDCoreLocationLocationSource::forgetHeading() { lastHeading_ = lastHeadingAccuracy_ = kTKVAngleInvalid; }

void TKVDCoreLocationLocationSource::locationManagerDidUpdateLocations(CLLocationManager&,
                                                                       const std::vector<CLLocation>& locations) {
  managerDidUpdateLocations(TKVDLocationManager(), locations);
}

void TKVDCoreLocationLocationSource::locationManagerDidUpdateHeading(CLLocationManager&, const CLHeading& heading) {
  managerDidUpdateHeading(TKVDLocationManager(), heading);
}

void TKVDCoreLocationLocationSource::locationManagerDidFailWithError(CLLocationManager&,
                                                                     const foundation::Error& error) {
  managerDidFailWithError(TKVDLocationManager(), error);
}

void TKVDCoreLocationLocationSource::locationManagerDidChangeAuthorizationStatus(CLLocationManager&,
                                                                                 CLAuthorizationStatus status) {
  authorizationStatus_ = status;
  initialAuthorizationStatusRequestInProgress_ = false;
  if (!isAvailable()) {
    setLastCLLocation(std::nullopt);
    forgetHeading();
  }
  updateManagerSettings();
}

bool TKVDCoreLocationLocationSource::blockLocationManagerUpdate(const TKVDLocationManager& manager) const {
  return playingPseudotrack_ && !IsTrack(manager);
}

void TKVDCoreLocationLocationSource::managerDidUpdateLocations(const TKVDLocationManager& manager,
                                                               const std::vector<CLLocation>& locations) {
  if (!blockLocationManagerUpdate(manager) && !locations.empty()) offer(locations.back(), IsTrack(manager));
}

void TKVDCoreLocationLocationSource::managerDidUpdateHeading(const TKVDLocationManager& manager,
                                                             const CLHeading& heading) {
  if (blockLocationManagerUpdate(manager) || heading.trueHeading == lastHeading_) return;
  lastHeading_ = heading.trueHeading;
  lastHeadingAccuracy_ = heading.headingAccuracy;
  sendLocationUpdate();
}

void TKVDCoreLocationLocationSource::managerDidFailWithError(const TKVDLocationManager& manager,
                                                             const foundation::Error& error) {
  if (blockLocationManagerUpdate(manager)) return;
  if (error.is(kCLErrorDomain, kCLErrorLocationUnknown)) {
    if (const auto receiver = receiver_.lock()) receiver->receivedUnknownLocation();
  } else if (lastLocation_) {
    // The device may be as far from its last fix as it could have travelled since.
    const double seconds = absl::ToDoubleSeconds(dispatch::Now() - lastLocation_->timestamp);
    sendLocationUpdateWithHAccuracyDelta(lastLocation_->speed > 0 ? seconds * lastLocation_->speed : 0);
  }
}

void TKVDCoreLocationLocationSource::updateWithLocationIfChanged(const std::optional<CLLocation>& location) {
  if (location && location != lastLocation_) updateWithExternalLocation(*location);
}

void TKVDCoreLocationLocationSource::offer(const CLLocation& location, bool replayed) {
  // A fix at no moment in time cannot be placed among the others.
  if (location.timestamp == absl::InfinitePast() || location.timestamp == absl::InfiniteFuture()) return;
  if (lastLocation_) {
    const absl::Duration age = location.timestamp - lastLocation_->timestamp;
    if (age > kStaleLocationMaxAge && age < absl::ZeroDuration()) return;
  }
  setLastCLLocation(location, replayed);
  sendLocationUpdate();
}

void TKVDCoreLocationLocationSource::setLastCLLocation(const std::optional<CLLocation>& location, bool replayed) {
  lastLocation_ = location;
  lastLocationWasReplayed_ = replayed;
  lastLocationMonotonicTimestamp_ = location ? timingClock_->relativeTimeMillis() : 0;
}

void TKVDCoreLocationLocationSource::sendLocationUpdateWithHAccuracyDelta(double meters) {
  const auto receiver = receiver_.lock();
  if (!receiver || !lastLocation_) return;
  const CLLocation& fix = *lastLocation_;
  // A coordinate off the earth, or not a number, leaves the fix without a position.
  const double hAccuracy = CLLocationCoordinate2DIsValid(fix.coordinate) ? FiniteOrUnknown(fix.horizontalAccuracy) : -1;
  TKVDMutableLocation location;
  location.latitude = fix.coordinate.latitude;
  location.longitude = fix.coordinate.longitude;
  location.altitude = std::isfinite(fix.altitude) ? fix.altitude : kNaN;
  location.hAccuracy = hAccuracy < 0 ? hAccuracy : FiniteOrUnknown(hAccuracy + meters);
  location.vAccuracy = FiniteOrUnknown(fix.verticalAccuracy);
  location.bearing = FiniteOrUnknown(fix.course);
  location.bearingAccuracy = FiniteOrUnknown(fix.courseAccuracy);
  location.speed = FiniteOrUnknown(fix.speed);
  location.speedAccuracy = FiniteOrUnknown(fix.speedAccuracy);
  location.heading = lastHeading_;
  location.headingAccuracy = lastHeadingAccuracy_;
  location.timestamp = TKVTimeMsFromNSDateAddingSkew(fix.timestamp, *timingClock_);
  location.monotonicTimestamp = lastLocationMonotonicTimestamp_;
  location.synthetic = lastLocationWasReplayed_;
  location.accuracyConfidence = TKVDAccuracyConfidenceFromHorizontalAccuracy(hAccuracy);
  receiver->updateLocation(location.copy());
}
