#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/location/location.h"

/// Whether the user lets the application use the location, and when.
enum class CLAuthorizationStatus : int32_t {
  kNotDetermined = 0,
  kRestricted = 1,
  kDenied = 2,
  kAuthorizedAlways = 3,
  kAuthorizedWhenInUse = 4,
};

/// Either kind of permission, in use or always, lets fixes through.
constexpr bool CLIsAuthorized(CLAuthorizationStatus status) {
  return status == CLAuthorizationStatus::kAuthorizedAlways || status == CLAuthorizationStatus::kAuthorizedWhenInUse;
}

/// Whether the user allows precise fixes or only approximate ones.
enum class CLAccuracyAuthorization { kFullAccuracy = 0, kReducedAccuracy = 1 };
/// What the user is doing, so that a receiver can tune how it filters and pauses.
enum class CLActivityType { kOther = 1, kAutomotiveNavigation = 2, kFitness = 3, kOtherNavigation = 4 };
/// How the device is held, which decides the edge a heading is measured from.
enum class CLDeviceOrientation {
  kUnknown = 0,
  kPortrait = 1,
  kPortraitUpsideDown = 2,
  kLandscapeLeft = 3,
  kLandscapeRight = 4,
  kFaceUp = 5,
  kFaceDown = 6,
};

// Desired accuracies, in metres unless negative.
inline constexpr double kCLLocationAccuracyBestForNavigation = -2;
inline constexpr double kCLLocationAccuracyBest = -1;

inline constexpr double CLLocationDistanceMax = DBL_MAX;
inline constexpr double CLTimeIntervalMax = DBL_MAX;

inline constexpr char kCLErrorDomain[] = "kCLErrorDomain";
inline constexpr int64_t kCLErrorLocationUnknown = 0;
inline constexpr int64_t kCLErrorDenied = 1;

class CLLocationManager;

/// Hears of one manager's fixes, headings, errors and authorisation changes, always on the main queue.
class CLLocationManagerDelegate {
 public:
  virtual ~CLLocationManagerDelegate() = default;

  virtual void locationManagerDidUpdateLocations(CLLocationManager&, const std::vector<CLLocation>&) {}
  virtual void locationManagerDidUpdateHeading(CLLocationManager&, const CLHeading&) {}
  virtual void locationManagerDidFailWithError(CLLocationManager&, const foundation::Error&) {}
  virtual void locationManagerDidChangeAuthorizationStatus(CLLocationManager&, CLAuthorizationStatus) {}
};

/// One client's view of the `LocationDevice`. Main thread only; the delegate is always called from the main queue.
class CLLocationManager : public std::enable_shared_from_this<CLLocationManager> {
 public:
  static std::shared_ptr<CLLocationManager> create();

  std::shared_ptr<CLLocationManagerDelegate> delegate() const { return delegate_.lock(); }
  /// A new delegate is soon told the authorisation status.
  void setDelegate(std::weak_ptr<CLLocationManagerDelegate> delegate);

  CLAuthorizationStatus authorizationStatus() const;
  CLAccuracyAuthorization accuracyAuthorization() const;
  /// The device's latest fix, when the application may know it.
  std::optional<CLLocation> location() const;

  void startUpdatingLocation();
  void stopUpdatingLocation();
  void startUpdatingHeading() { updatingHeading_ = true; }
  void stopUpdatingHeading() { updatingHeading_ = false; }
  /// Delivers one fix or one error: the latest fix if it is fresh, else whatever the device reports next.
  void requestLocation();
  bool isUpdatingLocation() const { return updatingLocation_; }
  bool isUpdatingHeading() const { return updatingHeading_; }

  // Hints for a host that controls its receiver.
  double desiredAccuracy() const { return desiredAccuracy_; }
  void setDesiredAccuracy(double meters) { desiredAccuracy_ = meters; }
  CLActivityType activityType() const { return activityType_; }
  void setActivityType(CLActivityType type) { activityType_ = type; }
  bool pausesLocationUpdatesAutomatically() const { return pausesAutomatically_; }
  void setPausesLocationUpdatesAutomatically(bool pauses) { pausesAutomatically_ = pauses; }
  bool allowsBackgroundLocationUpdates() const { return allowsBackgroundUpdates_; }
  void setAllowsBackgroundLocationUpdates(bool allows) { allowsBackgroundUpdates_ = allows; }
  CLDeviceOrientation headingOrientation() const { return headingOrientation_; }
  void setHeadingOrientation(CLDeviceOrientation orientation) { headingOrientation_ = orientation; }

 private:
  friend class LocationDevice;
  CLLocationManager() = default;

  template <typename Method, typename... Args>
  void later(Method method, Args... args);
  void reportKnownState();

  void deliverLocation(const CLLocation& location);
  void deliverHeading(const CLHeading& heading);
  void deliverError(const foundation::Error& error);
  void deliverAuthorizationStatus();
  /// Whether a fix or error is wanted; uses up a request for a single one.
  bool consumeInterest();

  std::weak_ptr<CLLocationManagerDelegate> delegate_;
  bool updatingLocation_ = false;
  bool updatingHeading_ = false;
  bool singleLocationRequested_ = false;

  double desiredAccuracy_ = kCLLocationAccuracyBest;
  CLActivityType activityType_ = CLActivityType::kOther;
  bool pausesAutomatically_ = true;
  bool allowsBackgroundUpdates_ = false;
  CLDeviceOrientation headingOrientation_ = CLDeviceOrientation::kPortrait;
};
