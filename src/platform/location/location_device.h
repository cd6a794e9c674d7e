#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/dispatch/queue.h"
#include "platform/location/location_manager.h"
#include "util/listener_set.h"

/// The receiver and compass behind every `CLLocationManager`. The host feeds it, from hardware or from a script, on the
/// main thread. The application starts out authorised.
class LocationDevice {
 public:
  static LocationDevice& shared();

  /// A fix reaches every manager that is updating, on a later turn of the main queue; headings and errors reach all.
  void reportLocation(const CLLocation& location);
  void reportHeading(const CLHeading& heading);
  void reportError(const foundation::Error& error);
  /// Reports each fix when the wall clock reaches its timestamp, in place of any earlier script.
  void play(const std::vector<CLLocation>& script);

  /// What the user allows. A change of status is told to every manager.
  CLAuthorizationStatus authorizationStatus() const { return authorizationStatus_; }
  void setAuthorizationStatus(CLAuthorizationStatus status);
  CLAccuracyAuthorization accuracyAuthorization() const { return accuracyAuthorization_; }
  void setAccuracyAuthorization(CLAccuracyAuthorization accuracy) { accuracyAuthorization_ = accuracy; }

  /// The last fix reported, if any.
  const std::optional<CLLocation>& lastLocation() const { return lastLocation_; }
  /// The living managers, whose settings say what the receiver is needed for.
  std::vector<std::shared_ptr<CLLocationManager>> managers() const { return managers_.snapshot(); }

  /// Forgets the managers, the script and the last fix, and authorises the application again.
  void reset();

 private:
  friend class CLLocationManager;

  ListenerSet<CLLocationManager> managers_;
  CLAuthorizationStatus authorizationStatus_ = CLAuthorizationStatus::kAuthorizedAlways;
  CLAccuracyAuthorization accuracyAuthorization_ = CLAccuracyAuthorization::kFullAccuracy;
  std::optional<CLLocation> lastLocation_;
  std::vector<dispatch::ScheduledTask> script_;
};
