#include "navigation/api/routes/progress_monitor.h"

#include <gmock/gmock.h>

#include "map_framework/messages/traffic.pb.h"
#include "support/guidance/guided_drive.h"

namespace {

using testing::ElementsAre;

struct Delegate : TKVNavigationRouteProgressMonitorDelegate {
  std::vector<std::string> changes;
  std::vector<double> times;
  std::vector<double> distances;

  void routeProgressMonitorDidChangeRoute() override { changes.push_back("route"); }
  void routeProgressMonitorDidUpdateTrafficData() override { changes.push_back("traffic"); }
  void routeProgressMonitorDidUpdateRemainingTime(double seconds) override { times.push_back(seconds); }
  void routeProgressMonitorDidUpdateRemainingDistance(double meters) override { distances.push_back(meters); }
  void routeProgressMonitorDidUpdateDelayCategory(TKVNavigationDelayCategory category) override {
    delays.push_back(category);
  }
  std::vector<TKVNavigationDelayCategory> delays;
  std::optional<double> routeProgressMonitorTimeUpdateThreshold() const override { return 5; }
  std::optional<double> routeProgressMonitorDistanceUpdateThreshold() const override { return 1; }
};

class ProgressMonitor : public PlatformTest {
 protected:
  ProgressMonitor() { monitor->setDelegate(delegate); }

  void plan(const TKVDTrip::Ptr& route) {
    dispatcher->setJourneyPlan(TKVNavigationJourneyPlan::create(
        {.waypoints = {mill, harbour}, .routeState = TKVx_RouteState::stateWithRoute(route)}));
  }
  void progress(const TKVDTrip::Ptr& route, int32_t meters, double secondsLeft,
                TKVDDelayCategory delay = TKVDDelayCategory::kUnrated) {
    dispatcher->setNavGuidanceState(TKVNavMutableGuidanceState{.routeState = TKVx_RouteState::stateWithRoute(route),
                                                               .metersFromStartForAllRoutes = {meters},
                                                               .secondsRemaining = secondsLeft,
                                                               .delayCategory = delay}
                                        .copy());
  }

