#include "navigation/location/integrators/result_conversion.h"

#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "maps/prw/snapping/integrators/integrator_result.h"
#include "maps/prw/snapping/integrators/route_location_integrator.h"
#include "maps/prw/snapping/location/likely_future_path.h"
#include "maps/prw/snapping/location/map_matched_location.h"
#include "maps/prw/snapping/records/acausal_resolver.h"
#include "maps/prw/snapping/segments/segment_bases.h"
#include "straight_road.h"
#include "support/trips/trip_builder.h"

namespace {

using directions_location_roadsnapping::LocationForLocationIntegratorResult;
using directions_location_roadsnapping::StraightRoad;
using maps_prw_snapping::LocationIntegratorResult;

constexpr double kMetersPerDegree = 111'195;

/// Snaps onto the route's own line, as the route integrator does.
class ResultConversion : public testing::Test {
 protected:
  static LocationIntegratorResult onRoadAt(TKVCoordinate place) {
    LocationIntegratorResult result;
    result.valid = true;
    result.on_road = true;
    const TKVPoint2D point = TKVPoint2D::MakeWithCoordinate(place);
    result.position = {point.x, point.y};
    result.speed = 12;
    return result;
  }

  TKVDLocation::Ptr convert(const LocationIntegratorResult& result) const {
    return LocationForLocationIntegratorResult(integrator, result, fix, routes, /*wallTimeMs=*/5000, /*cpuMs=*/2);
  }

