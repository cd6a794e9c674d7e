#pragma once

#include <memory>

#include "navigation/map/integration/map_controller.h"

class TKVNavigationSession;

/// Binds one map view to one session, and holds the controller that draws the session on it. Main thread only.
class TKVNavigationMapViewServices {
 public:
  /// A null session makes a new one. Reports to the map view whether navigation could be attached, and how quickly.
  static std::shared_ptr<TKVNavigationMapViewServices> create(const std::shared_ptr<TKVMapView>& mapView,
                                                              std::shared_ptr<TKVNavigationSession> session = nullptr);

  TKVNavigationMapViewServices(const TKVNavigationMapViewServices&) = delete;
  TKVNavigationMapViewServices& operator=(const TKVNavigationMapViewServices&) = delete;

  const std::shared_ptr<TKVNavigationSession>& navigationSession() const { return session_; }
  TKVNavigationMapController& navigationMapController() const { return *controller_; }

  bool isNavigationEnabled() const { return controller_->isEnabled(); }
  void setNavigationEnabled(bool enabled) { controller_->setEnabled(enabled); }

  // These record their use.
  void setCameraMode(TKVNavigationCameraMode mode);
  void setFollowingPerspective(TKVNavigationCameraPerspective perspective);
  /// Of the map, its views and the navigator's prompts.
  void setLightingMode(TKVNavigationLightingMode mode);

 private:
  TKVNavigationMapViewServices(const std::shared_ptr<TKVMapView>& mapView,
                               std::shared_ptr<TKVNavigationSession> session);

  const std::weak_ptr<TKVMapView> mapView_;
  const std::shared_ptr<TKVNavigationSession> session_;
  const std::shared_ptr<TKVNavigationMapController> controller_;
  Observation termsReset_;
};

/// Null until something has needed them.
std::shared_ptr<TKVNavigationMapViewServices> currentNavigationMapViewServices(const TKVMapView& mapView);
/// Makes them, with a session of their own, if there are none. Off the main thread it throws `TKVThreadException`.
std::shared_ptr<TKVNavigationMapViewServices> navigationMapViewServices(TKVMapView& mapView);
/// Also starts their session.
void setNavigationMapViewServices(TKVMapView& mapView, std::shared_ptr<TKVNavigationMapViewServices> services);
