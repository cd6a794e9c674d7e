#pragma once

#include <memory>

#include "map_framework/map_view/map_view.h"
#include "navigation/api/display.h"
#include "navigation/map/integration/camera_controller.h"
#include "navigation/map/integration/overlay/overlay_controller.h"
#include "navigation/map/integration/route_renderer.h"
#include "navigation/map/integration/ui_settings.h"

class TKVMapViewNavigationUIDelegate;
class TKVNavigator;

/// The root of navigation on one map view. It builds the overlay, the route renderer and the camera, and turns what
/// happens on the map and in the settings into changes of these. It starts disabled. Main thread only.
class TKVNavigationMapController final : public TKVMapViewInternalNavSDKDelegate,
                                         public TKVNavigationGuidanceStateListener,
                                         public TKVNavigationOverlayControllerDelegate,
                                         public TKVNavigationCameraControllerDelegate,
                                         public TKVNavigationRouteRendererDelegate,
                                         public TKVUISettingsNavigationDelegate,
                                         public TKVNavigationPromptHost,
                                         public TKVx_TKVNPromptControllerDelegate,
                                         public TKVNavigationIncidentPresenter,
                                         public std::enable_shared_from_this<TKVNavigationMapController> {
 public:
  static std::shared_ptr<TKVNavigationMapController> create(
      std::shared_ptr<TKVNavigationServices> navigationServices, const std::shared_ptr<TKVMapView>& mapView,
      std::shared_ptr<TKVx_LocationPipeline> locationPipeline, std::shared_ptr<TKVNavigator> navigator,
      std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider);
  /// Wires the parts given, as the other `create` does those it makes. None without every part.
  static std::shared_ptr<TKVNavigationMapController> create(
      std::shared_ptr<TKVNavigationServices> navigationServices,
      std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider, const std::shared_ptr<TKVMapView>& mapView,
      std::shared_ptr<TKVx_LocationPipeline> locationPipeline, std::shared_ptr<TKVNavigator> navigator,
      std::shared_ptr<TKVNavigationCameraController> navigationCameraController,
      std::shared_ptr<TKVNavigationOverlayController> navOverlayController,
      std::shared_ptr<TKVNavigationRouteRenderer> routeRenderer);

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

  TKVNavigationCameraMode cameraMode() const { return camera_->cameraMode(); }
  void setCameraMode(TKVNavigationCameraMode mode);
  TKVNavigationCameraPerspective followingPerspective() const { return camera_->followingPerspective(); }
  void setFollowingPerspective(TKVNavigationCameraPerspective perspective) {
    camera_->setFollowingPerspective(perspective);
  }
  float followingZoomLevel() const { return camera_->followingZoomLevel(); }
  void setFollowingZoomLevel(float zoom) { camera_->setFollowingZoomLevel(zoom); }
  TKVNavigationLightingMode lightingMode() const { return overlay_->lightingMode(); }
  void setLightingMode(TKVNavigationLightingMode mode);
  bool shouldDisplaySpeedLimit() const { return overlay_->shouldDisplaySpeedLimit(); }
  void setShouldDisplaySpeedLimit(bool display) { overlay_->setShouldDisplaySpeedLimit(display); }
  bool shouldDisplaySpeedometer() const { return overlay_->shouldDisplaySpeedometer(); }
  void setShouldDisplaySpeedometer(bool display) { overlay_->setShouldDisplaySpeedometer(display); }
  TKVNavigationRouteCalloutFormat routeCalloutFormat() const { return routeRenderer_->routeCalloutFormat(); }
  void setRouteCalloutFormat(TKVNavigationRouteCalloutFormat format) { routeRenderer_->setRouteCalloutFormat(format); }
  std::shared_ptr<TKVMapViewNavigationUIDelegate> mapViewNavigationUIDelegate() const { return uiDelegate_.lock(); }
  void setMapViewNavigationUIDelegate(std::weak_ptr<TKVMapViewNavigationUIDelegate> delegate) {
    uiDelegate_ = std::move(delegate);
  }

  /// For the properties that are the overlay's alone.
  TKVNavigationOverlayController& navOverlayController() const { return *overlay_; }

 private:
  using CameraPosition = tkvcore::vector::CameraPosition;

  TKVNavigationMapController(std::shared_ptr<TKVNavigationServices> navigationServices,
                             std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider,
                             const std::shared_ptr<TKVMapView>& mapView,
                             std::shared_ptr<TKVx_LocationPipeline> locationPipeline,
                             std::shared_ptr<TKVNavigator> navigator,
                             std::shared_ptr<TKVNavigationCameraController> navigationCameraController,
                             std::shared_ptr<TKVNavigationOverlayController> navOverlayController,
                             std::shared_ptr<TKVNavigationRouteRenderer> routeRenderer);

  void connect(TKVNavigationUISettings& settings);
  bool isFollowing() const { return cameraMode() == TKVNavigationCameraMode::kFollowing; }
  bool isNearFollowingPosition(const TKVGestureHandlerView& view, const TKVDLocation::Ptr& location) const;
  void resumeFollowingAtChosenZoom();
  bool showsIncidentCards() const;
  void updateButtonVisibility();
  void updateIncidentPOIsTappable();

  // From the map view.
  void cameraDidMove(const CameraPosition& from, const CameraPosition& to, TKVCameraMoveReason reason) override;
  void gestureDidEnd() override;
  void cameraPositionWasSetProgrammatically() override;
  void mapUiFrameChanged() override { camera_->refreshCameraPosition(); }
  void layoutMapViewSubviews() override { overlay_->layoutMapViewSubviews(); }
  bool handleCompassButtonTap() override;
  void userDidTapCallout(const std::shared_ptr<TKVCallout>& callout) override;
  void userDidTapIncidentPOI(const TKVPointOfInterest::Ptr& incident) override;
  std::optional<CLLocation> lastLocation() const override;

  // From the parts.
  void cameraDidChangeMode(TKVNavigationCameraMode mode) override;
  void didTapRecenterButton() override;
  void navOverlayControllerDidSelectStep(const TKVDStep::Ptr& step) override {
    camera_->updateCameraPositionToInspectStep(step);
  }
  void navOverlayControllerDidResumeFollowing() override { setCameraMode(TKVNavigationCameraMode::kFollowing); }
  void userDidTapRoute(const TKVDTrip::Ptr& route) override;

  // From the session.
  void stateProviderDidChangeGuidanceActive(Provider&, bool active) override { overlay_->setGuidanceActive(active); }
  void showDetailsForIncident(const TKVDIncident& incident) override;
  std::shared_ptr<TKVNavigationShownPrompt> showPrompt(const Presentation& presentation) override;
  void navPromptDidAppear(TKVx_XEJNavPromptController& prompt, bool isAudioOnly) override;
  void navPromptDidDismiss(TKVx_XEJNavPromptController& prompt, TKVNPromptDismissalReason reason) override;

  // From the settings.
  void UISettingsDidChangeNavigationHeaderEnabled(TKVUISettings*, bool enabled) override;
  void UISettingsDidChangeNavigationFooterEnabled(TKVUISettings*, bool enabled) override;
  void UISettingsDidChangeNavigationTripProgressBarEnabled(TKVUISettings*, bool enabled) override {
    overlay_->setTripProgressBarEnabled(enabled);
  }
  void UISettingsDidChangeRecenterButtonEnabled(TKVUISettings*, bool enabled) override;
  void UISettingsDidChangeShowsIncidentCards(TKVUISettings*, bool shows) override;
  void UISettingsDidChangeShowsDestinationMarkers(TKVUISettings*, bool shows) override {
    routeRenderer_->setShowsDestinationMarkers(shows);
  }
  void UISettingsDidChangeShowsTrafficLights(TKVUISettings*, bool shows) override;
  void UISettingsDidChangeShowsStopSigns(TKVUISettings*, bool shows) override;
#define HEADER_SETTING(Type, Name, name, member)                               \
  void UISettingsDidChange##Name(TKVUISettings*, const Type& value) override { \
    setHeaderAppearance(&TKVNavHeaderAppearance::member, value);               \
  }
