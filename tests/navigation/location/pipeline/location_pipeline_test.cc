#include "navigation/location/pipeline/location_pipeline.h"

#include <map>
#include <typeindex>

#include <gmock/gmock.h>

#include "map_framework/services/services.h"
#include "maps/prw/snapping/records/acausal_resolver.h"
#include "navigation/location/chain/location_descriptor_manager.h"
#include "navigation/location/chain/location_shift_provider.h"
#include "navigation/location/chain/simple_steps.h"
#include "navigation/location/pipeline/road_snapping_location_provider.h"
#include "navigation/location/road_graph/snaptile_graph_provider.h"
#include "navigation/location/source/core_location_source.h"
#include "navigation/location/tracks/pseudotrack.h"
#include "navigation/location/tracks/track_location_source.h"
#include "platform/location/location_device.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"
#include "support/tile_server/tile_server.h"
#include "support/trips/trip_builder.h"

namespace {

class LocationPipelineTest : public PlatformTest {
 protected:
  LocationPipelineTest() {
    const auto services = TKVServices::sharedServicesSync();
    source = TKVDCoreLocationLocationSource::create(services->clock(), manager, UIDevice::currentDevice());
    source->setReadyToStart(true);
    source->setEnabled(true);
    pipeline = TKVx_LocationPipeline::create(
        services->clock(),
        TKVNXSnaptileGraphProviderMake(services->clock(), *services->clientParameters(), services->connection()),
        services->clientParameters(), std::make_shared<TKVx_LocationDescriptorManager>(), source, nullptr,
        XEJTravelMode::kInvalid);
    observation = pipeline->observeOutput([this](const TKVDLocation::Ptr& location) {
      EXPECT_TRUE(dispatch::IsMainThread());
      outputs.push_back(location);
    });
    dispatch::RunUntilIdle();
  }

  TKVCoordinate near(double metersEast, double metersNorth) const {
    const auto point = town.PointNear('A', metersEast, metersNorth);
    return TKVPoint2DToCoordinate({point.x, point.y});
  }

  /// A second later, heading east a little north of the street.
  void reportFix(double metersEast, double speed) {
    dispatch::RunFor(1);
    LocationDevice::shared().reportLocation({.coordinate = near(metersEast, 3),
                                             .horizontalAccuracy = 2.5,
                                             .course = 90,
                                             .speed = speed,
                                             .timestamp = dispatch::Now()});
    serveTiles();
  }

  /// The `i`th fix of a car driving east at 9 m/s, stamped with the clock's time.
  CLLocation drivingFix(int i) const {
    return {.coordinate = near(20 + 9 * i, 3),
            .horizontalAccuracy = 5,
            .course = 90,
            .speed = 9,
            .timestamp = dispatch::Now()};
  }

  void serveTiles() { served = ServeTiles(town, *transport, served); }

  TKVDTrip::Ptr alongTheStreet(double meters) const {
    return TripBuilder(near(0, 0), 90).depart("High Street").drive(meters).arrive().build();
  }

