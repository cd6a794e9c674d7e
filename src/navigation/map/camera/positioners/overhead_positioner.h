#pragma once

#include <cstddef>

#include "navigation/map/camera/positioners/camera_data.h"
#include "navigation/map/camera/positioners/positioner.h"

/// The top-down camera. It follows at one of three zooms, by how far the next maneuver is, or frames the way ahead.
class TKVx_OverheadCameraPositioner final : public TKVx_CameraPositioner {
 public:
  TKVx_OverheadCameraPositioner(const TKVDOverheadCameraZooms& zooms, float initialZoom, bool headingUp,
                                size_t waypointsToFrameCount)
      : zooms_(zooms), lastZoom_(initialZoom), headingUp_(headingUp), waypointsToFrameCount_(waypointsToFrameCount) {}

  TKVDCameraSnapshot updatePositionForFollowLocation(const TKVDFollowQuery& query) override;
  CameraPosition updatePositionForInspectStep(const TKVDInspectQuery& query) override;

 private:
  float updateZoom(const TKVDFollowQuery& query);
  void stepZoomForManeuver(const TKVDFollowQuery& query);
  CameraPosition waypointOverview(const TKVDFollowQuery& query) const;

  const TKVDOverheadCameraZooms zooms_;
  float lastZoom_;
  const bool headingUp_;
  const size_t waypointsToFrameCount_;
  TKVDCameraMoment cameraMoment_ = kTKVDCameraMomentNone;
};

/// The vertices of a trip from one on, for `meters` or, when that is negative, to the end. Null without a trip, a
/// polyline or a start.
TKVPolyline2D::Ptr TKVDCalculateForthcomingSubpath(int64_t startIndex, const TKVDTrip::Ptr& trip, double meters);
