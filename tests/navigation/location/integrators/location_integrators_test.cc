#include <thread>

#include <gmock/gmock.h>
#include <time.h>

#include "map_framework/services/analytics.h"
#include "map_framework/services/services.h"
#include "maps/prw/snapping/hypotheses/fuzzer.h"
#include "maps/prw/snapping/integrators/integrator_result.h"
#include "maps/prw/snapping/integrators/snaptile_location_integrator.h"
#include "maps/prw/snapping/location/map_matched_location.h"
#include "maps/prw/snapping/records/acausal_resolver.h"
#include "maps/prw/snapping/routes/route_matchings.h"
#include "maps/prw/snapping/segments/segment_bases.h"
#include "navigation/location/integrators/engine_support.h"
#include "navigation/location/integrators/result_conversion.h"
#include "navigation/location/integrators/route_location_integrator.h"
#include "navigation/location/integrators/snaptile_location_integrator.h"
#include "navigation/location/road_graph/snaptile_graph_provider.h"
#include "platform/dispatch/run_loop.h"
#include "straight_road.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"
#include "support/tile_server/tile_server.h"
#include "support/trips/trip_builder.h"
#include "util/logging.h"

namespace {

/// A trip of 800 m eastwards along the High Street, with a fix every second, 3 m to the north of it.
class LocationIntegratorsTest : public PlatformTest {
 protected:
  TKVDTrip::Ptr makeTrip(XEJTravelMode mode) const {
    const auto [latitude, longitude] = town.LatLngOf('A');
    return TripBuilder({latitude, longitude}, 90)
        .depart("High Street")
        .drive(400)
        .drive(400)
        .arrive()
        .edit([mode](TKVDTripValues& values) { values.travelMode = mode; })
        .build();
  }

  void serveTiles() { served = ServeTiles(town, *transport, served); }

  TKVDLocation::Ptr driveTo(double endMeters, TKVDLocationIntegrator& integrator) {
    TKVDLocation::Ptr snapped;
    for (; meters <= endMeters; meters += 10) {
      TKVDMutableLocation location;
      const auto point = town.PointNear('A', meters, metersNorth);
      location.setPoint({point.x, point.y});
      location.hAccuracy = 5;
      location.speed = 10;
      location.bearing = 90;
      location.accuracyConfidence = confidence;
      location.timeToComputeSnappingMs = fixSnappingMs;
      location.timestamp = location.monotonicTimestamp = services->clock()->relativeTimeMillis();
      fix = location.copy();
      integrator.addObservation(fix->observation(), routes);
      snapped = integrator.roadSnappedLocationWithTimestamp(fix->monotonicTimestamp, routes, fix);
      integrator.roadSnappedLocationWasDispatched();
      if (snapped && snapped->acausalStats) judged.emplace_back(meters, snapped->acausalStats);
      dispatch::RunFor(0.5);
      serveTiles();
      dispatch::RunFor(0.5);
    }
    return snapped;
  }

