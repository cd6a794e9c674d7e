#include "navigation/directions/model/camera/route_fitting.h"

#include <vector>

using tkvcore::vector::Camera;
using tkvcore::vector::CameraPosition;

CameraPosition TKVDCameraPositionToFitRoutes(std::span<const TKVDTrip::Ptr> routes, const Camera& camera,
                                             const UIEdgeInsets& insets, const CGRect& frame) {
  std::vector<TKVPolyline2D::Ptr> paths;
  for (const TKVDTrip::Ptr& route : routes) {
    if (route) paths.push_back(route->polyline);
  }
  return TKVDCameraPositionToFitPaths(paths, camera, insets, frame, kTKVCameraZoomLevelMax);
}

CameraPosition TKVDCameraPositionToFitPathsAndWaypoints(std::span<const TKVPolyline2D::Ptr> paths,
                                                        std::span<const TKVDWaypoint::Ptr> waypoints,
                                                        const Camera& camera, const UIEdgeInsets& insets,
                                                        const CGRect& frame, float maxZoom) {
  tkvcore::model::Rectangle2D bounds = TKVDBoundsOfPaths(paths);
  for (const TKVDWaypoint::Ptr& waypoint : waypoints) {
    if (waypoint) bounds.UnionWithPoint(TKVPoint2D::MakeWithCoordinate(waypoint->coordinate));
  }
  return TKVDCameraPositionToFitRectangle(bounds, camera, insets, frame, maxZoom);
}
