#include "navigation/map/camera/legacy_camera_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "navigation/map/camera/animation/camera_move.h"

using tkvcore::vector::CameraPosition;
using Mode = TKVMapCameraMode;

namespace {

/// In seconds; some thirty years.
constexpr double kUntilFurtherNotice = 978'307'200;

bool IsZero(double radians) { return std::abs(radians) <= std::numeric_limits<double>::epsilon(); }

/// Without a view the glides run on a layer that nothing shows.
std::shared_ptr<TKVVectorMapLayer> LayerOf(const std::shared_ptr<TKVGestureHandlerView>& view) {
  return view ? view->mapLayer() : std::make_shared<TKVVectorMapLayer>();
}

}  // namespace

TKVDLegacyCameraController::TKVDLegacyCameraController(
    std::shared_ptr<TKVGestureHandlerView> gestureHandlerView, std::shared_ptr<TKVTimingClock> timingClock,
    std::shared_ptr<TKVx_CameraPositionerManager> cameraPositionerManager,
    bool cameraNavigationSessionEventLoggingEnabled)
    : view_(std::move(gestureHandlerView)),
      cameraPositionerManager_(std::move(cameraPositionerManager)),
      smoothAnimator_(LayerOf(view_), *this, std::move(timingClock)),
      cameraNavigationSessionEventLoggingEnabled_(cameraNavigationSessionEventLoggingEnabled) {}

void TKVDLegacyCameraController::setTravelMode(XEJTravelMode travelMode) {
  travelMode_ = travelMode;
  updateCameraPositioner();
}

void TKVDLegacyCameraController::setMode(Mode mode, bool forceUpdate) {
  if (mode == mode_ && !forceUpdate) return;
  const Mode previous = std::exchange(mode_, mode);
  if (isFollowing() && view_) view_->resetGestureState();
  clearOverridesForMode(previous);
  updateCameraPositioner();
  smoothAnimator_.setCameraShouldFollowLocation(isFollowing(), useDeviceHeadingAsBearing());
  if (mode_.isFree() || (isFollowing() && !userLocation_)) return;

  const CameraPosition position =
      isFollowing() ? followModeCameraPositionForLocation(*userLocation_) : straightenedPosition();
  if (!position.IsValid()) return;
  setCameraPosition(position);
  updateLegacyCameraSnapshot({position, kTKVDCameraMomentNone, mode_.mode_});
}

void TKVDLegacyCameraController::clearOverridesForMode(Mode previous) {
  if (mode_.has(Mode::kTilted | Mode::kFollowing)) {
    zoomOverride_ = TKVx_kCameraPositionNoZoomLevelOverride;
    viewingAngleOverride_ = TKVx_kCameraPositionNoViewingAngleOverride;
  }
  const bool turnsNorth = previous.has(Mode::kAnyBearing) && !mode_.has(Mode::kAnyBearing | Mode::kFollowing);
  if (mode_.has(Mode::kTilted) || turnsNorth) bearingOverride_ = TKVx_kCameraPositionNoBearingOverride;
}

void TKVDLegacyCameraController::updateCameraPositioner() {
  cameraPositioner_ = cameraPositionerManager_->cameraPositionerForMapMode(mode_, travelMode_, mapBaseType_);
  const bool smooth = cameraPositioner_ && cameraPositioner_->wantsCameraSmoothingAndZoomTransitions();
  smoothAnimator_.disableCameraAnimationForDuration(smooth ? 0 : kUntilFurtherNotice);
}

CameraPosition TKVDLegacyCameraController::straightenedPosition() const {
  const CameraPosition now = cameraPosition();
  CameraPosition straight = now;
  if (!mode_.has(Mode::kAnyBearing) && !IsZero(now.bearing_radians())) straight = straight.PositionWithBearing(0);
  if (!mode_.has(Mode::kTilted) && !IsZero(now.viewing_angle_radians()))
    straight = straight.PositionWithViewingAngle(0);
  return straight == now ? CameraPosition::InvalidCameraPosition() : straight;
}

bool TKVDLegacyCameraController::useDeviceHeadingAsBearing() const {
  const bool motorised = travelMode_ == XEJTravelMode::kDriving || travelMode_ == XEJTravelMode::kTwoWheeler;
  const auto delegate = delegate_.lock();
  const std::optional<bool> answer = delegate ? delegate->useDeviceHeadingAsBearing() : std::nullopt;
  return answer.value_or(!mode_.has(Mode::kNavigating) || !motorised);
}

TKVDFollowQuery TKVDLegacyCameraController::followQuery(const TKVDLocation& location) const {
  TKVDFollowQuery query{.position = cameraPosition(),
                        .followLocation = location,
                        .chevronLocation = location,
                        .zoomOverride = zoomOverride_,
                        .bearingOverride = bearingOverride_,
                        .useHeading = mode_.prefersHeading(),
                        .mapMode = mode_,
                        .viewCamera = view_ ? view_->viewCameraCopy() : tkvcore::vector::Camera()};
  if (const auto delegate = delegate_.lock()) {
    query.viewport = delegate->mapViewport();
    query.bottomMargin = delegate->bottomMarginFromMapFrame(view_ ? view_->frame() : CGRectZero, query.viewport);
    query.navGuidanceState = delegate->navGuidanceState();
    query.waypoints = delegate->waypointsForCameraPositioning();
  }
  if (query.navGuidanceState && mode_.has(Mode::kNavigating)) query.step = query.navGuidanceState->currentStep();
  return query;
}

CameraPosition TKVDLegacyCameraController::followModeCameraPositionForLocation(const TKVDLocation& location) {
  TKVDCameraSnapshot snapshot;
  if (cameraPositioner_) snapshot = cameraPositioner_->updatePositionForFollowLocation(followQuery(location));
  snapshot.camera_position = withLimitedViewingAngle(snapshot.camera_position);
  updateLegacyCameraSnapshot(snapshot);
  return snapshot.camera_position;
}

