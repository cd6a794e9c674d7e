#pragma once

#include <array>
#include <optional>

#include "map_framework/geometry/camera_position.h"
#include "map_framework/geometry/point2d.h"
#include "map_framework/geometry/rectangle2d.h"
#include "platform/graphics/geometry.h"

namespace tkvcore::vector {

/// The surface that a camera draws on.
struct RenderTarget {
  int width_px = 0;
  int height_px = 0;
  /// Pixels in a point.
  float render_scale = 1;
  /// Moves the centre of the view: points to the right and points *up*.
  CGPoint center_offset_pt;

  double render_width_pt() const { return width_px / static_cast<double>(render_scale); }
  double render_height_pt() const { return height_px / static_cast<double>(render_scale); }
  /// Where the camera's axis meets the screen.
  CGPoint center_pt() const {
    return {render_width_pt() / 2 + center_offset_pt.x, render_height_pt() / 2 - center_offset_pt.y};
  }

  bool operator==(const RenderTarget&) const = default;
};

/// Where a point of the world is drawn.
struct ScreenPoint {
  CGPoint point;
  /// When false the point is behind the camera, and `point` only tells on which side.
  bool in_front = false;
  /// In front of the camera and on the render target.
  bool visible = false;
};

/// The point of the world under a point of the screen.
struct GroundPoint {
  model::Point2D point;
  /// False in the sky, for which `point` is the farthest ground in that direction.
  bool on_ground = false;
};

/// A perspective camera over the world plane, as a copyable value. Screen positions are in points from the top left.
///
/// Its axis meets the ground at the centre of the view, where a point covers 2^(22 - zoom) world units. That spot is
/// the target unless the position has a look-ahead, which moves it forward until the target is drawn where asked.
class Camera {
 public:
  static constexpr double kFieldOfViewYDegrees = 30;

  explicit Camera(const RenderTarget& render_target = {}, const CameraPosition& position = {});

  const RenderTarget& render_target() const { return render_target_; }
  double render_width_pt() const { return render_target_.render_width_pt(); }
  double render_height_pt() const { return render_target_.render_height_pt(); }
  float render_scale() const { return render_target_.render_scale; }

  /// Always valid: at first the whole world from above.
  const CameraPosition& GetCameraPosition() const { return position_; }
  /// An invalid position is ignored.
  void SetCameraPosition(const CameraPosition& position);

  /// The world units that `pixels` cover at the centre of the view.
  double GetModelSize(double pixels) const { return pixels / render_scale() * units_per_point_; }
  /// The zoom, within the usual limits, at which `model_size` world units cover `size_pt` points.
  static float GetZoomToFitModelSize(double model_size, double size_pt);

  ScreenPoint GetScreenCoordinatesPt(model::Point2D point) const;
  GroundPoint GetGroundPlaneCoordinatesPt(CGPoint point) const;

  /// The ends on the screen of the part of a segment that is in front of the camera, if any.
  std::optional<std::array<CGPoint, 2>> ProjectSegment(model::Point2D a, model::Point2D b) const;
  /// How large something on the ground at `point` appears, against the same thing at the centre of the view.
  double GetPerspectiveScale(model::Point2D point) const;
  /// Holds all the ground that can be seen, and `margin_pt` more around the screen.
  model::Rectangle2D GetVisibleBounds(double margin_pt = 0) const;

 private:
  /// A place on the ground relative to where the axis meets it, in the points of that place.
  struct ViewPoint {
    double right = 0;
    double forward = 0;
  };

  void UpdateProjection();
  ViewPoint ToView(model::Point2D point) const;
  TKVVector2d OffsetFromTarget(ViewPoint view) const;
  /// Along the axis, as a fraction of the distance to the centre of the view.
  double Depth(ViewPoint view) const;
  CGPoint Project(ViewPoint view) const;
  /// The depth of the ground drawn `up_pt` above the centre of the view; infinite in the sky.
  double DepthAtScreenRow(double up_pt) const;
  ViewPoint Unproject(CGPoint point) const;

  RenderTarget render_target_;
  CameraPosition position_{{0, 0}, kTKVCameraZoomLevelMin};

  // Derived from the two above.
  double units_per_point_ = 1;
  double focal_length_pt_ = 1;
  double sin_tilt_ = 0, cos_tilt_ = 1;
  double sin_bearing_ = 0, cos_bearing_ = 1;
  double target_forward_ = 0;
};

}  // namespace tkvcore::vector
