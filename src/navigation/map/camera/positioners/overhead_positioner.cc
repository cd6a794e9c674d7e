#include "navigation/map/camera/positioners/overhead_positioner.h"

#include <algorithm>
#include <cmath>
#include <ranges>

#include "map_framework/geometry/angles.h"
#include "navigation/directions/model/camera/camera_fitting.h"

using tkvcore::model::Rectangle2D;
using tkvcore::vector::CameraPosition;

namespace {

constexpr UIEdgeInsets kOverviewViewportInsets{.top = 52, .left = 25, .bottom = 25, .right = 25};
/// An overview comes no closer than this, unless the camera is closer already.
constexpr float kOverviewZoomLimit = 15;
constexpr double kWaypointOverviewMeters = 4000;
/// Zoom levels that keep a maneuver clear of the map's edge.
constexpr double kManeuverZoomSlack = 0.2;

double RouteOverviewMeters(XEJTravelMode travelMode) {
  switch (travelMode) {
    case XEJTravelMode::kBicycling:
      return 12'000;
    case XEJTravelMode::kWalking:
      return 3'000;
    default:
      return 50'000;
  }
}

/// Holds `meters` of the selected route from where the driver is, and half as much of each other route.
Rectangle2D BoundsAhead(const TKVNavGuidanceState::Ptr& state, double meters) {
  if (!state || !state->routeState()) return {};
  const TKVx_RouteState& routes = *state->routeState();
  const std::vector<int32_t>& segments = state->segmentIndicesForAllRoutes();
  std::vector<TKVPolyline2D::Ptr> paths;
  for (int64_t i = 0; i < std::min(routes.count(), std::ssize(segments)); ++i) {
    paths.push_back(TKVDCalculateForthcomingSubpath(segments[i], routes[i],
                                                    i == routes.selectedRouteIndex() ? meters : meters / 2));
  }
  return TKVDBoundsOfPaths(paths);
}

/// The camera stays where it is when there is nothing to frame.
CameraPosition Overview(const Rectangle2D& bounds, const TKVDFollowQuery& query) {
  const float maxZoom = std::max(query.position.zoom(), kOverviewZoomLimit);
  const CameraPosition fit =
      TKVDCameraPositionToFitRectangle(bounds, query.viewCamera, kOverviewViewportInsets, query.viewport, maxZoom);
  return fit.IsValid() ? fit.PositionWithZoom(std::min(fit.zoom(), maxZoom)) : query.position;
}

CameraPosition RouteOverview(const TKVDFollowQuery& query) {
  const TKVNavGuidanceState::Ptr& state = query.navGuidanceState;
  if (!state || !state->hasRoute() || state->currentSegmentIndex() < 0) return query.position;
  return Overview(BoundsAhead(state, RouteOverviewMeters(state->currentRoute()->travelMode)), query);
}

}  // namespace

TKVDCameraSnapshot TKVx_OverheadCameraPositioner::updatePositionForFollowLocation(const TKVDFollowQuery& query) {
  if (query.mapMode.has(TKVMapCameraMode::kOverviewWithWaypoints) && !query.waypoints.empty())
    return {waypointOverview(query)};
  if (query.mapMode.has(TKVMapCameraMode::kOverview)) return {RouteOverview(query)};

  const TKVDLocation& chevron = query.chevronLocation;
  const double course = headingUp_ && chevron.hasBearing() ? chevron.bearing : 0;
  const CameraPosition position(TKVPoint2D::MakeWithCoordinate(chevron.coordinate()), updateZoom(query), 0,
                                TKVDegreesToRadians(query.hasBearingOverride() ? query.bearingOverride : course));
  return {TKVDCameraPositionForPositionCenteredInRect(query.viewport, query.viewCamera, position), cameraMoment_,
          query.mapMode.mode_};
}

CameraPosition TKVx_OverheadCameraPositioner::updatePositionForInspectStep(const TKVDInspectQuery& query) {
  const TKVDStep& step = query.step;
  const CameraPosition position(TKVPoint2D::MakeWithCoordinate(step.coordinate), zooms_.inspect, 0,
                                headingUp_ ? TKVDegreesToRadians(step.incomingBearing) : 0);
  tkvcore::vector::Camera camera = query.camera;
  TKVCoordinate target;
  const bool centered = position.IsValid() && !query.viewport.isNull() &&
                        TKVDDisplayCoordinateAtScreenPoint(step.coordinate, query.viewport.center(), zooms_.inspect,
                                                           camera, position, target);
  return centered ? position.PositionWithTarget(TKVPoint2D::MakeWithCoordinate(target)) : position;
}

float TKVx_OverheadCameraPositioner::updateZoom(const TKVDFollowQuery& query) {
  if (query.zoomOverride > 0) return query.zoomOverride;
  if (query.step) stepZoomForManeuver(query);
  return query.step || query.mapMode.has(TKVMapCameraMode::kFollowing) ? lastZoom_ : query.position.zoom();
}

void TKVx_OverheadCameraPositioner::stepZoomForManeuver(const TKVDFollowQuery& query) {
  const tkvcore::vector::Camera& camera = query.viewCamera;
  const double room = std::min(camera.render_height_pt() - 2 * query.bottomMargin, camera.render_width_pt()) / 2;
  const double distance =
      TKVPoint2DDistance(query.chevronLocation.point(), TKVPoint2D::MakeWithCoordinate(query.step->coordinate));
  const double fitting = tkvcore::vector::Camera::GetZoomToFitModelSize(distance, room) - kManeuverZoomSlack;
  std::tie(lastZoom_, cameraMoment_) = fitting >= zooms_.approach
                                           ? std::pair(zooms_.approach, kTKVDCameraMomentApproach)
                                       : fitting >= zooms_.normal ? std::pair(zooms_.normal, kTKVDCameraMomentNormal)
                                                                  : std::pair(zooms_.far, kTKVDCameraMomentFar);
}

CameraPosition TKVx_OverheadCameraPositioner::waypointOverview(const TKVDFollowQuery& query) const {
  Rectangle2D bounds;
  bounds.UnionWithPoint(TKVPoint2D::MakeWithCoordinate(query.followLocation.coordinate()));
  for (const TKVDWaypoint::Ptr& waypoint : query.waypoints | std::views::take(waypointsToFrameCount_)) {
    if (waypoint->isCoordinateValid()) bounds.UnionWithPoint(TKVPoint2D::MakeWithCoordinate(waypoint->coordinate));
  }
  bounds.UnionWithRectangle(BoundsAhead(query.navGuidanceState, kWaypointOverviewMeters));
  return Overview(bounds, query);
}

TKVPolyline2D::Ptr TKVDCalculateForthcomingSubpath(int64_t startIndex, const TKVDTrip::Ptr& trip, double meters) {
  if (startIndex < 0 || !trip || !trip->polyline) return nullptr;
  const TKVPolyline2D& line = *trip->polyline;
  const int64_t end =
      meters < 0 ? line.numberOfVertices()
                 : line.vertexIndexNotExceedingMeters(line.metersAlongPolylineToVertexIndex(startIndex) + meters) + 1;
  return TKVPolyline2D::polylineWithPolyline(line, startIndex, end);
}
