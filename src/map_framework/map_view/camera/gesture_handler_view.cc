#include "map_framework/map_view/camera/gesture_handler_view.h"

#include <algorithm>
#include <cmath>

#include "platform/views/input/gesture_recognizer.h"
#include "platform/views/layers/transaction.h"
#include "util/saturating_cast.h"

using tkvcore::vector::Camera;
using tkvcore::vector::CameraPosition;

namespace {

constexpr double kFlingIntervalSeconds = 1.0 / 60;
/// What is left of a fling's speed after each interval.
constexpr double kFlingFriction = 0.93;
/// Points a second.
constexpr double kSlowestFling = 40;
/// Points a second. Touches that arrive together, as a desktop's may, would otherwise measure as a flick that throws
/// the map across the world.
constexpr double kFastestFling = 8000;

CameraPosition WithinLimits(const CameraPosition& position) {
  const float zoom = std::clamp(position.zoom(), kTKVCameraZoomLevelMin, kTKVCameraZoomLevelMax);
  const double tilt = std::clamp(position.viewing_angle_radians(), 0.0, TKVDegreesToRadians(TKVMaxViewingAngle(zoom)));
  return {TKVPoint2DWrapXAndClampY(position.target()), zoom, tilt, position.bearing_radians(), position.look_ahead()};
}

/// The camera's position, shifted until `ground` is drawn at `point`.
CameraPosition Pinning(const Camera& camera, TKVPoint2D ground, CGPoint point) {
  const CameraPosition& position = camera.GetCameraPosition();
  const TKVVector2d shift = TKVPoint2DOffset(camera.GetGroundPlaneCoordinatesPt(point).point, ground);
  return position.PositionWithTarget(TKVPoint2DByAddingOffset(position.target(), shift));
}

}  // namespace

TKVGestureHandlerView::TKVGestureHandlerView() : TKVGestureHandlerView(std::make_shared<TKVVectorMapLayer>()) {}

TKVGestureHandlerView::TKVGestureHandlerView(std::shared_ptr<TKVVectorMapLayer> layer)
    : UIView({}, layer), mapLayer_(std::move(layer)) {
  setClipsToBounds(true);

  auto tap = std::make_shared<UITapGestureRecognizer>();
  observe(tap->recognized, [this, tap = tap.get()] { tapped.emit(tap->locationInView(this)); });
  addGestureRecognizer(std::move(tap));

  auto pan = std::make_shared<UIPanGestureRecognizer>();
  observe(pan->recognized, [this, pan = pan.get()] {
    using enum UIGestureRecognizerState;
    if (pan->state() == kBegan) beginPan(pan->locationInView(this) - pan->translationInView(this));
    if (pan->state() != kCancelled) updatePan(pan->translationInView(this));
    if (pan->state() == kEnded) endPan(pan->velocityInView(this));
    if (pan->state() == kCancelled) endPan({});
  });
  addGestureRecognizer(std::move(pan));
}

TKVGestureHandlerView::~TKVGestureHandlerView() { deceleration_.cancel(); }

Camera TKVGestureHandlerView::viewCameraCopy() const {
  const CGFloat scale = MainScreenScale();
  const auto pixels = [scale](CGFloat points) { return util::SaturatingCast<int>(std::round(points * scale)); };
  return Camera({pixels(bounds().width()), pixels(bounds().height()), static_cast<float>(scale), {}}, cameraPosition());
}

void TKVGestureHandlerView::setCameraLookAhead(float lookAhead) {
  const Camera camera = viewCameraCopy();
  const CGPoint center = camera.render_target().center_pt();
  const Camera changed(camera.render_target(), cameraPosition().PositionWithLookAhead(lookAhead));
  layer().setCameraPosition(Pinning(changed, camera.GetGroundPlaneCoordinatesPt(center).point, center));
}

void TKVGestureHandlerView::setUserAccuracy(double meters) {
  if (std::exchange(userAccuracy_, meters) != meters) layer().setNeedsRepaint();
}

