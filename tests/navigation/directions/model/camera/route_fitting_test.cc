#include "navigation/directions/model/camera/route_fitting.h"

#include <gmock/gmock.h>

namespace {

using tkvcore::vector::CameraPosition;

const tkvcore::vector::Camera kCamera({400, 800, 1, {}});
constexpr CGRect kFrame(0, 0, 400, 800);

TKVDTrip::Ptr TripAlong(TKVPolyline2D::Ptr polyline) {
  TKVDTripValues values;
  values.polyline = std::move(polyline);
  return TKVDTrip::create(std::move(values));
}

TEST(RouteFitting, FramesAllRoutesTogether) {
  const std::vector routes{TripAlong(TKVPolyline2D::create({{0, 0}, {100, 200}})), TripAlong(nullptr), TKVDTrip::Ptr(),
                           TripAlong(TKVPolyline2D::create({{0, 0}, {1600, 0}}))};
  EXPECT_EQ(TKVDCameraPositionToFitRoutes(routes, kCamera, {}, kFrame), CameraPosition({800, 100}, 20));
  // The taller side decides when it needs the farther view; a lone point is seen as closely as the camera can.
  const std::vector tall{TripAlong(TKVPolyline2D::create({{0, 0}, {100, 6400}}))};
  EXPECT_EQ(TKVDCameraPositionToFitRoutes(tall, kCamera, {}, kFrame), CameraPosition({50, 3200}, 19));
  const std::vector point{TripAlong(TKVPolyline2D::create({{5, 5}}))};
  EXPECT_EQ(TKVDCameraPositionToFitRoutes(point, kCamera, {}, kFrame), CameraPosition({5, 5}, 22));
}

TEST(RouteFitting, IncludesOnlyWaypointsWithACoordinate) {
  const std::vector paths{TKVPolyline2D::create({{800, 0}, {1600, 200}})};
  const std::vector waypoints{TKVDWaypoint::waypointWithPlaceID("museum"),
                              TKVDWaypoint::waypointWithCoordinate({0, 0})};
  EXPECT_EQ(TKVDCameraPositionToFitPathsAndWaypoints(paths, waypoints, kCamera, {}, kFrame, 22),
            CameraPosition({800, 100}, 20));
}

}  // namespace