  const TKVNavigationWaypoint mill = *TKVNavigationWaypoint::create({1, 1});
  const TKVNavigationWaypoint harbour = *TKVNavigationWaypoint::create({2, 2});
  const TKVDTrip::Ptr trip =
      TripBuilder().depart("A").drive(300, 30).drive(700, 70).arrive().depart("B").drive(2000, 250).arrive().build();
  const std::shared_ptr<TKVNavigationGuidanceStateDispatcher> dispatcher =
      std::make_shared<TKVNavigationGuidanceStateDispatcher>();
  const std::shared_ptr<ScriptedPipeline> pipeline = std::make_shared<ScriptedPipeline>();
  const std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
  const std::shared_ptr<TKVNavigationRouteProgressMonitor> monitor =
      TKVNavigationRouteProgressMonitor::create(dispatcher, pipeline);
};

TEST_F(ProgressMonitor, MeasuresToEachDestinationAndReportsByThreshold) {
  EXPECT_EQ(monitor->distanceToNextDestination(), CLLocationDistanceMax);
  plan(trip);
  progress(trip, 400, 70);
  EXPECT_EQ(monitor->distanceToNextDestination(), 600);
  EXPECT_EQ(monitor->distanceToWaypoint(harbour), 2600);
  EXPECT_EQ(monitor->timeToWaypoint(harbour), 320);
  EXPECT_EQ(monitor->timeToWaypoint(*TKVNavigationWaypoint::create({3, 3})), CLTimeIntervalMax);
  progress(trip, 400, 66);
  progress(trip, 400, 64);
  progress(trip, 400, -1);
  EXPECT_EQ(monitor->timeToNextDestination(), CLTimeIntervalMax);
  progress(trip, 400, 59);
  EXPECT_THAT(delegate->times, ElementsAre(100, 70, 64, 59)) << "unknown is not told, a change of the threshold is";
  EXPECT_EQ(monitor->routeLegs().size(), 2);

  progress(trip, -1, -1);
  EXPECT_EQ(monitor->distanceToNextDestination(), CLLocationDistanceMax);
  EXPECT_EQ(monitor->timeToWaypoint(harbour), CLTimeIntervalMax) << "an unknown time is not added to";
  progress(trip, 1200, 10);
  EXPECT_EQ(monitor->distanceToNextDestination(), CLLocationDistanceMax) << "past the destination";
}

TEST_F(ProgressMonitor, MeasuresToTheFirstOfEqualDestinationsAndEndsEachLegOnItsDestination) {
  dispatcher->setJourneyPlan(TKVNavigationJourneyPlan::create(
      {.waypoints = {mill, mill}, .routeState = TKVx_RouteState::stateWithRoute(trip)}));
  progress(trip, 400, 70);
  EXPECT_EQ(monitor->distanceToWaypoint(mill), 600);
  EXPECT_EQ(monitor->timeToWaypoint(mill), 70);
  const auto legs = monitor->routeLegs();
  ASSERT_EQ(legs.size(), 2u);
  for (size_t i = 0; i < legs.size(); ++i) {
    const TKVDPath& path = *trip->paths.at(i);
    EXPECT_EQ(legs[i].path.count(), static_cast<size_t>(path.endPointIndex() - path.startPointIndex() + 1)) << i;
  }
}

TEST_F(ProgressMonitor, TellsTheDelayOfTheLegAndThenOfTheLatestStateWhichOutlastsGuidance) {
  TKVDTripValues slow = trip->values();
  TKVDPath leg = *slow.paths.at(0);
  leg.delayCategory = TKVDDelayCategory::kMedium;
  slow.paths[0] = TKVDPath::create(leg);
  plan(TKVDTrip::create(slow));
  EXPECT_EQ(monitor->delayCategoryToNextDestination(), TKVNavigationDelayCategory::kMedium);
  plan(trip);
  progress(trip, 400, 70, TKVDDelayCategory::kHeavy);
  progress(trip, 500, 60, TKVDDelayCategory::kHeavy);
  progress(trip, 600, 50, TKVDDelayCategory::kLight);
  EXPECT_THAT(delegate->delays, ElementsAre(TKVNavigationDelayCategory::kMedium, TKVNavigationDelayCategory::kNoData,
                                            TKVNavigationDelayCategory::kHeavy, TKVNavigationDelayCategory::kLight));
  dispatcher->setNavGuidanceState(nullptr);
  EXPECT_EQ(monitor->distanceToNextDestination(), 400) << "measured from where guidance left off";
  EXPECT_EQ(monitor->delayCategoryToNextDestination(), TKVNavigationDelayCategory::kLight);
}

TEST_F(ProgressMonitor, NeverMeasuresANewRouteAgainstTheOldOne) {
  plan(trip);
  progress(trip, 400, 70);
  const auto detour = TripBuilder().depart("C").drive(750).arrive().depart("B").drive(2000).arrive().build();
  progress(detour, 0, 75);
  plan(detour);
  EXPECT_THAT(delegate->distances, ElementsAre(1000, 600, 750));
}

TEST_F(ProgressMonitor, WhileGuidingAPlanWaitsForItsOwnStateBeforeAnythingIsTold) {
  plan(trip);
  progress(trip, 400, 70);
  const auto detour = TripBuilder().depart("C").drive(750).arrive().depart("B").drive(2000).arrive().build();
  plan(detour);
  EXPECT_THAT(delegate->distances, ElementsAre(1000, 600));
  progress(detour, 100, 70);
  EXPECT_THAT(delegate->distances, ElementsAre(1000, 600, 650));
}

TEST_F(ProgressMonitor, TellsTrafficFromRouteChangesAndCutsItToTheLeg) {
  plan(trip);
  plan(trip);
  TKVDTripValues jammed = trip->values();
  jammed.trafficData = ShareMessage(MessageFromText<TKVx_QELVDTrafficData>(
      "visual_traffic_report_polyline_rendering { road_stretch { offset_meters: 900 length_meters: 500 } }"));
  plan(TKVDTrip::create(jammed));
  EXPECT_THAT(delegate->changes, ElementsAre("route", "traffic"));

  progress(trip, 400, 60);
  const auto leg = monitor->currentRouteLeg();
  EXPECT_EQ(leg->path.count(), 2);
  EXPECT_EQ(leg->destinationCoordinate(), monitor->coordinateOnRouteForWaypoint(mill));
  EXPECT_NEAR(leg->trafficData->roadStretches.at(0).offsetMeters, 600, 1);
  EXPECT_EQ(leg->trafficData->roadStretches.at(0).lengthMeters, 100);
}

TEST_F(ProgressMonitor, TellsOfTrafficWhenAStretchChangesItsLengthOffsetOrStyle) {
  const auto planWithStretch = [&](const std::string& stretch) {
    TKVDTripValues values = trip->values();
    values.trafficData = ShareMessage(MessageFromText<TKVx_QELVDTrafficData>(
        "visual_traffic_report_polyline_rendering { road_stretch { " + stretch + " } }"));
    plan(TKVDTrip::create(values));
  };
  plan(trip);
  delegate->changes.clear();
  for (const char* stretch : {"style: SLOWER_TRAFFIC offset_meters: 900 length_meters: 500",
                              "style: SLOWER_TRAFFIC offset_meters: 900 length_meters: 500",
                              "style: SLOWER_TRAFFIC offset_meters: 900 length_meters: 400",
                              "style: SLOWER_TRAFFIC offset_meters: 800 length_meters: 400",
                              "style: TRAFFIC_JAM offset_meters: 800 length_meters: 400"}) {
    planWithStretch(stretch);
  }
  EXPECT_THAT(delegate->changes, ElementsAre("traffic", "traffic", "traffic", "traffic")) << "all but the repeat";
}

TEST_F(ProgressMonitor, CutsTheTrafficOfALaterLegFromWhereItBeginsOnTheRoute) {
  TKVDTripValues jammed = trip->values();
  jammed.trafficData = ShareMessage(MessageFromText<TKVx_QELVDTrafficData>(
      "visual_traffic_report_polyline_rendering { road_stretch { offset_meters: 1500 length_meters: 1600 } }"));
  const auto onward = TKVx_RouteState::stateWithRoute(TKVDTrip::create(jammed))->stateForNextWaypointInTrip();
  dispatcher->setJourneyPlan(TKVNavigationJourneyPlan::create({.waypoints = {harbour}, .routeState = onward}));
  const auto leg = monitor->currentRouteLeg();
  ASSERT_TRUE(leg && leg->trafficData);
  EXPECT_EQ(leg->destinationWaypoint, harbour);
  EXPECT_NEAR(leg->trafficData->roadStretches.at(0).offsetMeters, 500, 1) << "the first leg is 1000 m";
  EXPECT_NEAR(leg->trafficData->roadStretches.at(0).lengthMeters, 1500, 1) << "to the end of the leg";
}

TEST_F(ProgressMonitor, MeasuresTheNextLegFromItsStartUntilAStateForItComes) {
  plan(trip);
  progress(trip, 400, 70);
  const auto onward = TKVx_RouteState::stateWithRoute(trip)->stateForNextWaypointInTrip();
  dispatcher->setJourneyPlan(TKVNavigationJourneyPlan::create({.waypoints = {harbour}, .routeState = onward}));
  EXPECT_EQ(monitor->distanceToNextDestination(), 2000) << "the state of the leg before counts for nothing";
}

TEST_F(ProgressMonitor, TheCurrentLegEndsAtTheNextDestinationAndIsNoneOncePassed) {
  plan(trip);
  progress(trip, 400, 60);
  EXPECT_EQ(monitor->currentRouteLeg()->destinationWaypoint, mill);
  progress(trip, 3000, 10);
  EXPECT_FALSE(monitor->currentRouteLeg()) << "driven past the leg's last vertex";
}

TEST_F(ProgressMonitor, SimplifiesThePathTravelledToWithinFourMetres) {
  const auto town = TownTrip().build();
  progress(town, 0, 100);
  TKVCoordinate aside = CoordinateAlongTrip(*town, 250);
  aside.latitude += 10 / 111'000.0;
  aside.longitude += 10 / 111'000.0;
  for (const TKVCoordinate coordinate : {CoordinateAlongTrip(*town, 0), aside, CoordinateAlongTrip(*town, 500)})
    pipeline->send(*TKVDLocation::locationWithCoordinate(coordinate, false));
  EXPECT_EQ(monitor->traveledPath().count(), 3) << "ten metres aside is kept";
}

TEST_F(ProgressMonitor, CopesWithARouteThatLacksALegAndVertices) {
  TKVDTripValues broken = TownTrip().build()->values();
  broken.polyline = TKVPolyline2D::polylineWithPolyline(*broken.polyline, 0, 2);
  plan(TKVDTrip::create(broken));
  EXPECT_EQ(monitor->coordinateOnRouteForWaypoint(mill), broken.polyline->coordinateAtIndex(1));
  EXPECT_EQ(monitor->coordinateOnRouteForWaypoint(harbour), kTKVCoordinateInvalid);
  EXPECT_EQ(monitor->distanceToWaypoint(harbour), CLLocationDistanceMax);
  ASSERT_EQ(monitor->routeLegs().size(), 1);
  EXPECT_EQ(monitor->routeLegs()[0].path.count(), 2);
}

TEST_F(ProgressMonitor, KeepsThePathTravelledDuringGuidanceOnly) {
  const auto town = TownTrip().build();
  const auto pass = [&](double meters) {
    pipeline->send(*TKVDLocation::locationWithCoordinate(CoordinateAlongTrip(*town, meters), false));
  };
  progress(town, 0, 100);
  for (const double meters : {0, 250, 500, 800}) pass(meters);
  TKVCoordinate aside = CoordinateAlongTrip(*town, 800);
  aside.latitude += 0.01;
  TKVDLocation nowhere = *TKVDLocation::locationWithCoordinate(aside, false);
  nowhere.hAccuracy = -1;
  pipeline->send(nowhere);
  dispatcher->setNavGuidanceState(nullptr);
  pass(1000);
  EXPECT_EQ(monitor->traveledPath().count(), 3);
  progress(town, 0, 100);
  EXPECT_EQ(monitor->traveledPath().count(), 0) << "guidance begun again begins a new path";
}

}  // namespace
