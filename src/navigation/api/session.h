#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "navigation/api/values/enums.h"
#include "util/signal.h"

class TKVDCoreLocationLocationSource;
class TKVDirectionsService;
class TKVLocationSimulator;
class TKVNavigationGuidanceStateDispatcher;
class TKVNavigationGuidanceStateListener;
class TKVNavigationServices;
class TKVNavigator;
class TKVRoadSnappedLocationProvider;
class TKVx_LocationPipeline;

/// One use of navigation, from `TKVNavigationServices::createNavigationSession`. It owns a navigator, a feed of
/// locations and a simulator; keep it for as long as they are needed. Off the main thread it throws
/// `TKVThreadException`.
class TKVNavigationSession {
 public:
  // Null while the terms are not accepted.
  std::shared_ptr<TKVNavigator> navigator() const;
  std::shared_ptr<TKVRoadSnappedLocationProvider> roadSnappedLocationProvider() const;
  std::shared_ptr<TKVLocationSimulator> locationSimulator() const;

  /// A session takes locations only while it is started. It begins stopped, and cannot start without the terms.
  bool isStarted() const;
  void setStarted(bool started);

  /// For the routes that are requested from now on. Driving at first.
  TKVNavigationTravelMode travelMode() const;
  void setTravelMode(TKVNavigationTravelMode mode);

  // The rest is for the library's own use. It checks neither the thread nor the terms.

  explicit TKVNavigationSession(std::shared_ptr<TKVNavigationServices> services);
  TKVNavigationSession(const TKVNavigationSession&) = delete;
  TKVNavigationSession& operator=(const TKVNavigationSession&) = delete;

  const auto& navigationServices() const { return services_; }
  const auto& stateDispatcher() const { return stateDispatcher_; }
  const auto& locationSource() const { return locationSource_; }
  const auto& locationPipeline() const { return locationPipeline_; }
  const auto& directionsService() const { return directionsService_; }
  const auto& internalNavigator() const { return navigator_; }
  const auto& internalLocationSimulator() const { return locationSimulator_; }
  bool isApplicationActive() const { return applicationActive_; }
  bool internalStarted() const { return started_; }
  void setInternalStarted(bool started);
  void logPublicAPICallWithVEType(int32_t veType) const;

 private:
  void observeChanges();
  void setApplicationActive(bool active);
  void updateLocationSourceSettings() const;

  const std::shared_ptr<TKVNavigationServices> services_;
  const std::shared_ptr<TKVDCoreLocationLocationSource> locationSource_;
  const std::shared_ptr<TKVNavigationGuidanceStateDispatcher> stateDispatcher_;
  const std::shared_ptr<TKVx_LocationPipeline> locationPipeline_;
  const std::shared_ptr<TKVDirectionsService> directionsService_;
  const std::shared_ptr<TKVRoadSnappedLocationProvider> roadSnappedLocationProvider_;
  const std::shared_ptr<TKVNavigator> navigator_;
  const std::shared_ptr<TKVLocationSimulator> locationSimulator_;
  bool applicationActive_ = false;
  bool started_ = false;
  std::shared_ptr<TKVNavigationGuidanceStateListener> stateListener_;
  std::vector<Observation> observations_;
};
