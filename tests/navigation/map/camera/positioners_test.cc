#include <gmock/gmock.h>

#include "map_framework/geometry/angles.h"
#include "navigation/map/camera/positioners/overhead_positioner.h"
#include "navigation/map/camera/positioners/positioner_manager.h"
#include "platform/dispatch/run_loop.h"
#include "support/platform/test_platform.h"
#include "support/trips/trip_builder.h"

namespace {

using tkvcore::vector::Camera;
using tkvcore::vector::CameraPosition;
using Mode = TKVMapCameraMode;

constexpr uint64_t kNorthUp = Mode::kFollowing | Mode::kNavigating;
constexpr uint64_t kTilted = kNorthUp | Mode::kTilted | Mode::kCourseUp;

/// The user stands at the origin, facing north.
class Positioners : public PlatformTest {
 protected:
  Positioners() {
    user.setPosition(0, 0);
    user.bearing = 0;
  }

  static TKVDStep::Ptr stepAt(double metersEast, double metersNorth,
                              XEJTravelMode travelMode = XEJTravelMode::kDriving) {
    const double units = TKVPoint2DWorldUnitsPerMeterAtEquator();
    TKVDStepValues step;
    step.coordinate = TKVPoint2DToCoordinate(TKVPoint2DByAddingOffset({}, {metersEast * units, metersNorth * units}));
    step.travelMode = travelMode;
    return TKVDStep::create(step);
  }

  void choose(uint64_t bits, XEJTravelMode travelMode = XEJTravelMode::kDriving) {
    query.mapMode = {bits};
    positioner = manager.cameraPositionerForMapMode({bits}, travelMode, TKVMapBaseType::kNormal);
  }

  /// Moves the camera to the answer.
  CameraPosition follow(TKVDStep::Ptr step = nullptr) {
    query.step = std::move(step);
    return query.position = positioner->updatePositionForFollowLocation(query).camera_position;
  }

  CGPoint shown(const CameraPosition& position, TKVCoordinate place) const {
    return Camera(query.viewCamera.render_target(), position)
        .GetScreenCoordinatesPt(TKVPoint2D::MakeWithCoordinate(place))
        .point;
  }

