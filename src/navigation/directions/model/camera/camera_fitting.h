#pragma once

#include <span>

#include "map_framework/geometry/camera.h"
#include "map_framework/geometry/polyline2d.h"
#include "platform/graphics/geometry.h"

// Camera positions that frame things in a part of the view. Fitted positions look straight down with north up, and are
// invalid when there is nothing to frame.

/// Null polylines are skipped.
tkvcore::vector::CameraPosition TKVDCameraPositionToFitPaths(std::span<const TKVPolyline2D::Ptr> paths,
                                                             const tkvcore::vector::Camera& camera,
                                                             const UIEdgeInsets& insets, const CGRect& frame,
                                                             float maxZoom);

/// What holds all the polylines; null ones are skipped.
tkvcore::model::Rectangle2D TKVDBoundsOfPaths(std::span<const TKVPolyline2D::Ptr> paths);

/// Frames `rectangle` in what `insets` leave of `frame`.
tkvcore::vector::CameraPosition TKVDCameraPositionToFitRectangle(const tkvcore::model::Rectangle2D& rectangle,
                                                                 const tkvcore::vector::Camera& camera,
                                                                 const UIEdgeInsets& insets, const CGRect& frame,
                                                                 float maxZoom);

/// Frames `rectangle` in `viewRect`. One whose east edge lies west of its west edge crosses the 180° meridian.
tkvcore::vector::CameraPosition TKVDCameraPositionForRect(const tkvcore::model::Rectangle2D& rectangle,
                                                          const CGRect& viewRect, const tkvcore::vector::Camera& camera,
                                                          float maxZoom);

/// `position` moved so that its target is drawn at the centre of `viewRect`.
tkvcore::vector::CameraPosition TKVDCameraPositionForPositionCenteredInRect(
    const CGRect& viewRect, const tkvcore::vector::Camera& camera, const tkvcore::vector::CameraPosition& position);

/// The camera's position with, as its target, the point now drawn at the centre of `viewRect`.
tkvcore::vector::CameraPosition TKVDCameraPositionCenteredInRectWithCurrentCamera(
    const CGRect& viewRect, const tkvcore::vector::Camera& camera);

/// Finds the `target` at which `position`, at `zoom`, would draw `coordinate` at `screenPoint`. Leaves `camera` at
/// `position` with that zoom. False when the screen point is in the sky.
bool TKVDDisplayCoordinateAtScreenPoint(TKVCoordinate coordinate, CGPoint screenPoint, float zoom,
                                        tkvcore::vector::Camera& camera,
                                        const tkvcore::vector::CameraPosition& position, TKVCoordinate& target);
