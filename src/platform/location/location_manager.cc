#include "platform/location/location_manager.h"

#include <utility>

#include "platform/dispatch/clock.h"
#include "platform/location/location_device.h"

namespace {

/// How old the device's latest fix may be and still be handed to a manager that starts updating.
constexpr absl::Duration kFreshFixAge = absl::Seconds(10);

}  // namespace

template <typename Method, typename... Args>
void CLLocationManager::later(Method method, Args... args) {
  dispatch::MainQueue().async([weakSelf = weak_from_this(), method, args...] {
    if (const auto self = weakSelf.lock()) std::invoke(method, *self, args...);
  });
}

std::shared_ptr<CLLocationManager> CLLocationManager::create() {
  std::shared_ptr<CLLocationManager> manager(new CLLocationManager);
  LocationDevice::shared().managers_.add(manager);
  return manager;
}

void CLLocationManager::setDelegate(std::weak_ptr<CLLocationManagerDelegate> delegate) {
  delegate_ = std::move(delegate);
  if (!delegate_.expired()) later(&CLLocationManager::deliverAuthorizationStatus);
}

CLAuthorizationStatus CLLocationManager::authorizationStatus() const {
  return LocationDevice::shared().authorizationStatus();
}

CLAccuracyAuthorization CLLocationManager::accuracyAuthorization() const {
  return LocationDevice::shared().accuracyAuthorization();
}

std::optional<CLLocation> CLLocationManager::location() const {
  return CLIsAuthorized(authorizationStatus()) ? LocationDevice::shared().lastLocation() : std::nullopt;
}

void CLLocationManager::startUpdatingLocation() {
  if (!std::exchange(updatingLocation_, true)) reportKnownState();
}

void CLLocationManager::stopUpdatingLocation() { updatingLocation_ = singleLocationRequested_ = false; }

void CLLocationManager::requestLocation() {
  if (!std::exchange(singleLocationRequested_, true)) reportKnownState();
}

void CLLocationManager::reportKnownState() {
  const CLAuthorizationStatus status = authorizationStatus();
  if (status == CLAuthorizationStatus::kDenied || status == CLAuthorizationStatus::kRestricted) {
    later(&CLLocationManager::deliverError, foundation::Error{kCLErrorDomain, kCLErrorDenied});
  } else if (const auto fix = location(); fix && dispatch::Now() - fix->timestamp <= kFreshFixAge) {
    later(&CLLocationManager::deliverLocation, *fix);
  }
}

bool CLLocationManager::consumeInterest() {
  return std::exchange(singleLocationRequested_, false) || updatingLocation_;
}

void CLLocationManager::deliverLocation(const CLLocation& location) {
  if (!CLIsAuthorized(authorizationStatus()) || !consumeInterest()) return;
  if (const auto receiver = delegate()) receiver->locationManagerDidUpdateLocations(*this, {location});
}

void CLLocationManager::deliverHeading(const CLHeading& heading) {
  if (const auto receiver = delegate(); receiver && updatingHeading_) {
    receiver->locationManagerDidUpdateHeading(*this, heading);
  }
}

void CLLocationManager::deliverError(const foundation::Error& error) {
  if (!consumeInterest()) return;
  if (const auto receiver = delegate()) receiver->locationManagerDidFailWithError(*this, error);
}

void CLLocationManager::deliverAuthorizationStatus() {
  if (const auto receiver = delegate())
    receiver->locationManagerDidChangeAuthorizationStatus(*this, authorizationStatus());
}

LocationDevice& LocationDevice::shared() {
  static auto* const device = new LocationDevice;
  return *device;
}

void LocationDevice::reportLocation(const CLLocation& location) {
  lastLocation_ = location;
  for (const auto& manager : managers()) {
    // One that starts before the delivery gets the fix as the latest one, and must not get it twice.
    if (manager->updatingLocation_ || manager->singleLocationRequested_) {
      manager->later(&CLLocationManager::deliverLocation, location);
    }
  }
}

void LocationDevice::reportHeading(const CLHeading& heading) {
  for (const auto& manager : managers()) manager->later(&CLLocationManager::deliverHeading, heading);
}

void LocationDevice::reportError(const foundation::Error& error) {
  for (const auto& manager : managers()) manager->later(&CLLocationManager::deliverError, error);
}

void LocationDevice::play(const std::vector<CLLocation>& script) {
  for (const dispatch::ScheduledTask& task : std::exchange(script_, {})) task.cancel();
  for (const CLLocation& location : script) {
    const double delay = absl::ToDoubleSeconds(location.timestamp - dispatch::Now());
    script_.push_back(dispatch::MainQueue().after(delay, [this, location] { reportLocation(location); }));
  }
}

void LocationDevice::setAuthorizationStatus(CLAuthorizationStatus status) {
  if (std::exchange(authorizationStatus_, status) == status) return;
  for (const auto& manager : managers()) manager->later(&CLLocationManager::deliverAuthorizationStatus);
}

void LocationDevice::reset() {
  play({});
  *this = LocationDevice();
}