  const support::RoadNetwork town{"A-------------------B", {{"AB", "High Street"}}};
  const std::shared_ptr<ScriptedTransport> transport = ScriptedTransport::install();
  const std::shared_ptr<CLLocationManager> manager = CLLocationManager::create();
  size_t served = 0;
  std::shared_ptr<TKVDCoreLocationLocationSource> source;
  std::shared_ptr<TKVx_LocationPipeline> pipeline;
  std::vector<TKVDLocation::Ptr> outputs;
  Observation observation;
};

TEST_F(LocationPipelineTest, WithoutATravelModeItSnapsAtDrivingSpeed) {
  const auto trip = alongTheStreet(400);
  pipeline->setRouteState(TKVx_RouteState::stateWithRoute(trip));
  for (int second = 0; second < 15; ++second) reportFix(20 + 9 * second, 9.0);
  const TKVDLocation::Ptr snapped = outputs.back();
  EXPECT_EQ(snapped->roadSnappingStatus, TKVDRoadSnappingStatus::kOnRoad);
  EXPECT_EQ(snapped->currentRoadName, "High Street");
  EXPECT_TRUE(snapped->projectionForRoute(trip->tripId));
  EXPECT_GT(snapped->onRouteConfidenceForRoute(trip->tripId), 0.9);

  dispatch::RunFor(2.6);
  EXPECT_GT(outputs.back()->longitude, snapped->longitude);

  reportFix(180, 8.9);
  EXPECT_EQ(outputs.back()->roadSnappingStatus, TKVDRoadSnappingStatus::kNotSnapped);
  EXPECT_EQ(outputs.back()->hAccuracy, 4);
  EXPECT_EQ(outputs.back()->rawLocation->hAccuracy, 2.5);
}

TEST_F(LocationPipelineTest, EveryDrivingModeSnapsToTheRoads) {
  for (const XEJTravelMode mode : {XEJTravelMode::kDriving, XEJTravelMode::kTwoWheeler, XEJTravelMode::kTaxiDriver}) {
    pipeline->setTravelMode(mode);
    for (int second = 0; second < 8; ++second) reportFix(20 + 9 * second, 2);
    EXPECT_EQ(outputs.back()->roadSnappingStatus, TKVDRoadSnappingStatus::kOnRoad) << static_cast<int>(mode);
    EXPECT_EQ(outputs.back()->currentRoadName, "High Street") << static_cast<int>(mode);
  }
}

TEST_F(LocationPipelineTest, TheSameTravelModeAgainKeepsTheChainAndWhatItLastGave) {
  pipeline->setTravelMode(XEJTravelMode::kWalking);
  reportFix(0, 1);
  pipeline->setTravelMode(XEJTravelMode::kWalking);
  int calls = 0;
  const Observation late = pipeline->observeOutput([&](const auto&) { ++calls; });
  EXPECT_EQ(calls, 1) << "caught up with the last fix";
}

/// Counts what one step of the chain hands on.
struct StepCounter : TKVx_LocationListener {
  void updateLocation(const TKVDLocation::Ptr&, TKVx_LocationDispatcher&) override { ++fixes; }
  int fixes = 0;
};

TEST_F(LocationPipelineTest, EachTravelModeHasItsSteps) {
  using enum XEJTravelMode;
  const struct {
    XEJTravelMode mode;
    bool fixup;
    bool shift;
    bool refinement;
  } cases[] = {{kDriving, false, true, false},
               {kTransit, false, true, false},
               {kBicycling, true, true, false},
               {kWalking, true, true, true},
               {kInvalid, true, true, true}};
  for (const auto& each : cases) {
    pipeline->setTravelMode(each.mode);
    std::map<std::type_index, std::shared_ptr<StepCounter>> steps;
    for (const std::type_index step :
         {std::type_index(typeid(TKVx_LocationFixupProvider)), std::type_index(typeid(TKVx_LocationShiftProvider)),
          std::type_index(typeid(TKVx_GeoARRefinementLocationProvider))}) {
      pipeline->dispatcher()->addListener(steps[step] = std::make_shared<StepCounter>(), step);
    }
    reportFix(0, 1);
    const auto mode = static_cast<int>(each.mode);
    EXPECT_EQ(steps[typeid(TKVx_LocationFixupProvider)]->fixes, each.fixup ? 1 : 0) << mode;
    EXPECT_EQ(steps[typeid(TKVx_LocationShiftProvider)]->fixes, each.shift ? 1 : 0) << mode;
    EXPECT_EQ(steps[typeid(TKVx_GeoARRefinementLocationProvider)]->fixes, each.refinement ? 1 : 0) << mode;
    EXPECT_EQ(pipeline->roadSnappingLocationProvider()->travelMode(), each.mode) << "told also while it rests";
    dispatch::RunUntilIdle();
    EXPECT_EQ(pipeline->lastLocation(), outputs.back()) << mode;
  }
}

TEST_F(LocationPipelineTest, AChangeOfTravelModeForgetsWhatWasSnapped) {
  pipeline->setTravelMode(XEJTravelMode::kDriving);
  for (int second = 0; second < 8; ++second) reportFix(20 + 9 * second, 9);
  ASSERT_EQ(outputs.back()->roadSnappingStatus, TKVDRoadSnappingStatus::kOnRoad);
  pipeline->setTravelMode(XEJTravelMode::kWalking);
  pipeline->setTravelMode(XEJTravelMode::kDriving);
  const size_t before = outputs.size();
  dispatch::RunFor(3);
  EXPECT_EQ(outputs.size(), before) << "no heartbeat carries on from the earlier snaps";
  reportFix(100, 9);
  EXPECT_GT(outputs.size(), before);
}

TEST_F(LocationPipelineTest, NavigationNoticesReachTheRoadSnapping) {
  pipeline->setTravelMode(XEJTravelMode::kDriving);
  // The engine judges, every ten seconds or so of navigation, which roads were driven, and counts the reroutes.
  const auto drive = [&](int from, int to) {
    std::vector<std::pair<int, std::shared_ptr<const maps_prw_snapping::AcausalSums>>> judged;
    for (int second = from; second < to; ++second) {
      const size_t before = outputs.size();
      reportFix(20 + 6 * second, 6);
      for (size_t i = before; i < outputs.size(); ++i) {
        if (outputs[i]->acausalStats) judged.emplace_back(second, outputs[i]->acausalStats);
      }
    }
    return judged;
  };
  const auto reroutes = [](const maps_prw_snapping::AcausalSums& sums) {
    return sums.on_path_reroutes + sums.alternate_path_reroutes + sums.off_path_reroutes +
           sums.reroutes_without_modal_segment + sums.unresolved_reroutes;
  };
  EXPECT_THAT(drive(0, 15), testing::IsEmpty()) << "not navigating";
  pipeline->didStartNavigation();
  const auto navigating = drive(15, 30);
  ASSERT_THAT(navigating, testing::Not(testing::IsEmpty()));
  EXPECT_EQ(reroutes(*navigating.back().second), 0);
  pipeline->willReroute();
  const auto rerouted = drive(30, 42);
  ASSERT_THAT(rerouted, testing::Not(testing::IsEmpty()));
  EXPECT_EQ(reroutes(*rerouted.back().second), 1);
  pipeline->didEndNavigation();
  const auto ended = drive(42, 56);
  for (const auto& [second, judgement] : ended) EXPECT_EQ(second, 42) << "only what was left at the end";
}

TEST_F(LocationPipelineTest, SourceListenersStayThroughARebuildAndKeepTheSourceOn) {
  const auto raw = std::make_shared<StepCounter>();
  pipeline->addPipelineSourceListener(raw);
  observation.reset();
  EXPECT_TRUE(manager->isUpdatingLocation()) << "a source listener alone";
  pipeline->setTravelMode(XEJTravelMode::kWalking);
  reportFix(0, 1);
  EXPECT_EQ(raw->fixes, 1);
  pipeline->setSource(source);
  int calls = 0;
  const Observation late = pipeline->observeOutput([&](const auto&) { ++calls; });
  EXPECT_EQ(calls, 1) << "the same source again changes nothing";
}

/// Hands the pipeline whatever the test gives it.
struct ScriptedSource : TKVx_LocationSource {
  void setReceiver(std::weak_ptr<TKVx_LocationSourceReceiver> to) override { receiver = std::move(to); }
  bool isReceiverListening() const override { return listening; }
  void setReceiverListening(bool on) override { listening = on; }
  bool isEnabled() const override { return true; }
  bool isAvailable() const override { return true; }
  CLAuthorizationStatus authorizationStatus() const override { return {}; }
  CLAccuracyAuthorization accuracyAuthorization() const override { return {}; }

