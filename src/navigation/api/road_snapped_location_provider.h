#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "navigation/api/values/navigation_location.h"
#include "util/listener_set.h"
#include "util/signal.h"

class TKVNavigationGuidanceStateProvider;
class TKVRoadSnappedLocationProvider;
class TKVUserEvent3Logger;
class TKVx_LocationPipeline;

/// Hears each location twice, in this order, on the main thread; override either.
class TKVRoadSnappedLocationProviderListener {
 public:
  virtual ~TKVRoadSnappedLocationProviderListener() = default;

  virtual void locationProviderDidUpdateLocation(TKVRoadSnappedLocationProvider&, const CLLocation&) {}
  virtual void locationProviderDidUpdateNavigationLocation(TKVRoadSnappedLocationProvider&,
                                                           const TKVNavigationLocation&) {}
};

/// What locations are snapped to: the road graph of the stored tiles, for the modes that are snapped, or nothing.
enum class TKVRoadSnapperType : int64_t { kNone = 0, kRoadGraph = 2 };

/// The device's locations, moved onto the road being driven. It works with or without a route, once its session is
/// started. Main thread only.
class TKVRoadSnappedLocationProvider : public std::enable_shared_from_this<TKVRoadSnappedLocationProvider> {
 public:
  /// Listeners are held weakly. Adding one twice changes nothing.
  void addListener(const std::shared_ptr<TKVRoadSnappedLocationProviderListener>& listener);
  /// Returns whether it had been added.
  bool removeListener(const TKVRoadSnappedLocationProviderListener* listener);

  /// Listeners hear each location from now on, while the session is started.
  void startUpdatingLocation();
  /// A location that is already on its way still arrives.
  void stopUpdatingLocation();

  /// Whether updates go on while the application is not active. Off at first.
  bool allowsBackgroundLocationUpdates() const { return allowsBackgroundLocationUpdates_; }
  void setAllowsBackgroundLocationUpdates(bool allows);

  /// What the session's travel mode snaps to now.
  TKVRoadSnapperType roadSnapperType() const;

  // The rest is for the library's own use.

  /// Must be owned by a shared pointer.
  TKVRoadSnappedLocationProvider(std::shared_ptr<TKVx_LocationPipeline> locationPipeline,
                                 std::shared_ptr<const TKVNavigationGuidanceStateProvider> stateProvider,
                                 std::shared_ptr<TKVUserEvent3Logger> ue3Logger)
      : locationPipeline_(std::move(locationPipeline)),
        stateProvider_(std::move(stateProvider)),
        ue3Logger_(std::move(ue3Logger)) {}

  /// Out of the foreground, updates stop unless background updates are allowed.
  bool isApplicationActive() const { return applicationActive_; }
  void setApplicationActive(bool active);
  Signal<> allowsBackgroundLocationUpdatesDidChange;

 private:
  void logCall(int32_t veType) const;
  void updateListeningState();
  void deliver(const TKVDLocation& location);

  const std::shared_ptr<TKVx_LocationPipeline> locationPipeline_;
  const std::shared_ptr<const TKVNavigationGuidanceStateProvider> stateProvider_;
  const std::shared_ptr<TKVUserEvent3Logger> ue3Logger_;
  ListenerSet<TKVRoadSnappedLocationProviderListener> listeners_;
  bool updatesEnabled_ = false;
  bool allowsBackgroundLocationUpdates_ = false;
  bool applicationActive_ = false;
  Observation locations_;
};