void TKVGestureHandlerView::performUpdates(const std::function<void()>& updates, bool animated) {
  if (!animated) return performWithoutAnimation(updates);
  animate({.duration = kTKVCADefaultAnimationDuration, .allowUserInteraction = true}, updates);
}

void TKVGestureHandlerView::moveCamera(const CameraPosition& position, TKVCameraMoveReason reason) {
  if (!position.IsValid()) return;
  const CameraPosition from = cameraPosition();
  const CameraPosition to = WithinLimits(position);
  if (from == to) return;
  layer().setCameraPosition(to);
  cameraDidMove.emit(from, to, reason);
}

void TKVGestureHandlerView::resetGestureState() {
  pan_.reset();
  stopDeceleration();
}

void TKVGestureHandlerView::beginPan(std::optional<CGPoint> start) {
  stopDeceleration();
  const CGPoint point = start.value_or(bounds().center());
  pan_ = Pan{point, point};
}

void TKVGestureHandlerView::updatePan(CGPoint translation) {
  if (!pan_) return;
  const CGPoint from = std::exchange(pan_->finger, pan_->start + translation);
  dragGround(from, pan_->finger);
}

void TKVGestureHandlerView::endPan(CGPoint velocity) {
  if (!std::exchange(pan_, std::nullopt)) return;
  decelerate(velocity);
  gestureDidEnd.emit();
}

void TKVGestureHandlerView::dragGround(CGPoint from, CGPoint to) {
  if (from == to) return;
  layer().stopCameraAnimations();
  const Camera camera = viewCameraCopy();
  moveCamera(Pinning(camera, camera.GetGroundPlaneCoordinatesPt(from).point, to), kTKVCameraMoveReasonPanOrZoom);
}

void TKVGestureHandlerView::decelerate(CGPoint velocity) {
  const double speed = std::hypot(velocity.x, velocity.y);
  if (!std::isfinite(speed) || speed < kSlowestFling) return;
  if (speed > kFastestFling) velocity = velocity * (kFastestFling / speed);
  deceleration_ = dispatch::MainQueue().after(
      kFlingIntervalSeconds, guarded([this, velocity] {
        decelerate(velocity * kFlingFriction);  // First, so that an observer of the move can stop it.
        dragGround(bounds().center(), bounds().center() + velocity * kFlingIntervalSeconds);
      }));
}

void TKVGestureHandlerView::performGesture(const std::function<CameraPosition(const CameraPosition&)>& change,
                                           std::optional<CGPoint> focus, TKVCameraMoveReason reason) {
  stopDeceleration();
  layer().stopCameraAnimations();
  const Camera before = viewCameraCopy();
  const Camera after(before.render_target(), WithinLimits(change(cameraPosition())));
  const bool pinsFocus = focus && allowPanDuringRotateOrZoom_ && !cameraFollowsUser_;
  moveCamera(
      pinsFocus ? Pinning(after, before.GetGroundPlaneCoordinatesPt(*focus).point, *focus) : after.GetCameraPosition(),
      reason);
  gestureDidEnd.emit();
}

void TKVGestureHandlerView::zoomBy(float levels, CGPoint focus) {
  performGesture([&](const CameraPosition& now) { return now.PositionWithZoom(now.zoom() + levels); }, focus,
                 kTKVCameraMoveReasonPanOrZoom);
}

void TKVGestureHandlerView::rotateBy(double degrees, CGPoint focus) {
  const auto turn = [&](const CameraPosition& now) {
    return now.PositionWithBearing(TKVDegreesToRadians(TKVClampToModRange(cameraBearing() + degrees, 0, 360)));
  };
  performGesture(turn, focus, kTKVCameraMoveReasonRotate);
}

void TKVGestureHandlerView::tiltBy(double degrees) {
  const auto tilt = [&](const CameraPosition& now) {
    return now.PositionWithViewingAngle(now.viewing_angle_radians() + TKVDegreesToRadians(degrees));
  };
  performGesture(tilt, std::nullopt, kTKVCameraMoveReasonTilt);
}