  std::weak_ptr<TKVx_LocationSourceReceiver> receiver;
  bool listening = false;
};

TEST_F(LocationPipelineTest, ASourceOfAnotherKindFeedsTheChain) {
  pipeline->setTravelMode(XEJTravelMode::kWalking);
  const auto scripted = std::make_shared<ScriptedSource>();
  pipeline->setSource(scripted);
  EXPECT_TRUE(scripted->listening);
  TKVDMutableLocation fix;
  fix.setPosition(near(10, 3).latitude, near(10, 3).longitude);
  scripted->receiver.lock()->updateLocation(fix.copy());
  ASSERT_FALSE(outputs.empty());
  EXPECT_EQ(outputs.back()->rawLocation->coordinate(), fix.coordinate());
}

TEST_F(LocationPipelineTest, TransitSnapsToTheRouteWithoutTiles) {
  const auto trip = alongTheStreet(400);
  const size_t requestsAtStart = transport->calls().size();
  pipeline->setTravelMode(XEJTravelMode::kTransit);
  pipeline->setRouteState(TKVx_RouteState::stateWithRoute(trip));
  for (int second = 0; second < 8; ++second) reportFix(20 + 9 * second, 9.0);
  EXPECT_TRUE(outputs.back()->projectionForRoute(trip->tripId));
  EXPECT_EQ(served, requestsAtStart);
}

TEST_F(LocationPipelineTest, AReplayTakesThePlaceOfTheDeviceUntilItIsStopped) {
  pipeline->setTravelMode(XEJTravelMode::kBicycling);
  std::string xml = "<event-track>";
  for (const auto& event : TKVDPseudotrackEventsFromRoute(alongTheStreet(100))) xml += event->XML();
  const auto player = TKVx_TrackLocationSource::create(TKVx_InjectTKVTimingClock());
  player->setDelegate(source);
  player->setTimeScale(2);
  player->loadFromString(xml + "</event-track>");
  player->resetAndEnable();
  for (int second = 0; second < 6; ++second) reportFix(300, 1);

  ASSERT_EQ(outputs.size(), 9);
  EXPECT_TRUE(outputs.back()->synthetic);
  for (size_t i = 1; i < outputs.size(); ++i) EXPECT_NEAR(outputs[i]->timestamp - outputs[i - 1]->timestamp, 480.5, 1);

  player->stop();
  reportFix(300, 1);
  ASSERT_EQ(outputs.size(), 10);
  EXPECT_FALSE(outputs.back()->synthetic);
}

TEST_F(LocationPipelineTest, ListenersCatchUpMayCallBackAndKeepTheSourceRunning) {
  reportFix(0, 1);
  int calls = 0;
  Observation late = pipeline->observeOutput([&](const auto&) {
    ++calls;
    pipeline->setTravelMode(XEJTravelMode::kWalking);
  });
  EXPECT_EQ(calls, 1);
  reportFix(1, 1);
  EXPECT_EQ(calls, 2);

  observation.reset();
  EXPECT_TRUE(manager->isUpdatingLocation());
  late.reset();
  EXPECT_FALSE(manager->isUpdatingLocation());
}

TEST_F(LocationPipelineTest, AnObserverEndedByAnotherHearsNothingMoreOfTheRound) {
  int heardBySecond = 0;
  Observation second;
  const Observation first = pipeline->observeOutput([&](const auto&) { second.reset(); });
  second = pipeline->observeOutput([&](const auto&) { ++heardBySecond; });
  pipeline->setTravelMode(XEJTravelMode::kWalking);
  reportFix(0, 1);
  EXPECT_EQ(heardBySecond, 0);
}

TEST_F(LocationPipelineTest, AListenerOfBothEndsKeepsTheSourceWhenItLeavesTheOutput) {
  struct Listener : TKVx_LocationListener {
    void updateLocation(const TKVDLocation::Ptr&, TKVx_LocationDispatcher&) override { ++fixes; }
    int fixes = 0;
  };
  pipeline->setTravelMode(XEJTravelMode::kWalking);
  const auto listener = std::make_shared<Listener>();
  pipeline->addPipelineOutputListener(listener);
  pipeline->addPipelineSourceListener(listener);
  reportFix(0, 1);
  EXPECT_EQ(listener->fixes, 2);
  pipeline->removePipelineOutputListener(listener.get());
  reportFix(1, 1);
  EXPECT_EQ(listener->fixes, 3);
}

TEST_F(LocationPipelineTest, AnUnknownLocationReachesTheSourceListenersBeforeTheOutputOnes) {
  struct Listener : TKVx_LocationListener {
    Listener(std::vector<std::string>& heard, std::string name) : heard(heard), name(std::move(name)) {}
    void updateLocation(const TKVDLocation::Ptr&, TKVx_LocationDispatcher&) override {}
    void receivedUnknownLocation() override { heard.push_back(name); }
    std::vector<std::string>& heard;
    std::string name;
  };
  std::vector<std::string> heard;
  const auto output = std::make_shared<Listener>(heard, "output");
  const auto raw = std::make_shared<Listener>(heard, "source");
  pipeline->addPipelineOutputListener(output);
  pipeline->addPipelineSourceListener(raw);
  LocationDevice::shared().reportError({kCLErrorDomain, kCLErrorLocationUnknown});
  dispatch::RunUntilIdle();
  EXPECT_THAT(heard, testing::ElementsAre("source", "output"));
}

TEST_F(LocationPipelineTest, OnlyAWalkersOrAnUnknownTravellersFixIsRefined) {
  struct Refiner : GeoARRefinementDelegate {
    void processPrerefinementLocation(const TKVDLocation::Ptr& location) override { shown.push_back(location); }
    TKVDLocation::Ptr createRefinedPosition() override {
      return TKVDLocation::locationWithCoordinate({1, 2}, /*synthetic=*/true);
    }
    std::vector<TKVDLocation::Ptr> shown;
  };
  const auto refiner = std::make_shared<Refiner>();
  pipeline->geoARRefinementLocationProvider()->setDelegate(refiner);
  const struct {
    XEJTravelMode mode;
    bool refined;
  } cases[] = {{XEJTravelMode::kWalking, true},
               {XEJTravelMode::kInvalid, true},
               {XEJTravelMode::kBicycling, false},
               {XEJTravelMode::kTransit, false}};
  for (const auto& [mode, refined] : cases) {
    pipeline->setTravelMode(mode);
    refiner->shown.clear();
    reportFix(0, 1);
    dispatch::RunUntilIdle();
    ASSERT_FALSE(outputs.empty());
    EXPECT_EQ(outputs.back()->coordinate() == (TKVCoordinate{1, 2}), refined) << static_cast<int>(mode);
    EXPECT_EQ(refiner->shown.size(), refined ? 1 : 0) << static_cast<int>(mode);
  }
}

TEST_F(LocationPipelineTest, ANewSourceTakesOverTheListeningAndTheChain) {
  pipeline->setTravelMode(XEJTravelMode::kWalking);
  reportFix(0, 1);
  const auto otherManager = CLLocationManager::create();
  const auto other =
      TKVDCoreLocationLocationSource::create(TKVx_InjectTKVTimingClock(), otherManager, UIDevice::currentDevice());
  other->setReadyToStart(true);
  other->setEnabled(true);
  dispatch::RunUntilIdle();
  pipeline->setSource(other);
  EXPECT_EQ(pipeline->source(), other);
  EXPECT_FALSE(source->isReceiverListening());
  EXPECT_TRUE(other->isReceiverListening());
  EXPECT_FALSE(manager->isUpdatingLocation());
  EXPECT_TRUE(otherManager->isUpdatingLocation());

  dispatch::RunUntilIdle();
  const size_t caughtUp = outputs.size();
  const CLLocation walked{.coordinate = near(50, 3), .horizontalAccuracy = 5, .speed = 1, .timestamp = dispatch::Now()};
  source->updateWithExternalLocation(walked);
  EXPECT_EQ(outputs.size(), caughtUp) << "the old source has no receiver";
  other->updateWithExternalLocation(walked);
  ASSERT_EQ(outputs.size(), caughtUp + 1);
  EXPECT_EQ(outputs.back()->rawLocation->coordinate(), walked.coordinate);
}

TEST_F(LocationPipelineTest, SnapsOnItsQueueWhileTheMainThreadReadsTheSameRoutes) {
  const auto trip = alongTheStreet(400);
  const auto routes = TKVx_RouteState::stateWithRoute(trip);
  pipeline->setTravelMode(XEJTravelMode::kTransit);
  dispatch::UseRealTime();
  pipeline->setRouteState(routes);
  for (int i = 0; i < 40; ++i) {
    source->updateWithExternalLocation(drivingFix(i));
    EXPECT_TRUE(routes->interpolatorForSelectedRoute());
    EXPECT_TRUE(pipeline->lastSourceLocation());
    if (i % 10 == 0) pipeline->setRouteState(TKVx_RouteState::stateWithRoute(trip));
  }
  EXPECT_TRUE(dispatch::RunUntil(
      [&] { return !outputs.empty() && outputs.back()->projectionForRoute(trip->tripId).has_value(); }, 60));
}

TEST_F(LocationPipelineTest, SnapsToTheRoadsOnItsQueueWhileTilesArriveAndTheMainThreadGoesOn) {
  const auto trip = alongTheStreet(400);
  pipeline->setTravelMode(XEJTravelMode::kDriving);
  const auto routes = TKVx_RouteState::stateWithRoute(trip);
  dispatch::UseRealTime();
  pipeline->setRouteState(routes);
  for (int i = 0; i < 15; ++i) {
    // A fix in the same millisecond as the last snap would be dropped as out of order.
    const int64_t lastSnap = dispatch::MonotonicMillis();
    dispatch::RunUntil([&] { return dispatch::MonotonicMillis() > lastSnap; }, 1);
    const size_t before = outputs.size();
    source->updateWithExternalLocation(drivingFix(i));
    EXPECT_TRUE(routes->interpolatorForSelectedRoute());
    dispatch::RunUntil(
        [&] {
          serveTiles();
          return outputs.size() > before;
        },
        10);
  }
  EXPECT_EQ(outputs.back()->roadSnappingStatus, TKVDRoadSnappingStatus::kOnRoad);
  EXPECT_TRUE(outputs.back()->projectionForRoute(trip->tripId));
}

}  // namespace
