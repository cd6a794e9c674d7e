#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "map_framework/geometry/angles.h"
#include "map_framework/geometry/camera.h"
#include "map_framework/map_view/camera/vector_map_layer.h"
#include "platform/dispatch/queue.h"
#include "platform/views/view.h"

/// Why the camera moved, as a set of bits.
enum TKVCameraMoveReason : unsigned {
  /// At the request of the camera's controller.
  kTKVCameraMoveReasonController = 0,
  kTKVCameraMoveReasonRotate = 1,
  kTKVCameraMoveReasonTilt = 2,
  /// After which the camera may well be near where it was.
  kTKVCameraMoveReasonPanOrZoom = 4,
};

/// The view that shows the map. It holds the camera and the user's chevron, and moves the camera under gestures.
/// Angles are in degrees.
class TKVGestureHandlerView : public UIView {
 public:
  using CameraPosition = tkvcore::vector::CameraPosition;

  TKVGestureHandlerView();
  ~TKVGestureHandlerView() override;

  TKVVectorMapLayer& layer() const { return *mapLayer_; }
  const std::shared_ptr<TKVVectorMapLayer>& mapLayer() const { return mapLayer_; }

  // The camera as last set; the layer's presentation has it as it is shown.
  CameraPosition cameraPosition() const { return layer().cameraPosition(); }
  double cameraLatitude() const { return layer().numberForKey(kTKVLayerCameraLatitudeKey); }
  double cameraLongitude() const { return layer().numberForKey(kTKVLayerCameraLongitudeKey); }
  double cameraBearing() const { return layer().numberForKey(kTKVLayerCameraBearingKey); }
  double cameraViewingAngle() const { return layer().numberForKey(kTKVLayerCameraViewingAngleKey); }
  float cameraZoomLevel() const { return cameraPosition().zoom(); }
  float cameraLookAhead() const { return cameraPosition().look_ahead(); }
  /// The ground stays where it is on the screen: the target gives way.
  void setCameraLookAhead(float lookAhead);
  /// A camera over this view, at `cameraPosition`.
  tkvcore::vector::Camera viewCameraCopy() const;
  CGPoint viewCenterOffset() const { return viewCameraCopy().render_target().center_offset_pt; }

  /// A move is coming, which ends any fling.
  void cameraControllerWillMoveToCameraPosition(const CameraPosition& /*position*/, bool /*animated*/) {
    stopDeceleration();
  }
  /// Sets the camera, within the limits of zoom and tilt. An invalid position is ignored.
  void cameraControllerRequestsCameraPosition(const CameraPosition& position) {
    moveCamera(position, kTKVCameraMoveReasonController);
  }
  /// Runs `updates` as one change, which shows at once or over the default duration.
  void performUpdates(const std::function<void()>& updates, bool animated);

  // The user.
  void setUserLatitude(double degrees) { layer().setValueForKey(kTKVLayerUserLatitudeKey, degrees); }
  void setUserLongitude(double degrees) { layer().setValueForKey(kTKVLayerUserLongitudeKey, degrees); }
  /// `kTKVAngleInvalid` when unknown, as it is at first.
  void setUserBearing(double degrees) { layer().setValueForKey(kTKVLayerUserBearingKey, degrees); }
  double userAccuracy() const { return userAccuracy_; }
  void setUserAccuracy(double meters);
  double userAltitude() const { return userAltitude_; }
  void setUserAltitude(double meters) { userAltitude_ = meters; }
  double userBearingAccuracy() const { return userBearingAccuracy_; }
  void setUserBearingAccuracy(double degrees) { userBearingAccuracy_ = degrees; }
  bool userBearingCalibrated() const { return userBearingCalibrated_; }
  void setUserBearingCalibrated(bool calibrated) { userBearingCalibrated_ = calibrated; }
  /// Where the user is shown now; invalid until a position has been set.
  TKVCoordinate animatingUserPosition() const { return layer().presentationLayer().userPosition; }

  // Gestures.
  bool cameraFollowsUser() const { return cameraFollowsUser_; }
  void setCameraFollowsUser(bool follows) { cameraFollowsUser_ = follows; }
  /// When false, turning and zooming keep the target rather than the point under the gesture.
  bool allowPanDuringRotateOrZoom() const { return allowPanDuringRotateOrZoom_; }
  void setAllowPanDuringRotateOrZoom(bool allow) { allowPanDuringRotateOrZoom_ = allow; }
  /// Abandons a drag or a fling under way.
  void resetGestureState();
  void stopDeceleration() { deceleration_.cancel(); }

  /// A drag from the middle of the view, or from `start`. The view recognises a finger's by itself.
  void beginPan(std::optional<CGPoint> start = std::nullopt);
  void updatePan(CGPoint translation);
  void endPan(CGPoint velocity);
  // For the host's wheel, keys or second finger. Each is a whole gesture.
  void zoomBy(float levels, CGPoint focus);
  void rotateBy(double degrees, CGPoint focus);
  void tiltBy(double degrees);

  /// From, to and why.
  Signal<const CameraPosition&, const CameraPosition&, TKVCameraMoveReason> cameraDidMove;
  Signal<> gestureDidEnd;
  Signal<CGPoint> tapped;

 private:
  struct Pan {
    CGPoint start;
    CGPoint finger;
  };

  void moveCamera(const CameraPosition& position, TKVCameraMoveReason reason);
  void dragGround(CGPoint from, CGPoint to);
  void decelerate(CGPoint velocity);
  void performGesture(const std::function<CameraPosition(const CameraPosition&)>& change, std::optional<CGPoint> focus,
                      TKVCameraMoveReason reason);

  explicit TKVGestureHandlerView(std::shared_ptr<TKVVectorMapLayer> layer);

  std::shared_ptr<TKVVectorMapLayer> mapLayer_;
  std::optional<Pan> pan_;
  dispatch::ScheduledTask deceleration_;
  double userAccuracy_ = 0;
  double userAltitude_ = 0;
  double userBearingAccuracy_ = kTKVAngleInvalid;
  bool userBearingCalibrated_ = false;
  bool cameraFollowsUser_ = false;
  bool allowPanDuringRotateOrZoom_ = true;
};
