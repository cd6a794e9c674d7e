#include "navigation/location/pipeline/road_snapping_location_provider.h"

#include <gmock/gmock.h>

#include "navigation/location/chain/simple_steps.h"
#include "navigation/location/source/location_manager_delegate.h"
#include "platform/foundation/notification_center.h"
#include "support/platform/test_platform.h"
#include "support/trips/trip_builder.h"

namespace {

using testing::ElementsAre;

struct Integrator : TKVDLocationIntegrator {
  bool isReadyToProcessLocations() const override { return ready; }
  CoreLocationObservation addObservation(const CoreLocationObservation& observation,
                                         const TKVx_RouteState::Ptr&) override {
    CoreLocationObservation accepted = observation;
    accepted.used = takesFixes;
    return accepted;
  }
  TKVDLocation::Ptr roadSnappedLocationWithTimestamp(int64_t, const TKVx_RouteState::Ptr&,
                                                     const TKVDLocation::Ptr& observed) override {
    ++queries;
    if (!answers) return nullptr;
    TKVDMutableLocation snapped = observed->mutableCopy();
    snapped.roadSnappingStatus = TKVDRoadSnappingStatus::kOnRoad;
    return snapped.copy();
  }
  void setRouteState(const TKVx_RouteState::Ptr& routeState) override { routeStates.push_back(routeState); }
  void reset() override { ++resets; }
  void willReroute() override { calls.push_back("reroute"); }
  void didStartNavigation() override { calls.push_back("start"); }
  void didEndNavigation() override { calls.push_back("end"); }

  bool ready = true;
  bool takesFixes = true;
  bool answers = true;
  int queries = 0;
  int resets = 0;
  std::vector<TKVx_RouteState::Ptr> routeStates;
  /// What navigation told it, in a word.
  std::vector<std::string> calls;
};

class RoadSnappingProviderTest : public PlatformTest {
 protected:
  RoadSnappingProviderTest() { dispatcher->addListener(output, provider->locationProviderID()); }

  TKVDLocation::Ptr send(double latitude, double heading = -1, double headingAccuracy = -1) {
    TKVDMutableLocation fix;
    fix.setPosition(latitude, 0);
    fix.heading = heading;
    fix.headingAccuracy = headingAccuracy;
    fix.monotonicTimestamp = 5000;
    provider->updateLocation(fix.copy(), *dispatcher);
    dispatch::RunFor(0.01);
    return output->mostRecentLocation();
  }

