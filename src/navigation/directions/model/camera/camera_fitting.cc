#include "navigation/directions/model/camera/camera_fitting.h"

#include <algorithm>
#include <cmath>

#include "util/saturating_cast.h"

using tkvcore::model::Point2D;
using tkvcore::model::Rectangle2D;
using tkvcore::vector::Camera;
using tkvcore::vector::CameraPosition;

namespace {

/// `position` with its target moved by an offset on the screen.
CameraPosition Panned(const CameraPosition& position, const Camera& camera, CGPoint offset) {
  if (offset == CGPointZero || !position.IsValid()) return position;
  const Camera placed(camera.render_target(), position);
  const double unitsPerPoint = placed.GetModelSize(1) * placed.render_scale();
  const double east = offset.x * unitsPerPoint;
  const double north = -offset.y * unitsPerPoint;
  const Point2D target = position.target();
  return position.PositionWithTarget({util::SaturatingCast<int32_t>(target.x + std::trunc(east)),
                                      util::SaturatingCast<int32_t>(target.y + std::trunc(north))});
}

}  // namespace

Rectangle2D TKVDBoundsOfPaths(std::span<const TKVPolyline2D::Ptr> paths) {
  Rectangle2D bounds;
  for (const TKVPolyline2D::Ptr& path : paths) {
    if (path) bounds.UnionWithRectangle(path->bound2D());
  }
  return bounds;
}

CameraPosition TKVDCameraPositionToFitPaths(std::span<const TKVPolyline2D::Ptr> paths, const Camera& camera,
                                            const UIEdgeInsets& insets, const CGRect& frame, float maxZoom) {
  return TKVDCameraPositionToFitRectangle(TKVDBoundsOfPaths(paths), camera, insets, frame, maxZoom);
}

CameraPosition TKVDCameraPositionToFitRectangle(const Rectangle2D& rectangle, const Camera& camera,
                                                const UIEdgeInsets& insets, const CGRect& frame, float maxZoom) {
  if (!rectangle.IsValid()) return CameraPosition::InvalidCameraPosition();
  return TKVDCameraPositionForRect(rectangle, frame.inset(insets), camera, maxZoom);
}

CameraPosition TKVDCameraPositionForRect(const Rectangle2D& rectangle, const CGRect& viewRect, const Camera& camera,
                                         float maxZoom) {
  const Point2D min = rectangle.min.wrapXToWorldBounds();
  const Point2D max = rectangle.max.wrapXToWorldBounds();
  const int32_t width = max.x - min.x + (max.x < min.x ? kTKVWorldSize : 0);
  const int64_t height = int64_t{max.y} - min.y;
  const float zoom = std::min({maxZoom, Camera::GetZoomToFitModelSize(width, viewRect.width()),
                               Camera::GetZoomToFitModelSize(height, viewRect.height())});
  const Point2D center{min.x + width / 2, static_cast<int32_t>(min.y + height / 2)};
  return TKVDCameraPositionForPositionCenteredInRect(viewRect, camera, CameraPosition(center, zoom));
}

CameraPosition TKVDCameraPositionForPositionCenteredInRect(const CGRect& viewRect, const Camera& camera,
                                                           const CameraPosition& position) {
  return Panned(position, camera, camera.render_target().center_pt() - viewRect.center());
}

CameraPosition TKVDCameraPositionCenteredInRectWithCurrentCamera(const CGRect& viewRect, const Camera& camera) {
  return Panned(camera.GetCameraPosition(), camera, viewRect.center() - camera.render_target().center_pt());
}

bool TKVDDisplayCoordinateAtScreenPoint(TKVCoordinate coordinate, CGPoint screenPoint, float zoom, Camera& camera,
                                        const CameraPosition& position, TKVCoordinate& target) {
  camera.SetCameraPosition(position.PositionWithZoom(zoom));
  const tkvcore::vector::GroundPoint ground = camera.GetGroundPlaneCoordinatesPt(screenPoint);
  target = TKVPoint2DToCoordinate(TKVPoint2DByAddingOffset(Point2D::MakeWithCoordinate(coordinate),
                                                           TKVPoint2DOffset(ground.point, position.target())));
  return ground.on_ground;
}