  const support::RoadNetwork town{"A-------------------B-------------------C", {{"ABC", "Höhenweg"}}};
  const std::shared_ptr<ScriptedTransport> transport = ScriptedTransport::install();
  const std::shared_ptr<TKVServices> services = TKVServices::sharedServicesSync();
  size_t served = 0;
  TKVx_RouteState::Ptr routes;
  TKVDAccuracyConfidence confidence = TKVDAccuracyConfidence::kHigh;
  double meters = 0;
  double metersNorth = 3;
  int64_t fixSnappingMs = 0;
  TKVDLocation::Ptr fix;
  /// Where the engine gave its judgement of the roads driven, and that judgement.
  std::vector<std::pair<double, std::shared_ptr<const maps_prw_snapping::AcausalSums>>> judged;
};

TEST_F(LocationIntegratorsTest, FetchesTilesAndSnapsToTheRouteGivenBeforeTheStartOrAReset) {
  const auto provider =
      TKVNXSnaptileGraphProviderMake(services->clock(), *services->clientParameters(), services->connection());
  const auto integrator = TKVDSnaptileLocationIntegrator::create(provider, provider->workQueue(), services->clock(),
                                                                 *services->clientParameters());
  const TKVDTrip::Ptr trip = makeTrip(XEJTravelMode::kDriving);
  routes = TKVx_RouteState::stateWithRoute(trip);
  integrator->setRouteState(routes);
  integrator->didStartNavigation();
  EXPECT_EQ(driveTo(0, *integrator), nullptr);

  for (const int vertex : {0, 1}) {
    const TKVDLocation::Ptr snapped = driveTo(300 + 400 * vertex, *integrator);
    EXPECT_EQ(snapped->roadSnappingStatus, TKVDRoadSnappingStatus::kOnRoad);
    EXPECT_EQ(snapped->currentRoadName, "Höhenweg");
    EXPECT_LT(snapped->distanceToLocation(*fix), 6);
    EXPECT_NEAR(snapped->speed, 10, 1);
    EXPECT_EQ(snapped->activeRoadSnappingDataVersion, 1);
    EXPECT_GT(snapped->onRouteConfidenceForRoute(trip->tripId), 0.99);
    EXPECT_GT(snapped->mapMatchedLocation->ProbabilityOnRouteGivenOnSegment(trip->tripId), 0.99);
    EXPECT_NE(snapped->mostLikelyFuturePathCachedPolyline(), nullptr);
    ASSERT_TRUE(snapped->projectionForRoute(trip->tripId));
    EXPECT_EQ(snapped->projectionForRoute(trip->tripId)->index, vertex);
    EXPECT_NEAR(snapped->projectionForRoute(trip->tripId)->bearing, 90, 5) << "the engine's bearing";
    EXPECT_LT(TKVPoint2DDistance(snapped->pointOnClosestRoad, snapped->point()), 2) << "on the road, the snap itself";
    integrator->reset();
  }
  EXPECT_GT(TKVx_InjectTKVAnalyticsLogging()->histogram(1831)[/*on road*/ 1], 50);
}

TEST_F(LocationIntegratorsTest, TheRoadGraphJudgesTheRoadsDrivenOnlyWhileNavigating) {
  const auto provider =
      TKVNXSnaptileGraphProviderMake(services->clock(), *services->clientParameters(), services->connection());
  const auto integrator = TKVDSnaptileLocationIntegrator::create(provider, provider->workQueue(), services->clock(),
                                                                 *services->clientParameters());
  routes = TKVx_RouteState::stateWithRoute(makeTrip(XEJTravelMode::kDriving));
  integrator->setRouteState(routes);
  const auto seconds = [](const maps_prw_snapping::AcausalSums& sums) {
    return sums.on_path_seconds + sums.alternate_path_seconds + sums.off_path_seconds + sums.unresolved_seconds;
  };
  const auto reroutes = [](const maps_prw_snapping::AcausalSums& sums) {
    return sums.on_path_reroutes + sums.alternate_path_reroutes + sums.off_path_reroutes +
           sums.reroutes_without_modal_segment + sums.unresolved_reroutes;
  };
  driveTo(150, *integrator);
  EXPECT_THAT(judged, testing::IsEmpty()) << "not navigating";
  integrator->didStartNavigation();
  driveTo(300, *integrator);
  ASSERT_THAT(judged, testing::Not(testing::IsEmpty()));
  EXPECT_EQ(reroutes(*judged.back().second), 0);

  // Guidance starts again, as for another route, and later reroutes; a fix comes every second.
  judged.clear();
  integrator->didStartNavigation();
  const double restart = meters;
  driveTo(400, *integrator);
  integrator->willReroute();
  driveTo(550, *integrator);
  ASSERT_THAT(judged, testing::Not(testing::IsEmpty()));
  EXPECT_LE(seconds(*judged.back().second), (meters - restart) / 10 + 1) << "counted afresh from the new start";
  EXPECT_EQ(reroutes(*judged.back().second), 1);

  judged.clear();
  integrator->didEndNavigation();
  const double end = meters;
  driveTo(790, *integrator);
  for (const auto& [place, sums] : judged) EXPECT_EQ(place, end) << "only what was left at the end";
  // The end only stops the judging, so its last sums still take in the second up to the first fix after it. The
  // first fix after the start begins the judging and the seconds count from the one after it.
  ASSERT_THAT(judged, testing::Not(testing::IsEmpty()));
  EXPECT_NEAR(seconds(*judged.back().second), (end - restart) / 10 - 1, 0.5);

  // A reset while navigating starts a new engine, which judges as well.
  integrator->didStartNavigation();
  integrator->reset();
  judged.clear();
  meters = 0;
  driveTo(200, *integrator);
  EXPECT_THAT(judged, testing::Not(testing::IsEmpty()));
}

TEST_F(LocationIntegratorsTest, FuzzesTheEngineOnlyWhenSwitchedOn) {
  const auto provider =
      TKVNXSnaptileGraphProviderMake(services->clock(), *services->clientParameters(), services->connection());
  for (const bool fuzzing : {false, true}) {
    const auto parameters = std::make_shared<TKVCoreClientParameters>();
    TKVNavigationParameters navigation = parameters->navigationParameters();
    navigation.enableRoadSnappingParameterFuzzing = fuzzing;
    parameters->setNavigationParameters(navigation);
    const auto integrator =
        TKVDSnaptileLocationIntegrator::create(provider, provider->workQueue(), services->clock(), *parameters);
    EXPECT_EQ(integrator->fuzzer().seed() != 0, fuzzing);
    if (fuzzing) {
      EXPECT_NE(integrator->fuzzer().seed(), integrator->fuzzer().seed()) << "a fresh seed each time";
    }
  }
}

TEST_F(LocationIntegratorsTest, OnTransitAnInaccurateFixIsTakenOnlyWhenSwitchedOn) {
  const struct {
    XEJTravelMode mode;
    bool inaccurateSnapping;
    bool taken;
  } cases[] = {{XEJTravelMode::kTransit, true, true},
               {XEJTravelMode::kTransit, false, false},
               {XEJTravelMode::kDriving, true, false}};
  for (const auto& [mode, inaccurateSnapping, taken] : cases) {
    const auto parameters = std::make_shared<TKVCoreClientParameters>();
    parameters->setTransitTrackingParameters({.enableInaccurateLocationSnapping = inaccurateSnapping});
    TKVDRouteLocationIntegrator integrator(services->clock(), parameters);
    routes = TKVx_RouteState::stateWithRoute(makeTrip(mode));
    integrator.setRouteState(routes);
    TKVDMutableLocation rough;
    const auto point = town.PointNear('A', 100, 3);
    rough.setPoint({point.x, point.y});
    rough.hAccuracy = 500;  // Beyond the 100 m that fixes are otherwise held to.
    rough.monotonicTimestamp = services->clock()->relativeTimeMillis();
    EXPECT_EQ(integrator.addObservation(rough.observation(), routes).used, taken) << inaccurateSnapping;
  }
}

TEST_F(LocationIntegratorsTest, AResetStartsANewEngineAndForgetsTheLastFix) {
  const auto provider =
      TKVNXSnaptileGraphProviderMake(services->clock(), *services->clientParameters(), services->connection());
  const auto integrator = TKVDSnaptileLocationIntegrator::create(provider, provider->workQueue(), services->clock(),
                                                                 *services->clientParameters());
  routes = TKVx_RouteState::stateWithRoute(makeTrip(XEJTravelMode::kDriving));
  driveTo(100, *integrator);
  ASSERT_TRUE(integrator->integrator());
  EXPECT_FALSE(integrator->addObservation(fix->observation(), routes).used) << "seen already";
  const auto later = [&] { return services->clock()->relativeTimeMillis() + 500; };
  const TKVDLocation::Ptr extrapolated = integrator->roadSnappedLocationWithTimestamp(later(), routes, fix);
  ASSERT_TRUE(extrapolated);
  EXPECT_EQ(extrapolated->roadSnappingStatus, TKVDRoadSnappingStatus::kOnRoad);
  integrator->reset();
  EXPECT_EQ(integrator->roadSnappedLocationWithTimestamp(later(), routes, fix), fix)
      << "a new engine knows nothing yet";
  EXPECT_TRUE(integrator->addObservation(fix->observation(), routes).used) << "new to the reset filter";
}

TEST_F(LocationIntegratorsTest, TilesAskedForByAQueryAreReadyForTheNext) {
  const auto provider =
      TKVNXSnaptileGraphProviderMake(services->clock(), *services->clientParameters(), services->connection());
  const auto integrator = TKVDSnaptileLocationIntegrator::create(provider, provider->workQueue(), services->clock(),
                                                                 *services->clientParameters());
  routes = TKVx_RouteState::stateWithRoute(makeTrip(XEJTravelMode::kDriving));
  integrator->setRouteState(routes);
  driveTo(300, *integrator);
  integrator->reset();

  // The town's tiles are stored now: the new engine's first query finds it has none and asks for them, and the
  // tiles are loaded before its next query.
  EXPECT_EQ(driveTo(meters, *integrator)->roadSnappingStatus, TKVDRoadSnappingStatus::kOffRoad);
  EXPECT_EQ(driveTo(meters, *integrator)->roadSnappingStatus, TKVDRoadSnappingStatus::kOnRoad);
}

TEST_F(LocationIntegratorsTest, HearsOfANewerRoadGraphVersion) {
  const auto provider =
      TKVNXSnaptileGraphProviderMake(services->clock(), *services->clientParameters(), services->connection());
  const auto integrator = TKVDSnaptileLocationIntegrator::create(provider, provider->workQueue(), services->clock(),
                                                                 *services->clientParameters());
  routes = TKVx_RouteState::stateWithRoute(makeTrip(XEJTravelMode::kDriving));
  integrator->setRouteState(routes);
  const auto notOnBestVersion = [] { return TKVx_InjectTKVAnalyticsLogging()->histogram(1831)[/*not best*/ 9]; };
  driveTo(300, *integrator);
  const auto before = notOnBestVersion();

  provider->dataVersionTracker()->setPrefetchVersion(2);
  driveTo(400, *integrator);
  EXPECT_GT(notOnBestVersion(), before + 5);
}

TEST_F(LocationIntegratorsTest, OnTransitShowsTheSnapOnlyForGoodFixesWellInsideARide) {
  TKVDRouteLocationIntegrator integrator(services->clock(), services->clientParameters());
  const TKVDTrip::Ptr trip = makeTrip(XEJTravelMode::kTransit);
  routes = TKVx_RouteState::stateWithRoute(trip);
  integrator.setRouteState(routes);
  const auto showsSnapAt = [&](double place) {
    const TKVDLocation::Ptr shown = driveTo(place, integrator);
    EXPECT_TRUE(shown->projectionForRoute(trip->tripId)) << place;
    return shown->point() != fix->point();
  };

  EXPECT_FALSE(showsSnapAt(80));
  EXPECT_TRUE(showsSnapAt(120));
  confidence = TKVDAccuracyConfidence::kLow;
  EXPECT_FALSE(showsSnapAt(400));
  confidence = TKVDAccuracyConfidence::kMedium;
  EXPECT_TRUE(showsSnapAt(680));
  EXPECT_FALSE(showsSnapAt(720));
}

/// Gives a trip's only path the step groups made by `groups`.
std::function<void(TKVDTripValues&)> Grouped(std::function<std::vector<TKVDStepGroup::Ptr>(const TKVDPath&)> groups) {
  return [groups](TKVDTripValues& trip) {
    TKVDPath path = *trip.paths[0];
    path.stepGroups = groups(path);
    trip.paths = {TKVDPath::create(path)};
  };
}

TEST_F(LocationIntegratorsTest, OnTransitAWalkOrAStretchOutsideAnyRideShowsTheFix) {
  const auto ride = [](XEJTravelMode mode) {
    return [mode](const TKVDPath& path) {
      const auto group = TKVDStepGroup::create({.travelMode = mode});
      group->setFirstStep(path.steps.front());
      group->setLastStep(path.steps.back());
      return std::vector<TKVDStepGroup::Ptr>{group};
    };
  };
  const struct {
    const char* what;
    std::function<void(TKVDTripValues&)> edit;
    TKVTransitTrackingParameters parameters;
    double place;
    bool snapped;
  } cases[] = {
      {"well inside a ride", Grouped(ride(XEJTravelMode::kTransit)), {}, 400, true},
      {"well inside a walk", Grouped(ride(XEJTravelMode::kWalking)), {}, 400, false},
      {"in no group", Grouped([](const TKVDPath&) { return std::vector<TKVDStepGroup::Ptr>{}; }), {}, 400, false},
      {"near a station, walks snapped",
       Grouped(ride(XEJTravelMode::kTransit)),
       {.snapWalkingLocation = true},
       80,
       true},
  };
  for (const auto& each : cases) {
    const auto parameters = std::make_shared<TKVCoreClientParameters>();
    parameters->setTransitTrackingParameters(each.parameters);
    TKVDRouteLocationIntegrator integrator(services->clock(), parameters);
    const auto [latitude, longitude] = town.LatLngOf('A');
    routes = TKVx_RouteState::stateWithRoute(
        TripBuilder({latitude, longitude}, 90)
            .depart("High Street")
            .drive(400)
            .drive(400)
            .arrive()
            .edit([](TKVDTripValues& values) { values.travelMode = XEJTravelMode::kTransit; })
            .edit(each.edit)
            .build());
    integrator.setRouteState(routes);
    meters = 0;
    const TKVDLocation::Ptr shown = driveTo(each.place, integrator);
    EXPECT_EQ(shown->point() != fix->point(), each.snapped) << each.what;
  }
}

TEST_F(LocationIntegratorsTest, OnTransitAPoorFixShowsItselfWithWhatSnappingLearnt) {
  TKVDRouteLocationIntegrator integrator(services->clock(), services->clientParameters());
  const TKVDTrip::Ptr trip = makeTrip(XEJTravelMode::kTransit);
  routes = TKVx_RouteState::stateWithRoute(trip);
  integrator.setRouteState(routes);
  confidence = TKVDAccuracyConfidence::kLow;
  const TKVDLocation::Ptr onRoute = driveTo(300, integrator);
  EXPECT_EQ(onRoute->point(), fix->point());
  EXPECT_EQ(onRoute->roadSnappingStatus, TKVDRoadSnappingStatus::kNotSnapped) << "the fix's own";
  metersNorth = 150;
  const TKVDLocation::Ptr away = driveTo(500, integrator);
  EXPECT_EQ(away->point(), fix->point());
  EXPECT_EQ(away->roadSnappingStatus, TKVDRoadSnappingStatus::kOffRoad) << "learnt from snapping";
  EXPECT_TRUE(away->hasClosestRoad());
  EXPECT_FALSE(away->mapMatchedLocation);
  fixSnappingMs = 1000;  // Whatever the fix carries, the time is that of this snap, well under a second of CPU.
  EXPECT_LT(driveTo(510, integrator)->timeToComputeSnappingMs, 1000);
}

TEST_F(LocationIntegratorsTest, OnTransitAGoodFixFarFromTheRouteShowsTheSnap) {
  TKVDRouteLocationIntegrator integrator(services->clock(), services->clientParameters());
  const TKVDTrip::Ptr trip = makeTrip(XEJTravelMode::kTransit);
  routes = TKVx_RouteState::stateWithRoute(trip);
  integrator.setRouteState(routes);
  driveTo(300, integrator);
  metersNorth = 150;  // Off the route, and too far from it to be placed on it.
  const TKVDLocation::Ptr shown = driveTo(400, integrator);
  ASSERT_FALSE(shown->projectionForRoute(trip->tripId));
  EXPECT_EQ(shown->roadSnappingStatus, TKVDRoadSnappingStatus::kOffRoad);
  EXPECT_TRUE(shown->mapMatchedLocation) << "the snap itself, with the engine's match";
  EXPECT_NE(shown->timestamp, fix->timestamp) << "stamped when it was snapped";
}

TEST_F(LocationIntegratorsTest, RouteSnappingGivesTheFixBackWhenTheRouteIsFarAwayAndThenGoesOffRoad) {
  TKVDRouteLocationIntegrator integrator(services->clock(), services->clientParameters());
  routes = TKVx_RouteState::stateWithRoute(makeTrip(XEJTravelMode::kDriving));
  integrator.setRouteState(routes);
  const auto isSnapped = [&](double place) {
    const TKVDLocation::Ptr shown = driveTo(place, integrator);
    return shown->point() != fix->point();
  };
  confidence = TKVDAccuracyConfidence::kLow;
  EXPECT_TRUE(isSnapped(300)) << "off transit, even a poor fix is shown snapped";
  // One fix far off the route, which the tracker takes for an outlier.
  metersNorth = 250;
  EXPECT_FALSE(isSnapped(310));

  // Once it has left the route for good, the traveller is off road and on no route.
  const TKVDLocation::Ptr away = driveTo(450, integrator);
  EXPECT_EQ(away->roadSnappingStatus, TKVDRoadSnappingStatus::kOffRoad);
  EXPECT_TRUE(away->hasClosestRoad());
  EXPECT_GT(TKVPoint2DDistance(away->pointOnClosestRoad, away->point()), 100) << "off it, the road's nearest point";
  EXPECT_FALSE(away->projectionForRoute(routes->selectedRoute()->tripId));
  EXPECT_FALSE(away->hasOnRouteConfidenceForRoute(routes->selectedRoute()->tripId));
}

TEST_F(LocationIntegratorsTest, RouteSnappingKeepsToTheSelectedRoute) {
  TKVDRouteLocationIntegrator integrator(services->clock(), services->clientParameters());
  const TKVDTrip::Ptr selected = makeTrip(XEJTravelMode::kDriving);
  const auto [latitude, longitude] = town.LatLngOf('A');
  // Parallel to the selected route, 60 m to its north.
  const TKVDTrip::Ptr alternate =
      TripBuilder({latitude + 60 / 111'195.0, longitude}, 90).depart("Back Lane").drive(800).arrive().build();
  routes = TKVx_RouteState::stateWithRoutes({selected, alternate});
  integrator.setRouteState(routes);
  // 10 m from the alternate and 50 m from the selected route: too far from the one road there is to snap to.
  metersNorth = 50;
  const TKVDLocation::Ptr shown = driveTo(300, integrator);
  EXPECT_EQ(shown->roadSnappingStatus, TKVDRoadSnappingStatus::kOffRoad);
  EXPECT_EQ(shown->point(), fix->point()) << "not snapped onto the alternate";
  EXPECT_FALSE(shown->hasOnRouteConfidenceForRoute(alternate->tripId));
}

TEST_F(LocationIntegratorsTest, TheRoadGraphPlacesTheSnapOnARouteWhereItsMatchingSays) {
  const auto provider =
      TKVNXSnaptileGraphProviderMake(services->clock(), *services->clientParameters(), services->connection());
  const auto integrator = TKVDSnaptileLocationIntegrator::create(provider, provider->workQueue(), services->clock(),
                                                                 *services->clientParameters());
  routes = TKVx_RouteState::stateWithRoute(makeTrip(XEJTravelMode::kDriving));
  driveTo(0, *integrator);
  ASSERT_TRUE(integrator->integrator());

  // The matching puts the snap on the route's first stretch; the second turns north from its end.
  struct OnFirstStretch : maps_prw_snapping::EmptyRouteMatchings {
    std::optional<RoutePosition> GetPositionOnRoute(const maps_prw_snapping::MapSegmentRef&, double,
                                                    maps_prw_snapping::RouteId) const override {
      return maps_prw_geometry::RoutePosition(0, 0);
    }
  };
  const auto [latitude, longitude] = town.LatLngOf('A');
  const TKVDTrip::Ptr bent = TripBuilder({latitude, longitude}, 90)
                                 .depart("High Street")
                                 .drive(400)
                                 .turnLeft("Mill Lane")
                                 .drive(400)
                                 .arrive()
                                 .build();
  const auto along = TKVPoint2D::MakeWithCoordinate(CoordinateAlongTrip(*bent, 200));
  maps_prw_snapping::LocationIntegratorResult result;
  result.valid = result.on_road = true;
  result.position = {along.x, along.y + 40};
  result.bearing = 88;
  directions_location_roadsnapping::StraightRoad road(result.position, {result.position.x + 1000, result.position.y});
  result.segment = {nullptr, &road};
  result.route_matchings = std::make_shared<OnFirstStretch>();
  const auto snapped = directions_location_roadsnapping::LocationForLocationIntegratorResult(
      *integrator->integrator(), result, fix, TKVx_RouteState::stateWithRoute(bent), 0, 0);
  const auto projection = snapped->projectionForRoute(bent->tripId);
  ASSERT_TRUE(projection);
  EXPECT_EQ(projection->position, (TKVPoint2D{along.x, along.y + 40}))
      << "the snap itself, not the line's nearest point";
  EXPECT_EQ(projection->index, 0);
  EXPECT_EQ(projection->bearing, 88) << "the engine's";
  EXPECT_NEAR(projection->distance, 40, 1) << "from the first stretch";
}

TEST(EngineSupport, ReportsTheEnginesCountsUnderTheirCountersAndEverySnapsTime) {
  using maps_prw_snapping_metrics::MetricsHistogram;
  namespace roadsnapping = directions_location_roadsnapping;
  const struct {
    int histogram;
    int32_t counter;
  } kCounters[] = {{1, 1820}, {2, 1819}, {3, 1818}, {4, 1831}, {5, 1858}, {6, 1833}, {7, 1834}, {0, -1}, {8, -1}};
  maps_prw_snapping::Metrics metrics;
  for (const auto& [histogram, counter] : kCounters) {
    EXPECT_EQ(roadsnapping::GetCounter(static_cast<MetricsHistogram>(histogram)), counter) << histogram;
    metrics.IncrementBy(static_cast<MetricsHistogram>(histogram), 10 + histogram, histogram + 1);
  }
  TKVAnalyticsLogging logger;
  roadsnapping::ReportMapTrackingResultAnalytics(metrics, 0, logger);
  EXPECT_TRUE(metrics.histograms.empty());
  for (const auto& [histogram, counter] : kCounters) {
    if (counter == -1) continue;
    EXPECT_EQ(logger.histogram(counter), (TKVAnalyticsLogging::Histogram{{10 + histogram, histogram + 1}})) << counter;
  }
  EXPECT_EQ(logger.histogram(1824).size(), 1) << "a snap that took no time is counted too";
  EXPECT_TRUE(logger.histogram(-1).empty()) << "histograms without a counter are not reported";

  roadsnapping::ReportMapTrackingResultAnalytics(metrics, -1, logger);
  int64_t snaps = 0;
  for (const auto& [bucket, amount] : logger.histogram(1824)) snaps += amount;
  EXPECT_EQ(snaps, 1) << "an unknown time is not";
}

TEST(EngineSupport, TheFixFilterTakesItsDeviationsFromTheClientParameters) {
  const struct {
    bool applyReportedAccuracies;
    double bearingAccuracy;
  } cases[] = {{false, 2 * 10 + 7}, {true, 4}};
  for (const auto& [applyReportedAccuracies, bearingAccuracy] : cases) {
    TKVCoreClientParameters parameters;
    TKVNavigationParameters navigation = parameters.navigationParameters();
    TKVGaussianMixtureFilterParams& filter = navigation.gaussianMixtureFilterParams;
    filter.positionMinimumAccuracyMeters = 1;
    filter.positionAccuracyScale = 3;
    filter.bearingMinimumAccuracyDeg = 1;
    filter.bearingAccuracyScale = 2;
    filter.applySpeedAndBearingAccuracy = applyReportedAccuracies;
    navigation.hmmRoadNetworkBearingErrorStdDeg = 7;
    parameters.setNavigationParameters(navigation);
    maps_prw_snapping::CoreLocationFilter made =
        directions_location_roadsnapping::CoreLocationFilterForClientParams(parameters);
    const maps_prw_snapping::CoreLocationObservation used =
        made.AddObservation({.time_ms = 1000,
                             .position = {{10, 20}},
                             .horizontal_accuracy_meters = 10,
                             .speed = 5,
                             .bearing = 90,
                             .bearing_accuracy = 4},
                            100, [](const maps_prw_snapping::ObservationVariant&) {});
    EXPECT_EQ(used.horizontal_accuracy_meters, 30) << "ten metres of accuracy, three times over";
    EXPECT_EQ(used.bearing_accuracy, bearingAccuracy) << "the reported one only when it is to be believed";
  }
}

TEST(EngineSupport, SnappingParametersThatDoNotParseGiveTheDefaultsAndSaySo) {
  std::vector<std::string> logged;
  const util::LogSink previous =
      util::SetLogSink([&](const util::LogEntry& entry) { logged.emplace_back(entry.text); });
  prw::SnappingParameters given;
  given.set_use_flow_tiles(true);
  EXPECT_TRUE(directions_location_roadsnapping::ParseSnappingParameters(given.SerializeAsString()).use_flow_tiles());
  EXPECT_TRUE(logged.empty());
  const prw::SnappingParameters fallback = directions_location_roadsnapping::ParseSnappingParameters("\xff\xff");
  util::SetLogSink(previous);
  EXPECT_EQ(fallback.SerializeAsString(), "");
  EXPECT_THAT(logged, testing::ElementsAre("Unable to parse snapping parameters."));
}

TEST(EngineSupport, TheThreadsCpuTimeCountsWholeMillisecondsNotOnlySeconds) {
  const auto threadCpuMs = [] {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
  };
  // Busy, mostly in user code, for that many ms of the calling thread's time.
  const auto spin_for = [&](int64_t ms) {
    const int64_t start = threadCpuMs();
    volatile uint64_t spin = 0;
    while (threadCpuMs() - start < ms) {
      for (int i = 0; i < 1'000'000; ++i) spin = spin + 1;
    }
  };
  using directions_location_roadsnapping::GetThreadUserCpuMs;
  const int64_t before = GetThreadUserCpuMs();
  std::thread other([&] { spin_for(700); });  // Another thread's time meanwhile counts for nothing here.
  spin_for(150);
  other.join();
  const int64_t spent = GetThreadUserCpuMs() - before;
  EXPECT_GE(spent, 75);
  EXPECT_LE(spent, 600);
}

}  // namespace