  const std::shared_ptr<Integrator> integrator = std::make_shared<Integrator>();
  const std::shared_ptr<TKVx_LocationDispatcher> dispatcher = std::make_shared<TKVx_LocationDispatcher>();
  const std::shared_ptr<TKVx_MostRecentLocationListener> output =
      std::make_shared<TKVx_MostRecentLocationListener>(/*isProvider=*/false);
  const std::shared_ptr<TKVDRoadSnappingLocationProvider> provider = TKVDRoadSnappingLocationProvider::create(
      integrator, dispatch::Queue::serial("snapping"), TKVx_InjectTKVTimingClock());
};

TEST_F(RoadSnappingProviderTest, PassesFixesOnUntilTheIntegratorIsReadyAndWhenItHasNoAnswer) {
  integrator->ready = false;
  EXPECT_EQ(send(1)->roadSnappingStatus, TKVDRoadSnappingStatus::kNotSnapped);
  integrator->ready = true;
  EXPECT_EQ(send(1)->roadSnappingStatus, TKVDRoadSnappingStatus::kOnRoad);
  integrator->answers = false;
  const auto unanswered = send(2);
  EXPECT_EQ(unanswered->roadSnappingStatus, TKVDRoadSnappingStatus::kNotSnapped);
  EXPECT_EQ(unanswered->latitude, 2);
}

TEST_F(RoadSnappingProviderTest, AFixPassedOnUnsnappedOvertakesNone) {
  for (const double latitude : {1.0, 2.0, 89.9, 3.0}) {
    TKVDMutableLocation fix;
    fix.setPosition(latitude, 0);
    fix.monotonicTimestamp = 5000;
    provider->updateLocation(fix.copy(), *dispatcher);
    integrator->ready = false;  // Only the first is snapped; the third is beyond the plane.
  }
  dispatch::RunFor(0.01);
  EXPECT_EQ(output->mostRecentLocation()->latitude, 3);
}

TEST_F(RoadSnappingProviderTest, AFixThatBringsNothingOnlyTurnsTheLastLocation) {
  send(1);
  integrator->takesFixes = false;
  const auto location = send(2, /*heading=*/45, /*headingAccuracy=*/5);
  EXPECT_EQ(location->latitude, 1);
  EXPECT_EQ(location->heading, 45);
  EXPECT_EQ(location->headingAccuracy, 5);
  EXPECT_EQ(integrator->queries, 1);
  const auto unturned = send(3);
  EXPECT_EQ(unturned->heading, 45) << "a fix without a heading leaves it";
}

TEST_F(RoadSnappingProviderTest, OnlyTheLatestStartHasAHeartbeat) {
  provider->startRoadSnappingLocationUpdates();
  dispatch::RunFor(0.5);
  provider->stopRoadSnappingLocationUpdates();
  provider->startRoadSnappingLocationUpdates();
  send(1);
  dispatch::RunFor(1.3);
  EXPECT_EQ(integrator->queries, 2);
  provider->stopRoadSnappingLocationUpdates();
  send(1);
  dispatch::RunFor(10);
  EXPECT_EQ(integrator->queries, 3);
}

TEST_F(RoadSnappingProviderTest, SnapsFromTheLastFixTheEngineTookOrElseTheFirst) {
  integrator->takesFixes = false;
  EXPECT_EQ(send(1)->latitude, 1) << "the first fix stands in for a taken one";
  integrator->takesFixes = true;
  send(2);
  integrator->takesFixes = false;
  send(3);
  provider->startRoadSnappingLocationUpdates();
  dispatch::RunFor(1.3);
  EXPECT_EQ(integrator->queries, 3) << "the heartbeat";
  EXPECT_EQ(output->mostRecentLocation()->latitude, 2);
}

TEST_F(RoadSnappingProviderTest, AFixBeyondTheMapsPlaneIsPassedOnAsItIs) {
  send(1);
  const auto polar = send(89.9);
  EXPECT_EQ(polar->latitude, 89.9);
  EXPECT_EQ(polar->roadSnappingStatus, TKVDRoadSnappingStatus::kNotSnapped);
  EXPECT_EQ(integrator->queries, 1);
}

TEST_F(RoadSnappingProviderTest, StoppingForgetsWhatWasSnapped) {
  send(1);
  provider->stopRoadSnappingLocationUpdates();
  provider->startRoadSnappingLocationUpdates();
  dispatch::RunFor(3);
  EXPECT_EQ(integrator->queries, 1) << "no heartbeat before the next fix";
  integrator->takesFixes = false;
  EXPECT_EQ(send(2)->latitude, 2) << "nothing to give again";
  EXPECT_EQ(integrator->queries, 2);
}

TEST_F(RoadSnappingProviderTest, TheIntegratorGetsTheLatestRoutesAndTheirEnd) {
  const auto latest = TKVx_RouteState::stateWithRoute(TownTrip().build());
  provider->setRouteState(TKVx_RouteState::stateWithRoute(TownTrip().build()));
  provider->setRouteState(latest);
  send(1);
  send(2);
  provider->setRouteState(nullptr);
  EXPECT_EQ(provider->routeState(), nullptr);
  send(3);
  EXPECT_THAT(integrator->routeStates, ElementsAre(latest, nullptr));
}

TEST_F(RoadSnappingProviderTest, ATrackStartsAfreshOnTheTimesOfItsFixes) {
  send(1);
  foundation::NotificationCenter::defaultCenter().post(kTrackPlaybackStarting);
  EXPECT_EQ(send(2)->latitude, 2);
  EXPECT_EQ(send(3)->latitude, 2);
  EXPECT_EQ(integrator->resets, 1);
  foundation::NotificationCenter::defaultCenter().post(kTrackPlaybackFinished);
  EXPECT_EQ(send(4)->latitude, 4) << "live fixes take the clock's time again";
  EXPECT_EQ(integrator->resets, 2);
}

TEST_F(RoadSnappingProviderTest, PassesNavigationOnToTheIntegratorInOrder) {
  provider->didStartNavigation();
  provider->willReroute();
  provider->didEndNavigation();
  dispatch::RunFor(0.01);
  EXPECT_THAT(integrator->calls, ElementsAre("start", "reroute", "end"));
}

TEST_F(RoadSnappingProviderTest, ADelegateSeesTheAcceptedObservationJustBeforeEachSnappedLocation) {
  struct Hook : TKVDRoadSnappingLocationProviderDelegate {
    void roadSnappingLocationProviderWillAddObservation(
        TKVDRoadSnappingLocationProvider&, const maps_prw_snapping::CoreLocationObservation& observation) override {
      const auto delivered = output->mostRecentLocation();
      seen.push_back({observation.time_ms, observation.used, delivered ? delivered->latitude : 0});
    }
    struct Seen {
      int64_t time;
      bool used;
      double deliveredBefore;
      bool operator==(const Seen&) const = default;
    };
    std::shared_ptr<TKVx_MostRecentLocationListener> output;
    std::vector<Seen> seen;
  };
  const auto hook = std::make_shared<Hook>();
  hook->output = output;
  provider->setDelegate(hook);
  TKVDMutableLocation fix;
  fix.setPosition(1, 0);
  fix.monotonicTimestamp = 7000;
  provider->updateLocation(fix.copy(), *dispatcher);
  dispatch::RunFor(0.01);
  integrator->takesFixes = false;
  send(2);  // Only the last location is given again.
  provider->startRoadSnappingLocationUpdates();
  dispatch::RunFor(1.3);  // The heartbeat's observation holds nothing.
  integrator->answers = false;
  integrator->takesFixes = true;
  send(3);  // Passed on unsnapped.
  integrator->ready = false;
  send(4);
  EXPECT_THAT(hook->seen, ElementsAre(Hook::Seen{7000, true, 0}, Hook::Seen{5000, false, 1}, Hook::Seen{-1, true, 1}));
  EXPECT_EQ(output->mostRecentLocation()->latitude, 4);
}

TEST_F(RoadSnappingProviderTest, TheMainThreadMayDriveItWhileItSnapsOnItsQueue) {
  const auto routes = TKVx_RouteState::stateWithRoute(TownTrip().build());
  dispatch::UseRealTime();
  provider->startRoadSnappingLocationUpdates();
  for (int i = 0; i < 200; ++i) {
    if (i % 7 == 0) {
      provider->stopRoadSnappingLocationUpdates();
      provider->startRoadSnappingLocationUpdates();
    }
    provider->setRouteState(i % 2 ? routes : nullptr);
    TKVDMutableLocation fix;
    fix.setPosition(i * 1e-4, 0);
    provider->updateLocation(fix.copy(), *dispatcher);
    provider->routeState();
  }
  bool drained = false;
  provider->waitForWorkQueuePendingOperationsWithHandler(
      [&] { provider->waitForCallbackQueuePendingOperationsWithHandler([&] { drained = true; }); });
  ASSERT_TRUE(dispatch::RunUntil([&] { return drained; }, 60));
  EXPECT_EQ(output->mostRecentLocation()->roadSnappingStatus, TKVDRoadSnappingStatus::kOnRoad);
  EXPECT_EQ(integrator->routeStates.back(), routes);
}

}  // namespace
