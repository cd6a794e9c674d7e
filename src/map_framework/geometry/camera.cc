#include "map_framework/geometry/camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map_framework/geometry/angles.h"
#include "util/saturating_cast.h"

namespace tkvcore::vector {
namespace {

/// The zoom at which a point covers one world unit.
constexpr double kUnitZoom = 22;
constexpr double kMaxTiltRadians = TKVDegreesToRadians(85);

/// Ground nearer than this counts as behind the camera, and ground farther than that as sky.
constexpr double kNearDepth = 0.01;
constexpr double kFarDepth = 100;

}  // namespace

Camera::Camera(const RenderTarget& render_target, const CameraPosition& position) : render_target_(render_target) {
  if (position.IsValid()) position_ = position;
  UpdateProjection();
}

void Camera::SetCameraPosition(const CameraPosition& position) {
  if (position.IsValid()) *this = Camera(render_target_, position);
}

void Camera::UpdateProjection() {
  const double half_height = std::max(render_height_pt(), 1.0) / 2;
  const double tilt = std::clamp(position_.viewing_angle_radians(), 0.0, kMaxTiltRadians);
  units_per_point_ = std::exp2(kUnitZoom - position_.zoom());
  focal_length_pt_ = half_height / std::tan(TKVDegreesToRadians(kFieldOfViewYDegrees / 2));
  sin_tilt_ = std::sin(tilt);
  cos_tilt_ = std::cos(tilt);
  sin_bearing_ = std::sin(position_.bearing_radians());
  cos_bearing_ = std::cos(position_.bearing_radians());
  target_forward_ = Unproject(render_target_.center_pt() + CGPoint{0, position_.look_ahead() * half_height}).forward;
}

float Camera::GetZoomToFitModelSize(double model_size, double size_pt) {
  if (!(model_size > 0)) return kTKVCameraZoomLevelMax;
  if (!(size_pt > 0)) return kTKVCameraZoomLevelMin;
  return std::clamp(static_cast<float>(kUnitZoom - std::log2(model_size / size_pt)), kTKVCameraZoomLevelMin,
                    kTKVCameraZoomLevelMax);
}

Camera::ViewPoint Camera::ToView(model::Point2D point) const {
  const TKVVector2d way = TKVPoint2DOffset(position_.target(), point);
  return {(way.x * cos_bearing_ - way.y * sin_bearing_) / units_per_point_,
          (way.x * sin_bearing_ + way.y * cos_bearing_) / units_per_point_ + target_forward_};
}

TKVVector2d Camera::OffsetFromTarget(ViewPoint view) const {
  const double right = view.right * units_per_point_;
  const double forward = (view.forward - target_forward_) * units_per_point_;
  return {right * cos_bearing_ + forward * sin_bearing_, forward * cos_bearing_ - right * sin_bearing_};
}

double Camera::Depth(ViewPoint view) const { return 1 + view.forward * sin_tilt_ / focal_length_pt_; }

CGPoint Camera::Project(ViewPoint view) const {
  const double depth = std::max(Depth(view), kNearDepth);
  return render_target_.center_pt() + CGPoint{view.right / depth, -view.forward * cos_tilt_ / depth};
}

double Camera::DepthAtScreenRow(double up_pt) const {
  const double descent = cos_tilt_ - up_pt * sin_tilt_ / focal_length_pt_;
  return descent > 0 ? cos_tilt_ / descent : std::numeric_limits<double>::infinity();
}

Camera::ViewPoint Camera::Unproject(CGPoint point) const {
  const CGPoint from_center = point - render_target_.center_pt();
  const double depth = DepthAtScreenRow(-from_center.y);
  if (depth > kFarDepth) return {from_center.x * kFarDepth, (kFarDepth - 1) * focal_length_pt_ / sin_tilt_};
  return {from_center.x * depth, -from_center.y * depth / cos_tilt_};
}

ScreenPoint Camera::GetScreenCoordinatesPt(model::Point2D point) const {
  if (!point.IsValid()) return {};
  const ViewPoint view = ToView(point);
  const CGPoint projected = Project(view);
  const bool in_front = Depth(view) >= kNearDepth;
  return {projected, in_front, in_front && CGRect(0, 0, render_width_pt(), render_height_pt()).contains(projected)};
}

GroundPoint Camera::GetGroundPlaneCoordinatesPt(CGPoint point) const {
  return {TKVPoint2DByAddingOffset(position_.target(), OffsetFromTarget(Unproject(point))),
          DepthAtScreenRow(render_target_.center_pt().y - point.y) <= kFarDepth};
}

std::optional<std::array<CGPoint, 2>> Camera::ProjectSegment(model::Point2D a, model::Point2D b) const {
  const ViewPoint start = ToView(a);
  const ViewPoint end = ToView(b);
  if (Depth(start) < kNearDepth && Depth(end) < kNearDepth) return std::nullopt;
  const auto project_cut = [this](ViewPoint view, ViewPoint other) {
    if (Depth(view) >= kNearDepth) return Project(view);
    const double fraction = (kNearDepth - Depth(view)) / (Depth(other) - Depth(view));
    return Project({std::lerp(view.right, other.right, fraction), std::lerp(view.forward, other.forward, fraction)});
  };
  return std::array{project_cut(start, end), project_cut(end, start)};
}

double Camera::GetPerspectiveScale(model::Point2D point) const {
  return 1 / std::max(Depth(ToView(point)), kNearDepth);
}

model::Rectangle2D Camera::GetVisibleBounds(double margin_pt) const {
  const model::Point2D target = position_.target().wrapXToWorldBounds();
  const auto reach = [](int32_t from, double offset) {
    return util::SaturatingCast<int32_t>(from + std::clamp<double>(offset, -kTKVWorldSize, kTKVWorldSize));
  };
  // Not by union: seen from far away the corners are more than half a world apart, which is not the short way.
  model::Rectangle2D bounds;
  for (const double x : {-margin_pt, render_width_pt() + margin_pt}) {
    for (const double y : {-margin_pt, render_height_pt() + margin_pt}) {
      const TKVVector2d offset = OffsetFromTarget(Unproject({x, y}));
      bounds.min = {std::min(bounds.min.x, reach(target.x, offset.x - 1)),
                    std::min(bounds.min.y, reach(target.y, offset.y - 1))};
      bounds.max = {std::max(bounds.max.x, reach(target.x, offset.x + 1)),
                    std::max(bounds.max.y, reach(target.y, offset.y + 1))};
    }
  }
  return bounds;
}

}  // namespace tkvcore::vector