#include "navigation/map/integration/header_settings.inc"
#undef HEADER_SETTING
  void UISettingsDidChangeSpeedometerUIOptions(
      TKVUISettings*, const std::optional<TKVNavigationSpeedometerUIOptions>& options) override {
    overlay_->setSpeedometerUIOptions(options);
  }
  /// Gives the header one new colour or font.
  template <typename T>
  void setHeaderAppearance(T TKVNavHeaderAppearance::* field, const T& value) {
    TKVNavHeaderAppearance appearance = overlay_->headerAppearance();
    appearance.*field = value;
    overlay_->setHeaderAppearance(appearance);
  }

  const std::weak_ptr<TKVMapView> mapView_;
  const std::shared_ptr<TKVNavigationServices> services_;
  const std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider_;
  const std::shared_ptr<TKVx_LocationPipeline> locationPipeline_;
  const std::shared_ptr<TKVNavigator> navigator_;
  const std::shared_ptr<TKVNavigationOverlayController> overlay_;
  const std::shared_ptr<TKVNavigationRouteRenderer> routeRenderer_;
  const std::shared_ptr<TKVNavigationCameraController> camera_;
  std::weak_ptr<TKVMapViewNavigationUIDelegate> uiDelegate_;
  /// The prompt on this map, whose card goes when navigation is switched off.
  std::weak_ptr<TKVx_XEJNavPromptController> shownPrompt_;

  bool enabled_ = false;
  /// Of the last move that the navigation camera made by itself.
  float positionerZoomLevel_ = 0;
  /// A gesture has interrupted following, which resumes if the gesture ends close to where it began.
  bool snapBackableGestureInProgress_ = false;
};
