#include "navigation/map/camera/positioners/oblique_positioner.h"

#include "map_framework/geometry/angles.h"

using tkvcore::vector::CameraPosition;
using enum TKVDObliqueCameraPositioner::ViewMode;

namespace {

// Metres at the equator: like all that the map shows at one zoom, they shrink towards the poles.
constexpr double kMaxDistanceForApproachMode = 1000;
constexpr double kMaxDistanceForNormalModeWhenFast = 3000;

// Metres a second.
constexpr double kSpeedToEnterFarMode = 20;
constexpr double kSpeedToKeepFarMode = 15;
constexpr double kMaxPlausibleSpeed = 100;

/// How far inside the viewport, as a fraction of it, a maneuver must lie for a framing to be entered.
constexpr double kEntryMargin = 0.1;
constexpr float kLookAheadWhenNotNavigating = 0.1f;

TKVPoint2D NextManeuverPoint(TKVDStep::Ptr step) {
  if (step && step->maneuverType == TKVDManeuverType::kDepart) step = step->nextStep();
  return step ? TKVPoint2D::MakeWithCoordinate(step->coordinate) : TKVPoint2DInvalid;
}

TKVDCameraMoment MomentOf(TKVDObliqueCameraPositioner::ViewMode mode) {
  switch (mode) {
    case kFar:
      return kTKVDCameraMomentFar;
    case kNormal:
      return kTKVDCameraMomentNormal;
    case kApproach:
      return kTKVDCameraMomentApproach;
    default:
      return kTKVDCameraMomentNone;
  }
}

}  // namespace

TKVDCameraSnapshot TKVDObliqueCameraPositioner::updatePositionForFollowLocation(const TKVDFollowQuery& query) {
  if (query.followLocation.hasSpeed()) curSpeed_ = query.followLocation.speed;
  const TKVPoint2D target = TKVPoint2D::MakeWithCoordinate(query.chevronLocation.coordinate());
  const double bearing = TKVDegreesToRadians(query.chevronBearing());
  CameraPosition position;
  if (const float zoom = query.zoomOverride; zoom >= 0) {
    position = {target, zoom, TKVDegreesToRadians(viewingAngleForZoom(zoom)), bearing, lookAhead(query)};
  } else {
    previousMode_ = chooseViewMode(query);
    position = cameraPositionForViewMode(previousMode_, target, bearing, lookAhead(query));
  }
  return {position, MomentOf(previousMode_), query.mapMode.mode_};
}

CameraPosition TKVDObliqueCameraPositioner::updatePositionForInspectStep(const TKVDInspectQuery& query) {
  return cameraPositionForViewMode(query.eyeLevel ? kEyeLevel : kInspect,
                                   TKVPoint2D::MakeWithCoordinate(query.step.coordinate),
                                   TKVDegreesToRadians(query.step.incomingBearing), /*lookAhead=*/0);
}

CameraPosition TKVDObliqueCameraPositioner::cameraPositionForViewMode(ViewMode mode, TKVPoint2D target,
                                                                      double bearingInRadians, float lookAhead) const {
  const TKVDObliqueCameraSettings& settings = settingsForViewMode(mode);
  return {target, settings.zoom, TKVDegreesToRadians(settings.viewingAngle), bearingInRadians, lookAhead};
}

double TKVDObliqueCameraPositioner::viewingAngleForZoom(float zoom) const {
  if (zoom >= framings_.approach.zoom) return framings_.approach.viewingAngle;
  return (zoom >= framings_.normal.zoom ? framings_.normal : framings_.far).viewingAngle;
}

const TKVDObliqueCameraSettings& TKVDObliqueCameraPositioner::settingsForViewMode(ViewMode mode) const {
  switch (mode) {
    case kFar:
      return framings_.far;
    case kApproach:
      return framings_.approach;
    case kEyeLevel:
      return framings_.eyeLevel;
    case kInspect:
      return framings_.inspect;
    default:
      return framings_.normal;
  }
}

float TKVDObliqueCameraPositioner::lookAhead(const TKVDFollowQuery& query) const {
  const double height = query.viewCamera.render_height_pt();
  if (!query.mapMode.has(TKVMapCameraMode::kNavigating) || height <= 0) return kLookAheadWhenNotNavigating;
  const double centerOffset = query.viewCamera.render_target().center_offset_pt.y;
  return static_cast<float>(1 - 2 * (chevronMargin_ + query.bottomMargin - centerOffset) / height);
}

TKVDObliqueCameraPositioner::ViewMode TKVDObliqueCameraPositioner::chooseViewMode(const TKVDFollowQuery& query) const {
  const TKVPoint2D maneuver = NextManeuverPoint(query.step);
  if (framesManeuver(kApproach, maneuver, kMaxDistanceForApproachMode, query)) return kApproach;
  if (curSpeed_ < 0 || curSpeed_ > kMaxPlausibleSpeed) return previousMode_ == kApproach ? kNormal : previousMode_;
  if (curSpeed_ < (previousMode_ == kFar ? kSpeedToKeepFarMode : kSpeedToEnterFarMode)) return kNormal;
  return framesManeuver(kNormal, maneuver, kMaxDistanceForNormalModeWhenFast, query) ? kNormal : kFar;
}

bool TKVDObliqueCameraPositioner::framesManeuver(ViewMode mode, TKVPoint2D maneuver, double maxMeters,
                                                 const TKVDFollowQuery& query) const {
  const CameraPosition& now = query.position;
  if (!maneuver.IsValid()) return false;
  if (TKVPoint2DDistance(maneuver, now.target()) > maxMeters * TKVPoint2DWorldUnitsPerMeterAtEquator()) return false;

  tkvcore::vector::Camera camera = query.viewCamera;
  camera.SetCameraPosition(cameraPositionForViewMode(mode, now.target(), now.bearing_radians(), now.look_ahead()));
  const tkvcore::vector::ScreenPoint shown = camera.GetScreenCoordinatesPt(maneuver);
  const double margin = previousMode_ == mode ? 0 : kEntryMargin;
  const CGFloat side = margin * query.viewport.width();
  const CGRect room =
      query.viewport.inset({.top = margin * query.viewport.height(), .left = side, .bottom = 0, .right = side});
  return shown.visible && shown.point.x > room.minX() && shown.point.x < room.maxX() && shown.point.y > room.minY() &&
         shown.point.y < room.maxY();
}