  const maps_prw_snapping::RouteLocationIntegrator integrator{maps_prw_snapping::RouteLocationIntegrator::Options()};
  const TKVDTrip::Ptr trip = TripBuilder(TripBuilder::kOrigin, 90).depart("East").drive(1000).arrive().build();
  const TKVx_RouteState::Ptr routes = TKVx_RouteState::stateWithRoute(trip);
  const TKVDLocation::Ptr fix = [] {
    TKVDLocation location;
    location.setPosition(48.0001, 11.001);
    location.hAccuracy = 8;
    location.speed = 11;
    location.timestamp = 4000;
    return location.copy();
  }();
};

TEST_F(ResultConversion, GivesBackTheVeryFixForAnInvalidResult) {
  LocationIntegratorResult result = onRoadAt(CoordinateAlongTrip(*trip, 500));
  result.valid = false;
  EXPECT_EQ(convert(result), fix);
}

TEST_F(ResultConversion, KeepsOnlyAFiniteSpeed) {
  const struct {
    double speed;
    double recorded;
    bool inMessage;
  } cases[] = {{std::numeric_limits<double>::infinity(), -1, false},
               {std::numeric_limits<double>::quiet_NaN(), -1, false},
               {12.5, 12.5, true}};
  for (const auto& each : cases) {
    LocationIntegratorResult result = onRoadAt(CoordinateAlongTrip(*trip, 500));
    result.speed = each.speed;
    const TKVDLocation::Ptr snapped = convert(result);
    EXPECT_EQ(snapped->speed, each.recorded) << each.speed;
    EXPECT_EQ(!std::isnan(snapped->mapMatchedLocation->SpeedOrNan()), each.inMessage) << each.speed;
  }
}

TEST_F(ResultConversion, GivesEveryRouteAConfidenceOnTheRoadAndNoneOffIt) {
  LocationIntegratorResult result = onRoadAt(CoordinateAlongTrip(*trip, 500));
  const TKVDLocation::Ptr onRoad = convert(result);
  EXPECT_EQ(onRoad->roadSnappingStatus, TKVDRoadSnappingStatus::kOnRoad);
  ASSERT_TRUE(onRoad->hasOnRouteConfidenceForRoute(trip->tripId)) << "not matched against it, yet told so";
  EXPECT_EQ(onRoad->onRouteConfidenceForRoute(trip->tripId), 0.0);
  EXPECT_EQ(onRoad->timestamp, 5000);
  EXPECT_EQ(onRoad->hAccuracy, 8) << "the fix's own";

  result.on_road = false;
  const TKVDLocation::Ptr offRoad = convert(result);
  EXPECT_EQ(offRoad->roadSnappingStatus, TKVDRoadSnappingStatus::kOffRoad);
  EXPECT_FALSE(offRoad->hasOnRouteConfidenceForRoute(trip->tripId));
  EXPECT_FALSE(offRoad->projectionForRoute(trip->tripId));
}

TEST_F(ResultConversion, PlacesOnTheRouteOnlyWithin100Metres) {
  for (const auto& [north, projected] : {std::pair{98.0, true}, {102.0, false}}) {
    TKVCoordinate place = CoordinateAlongTrip(*trip, 500);
    place.latitude += north / kMetersPerDegree;
    const TKVDLocation::Ptr snapped = convert(onRoadAt(place));
    EXPECT_EQ(snapped->projectionForRoute(trip->tripId).has_value(), projected) << north;
    EXPECT_TRUE(snapped->hasOnRouteConfidenceForRoute(trip->tripId)) << "with or without a projection";
  }
}

TEST_F(ResultConversion, CarriesTheEnginesDiagnosticsAndItsLikelyPath) {
  LocationIntegratorResult result = onRoadAt(CoordinateAlongTrip(*trip, 500));
  result.bearing = 91;
  result.snaptile_version = 7;
  result.acausal_sums = std::make_shared<maps_prw_snapping::AcausalSums>();
  result.likely_future_path = std::make_shared<maps_prw_snapping::RouteSnappedLikelyFuturePath>(
      std::vector<maps_prw_snapping::LikelyPathSegment>{{{0, 0}, {1000, 0}, nullptr}});
  const TKVDLocation::Ptr snapped = convert(result);
  EXPECT_EQ(snapped->bearing, 91);
  EXPECT_EQ(snapped->activeRoadSnappingDataVersion, 7);
  EXPECT_EQ(snapped->acausalStats, result.acausal_sums);
  EXPECT_EQ(snapped->mostLikelyFuturePath(), result.likely_future_path);
  EXPECT_EQ(snapped->timeToComputeSnappingMs, 2);
  EXPECT_NE(snapped->mapMatchedLocation, nullptr);
  EXPECT_EQ(snapped->point(), (TKVPoint2D{result.position.x, result.position.y}));

  result.likely_future_path = std::make_shared<maps_prw_snapping::RouteSnappedLikelyFuturePath>(
      std::vector<maps_prw_snapping::LikelyPathSegment>{});
  EXPECT_EQ(convert(result)->mostLikelyFuturePath(), nullptr) << "an empty path is none";
  result.on_road = false;
  EXPECT_EQ(convert(result)->mostLikelyFuturePath(), nullptr) << "off the road";
}

TEST_F(ResultConversion, EachOfTheEnginesWarningsSetsItsOwnFlag) {
  const struct {
    const char* what;
    bool LocationIntegratorResult::* set;
    bool TKVDLocation::* flag;
  } cases[] = {
      {"failsafes", &LocationIntegratorResult::regenerated_while_on_road, &TKVDLocation::failsafesGenerated},
      {"disconnected", &LocationIntegratorResult::transition_without_path, &TKVDLocation::jumpedDisconnectedSegments},
      {"spun", &LocationIntegratorResult::transition_reversed, &TKVDLocation::jumpedBackwardsAndSpun},
  };
  for (const auto& each : cases) {
    LocationIntegratorResult result = onRoadAt(CoordinateAlongTrip(*trip, 500));
    result.*each.set = true;
    const TKVDLocation::Ptr snapped = convert(result);
    for (const auto& other : cases) EXPECT_EQ((*snapped).*other.flag, other.flag == each.flag) << each.what;
  }
}

TEST_F(ResultConversion, TellsWhereTheClosestRoadIsAndWhetherItIsATunnel) {
  using maps_prw_snapping::Tunnelness;
  for (const auto& [tunnelness, tunnel] :
       {std::pair{Tunnelness::kTunnel, true}, std::pair{Tunnelness::kNotTunnel, false},
        std::pair{Tunnelness::kUnknown, false}}) {
    LocationIntegratorResult result = onRoadAt(CoordinateAlongTrip(*trip, 500));
    StraightRoad road({result.position.x, result.position.y}, {result.position.x + 1000, result.position.y});
    road.tunnelness = tunnelness;
    result.segment = {nullptr, &road};
    EXPECT_EQ(convert(result)->closestRoadIsTunnel, tunnel) << static_cast<int>(tunnelness);
  }

  // On the road the snap is the road's point, even where it lies off the segment's centre line; off it, the segment's.
  LocationIntegratorResult result = onRoadAt(CoordinateAlongTrip(*trip, 500));
  StraightRoad road({result.position.x - 100, result.position.y + 40},
                    {result.position.x + 900, result.position.y + 40});
  result.segment = {nullptr, &road};
  result.distance_along_segment = 2;
  EXPECT_EQ(convert(result)->pointOnClosestRoad, (TKVPoint2D{result.position.x, result.position.y}));
  result.on_road = false;
  const auto along = road.GetPointAtDistance(2);
  EXPECT_EQ(convert(result)->pointOnClosestRoad, (TKVPoint2D{along.x, along.y}));
}

TEST_F(ResultConversion, ProjectsOntoEachRouteByItsOwnLine) {
  const TKVDTrip::Ptr north = TripBuilder(TripBuilder::kOrigin, 0).depart("North").drive(1000).arrive().build();
  const auto both = TKVx_RouteState::stateWithRoutes({trip, north});
  const TKVDLocation::Ptr snapped = LocationForLocationIntegratorResult(
      integrator, onRoadAt(CoordinateAlongTrip(*north, 500)), fix, both, /*wallTimeMs=*/5000, /*cpuMs=*/2);
  EXPECT_TRUE(snapped->projectionForRoute(north->tripId));
  EXPECT_FALSE(snapped->projectionForRoute(trip->tripId)) << "500 m from the eastward route";
}

}  // namespace