  TKVx_CameraPositionerManager manager{0, 16, directions_camera_positioner::XEJCameraPositioner2DData(),
                                       directions_camera_positioner::XEJCameraPositioner3DData()};
  std::shared_ptr<TKVx_CameraPositioner> positioner;
  TKVDLocation user;
  TKVDFollowQuery query{.position = {{0, 0}, 10},
                        .followLocation = user,
                        .chevronLocation = user,
                        .bottomMargin = 140,
                        .viewport = {0, 100, 400, 600},
                        .viewCamera = Camera({400, 800, 1, {}})};
};

TEST_F(Positioners, TiltedFramingDependsOnSpeedManeuverAndHistory) {
  choose(kTilted);
  const struct {
    double speed, metersToTurn, zoom, tilt;
  } drive[] = {
      {18, 5000, 16.25, 65}, {20, 5000, 15, 65},    {15, 5000, 15, 65},   {150, 5000, 15, 65},
      {14, 5000, 16.25, 65}, {30, 1100, 16.25, 65}, {30, 200, 17.25, 55}, {150, 5000, 16.25, 65},
  };
  for (const auto& [speed, metersToTurn, zoom, tilt] : drive) {
    SCOPED_TRACE(testing::Message() << speed << " m/s, " << metersToTurn << " m");
    user.speed = speed;
    const CameraPosition position = follow(stepAt(0, metersToTurn));
    EXPECT_EQ(position.zoom(), zoom);
    EXPECT_DOUBLE_EQ(position.viewing_angle_radians(), TKVDegreesToRadians(tilt));
    EXPECT_NEAR(shown(position, user.coordinate()).y, 800 - 140 - 10, 0.5);
  }
}

TEST_F(Positioners, AManeuverAtTheEdgeKeepsTheApproachButDoesNotStartIt) {
  choose(kTilted);
  const Camera approach(query.viewCamera.render_target(), follow(stepAt(0, 50)));
  TKVDStepValues edge;
  edge.coordinate = TKVPoint2DToCoordinate(approach.GetGroundPlaneCoordinatesPt({20, 400}).point);
  EXPECT_EQ(follow(TKVDStep::create(edge)).zoom(), 17.25);
  follow();
  EXPECT_EQ(follow(TKVDStep::create(edge)).zoom(), 16.25);
}

TEST_F(Positioners, ADepartureIsNoManeuverToApproach) {
  choose(kTilted);
  const auto trip = TripBuilder({0, 0}).depart("High Street").drive(2000).arrive().build();
  EXPECT_EQ(follow(trip->allSteps()[0]).zoom(), 16.25);
}

TEST_F(Positioners, AZoomOverrideTakesTheTiltOfItsFramingEvenInAViewOfNoSize) {
  choose(kTilted);
  query.viewCamera = Camera();
  for (const auto& [zoom, tilt] : {std::pair(17.5f, 55), {16.5f, 65}}) {
    query.zoomOverride = zoom;
    EXPECT_EQ(follow(), CameraPosition({0, 0}, zoom, TKVDegreesToRadians(tilt), 0, 0.1f));
  }
}

TEST_F(Positioners, OverheadStepsItsZoomAndCentresInTheViewport) {
  query.viewport = {100, 0, 300, 600};
  user.bearing = 90;
  choose(kNorthUp, XEJTravelMode::kWalking);
  EXPECT_EQ(follow().zoom(), 16);
  choose(kNorthUp);
  for (const auto& [meters, zoom] : {std::pair(300, 16.0), {600, 15.25}, {800, 14.75}}) {
    EXPECT_EQ(follow(stepAt(meters, 0)).zoom(), zoom);
  }
  const CameraPosition position = follow();
  EXPECT_EQ(position.zoom(), 14.75);
  EXPECT_EQ(position.bearing_radians(), 0);
  EXPECT_NEAR(shown(position, user.coordinate()).x, 250, 0.5);

  const auto step = stepAt(500, 500);
  const CameraPosition inspecting =
      positioner->updatePositionForInspectStep({position, *step, query.viewport, query.viewCamera});
  EXPECT_EQ(inspecting.zoom(), 16.25);
  EXPECT_NEAR(shown(inspecting, step->coordinate).y, 300, 0.5);
}

TEST_F(Positioners, AWalkingOverviewFramesThreeKilometresAndHalfThatOfAlternates) {
  const auto walk = [](double bearing) {
    TripBuilder trip({0, 0}, bearing);
    trip.depart("Path").edit([](TKVDTripValues& values) { values.travelMode = XEJTravelMode::kWalking; });
    for (int i = 0; i < 10; ++i) trip.drive(499);
    return trip.arrive().build();
  };
  const auto north = walk(0), south = walk(180);
  TKVNavMutableGuidanceState state{.routeState = TKVx_RouteState::stateWithRoutes({north, south}),
                                   .segmentIndicesForAllRoutes = {-1, -1}};
  choose(kNorthUp | Mode::kOverview);
  query.navGuidanceState = state.copy();
  EXPECT_EQ(follow(), CameraPosition({0, 0}, 10));

  state.segmentIndicesForAllRoutes = {0, 0};
  query.navGuidanceState = state.copy();
  const CameraPosition position = follow();
  EXPECT_NEAR(shown(position, north->polyline->coordinateAtIndex(6)).y, 100 + 52, 1);
  EXPECT_NEAR(shown(position, south->polyline->coordinateAtIndex(3)).y, 700 - 25, 1);

  state.segmentIndicesForAllRoutes = {9, -1};
  query.navGuidanceState = state.copy();
  EXPECT_EQ(follow().zoom(), 15);
  EXPECT_EQ(TKVDCalculateForthcomingSubpath(2, north, -1)->numberOfVertices(), 9);
}

TEST_F(Positioners, AWaypointOverviewFramesTheUserAndTheFirstThreeStops) {
  TripBuilder trip({0, 0});
  for (int i = 0; i < 5; ++i) trip.depart("Road").drive(2000).arrive();
  query.waypoints = trip.build()->destinationWaypoints();
  choose(kNorthUp | Mode::kOverviewWithWaypoints);
  const CameraPosition position = follow();
  EXPECT_NEAR(shown(position, query.waypoints[2]->coordinate).y, 100 + 52, 1);
  EXPECT_NEAR(shown(position, user.coordinate()).y, 700 - 25, 1);
}

TEST_F(Positioners, TransitUsesTheWalkingCameraOnlyOnceOffTheVehicle) {
  choose(kTilted, XEJTravelMode::kTransit);
  const auto ride = stepAt(0, 5000, XEJTravelMode::kTransit);
  const auto alight = stepAt(0, 5000, XEJTravelMode::kWalking), walk = stepAt(0, 5000, XEJTravelMode::kWalking);
  alight->setPrevStep(ride);
  walk->setPrevStep(alight);
  EXPECT_EQ(follow(alight).zoom(), 16.25);
  EXPECT_EQ(follow(walk).zoom(), 18.25);
}

TEST_F(Positioners, AFlybySwingsHalfATurnAndHandsOver) {
  user.bearing = 10;
  const auto bearingAfter = [&](double seconds) {
    dispatch::RunFor(seconds);
    return std::round(TKVRadiansToDegrees(follow().bearing_radians()));
  };
  choose(kTilted | Mode::kFlyby);
  EXPECT_THAT((std::vector{bearingAfter(0), bearingAfter(3), bearingAfter(0.625), bearingAfter(0.625)}),
              testing::ElementsAre(190, 190, 100, 10));
  EXPECT_EQ(follow().zoom(), 21);
  dispatch::RunFor(0.01);
  EXPECT_EQ(follow().zoom(), 16.25);

  choose(kTilted | Mode::kReverseFlyby, XEJTravelMode::kMixed);
  EXPECT_THAT((std::vector{bearingAfter(0), bearingAfter(1.25), bearingAfter(3)}), testing::ElementsAre(10, 190, 190));
  dispatch::RunFor(0.01);
  EXPECT_FALSE(follow().IsValid());
}

TEST_F(Positioners, EachKindOfMapAndTravelModeHasItsOwnCamera) {
  using enum XEJTravelMode;
  using enum TKVMapBaseType;
  const struct {
    uint64_t bits;
    XEJTravelMode travelMode;
    TKVMapBaseType base;
    float zoom;  // 0 for no positioner.
  } cases[] = {
      {kNorthUp, kWalking, kNormal, 16},  // Starts at the walking zoom the map controller gives, not its own.
      {kNorthUp, kWalking, kSatellite, 17},  {kNorthUp, kDriving, kSatellite, 16.25},
      {kTilted, kDriving, kSatellite, 16.5}, {kTilted, kMixed, kNormal, 0},
  };
  for (const auto& c : cases) {
    query.mapMode = {c.bits};
    const auto found = manager.cameraPositionerForMapMode({c.bits}, c.travelMode, c.base);
    EXPECT_EQ(found ? found->updatePositionForFollowLocation(query).camera_position.zoom() : 0, c.zoom)
        << int(c.travelMode) << int(c.base);
  }
}

TEST(CameraData, TheTablesListTheirRowsInAFixedOrder) {
  using enum XEJTravelMode;
  using enum TKVMapBaseType;
  const auto rows = [](const auto& table) {
    std::vector<std::pair<TKVMapBaseType, XEJTravelMode>> keys;
    for (const auto& entry : table) keys.emplace_back(entry.mapBaseType, entry.travelMode);
    return keys;
  };
  using testing::ElementsAre;
  using testing::Pair;
  EXPECT_THAT(rows(directions_camera_positioner::XEJCameraPositioner2DData()),
              ElementsAre(Pair(kNormal, kDriving), Pair(kNormal, kWalking), Pair(kNormal, kBicycling),
                          Pair(kNormal, kBikesharing), Pair(kSatellite, kDriving), Pair(kSatellite, kWalking),
                          Pair(kSatellite, kBicycling), Pair(kSatellite, kBikesharing), Pair(kNormal, kTwoWheeler),
                          Pair(kSatellite, kTwoWheeler), Pair(kNormal, kTaxiDriver), Pair(kSatellite, kTaxiDriver),
                          Pair(kNormal, kTaxi), Pair(kSatellite, kTaxi)));
  EXPECT_THAT(rows(directions_camera_positioner::XEJCameraPositioner3DData()),
              ElementsAre(Pair(kNormal, kDriving), Pair(kSatellite, kDriving), Pair(kNormal, kWalking),
                          Pair(kSatellite, kWalking), Pair(kNormal, kBicycling), Pair(kSatellite, kBicycling),
                          Pair(kNormal, kBikesharing), Pair(kSatellite, kBikesharing), Pair(kNormal, kTwoWheeler),
                          Pair(kSatellite, kTwoWheeler), Pair(kNormal, kTaxiDriver), Pair(kSatellite, kTaxiDriver),
                          Pair(kNormal, kTaxi), Pair(kSatellite, kTaxi)));
}

TEST(CameraOptions, EqualKeysHashEqually) {
  using enum XEJTravelMode;
  using enum TKVMapBaseType;
  EXPECT_EQ((TKVx_CameraOptions{false, kDriving, kNormal, 10}.hash()), 10);
  EXPECT_EQ((TKVx_CameraOptions{true, kWalking, kSatellite, 10}.hash()), 13'258);
  EXPECT_NE((TKVx_CameraOptions{true, kWalking, kSatellite, 10}), (TKVx_CameraOptions{true, kWalking, kSatellite, 3}));
}

}  // namespace
