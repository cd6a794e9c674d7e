#include "navigation/directions/model/route_state/route_interpolator.h"

#include <cmath>

#include <gtest/gtest.h>

#include "map_framework/messages/trip.pb.h"
#include "navigation/directions/model/route_state/elevation.h"
#include "navigation/directions/model/route_state/eta_map.h"
#include "navigation/directions/model/route_state/route_state.h"
#include "support/trips/trip_builder.h"

namespace {

TEST(RouteInterpolator, ConvertsBetweenMetersAndTimeOnEveryStep) {
  const auto trip =
      TripBuilder().depart("High Street").drive(500, 25).turnRight("Mill Lane").drive(300, 100).arrive().build();
  const auto interpolator = TKVx_RouteInterpolator::createWithRoute(*trip);
  for (const auto& [meters, eta] : {std::pair(0, 125), {100, 120}, {500, 100}, {650, 50}, {800, 0}}) {
    EXPECT_NEAR(interpolator->interpolatedETAForMeters(meters), eta, 0.2);
    EXPECT_NEAR(interpolator->metersFromStartAtETA(eta), meters, 0.5);
    const TKVCoordinate coordinate = interpolator->interpolatedCoordinateAtETA(eta);
    EXPECT_NEAR(interpolator->metersRemainingFromLocation(*TKVDLocation::locationWithCoordinate(coordinate, true)),
                800 - meters, 0.5);
  }
  EXPECT_EQ(interpolator->interpolatedETAForMeters(-1), 125);
  EXPECT_EQ(interpolator->interpolatedETAForMeters(900), 0);

  const auto behindStart = TKVDLocation::locationWithCoordinate(
      {TripBuilder::kOrigin.latitude - 0.00054, TripBuilder::kOrigin.longitude}, true);
  EXPECT_EQ(interpolator->interpolatedETAFromLocation(*behindStart), -1);
  EXPECT_NEAR(interpolator->interpolatedETAFromLocation(*behindStart, 70), 125, 0.1);
}

TEST(RouteInterpolator, AnswersForALaterPathFromThatPathsOwnStart) {
  const auto trip =
      TripBuilder().depart("A").drive(1200, 120).arrive("Stop").depart("B").drive(800, 80).arrive().build();
  const auto secondLeg = TKVx_RouteState::stateWithRoutes({trip}, 0, {1})->interpolatorForRouteAtIndex(0);
  ASSERT_NE(secondLeg, nullptr);
  EXPECT_EQ(secondLeg->metersFromStartToVertexIndex(0), 0) << "never negative before the path";
  EXPECT_NEAR(secondLeg->startOffsetMeters(), 1200, 1);
  const TKVCoordinate pathStart = CoordinateAlongTrip(*trip, 1200);
  const struct {
    double eta;
    double meters;
  } cases[] = {{80, 0}, {500, 0}, {70, 100}, {60, 200}, {30, 500}, {0, 800}};
  for (const auto& [eta, meters] : cases) {
    EXPECT_NEAR(secondLeg->metersFromStartAtETA(eta), meters, 0.5) << eta << " s";
  }
  EXPECT_NEAR(secondLeg->interpolatedCoordinateAtETA(500).latitude, pathStart.latitude, 1e-6)
      << "all the time there is: the path's start, not the route's";

  // The trip runs north; this lies 60 m to its east.
  const TKVCoordinate along = CoordinateAlongTrip(*trip, 1600);
  const TKVCoordinate aside = {along.latitude,
                               along.longitude + 60 / (111'195.0 * std::cos(along.latitude * M_PI / 180))};
  EXPECT_EQ(secondLeg->metersRemainingFromLocation(*TKVDLocation::locationWithCoordinate(aside, true)), -1);
  EXPECT_EQ(secondLeg->interpolatedETAFromLocation(*TKVDLocation::locationWithCoordinate(aside, true)), -1);
}

TEST(RouteInterpolator, PlacesALaterPathsMetersAndWorldUnitsFromThatPathsStart) {
  const auto trip =
      TripBuilder().depart("A").drive(1200, 120).arrive("Stop").depart("B").drive(800, 80).arrive().build();
  const auto secondLeg = TKVx_RouteState::stateWithRoutes({trip}, 0, {1})->interpolatorForRouteAtIndex(0);
  const TKVCoordinate along = CoordinateAlongTrip(*trip, 1600);
  const double unitsPerMeter = TKVPoint2DWorldUnitsPerMeter(along.latitude);
  const auto east = [&](double meters) {
    return TKVCoordinate{along.latitude,
                         along.longitude + meters / (111'195.0 * std::cos(along.latitude * M_PI / 180))};
  };
  EXPECT_NEAR(secondLeg->metersFromStartToCoordinate(along), 400, 0.5);
  EXPECT_NEAR(secondLeg->metersFromStartToCoordinate(east(5000)), 400, 0.5) << "reaches 10 km";
  EXPECT_EQ(secondLeg->metersFromStartToCoordinate(east(12000)), 0);
  EXPECT_NEAR(secondLeg->distanceFromStartToCoordinate(along) / unitsPerMeter, 400, 0.5);
  EXPECT_NEAR(secondLeg->interpolatedCoordinateAtMetersFromStart(400).latitude, along.latitude, 1e-6);
  EXPECT_NEAR(secondLeg->interpolatedCoordinateAtETA(40).latitude, along.latitude, 1e-6);
  EXPECT_EQ(secondLeg->vertexIndexNotExceedingMeters(400), trip->polyline->vertexIndexNotExceedingMeters(1600));
  const TKVCoordinate vertexBefore =
      trip->polyline->coordinateAtIndex(trip->polyline->vertexIndexNotExceedingMeters(1600));
  EXPECT_EQ(secondLeg->coordinateNotExceedingMetersFromStart(400).latitude, vertexBefore.latitude)
      << "the vertex, not the place between";
  const auto firstLegOnly = TKVx_RouteState::stateWithRoute(trip)->interpolatorForRouteAtIndex(0);
  EXPECT_FALSE(firstLegOnly->projectPoint(TKVPoint2D::MakeWithCoordinate(along), 10 * unitsPerMeter))
      << "the first path ends at the stop";

  const TKVCoordinate firstLeg = CoordinateAlongTrip(*trip, 600);
  const TKVPoint2D onFirstLeg = TKVPoint2D::MakeWithCoordinate(firstLeg);
  EXPECT_FALSE(secondLeg->projectPoint(onFirstLeg, 10 * unitsPerMeter)) << "only the path's own stretch";
  EXPECT_TRUE(secondLeg->multiProjectPoint(onFirstLeg, 10 * unitsPerMeter).empty());
  const auto behind =
      secondLeg->projectPoint(onFirstLeg, 10 * unitsPerMeter, 0, trip->polyline->numberOfVertices() - 1);
  ASSERT_TRUE(behind);
  EXPECT_EQ(secondLeg->metersFromStartToProjection(behind), 0) << "never negative";
  EXPECT_EQ(secondLeg->distanceFromStartToProjection(behind), 0);
  EXPECT_EQ(secondLeg->metersFromStartToProjection(std::nullopt), 0);
  EXPECT_EQ(secondLeg->distanceFromStartToProjection(std::nullopt), 0);
}

TEST(RouteInterpolator, MeasuresACoordinateOnItsOwnPathWhereTheRouteComesBack) {
  const auto trip =
      TripBuilder().depart("A").drive(1000, 100).arrive("Turn").depart("A").bend(180).drive(1000, 100).arrive().build();
  const auto back = TKVx_RouteState::stateWithRoutes({trip}, 0, {1})->interpolatorForRouteAtIndex(0);
  const TKVCoordinate twice = CoordinateAlongTrip(*trip, 300);
  EXPECT_NEAR(back->metersFromStartToCoordinate(twice), 700, 1);
  EXPECT_NEAR(back->distanceFromStartToCoordinate(twice) / TKVPoint2DWorldUnitsPerMeter(twice.latitude), 700, 1);
}

TEST(RouteInterpolator, NeedsAPolylineButNoMap) {
  const auto line = TownTrip().build()->polyline;
  EXPECT_EQ(TKVx_RouteInterpolator::create(nullptr, nullptr, 10, 100), nullptr);
  const auto unmapped = TKVx_RouteInterpolator::create(nullptr, line, 10, 100);
  ASSERT_NE(unmapped, nullptr);
  EXPECT_EQ(unmapped->interpolatedETAForMeters(50), 0);

  const auto longer = TKVx_RouteInterpolator::create(TKVx_ETAMap::create({{0, 0, 100}, {800, 1, 0}}), line, 120, 800);
  EXPECT_EQ(longer->metersFromStartAtETA(110), 0) << "more time than the map holds, less than the stretch takes";
}

TEST(RouteInterpolator, NoTimeRemainsBeyondTheLastPoint) {
  const auto map = TKVx_ETAMap::create({{0, 0, 30}, {100, 2, 5}});
  const auto interpolator = TKVx_RouteInterpolator::create(map, TownTrip().build()->polyline, 30, 100);
  EXPECT_EQ(interpolator->interpolatedETAForMeters(100), 5) << "at the last point, its time";
  EXPECT_EQ(interpolator->interpolatedETAForMeters(150), 0);
}

TEST(RouteInterpolator, LeadingPointsAtOnePlaceGiveTheFirstTime) {
  const auto map = TKVx_ETAMap::create({{0, 0, 30}, {0, 1, 20}, {100, 2, 0}});
  EXPECT_EQ(TKVx_RouteInterpolator::create(map, TownTrip().build()->polyline, 30, 100)->interpolatedETAForMeters(0),
            30);
}

TEST(RouteInterpolator, ProjectsOntoTheGivenLevelEvenWhenAnotherIsNearer) {
  const TKVFeatureID ground{1, 1}, upstairs{1, 2};
  TKVx_RouteInterpolator::Steps steps;
  for (const auto& [vertex, level] : {std::pair(0, ground), {2, upstairs}, {3, upstairs}}) {
    TKVDStepValues step;
    step.pointIndex = vertex;
    step.levelID = level;
    steps.push_back(TKVDStep::create(step));
  }
  const auto line = TKVPolyline2D::create({{0, 0}, {1000, 0}, {1000, 100}, {0, 100}});
  const auto interpolator = TKVx_RouteInterpolator::create(TKVx_ETAMap::mapWithSteps(steps, line), line, 0, 0, steps);
  EXPECT_EQ(interpolator->projectPoint({500, 10}, kTKVFeatureIDInvalid, 200).value().index, 0);
  EXPECT_EQ(interpolator->projectPoint({500, 10}, upstairs, 200).value().index, 2);
  EXPECT_EQ(interpolator->projectPoint({500, 10}, ground, 600).value().index, 0) << "the nearer of two";
  EXPECT_FALSE(interpolator->projectPoint({500, 10}, {1, 3}, 200));
  const auto stepless = TKVx_RouteInterpolator::create(TKVx_ETAMap::mapWithSteps(steps, line), line, 0, 0);
  EXPECT_EQ(stepless->projectPoint({500, 10}, upstairs, 200).value().index, 0) << "without steps any level will do";

  EXPECT_EQ(interpolator->lastStepNotExceedingPolylineVertexIndex(-1), nullptr);
  EXPECT_EQ(interpolator->lastStepNotExceedingPolylineVertexIndex(1), steps[0]);
  EXPECT_EQ(interpolator->lastStepNotExceedingPolylineVertexIndex(2), steps[1]);
}

TEST(Elevation, IsInterpolatedAndDrawnForCyclistsButNotDrivers) {
  const auto hillyTrip = [](XEJTravelMode mode) {
    TKVDTripValues values = TownTrip().build()->values();
    values.travelMode = mode;
    values.elevationProfile = ShareMessage(MessageFromText<TKVx_QELVDElevationProfile>(
        "start_altitude_meters: 100 distance_diff_meters: [10, 0, 20] altitude_diff_meters: [2, 5, -1]"));
    return TKVDTrip::create(values);
  };
  const std::vector routes = {hillyTrip(XEJTravelMode::kDriving), hillyTrip(XEJTravelMode::kBicycling)};
  const TKVx_RouteAltitudeInterpolator altitude(*routes[0]);
  EXPECT_TRUE(altitude.canInterpolateAltitude());
  EXPECT_EQ(altitude.interpolatedAltitudeAtMetersFromStart(-5), 100);
  EXPECT_EQ(altitude.interpolatedAltitudeAtMetersFromStart(20), 101.5);
  EXPECT_EQ(altitude.interpolatedAltitudeAtMetersFromStart(25), 101.25);
  EXPECT_EQ(altitude.interpolatedAltitudeAtVertexIndex(1), 101);
  EXPECT_FALSE(TKVx_ElevationState::createWithRoutes(routes, 0).shouldDrawElevation());
  EXPECT_TRUE(TKVx_ElevationState::createWithRoutes(routes, routes[1]).shouldDrawElevation());
}

TEST(Elevation, SortsAProfileThatTurnsBackAndGivesNothingForOneThatDoesNotAddUp) {
  const auto altitudeAt = [](const char* profile, double meters) {
    const TKVx_RouteAltitudeInterpolator altitude(TownTrip().build()->polyline,
                                                  ShareMessage(MessageFromText<TKVx_QELVDElevationProfile>(profile)));
    return altitude.interpolatedAltitudeAtMetersFromStart(meters);
  };
  EXPECT_EQ(altitudeAt("start_altitude_meters: 100 distance_diff_meters: [10, -5] altitude_diff_meters: [2, 4]", 7.5),
            104);
  EXPECT_EQ(altitudeAt("start_altitude_meters: 100 distance_diff_meters: [10, 5] altitude_diff_meters: [2]", 0), 0);
  const TKVx_RouteAltitudeInterpolator flat(TownTrip().build()->polyline, nullptr);
  EXPECT_FALSE(flat.canInterpolateAltitude());
  EXPECT_EQ(flat.interpolatedAltitudeAtMetersFromStart(10), 0);
}

TEST(Elevation, IsDrawnForWalkersAndCyclistsOverAProfileWithHills) {
  const auto route = [](XEJTravelMode mode, const char* profile) {
    TKVDTripValues values = TownTrip().build()->values();
    values.travelMode = mode;
    values.elevationProfile = ShareMessage(MessageFromText<TKVx_QELVDElevationProfile>(profile));
    return TKVDTrip::create(values);
  };
  const char* hills = "distance_diff_meters: [10, 20] altitude_diff_meters: [2, -1]";
  const TKVDTrip::Ptr walk = route(XEJTravelMode::kWalking, hills);
  const struct {
    TKVx_ElevationState state;
    bool drawn;
  } cases[] = {
      {TKVx_ElevationState::createWithRoutes({walk}, 0), true},
      {TKVx_ElevationState::createWithRoutes({route(XEJTravelMode::kBikesharing, hills)}, 0), true},
      {TKVx_ElevationState::createWithRoutes({walk}, TownTrip().build()), true},
      {TKVx_ElevationState::createWithRoutes({walk}, 1), false},
      {TKVx_ElevationState::createWithRoutes({route(XEJTravelMode::kWalking, "distance_diff_meters: [10]")}, 0), false},
      {TKVx_ElevationState::createWithRoutes(
           {route(XEJTravelMode::kWalking, "distance_diff_meters: [10, 20] mostly_flat: true")}, 0),
       false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].state.shouldDrawElevation(), cases[i].drawn) << i;
  EXPECT_EQ(TKVx_ElevationState::createWithRoutes({walk}, 1).selectedElevationProfile(), nullptr);
  EXPECT_EQ(TKVx_ElevationState::createWithRoutes({walk}, -1).selectedElevationProfile(), nullptr);
  EXPECT_TRUE(TKVx_ElevationState::createWithRoutes({}, 0).elevationProfiles.empty());
}

}  // namespace
