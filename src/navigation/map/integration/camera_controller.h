#pragma once

#include <cstdint>
#include <memory>

#include "navigation/api/state/state_dispatcher.h"
#include "navigation/location/chain/location_dispatcher.h"
#include "navigation/map/camera/camera_controller.h"

class TKVGestureHandlerView;
class TKVMapView;
class TKVNavigationServices;
class TKVx_LocationPipeline;

/// What the navigation camera keeps in view.
enum class TKVNavigationCameraMode : int64_t {
  /// The camera stays where it is put; the chevron still moves.
  kFree = 0,
  kFollowing = 1,
  /// Shows the route ahead during guidance, and otherwise the whole of every route.
  kOverview = 2,
};

/// How the following camera looks at the map.
enum class TKVNavigationCameraPerspective : int64_t { kTilted = 0, kTopDownNorthUp = 1, kTopDownHeadingUp = 2 };

inline constexpr UIEdgeInsets kTKVRouteOverviewViewportInsets{.top = 45, .left = 15, .bottom = 10, .right = 15};

/// Hears each change of camera mode while the controller is enabled.
class TKVNavigationCameraControllerDelegate {
 public:
  virtual ~TKVNavigationCameraControllerDelegate() = default;
  virtual void cameraDidChangeMode(TKVNavigationCameraMode mode) = 0;
};

/// Keeps the camera's mode, perspective and zoom as the host sees them, and drives the camera from these and from each
/// road-snapped location. While disabled, as it is at first, it only stores them. Main thread only.
class TKVNavigationCameraController final : public TKVNavigationGuidanceStateListener,
                                            public TKVx_LocationListener,
                                            public TKVDCameraControllerDelegate,
                                            public std::enable_shared_from_this<TKVNavigationCameraController> {
 public:
  using CameraPosition = tkvcore::vector::CameraPosition;

  /// Starts in free mode.
  static std::shared_ptr<TKVNavigationCameraController> create(
      std::weak_ptr<TKVMapView> mapView, std::shared_ptr<TKVNavigationServices> navigationServices,
      std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider,
      std::shared_ptr<TKVx_LocationPipeline> locationPipeline, std::shared_ptr<TKVDCameraController> cameraController,
      TKVNavigationCameraPerspective followingPerspective);
  ~TKVNavigationCameraController() override;

  std::shared_ptr<TKVNavigationCameraControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVNavigationCameraControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

  TKVNavigationCameraMode cameraMode() const { return cameraMode_; }
  /// The overview is refused without routes.
  void setCameraMode(TKVNavigationCameraMode mode);
  TKVNavigationCameraPerspective followingPerspective() const { return followingPerspective_; }
  void setFollowingPerspective(TKVNavigationCameraPerspective perspective);
  /// Lasts until the camera is next brought up to date with its mode.
  float zoomOverride() const { return cameraController_->zoomOverride(); }
  void setZoomOverride(float zoom) { cameraController_->setZoomOverride(zoom); }
  /// `TKVx_kCameraPositionNoZoomLevelOverride` lets the camera choose.
  float followingZoomLevel() const { return followingZoomLevel_; }
  void setFollowingZoomLevel(float zoom);

  /// For when the room that the map has for the camera has changed.
  void refreshCameraPosition();
  /// Invalid while disabled, and without a location.
  CameraPosition followingModeCameraPositionForLocation(const TKVDLocation::Ptr& location);
  /// Frees the camera and shows the step.
  void updateCameraPositionToInspectStep(const TKVDStep::Ptr& step);

  void stateProviderDidChangeTravelMode(Provider& provider, XEJTravelMode mode) override;
  void stateProviderDidChangeGuidanceActive(Provider&, bool) override { updateInternalState(); }
  void stateProviderDidChangeJourneyPlan(Provider&, const TKVNavigationJourneyPlan::Ptr& plan) override;
  void updateLocation(const TKVDLocation::Ptr& location, TKVx_LocationDispatcher&) override {
    updateCameraPositionAndChevronForLocation(location);
  }

  CGRect mapViewport() const override;
  CGSize screenSize() const;
  std::vector<TKVDWaypoint::Ptr> waypointsForCameraPositioning() const override { return {}; }
  std::optional<bool> useDeviceHeadingAsBearing() const override;
  TKVNavGuidanceState::Ptr navGuidanceState() const override { return stateProvider_->navGuidanceState(); }
  int maxZoomDifferenceToAnimate() const override;
  CGFloat bottomMarginFromMapFrame(const CGRect& mapFrame, const CGRect& viewport) const override;

 private:
  TKVNavigationCameraController() = default;

  /// Null once the map view is gone.
  std::shared_ptr<TKVGestureHandlerView> gestureHandlerView() const;
  TKVx_RouteState::Routes routes() const;
  TKVMapCameraMode vectorMapMode() const;
  void updateInternalState();
  void updateCameraPositionAndChevronForLocation(const TKVDLocation::Ptr& location);
  void moveCameraToShowOverview();
  void stopListening();

  std::weak_ptr<TKVMapView> mapView_;
  std::shared_ptr<TKVNavigationServices> navigationServices_;
  std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider_;
  std::shared_ptr<TKVx_LocationPipeline> locationPipeline_;
  std::shared_ptr<TKVDCameraController> cameraController_;
  TKVNavigationCameraMode cameraMode_ = TKVNavigationCameraMode::kFree;
  bool enabled_ = false;
  float followingZoomLevel_ = TKVx_kCameraPositionNoZoomLevelOverride;
  std::weak_ptr<TKVNavigationCameraControllerDelegate> delegate_;
  TKVNavigationCameraPerspective followingPerspective_ = TKVNavigationCameraPerspective::kTilted;
};