CameraPosition TKVDLegacyCameraController::withLimitedViewingAngle(const CameraPosition& position) const {
  const double wanted = viewingAngleOverride_ == TKVx_kCameraPositionNoViewingAngleOverride
                            ? position.viewing_angle_radians()
                            : TKVDegreesToRadians(viewingAngleOverride_);
  return position.PositionWithViewingAngle(std::min(wanted, TKVDegreesToRadians(TKVMaxViewingAngle(position.zoom()))));
}

void TKVDLegacyCameraController::updateLocation(const TKVDLocation::Ptr& location) {
  const TKVDLocation::Ptr fix = userLocation_ = location;
  if (!fix) return;
  if (interpolateUserMovement_) smoothAnimator_.stashCurrentlyDisplayedValues();
  if (fix->hasPosition()) setCameraBasedOnLocation(*fix);
  smoothAnimator_.animateForLocation(*fix);
}

void TKVDLegacyCameraController::setCameraBasedOnLocation(const TKVDLocation& location) {
  if (!view_) return;
  const CameraPosition target = isFollowing() ? followModeCameraPositionForLocation(location) : CameraPosition();
  // Place and bearing are the smooth animator's to move; zoom, tilt and look-ahead get the map's own transition.
  view_->performUpdates(
      [&] {
        placeChevron(location);
        if (!target.IsValid()) return;
        view_->cameraControllerRequestsCameraPosition(
            cameraPosition().PositionWithTarget(target.target()).PositionWithBearing(target.bearing_radians()));
      },
      /*animated=*/false);
  if (target.IsValid())
    view_->performUpdates([&] { view_->cameraControllerRequestsCameraPosition(target); }, /*animated=*/true);
  view_->setUserAccuracy(location.hAccuracy);
}

void TKVDLegacyCameraController::placeChevron(const TKVDLocation& location) {
  const TKVPoint2D point = location.point();
  view_->setUserLatitude(point.latitude());
  view_->setUserLongitude(point.longitude());
  view_->setUserAltitude(location.altitude);
  if (useDeviceHeadingAsBearing()) {
    view_->setUserBearing(location.hasHeading() ? location.heading : kTKVAngleInvalid);
    view_->setUserBearingAccuracy(location.hasHeadingAccuracy() ? location.headingAccuracy : kTKVAngleInvalid);
    view_->setUserBearingCalibrated(location.hasHeadingAccuracy() && location.headingCalibratedWithAR);
  } else if (location.hasBearing()) {
    view_->setUserBearing(location.bearing);
  }
}

void TKVDLegacyCameraController::updateCameraPositionWithCurrentViewport() {
  if (!isFollowing() || !userLocation_) return;
  const CameraPosition position = followModeCameraPositionForLocation(*userLocation_);
  if (position.IsValid()) setCameraLookAhead(position.look_ahead());
}

void TKVDLegacyCameraController::updateCameraPositionForInspectStep(const TKVDStep& step, const CGRect& viewport,
                                                                    bool eyeLevel) {
  if (!cameraPositioner_ || !view_) return;
  setCameraPosition(cameraPositioner_->updatePositionForInspectStep(
      {cameraPosition(), step, viewport, view_->viewCameraCopy(), eyeLevel}));
}

void TKVDLegacyCameraController::setCameraPosition(const CameraPosition& position, bool animated,
                                                   double durationOverride) {
  if (!view_) return;
  const CameraPosition shown = view_->layer().presentationLayer().cameraPosition;
  if (!position.IsValid() || position == shown) return;
  view_->cameraControllerWillMoveToCameraPosition(position, animated);
  view_->performUpdates([&] { view_->cameraControllerRequestsCameraPosition(position); }, /*animated=*/false);
  if (animated) animateMove(shown, position, durationOverride);
}

void TKVDLegacyCameraController::animateMove(const CameraPosition& from, const CameraPosition& to,
                                             double durationOverride) {
  const auto delegate = delegate_.lock();
  if (!delegate || !view_->superview() || !cameraPositioner_ ||
      !cameraPositioner_->wantsCameraSmoothingAndZoomTransitions())
    return;
  std::optional<TKVDCameraMove> move = TKVDCameraMove::between(from, to, delegate->maxZoomDifferenceToAnimate());
  if (!move) return;
  // A duration given, or that of an animation the caller makes the move in, wins over the one the move would take.
  const double surrounding = UIView::inheritedAnimationDuration();
  if (durationOverride >= 0) {
    move->duration = durationOverride;
  } else if (surrounding > 0 && surrounding != kTKVCADefaultAnimationDuration) {
    move->duration = surrounding;
  }
  move->duration *= TKVAnimationDragCoefficient();
  smoothAnimator_.disableCameraAnimationForDuration(move->duration);
  for (const CAAnimation& animation : move->animations()) view_->layer().addAnimation(animation, animation.keyPath);
  delegate->cameraControllerDidStartAnimationWithDuration(*this, move->duration);
}

void TKVDLegacyCameraController::jumpTo(const CameraPosition& position) {
  if (!view_ || !position.IsValid()) return;
  view_->cameraControllerWillMoveToCameraPosition(position, /*animated=*/false);
  view_->cameraControllerRequestsCameraPosition(position);
}

void TKVDLegacyCameraController::updateLegacyCameraSnapshot(const TKVDCameraSnapshot& snapshot) const {
  if (!cameraNavigationSessionEventLoggingEnabled_ || !cameraLogger_) return;
  cameraLogger_->updateLegacyCameraSnapshot(snapshot, mapBaseType_ == TKVMapBaseType::kSatellite);
}
