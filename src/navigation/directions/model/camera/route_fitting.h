#pragma once

#include <span>

#include "navigation/directions/model/camera/camera_fitting.h"
#include "navigation/directions/model/trips/trip.h"
#include "navigation/directions/model/waypoints/waypoint.h"

/// Frames the whole of every route, as closely as the camera can.
tkvcore::vector::CameraPosition TKVDCameraPositionToFitRoutes(std::span<const TKVDTrip::Ptr> routes,
                                                              const tkvcore::vector::Camera& camera,
                                                              const UIEdgeInsets& insets, const CGRect& frame);

/// Frames the polylines and those of the waypoints that have a coordinate.
tkvcore::vector::CameraPosition TKVDCameraPositionToFitPathsAndWaypoints(std::span<const TKVPolyline2D::Ptr> paths,
                                                                         std::span<const TKVDWaypoint::Ptr> waypoints,
                                                                         const tkvcore::vector::Camera& camera,
                                                                         const UIEdgeInsets& insets,
                                                                         const CGRect& frame, float maxZoom);
