#include "fixture.h"
#include "local_service/local_service.h"
#include "local_service/maps/drawing.h"
#include "map_framework/messages/incidents.pb.h"
#include "map_framework/services/error_reporter.h"
#include "navigation/directions/service/incident_resolution.h"
#include "platform/foundation/notification_center.h"

namespace {

using testing::ElementsAre;
using enum TKVHybridFetchMode;

const auto kHarbour = TKVDWaypoint::waypointWithCoordinate({48.1, 11.1}, "Harbour");
constexpr double kDegreesPerMeter = 1 / 111'195.0;

TEST_F(ServiceTest, EqualSearchesShareOneRequestAndCanBeAbandoned) {
  search(RequestTo(kHarbour));
  service->abandonDirectionsSearch(search(RequestTo(kHarbour)));
  search(RequestTo(kHarbour));
  ASSERT_EQ(sent().size(), 1);
  sent()[0].respond(Directions("trip {}"));
  ASSERT_EQ(answers.size(), 2);
  EXPECT_EQ(answers[0].response, answers[1].response);
}

TEST_F(ServiceTest, RoutesAreDatedWhenTheyAreBuiltAndAnAnswerNobodyWaitsForIsNotBuilt) {
  dispatch::RunFor(5);
  search(RequestTo(kHarbour));
  sent().at(0).respond(Directions("trip {}"));
  ASSERT_EQ(answers.size(), 1);
  EXPECT_GT(services->clock()->currentTimeMillis(), 0);
  EXPECT_EQ(answers[0].response->routes.at(0)->lastUpdateTimeMs, services->clock()->currentTimeMillis());

  TKVx_DirectionsResponseBuilder::resolveFromDirectionsResponse({.message = ShareMessage(Directions("trip {}"))},
                                                                services->resourceManager(), services->clock(),
                                                                dispatch::MainQueue(), nullptr);
  dispatch::RunFor(1);
}

TEST_F(ServiceTest, CacheServesOnlyARecentNearbySearchForTheSamePlace) {
  const struct {
    double seconds;
    double meters;
    const char* placeID;
    bool hit;
  } cases[] = {{179.999, 20, "a", true}, {180, 0, "a", false}, {0, 30, "a", false}, {0, 0, "b", false}};
  for (const auto& each : cases) {
    service->clearCache();
    moveTo({48, 11});
    search(RequestTo(TKVDWaypoint::waypointWithPlaceID("a", "Cafe")));
    sent().back().respond(Directions("trip {}"));
    const size_t before = sent().size();
    dispatch::RunFor(each.seconds);
    moveTo({48 + each.meters * kDegreesPerMeter, 11});
    search(RequestTo(TKVDWaypoint::waypointWithPlaceID(each.placeID, "Cafe")));
    EXPECT_EQ(sent().size() == before, each.hit) << each.seconds << " s, " << each.meters << " m";
  }
}

TEST_F(ServiceTest, TheCacheToleratesAsMuchMovementOfTheDeviceAsItIsTold) {
  const auto from = [](double metersNorth) {
    return DirectionsRequestWithUpdatedMyLocation(
        RequestTo(kHarbour), TKVDLocation::locationWithCoordinate({48 + metersNorth * kDegreesPerMeter, 11}, false));
  };
  TKVx_DirectionsSearchManager manager(services->clock());
  EXPECT_EQ(manager.myLocationDeltaMeters(), 25);
  manager.addEntry(std::make_shared<TKVx_DirectionsSearchEntry>(*from(0), services->clock()->currentTimeMillis()));
  const struct {
    double tolerance;
    double moved;
    bool found;
  } cases[] = {{25, 20, true}, {25, 30, false}, {50, 30, true}, {10, 20, false}};
  for (const auto& each : cases) {
    manager.setMyLocationDeltaMeters(each.tolerance);
    EXPECT_EQ(manager.entryForSearch(*from(each.moved)->search) != nullptr, each.found)
        << each.moved << " m within " << each.tolerance << " m";
  }
  // A search from a device that has not yet been located is neither kept nor served.
  const TKVx_DirectionsRequest::Ptr unlocated = RequestTo(kHarbour);
  manager.addEntry(std::make_shared<TKVx_DirectionsSearchEntry>(*unlocated, services->clock()->currentTimeMillis()));
  EXPECT_EQ(manager.count(), 1u);
  EXPECT_EQ(manager.entryForSearch(*unlocated->search), nullptr);
}

TEST_F(ServiceTest, TheCacheDropsExpiredEntriesOnceALifetimeAndAnswersEachHandlerOnce) {
  const auto from = [this](const char* place) {
    return DirectionsRequestWithUpdatedMyLocation(RequestTo(TKVDWaypoint::waypointWithPlaceID(place, place)), location);
  };
  const auto now = [this] { return services->clock()->currentTimeMillis(); };
  dispatch::RunFor(1);
  TKVx_DirectionsSearchManager manager(services->clock());
  const TKVDSearch cafe = *from("cafe")->search;
  const TKVDSearch museum = *from("museum")->search;
  EXPECT_TRUE(manager.cachedDirectionsSearchIsValidForDisplay(cafe, cafe, now() - 179'999));
  EXPECT_FALSE(manager.cachedDirectionsSearchIsValidForDisplay(cafe, cafe, now() - 180'000));
  EXPECT_FALSE(manager.cachedDirectionsSearchIsValidForDisplay(cafe, museum, now()));

  // A search from a device that has not yet been located is not kept.
  manager.addEntry(std::make_shared<TKVx_DirectionsSearchEntry>(*RequestTo(kHarbour), now()));
  EXPECT_EQ(manager.count(), 0u);

  // The first lookup after a lifetime drops what has expired, the entry of exactly that age too; the next drop comes
  // a lifetime after that lookup.
  manager.addEntry(std::make_shared<TKVx_DirectionsSearchEntry>(*from("cafe"), now()));
  dispatch::RunFor(100);
  manager.addEntry(std::make_shared<TKVx_DirectionsSearchEntry>(*from("museum"), now()));
  dispatch::RunFor(80);
  EXPECT_EQ(manager.entryForSearch(*from("park")->search), nullptr);
  EXPECT_EQ(manager.count(), 1u) << "the cafe, 180 s old, is dropped";
  dispatch::RunFor(150);
  EXPECT_EQ(manager.entryForSearch(*from("park")->search), nullptr);
  EXPECT_EQ(manager.count(), 1u) << "the museum has expired, but the last drop was too recent";
  dispatch::RunFor(31);
  EXPECT_EQ(manager.entryForSearch(*from("park")->search), nullptr);
  EXPECT_EQ(manager.count(), 0u);

  // An answer goes to the handlers that were waiting, once.
  TKVx_DirectionsSearchEntry entry(*from("cafe"), now());
  int calls = 0;
  entry.addHandler([&](auto...) { ++calls; });
  const auto refined = from("museum");
  entry.invokeHandlersWithResponse(nullptr, refined, {}, nullptr, std::nullopt);
  entry.invokeHandlersWithResponse(nullptr, refined, {}, nullptr, std::nullopt);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(entry.serverRefinedRequest(), refined) << "kept for later searches";
  EXPECT_THAT(TKVx_DirectionsSearchEntry(*from("cafe"), 1234).description(), testing::EndsWith(" ts 1234"));
}

TEST_F(ServiceTest, AnAnswerFromElsewhereServesLaterSearchesAndAPrefetchIsUpgradedOnce) {
  struct WatchedService : TKVx_DirectionsService {
    using TKVx_DirectionsService::TKVx_DirectionsService;
    void didFindResponseInCache(const TKVDResponse&, bool isPrefetchUpgrade) override {
      upgrades.push_back(isPrefetchUpgrade);
    }
    std::vector<bool> upgrades;
  };
  const auto watched = std::make_shared<WatchedService>(dependencies());
  service = watched;
  TKVx_DirectionsRequest prefetch = *DirectionsRequestWithUpdatedMyLocation(RequestTo(kHarbour), location);
  prefetch.isPrefetch = true;
  service->handleDirectionsResponse(ShareMessage(Directions("trip {}")), /*cacheable=*/true,
                                    TKVx_DirectionsRequest::create(prefetch), location, nullptr, nullptr);
  dispatch::RunUntilIdle();
  search(TKVx_DirectionsRequest::create(prefetch));
  search(RequestTo(kHarbour));
  search(RequestTo(kHarbour));
  EXPECT_TRUE(sent().empty());
  ASSERT_EQ(answers.size(), 3);
  EXPECT_TRUE(answers[0].response && !answers[0].error);
  EXPECT_THAT(watched->upgrades, ElementsAre(false, true, false)) << "a prefetch does not upgrade a prefetch";
}

TEST_F(ServiceTest, ACacheHitAndARefusalAreAnsweredOnALaterTurn) {
  const auto cafe = TKVDWaypoint::waypointWithPlaceID("a", "Cafe");
  struct Got {
    TKVDResponse::Ptr response;
    TKVx_DirectionsRequest::Ptr refined;
    TKVHybridResponseStatus status;
    TKVx_DirectionsSearchToken::Ptr token;
    std::optional<foundation::Error> error;
  };
  std::vector<Got> got;
  const auto ask = [&](TKVx_DirectionsRequest::Ptr request) {
    return service->requestDirections(std::move(request), /*onlineOnly=*/false, XEJDistanceUnit::kMetric,
                                      [&](auto response, auto refined, auto status, auto token, auto error) {
                                        got.push_back({response, refined, status, token, error});
                                      });
  };
  const auto sentToken = ask(RequestTo(cafe));
  sent().at(0).respond(Directions(
      "waypoint_result {} waypoint_result { waypoint { waypoint_query { position { lat: 48.1 lng: 11.1 } } } } "
      "trip {}"));
  ASSERT_EQ(got.size(), 1);
  ASSERT_TRUE(got[0].response && got[0].refined);
  EXPECT_EQ(got[0].token, sentToken);
  const int64_t answeredAt = services->clock()->currentTimeMillis();
  EXPECT_TRUE(service->cachedDirectionsResponseIsValidForDisplay(*got[0].response, answeredAt));
  moveTo({48 + 30 * kDegreesPerMeter, 11});
  EXPECT_FALSE(service->cachedDirectionsResponseIsValidForDisplay(*got[0].response, answeredAt))
      << "the device has moved on";
  moveTo({48, 11});
  EXPECT_FALSE(ask(RequestTo(cafe)));
  EXPECT_EQ(got.size(), 1);
  dispatch::RunUntilIdle();
  ASSERT_EQ(got.size(), 2);
  EXPECT_EQ(got[1].response, got[0].response);
  EXPECT_EQ(got[1].refined, got[0].refined);
  EXPECT_NE(got[1].status, TKVHybridResponseStatus{});
  EXPECT_EQ(got[1].status, got[0].response->responseStatus);

  // A search without a start is refused, as if both sources had been asked.
  TKVDSearch noStart = *RequestTo(cafe)->search;
  noStart.startingPoint = nullptr;
  EXPECT_FALSE(ask(TKVx_DirectionsRequest::create({TKVDSearch::create(noStart)})));
  EXPECT_EQ(got.size(), 2);
  dispatch::RunUntilIdle();
  ASSERT_EQ(got.size(), 3);
  EXPECT_EQ(got[2].status, (TKVHybridResponseStatus{.fetchMode = kOnlineOrBothOnlineOffline}));
  EXPECT_EQ(got[2].error.value().code, -1);
  // So is one that leads nowhere.
  TKVDSearch nowhere = *RequestTo(cafe)->search;
  nowhere.waypoints.clear();
  EXPECT_FALSE(ask(TKVx_DirectionsRequest::create({TKVDSearch::create(nowhere)})));
  dispatch::RunUntilIdle();
  ASSERT_EQ(got.size(), 4);
  EXPECT_EQ(got[3].error.value().code, -1);
  EXPECT_EQ(sent().size(), 1);
}

TEST_F(ServiceTest, OnlyASearchThatSucceedsIsAnnouncedAndAFailureIsAskedAgain) {
  std::vector<TKVDResponse::Ptr> announced;
  const auto observation = foundation::NotificationCenter::defaultCenter().observe(
      TKVx_kDirectionsServiceDidSearch, [&](const foundation::Notification& notification) {
        const auto* response = notification.find<TKVDResponse::Ptr>(kDirectionsServiceDidSearchResponseKey);
        announced.push_back(response ? *response : nullptr);
      });
  search(RequestTo(kHarbour));
  sent().at(0).respond(Directions("status: 4 trip {}"));
  search(RequestTo(kHarbour));
  ASSERT_EQ(sent().size(), 2) << "the failure was not kept";
  sent()[1].respond(Directions("trip {}"));
  ASSERT_EQ(answers.size(), 2);
  EXPECT_EQ(answers[0].error.value().code, 4);
  ASSERT_EQ(announced.size(), 1);
  EXPECT_EQ(announced[0], answers[1].response);
}

TEST_F(ServiceTest, AnAnswerOfTheOfflineRouterAloneIsDeliveredButNotKept) {
  for (const TKVHybridFetchMode mode : {kOnlineOnly, kOfflineOnly}) {
    service->clearCache();
    answers.clear();
    const size_t before = sent().size();
    service->handleDirectionsResponse(
        ShareMessage(Directions("trip {}")), /*cacheable=*/true,
        DirectionsRequestWithUpdatedMyLocation(RequestTo(kHarbour), location), location,
        {.fetchMode = mode, .isOfflineResponse = mode == kOfflineOnly}, nullptr,
        [this](auto response, auto, auto, auto, auto error) { answers.push_back({response, error}); });
    dispatch::RunUntilIdle();
    search(RequestTo(kHarbour));
    dispatch::RunUntilIdle();
    ASSERT_FALSE(answers.empty());
    EXPECT_TRUE(answers[0].response && !answers[0].error);
    EXPECT_EQ(sent().size() > before, mode == kOfflineOnly) << static_cast<int>(mode);
  }
}

TEST_F(ServiceTest, ASupersededSearchIsAnsweredButNotCached) {
  search(RequestTo(kHarbour));
  moveTo({48.001, 11});
  search(RequestTo(kHarbour));
  sent()[0].fail();
  ASSERT_EQ(answers.size(), 1);
  EXPECT_TRUE(answers[0].error);
  sent()[1].respond(Directions("trip {}"));
  search(RequestTo(kHarbour));
  EXPECT_EQ(sent().size(), 2);
  EXPECT_EQ(answers.size(), 3);
}

TEST_F(ServiceTest, OnlyASuccessIsCachedUnderTheRefinedSearch) {
  const auto request = RequestTo(TKVDWaypoint::waypointWithPlaceID("a"));
  for (const int status : {2, 0}) {
    TKVx_DirectionsRequest::Ptr refined;
    service->requestDirections(request, true, {}, [&](auto, auto each, auto...) { refined = each; });
    sent().back().respond(Directions(
        "status: " + std::to_string(status) +
        " waypoint_result {} waypoint_result { waypoint { waypoint_query { position { lat: 48.1 lng: 11.1 } } } }"));
    ASSERT_TRUE(refined && refined->search->destination()->isCoordinateValid());
    EXPECT_EQ(search(refined) == nullptr, status == 0);
    service->clearCache();
  }
}

TEST_F(ServiceTest, RejectsWhatItCannotAskOrUse) {
  const TKVDJourneyParameters journey = {TKVx_RouteState::stateWithRoute(TownTrip().build()), {kHarbour}};
  update(journey, {});
  EXPECT_EQ(answers.at(0).state, journey.routeState);
  update(journey, {.tripUpdateToken = "t"});
  sent().at(0).respond(Directions(
      "trip { is_reconstructed_from_requery_token: true } trip_update_action { type: REPLACE_CURRENT_TRIP }"));
  search(TKVx_DirectionsRequest::create({TKVDSearch::create({})}));
  service->handleDirectionsResponse(
      ShareMessage(Directions("trip {}")), /*cacheable=*/true, nullptr, location, nullptr,
      [this](auto response, auto, auto, auto, auto error) { answers.push_back({response, error}); });
  dispatch::RunUntilIdle();
  std::vector<int64_t> codes;
  for (const Answer& answer : answers) codes.push_back(answer.error.value().code);
  EXPECT_THAT(codes, ElementsAre(300, 302, -1, -1));
}

TEST_F(ServiceTest, ARerouteThatFailsToBuildHasNoStatus) {
  const TKVDJourneyParameters journey = {TKVx_RouteState::stateWithRoute(TownTrip().build()), {kHarbour}};
  std::vector<TKVHybridResponseStatus> statuses;
  for (const char* answer : {"status: 1", "trip {}"}) {
    service->requestRerouteWithLocation(location, journey, {}, [&](auto response, auto status, auto, auto error) {
      answers.push_back({response, error});
      statuses.push_back(status);
    });
    sent().back().respond(Directions(answer));
  }
  dispatch::RunUntilIdle();
  ASSERT_EQ(answers.size(), 2);
  EXPECT_TRUE(answers[0].error && !answers[0].response);
  EXPECT_EQ(statuses[0], TKVHybridResponseStatus{});
  EXPECT_TRUE(answers[1].response && !answers[1].error);
  EXPECT_EQ(statuses[1].fetchMode, kOnlineOrOffline) << "a built one keeps the status it came with";
}

TEST_F(ServiceTest, ARerouteKeepsTheJourneysOptionsAndATripUpdateStartsAtTheDriverOnlyWhenAsked) {
  TKVDJourneyParameters journey = {TKVx_RouteState::stateWithRoute(TownTrip().build()), {kHarbour}};
  journey.options.avoidTolls = true;
  service->requestRerouteWithLocation(
      location, journey, {}, [&](auto response, auto, auto, auto error) { answers.push_back({response, error}); });
  sent().back().respond(Directions("trip {}"));
  dispatch::RunUntilIdle();
  ASSERT_EQ(answers.size(), 1);
  ASSERT_TRUE(answers[0].response && !answers[0].response->routes.empty());
  EXPECT_TRUE(answers[0].response->routes[0]->options.avoidTolls) << "the routes carry the options asked with";

  update(journey, {.tripUpdateToken = "t", .addMyLocationWaypoint = false});
  const auto asked = sent().back().message<RequestProto>().request();
  ASSERT_EQ(asked.waypoint_size(), 1);
  EXPECT_NE(asked.waypoint(0).query_type(), TKVx_QELVDWaypointQuery::USER_LOCATION);
}

TEST_F(ServiceTest, ATripUpdateMergesItsTrafficIntoTheDrivenRouteOnlyWhenTheLinesMatch) {
  const TKVDJourneyParameters journey = {TKVx_RouteState::stateWithRoute(TownTrip().build()), {kHarbour}};
  const int64_t driven = journey.routeState->selectedRoute()->tripId;
  for (const bool matches : {true, false}) {
    answers.clear();
    update(journey, {.tripUpdateToken = "t",
                     .reconstructedTripUpdateActionType = TKVDReconstructedTripUpdateActionType::kMergeTraffic});
    sent().back().respond(Directions(
        std::string("trip { is_reconstructed_from_requery_token: true summary { distance { units: KILOMETERS } } } "
                    "trip_update_action { type: UPDATE_CURRENT_TRIP polyline_fingerprint_matches: ") +
        (matches ? "true" : "false") + " }"));
    dispatch::RunUntilIdle();
    ASSERT_EQ(answers.size(), 1) << matches;
    ASSERT_TRUE(answers[0].state) << matches;
    EXPECT_EQ(answers[0].state->selectedRoute()->tripId == driven, matches)
        << "the driven route takes the new traffic only when the lines match";
  }
}

TEST_F(ServiceTest, AMergedTripUpdateKeepsTheDriversLegAndPlaceOnARouteOfSeveralLegs) {
  // Driving the second of three legs, on a route whose token was issued 300 m from its origin.
  const TKVDTrip::Ptr driven = TripBuilder()
                                   .depart("A")
                                   .drive(1000)
                                   .arrive("Bakery")
                                   .depart("B")
                                   .drive(1000)
                                   .arrive("School")
                                   .depart("C")
                                   .drive(1000)
                                   .arrive("Home")
                                   .edit([](TKVDTripValues& v) { v.tripUpdateTokenStartingOffset = 300; })
                                   .build();
  ASSERT_EQ(driven->paths.size(), 3u);
  const TKVDJourneyParameters journey = {TKVx_RouteState::stateWithRoutes({driven}, 0, {1}),
                                         {driven->waypoints.begin() + 2, driven->waypoints.end()}};
  update(journey, {.tripUpdateToken = "t",
                   .reconstructedTripUpdateActionType = TKVDReconstructedTripUpdateActionType::kMergeTraffic,
                   .distanceFromStartOfServerRouteMeters = 100});
  sent().back().respond(Directions(
      "waypoint_result {} waypoint_result {} waypoint_result {} "
      "trip { is_reconstructed_from_requery_token: true summary { distance { units: KILOMETERS } } "
      "route_fixture_notice { route_fixture_details { distance_ahead { meters: 30 } } } "
      "path { summary { driving { delay_category: HEAVY } } } path { summary { driving { delay_category: LIGHT } } } } "
      "trip_update_action { type: UPDATE_CURRENT_TRIP polyline_fingerprint_matches: true }"));
  dispatch::RunUntilIdle();
  ASSERT_EQ(answers.size(), 1);
  ASSERT_FALSE(answers[0].error);
  const TKVx_RouteState::Ptr& state = answers[0].state;
  ASSERT_TRUE(state);
  const TKVDTrip::Ptr merged = state->selectedRoute();
  ASSERT_EQ(merged->tripId, driven->tripId);
  EXPECT_EQ(state->selectedPathIndexOfSelectedRoute(), 1) << "the driver stays on the leg being driven";
  ASSERT_EQ(merged->paths.size(), 3u);
  EXPECT_EQ(merged->paths[0], driven->paths[0]);
  EXPECT_EQ(merged->paths[1]->delayCategory, TKVDDelayCategory::kHeavy) << "the update starts at the leg driven";
  EXPECT_EQ(merged->paths[2]->delayCategory, TKVDDelayCategory::kLight);
  ASSERT_EQ(merged->routeFixtureNotices.size(), 1u);
  EXPECT_EQ(merged->routeFixtureNotices[0]->routeFixtureMetersAhead, 430)
      << "measured from the route's origin: the distance sent plus where the token started";
}

TEST_F(ServiceTest, ARerouteHandsOnAFailureAndNoRouteOfAnAmbiguousAnswer) {
  const TKVDJourneyParameters journey = {TKVx_RouteState::stateWithRoute(TownTrip().build()), {kHarbour}};
  const auto reroute = [&] {
    service->requestRerouteWithLocation(
        location, journey, {}, [&](auto response, auto, auto, auto error) { answers.push_back({response, error}); });
  };
  reroute();
  sent().back().fail();
  reroute();
  sent().back().respond(Directions("status: 2 waypoint_result {}"));
  dispatch::RunUntilIdle();
  ASSERT_EQ(answers.size(), 2);
  EXPECT_TRUE(answers[0].error && !answers[0].response);
  EXPECT_TRUE(answers[1].error && !answers[1].response);
  const TKVx_PRWDFerrowDirectionsRequestProto asked = sent().back().message<RequestProto>();
  EXPECT_TRUE(asked.request().options().include_railroads_in_on_route_traffic_problems_notice());
}

TEST_F(ServiceTest, ATripUpdateTakesTheLastReconstructedRouteInTheSameUnitsOfAnUpdateOrAnOffer) {
  const TKVDJourneyParameters journey = {TKVx_RouteState::stateWithRoute(TownTrip().build()), {kHarbour}};
  const std::string metric = "summary { distance { units: KILOMETERS } } ";
  const std::string trips =
      "trip { is_reconstructed_from_requery_token: true " + metric + "} trip { " + metric +
      "} trip { is_reconstructed_from_requery_token: true " + metric +
      "} trip { is_reconstructed_from_requery_token: true summary { distance { units: MILES } } }";
  const std::pair<const char*, int64_t> actions[] = {
      {"UPDATE_CURRENT_TRIP", 2}, {"OFFER_BETTER_TRIP", 2}, {"REPLACE_CURRENT_TRIP", -1}};
  for (const auto& [type, selected] : actions) {
    answers.clear();
    update(journey, {.tripUpdateToken = "t"});
    sent().back().respond(Directions(trips + " trip_update_action { type: " + type + " }"));
    dispatch::RunUntilIdle();
    ASSERT_EQ(answers.size(), 1) << type;
    if (selected < 0) {
      EXPECT_EQ(answers[0].error.value().code, 302) << type;
      EXPECT_FALSE(answers[0].state) << type;
      continue;
    }
    ASSERT_TRUE(answers[0].state) << type;
    EXPECT_EQ(answers[0].state->selectedRouteIndex(), selected) << type;
  }

  // Without a reconstructed route there is nothing to continue; a failed request leaves the journey as it was.
  answers.clear();
  update(journey, {.tripUpdateToken = "t"});
  sent().back().respond(Directions("trip { " + metric + "} trip_update_action { type: UPDATE_CURRENT_TRIP }"));
  update(journey, {.tripUpdateToken = "t"});
  sent().back().fail();
  dispatch::RunUntilIdle();
  ASSERT_EQ(answers.size(), 2);
  EXPECT_EQ(answers[0].error.value().code, 302);
  EXPECT_FALSE(answers[0].state);
  EXPECT_TRUE(answers[1].error);
  EXPECT_EQ(answers[1].state, journey.routeState);
}

struct InstantOfflineService : TKVOfflineDirectionsService {
  void sendOffroadDirectionsRequest(const RequestProto&, const std::optional<TKVx_LOCULocationDescriptor>&,
                                    TKVKelvoryDirectionsService::Handler handler) override {
    handler(ShareMessage(Directions(answer)), std::nullopt);
  }
  std::string answer = "trip {}";
};

TEST_F(ServiceTest, OfflineAndOnlineAnswersRace) {
  const struct {
    TKVHybridFetchMode mode;
    const char* offline;
    double onlineAfter;
    bool onlineFails;
    const char* heard;
  } cases[] = {{kOnlineOrOffline, "trip {}", 2, false, "offline "},
               {kOnlineOrOffline, "trip {}", 1.9, false, "online "},
               {kOnlineOrOffline, "trip {}", 0, true, "offline "},
               {kOnlineOrOffline, "status: 1", 3, false, "online "},
               {kOnlineOrOffline, "status: 1", 0, true, "error "},
               {kOnlineOrBothOnlineOffline, "trip {}", 3, false, "offline online "},
               {kOnlineOrBothOnlineOffline, "trip {}", 0, true, "offline error "},
               {kOnlineOnly, "trip {}", 3, false, "online "}};
  const auto offline = std::make_shared<InstantOfflineService>();
  hybrid->setOfflineDirectionsService(offline);
  for (const auto& each : cases) {
    std::string heard;
    offline->answer = each.offline;
    hybrid->hybridDirectionsWithRequest({}, each.mode, dispatch::MainQueue(), [&](auto, auto status, auto error) {
      heard += error ? "error " : status.isOfflineResponse ? "offline " : "online ";
    });
    dispatch::RunFor(each.onlineAfter);
    each.onlineFails ? sent().back().fail() : sent().back().respond(Directions("trip {}"));
    dispatch::RunFor(5);
    EXPECT_EQ(heard, each.heard) << "case " << &each - cases;
  }
}

TEST_F(ServiceTest, AnOfflineAnswerGoesOnlyToItsSenderAndNotWhenOnlineOnlyIsAsked) {
  hybrid->setOfflineDirectionsService(std::make_shared<InstantOfflineService>());
  search(RequestTo(kHarbour));
  dispatch::RunFor(3);  // The offline router is asked once the online one is slow.
  ASSERT_EQ(answers.size(), 1);
  EXPECT_TRUE(answers[0].response->isOffline());
  search(RequestTo(kHarbour));
  dispatch::RunFor(1);
  EXPECT_EQ(answers.size(), 1) << "a later search waits for the online answer";
  sent().at(0).respond(Directions("trip {}"));
  ASSERT_EQ(answers.size(), 3);
  EXPECT_FALSE(answers[1].response->isOffline() || answers[2].response->isOffline());

  service->clearCache();
  answers.clear();
  service->requestDirections(
      RequestTo(kHarbour), /*onlineOnly=*/true, XEJDistanceUnit::kMetric,
      [this](auto response, auto, auto, auto, auto error) { answers.push_back({response, error}); });
  dispatch::RunFor(5);
  EXPECT_TRUE(answers.empty());
  sent().back().respond(Directions("trip {}"));
  ASSERT_EQ(answers.size(), 1);
  EXPECT_FALSE(answers[0].response->isOffline());
}

TEST_F(ServiceTest, WithoutARefinementTheRequestItselfIsHandedBack) {
  TKVx_DirectionsRequest::Ptr handedBack;
  const auto request = RequestTo(kHarbour);
  service->requestDirections(request, /*onlineOnly=*/false, XEJDistanceUnit::kMetric,
                             [&](auto, auto refined, auto, auto, auto) { handedBack = refined; });
  sent().at(0).respond(Directions("trip {}"));
  ASSERT_TRUE(handedBack);
  EXPECT_EQ(*handedBack, *request);
}

TEST_F(ServiceTest, AFailedOfflineAnswerReachesNobody) {
  struct FailingOfflineService : TKVOfflineDirectionsService {
    void sendOffroadDirectionsRequest(const RequestProto&, const std::optional<TKVx_LOCULocationDescriptor>&,
                                      TKVKelvoryDirectionsService::Handler handler) override {
      handler(ShareMessage(Directions("trip {}")), foundation::MakeURLError(foundation::URLError::kCannotFindHost));
    }
  };
  hybrid->setOfflineDirectionsService(std::make_shared<FailingOfflineService>());
  search(RequestTo(kHarbour));
  dispatch::RunFor(3);
  EXPECT_TRUE(answers.empty()) << "the offline router failed; the online answer is awaited";
  sent().at(0).respond(Directions("trip {}"));
  ASSERT_EQ(answers.size(), 1);
  EXPECT_FALSE(answers[0].error);
  EXPECT_FALSE(answers[0].response->isOffline());
}

TEST_F(ServiceTest, WithoutAnOfflineSourceFailuresComeAtOnceAndAnAbandonedRequestIsSilent) {
  int unreachable = 0;
  const auto observation = foundation::NotificationCenter::defaultCenter().observe(
      kXEJBaseHybridServiceOfflineNotification, [&](const auto&) { ++unreachable; });
  const auto record = [this](auto, auto, auto error) { answers.push_back({nullptr, error}); };
  hybrid->hybridDirectionsWithRequest({}, kOfflineOnly, dispatch::MainQueue(), record);
  hybrid->hybridDirectionsWithRequest({}, kOnlineOnly, dispatch::MainQueue(), record).abandon();
  hybrid->hybridDirectionsWithRequest({}, kOnlineOrBothOnlineOffline, dispatch::MainQueue(), record);
  ASSERT_EQ(sent().size(), 2);
  sent()[0].fail();
  sent()[1].fail();
  ASSERT_EQ(answers.size(), 2);
  EXPECT_EQ(answers[0].error->userInfo.at("reason"), "Offroad is disabled.");
  EXPECT_TRUE(answers[0].error->is("com.vorbel.Maps.TKVx_XEJHybridDirectionsService", 1)) << answers[0].error->domain;
  EXPECT_TRUE(TKVIsOfflineError(answers[1].error.value()));
  EXPECT_EQ(unreachable, 1) << "only a request that could have been answered offline says the network is gone";
}

TEST_F(ServiceTest, IncidentCallersShareARequestAndMayRetryFromTheirCallback) {
  TKVDIncidentResolutionHelper helper({.incidentID = 7});
  TKVDASHConnection& connection = *services->connection();
  int cleared = 0;
  const auto count = [&](const auto& incident, const auto&) { cleared += incident && incident->isCleared; };
  helper.resolveIncidentUsingConnection(connection,
                                        [&](auto...) { helper.resolveIncidentUsingConnection(connection, count); });
  helper.resolveIncidentUsingConnection(connection, count);
  ASSERT_EQ(transport->calls(141).size(), 1);
  transport->calls(141)[0].fail();
  transport->calls(141).at(1).respond(TKVx_PRWTrafficIncidentsResponseProto());
  helper.resolveIncidentUsingConnection(connection, count);
  EXPECT_EQ(transport->calls(141).size(), 2);
  EXPECT_EQ(cleared, 2);
}

TEST_F(ServiceTest, IncidentCallersHearTheFirstDetailsInTheOrderTheyAsked) {
  TKVDIncidentResolutionHelper helper({.incidentID = 7});
  TKVDASHConnection& connection = *services->connection();
  std::vector<std::string> heard;
  for (const char* caller : {"first", "second"}) {
    helper.resolveIncidentUsingConnection(connection, [&heard, caller](const auto& incident, const auto&) {
      heard.push_back(std::string(caller) + " " + (incident ? incident->title : ""));
    });
  }
  ASSERT_EQ(transport->calls(141).size(), 1);
  transport->calls(141)[0].respond(MessageFromText<TKVx_PRWTrafficIncidentsResponseProto>(
      "incident_details { caption_text: 'Roadworks' } incident_details { caption_text: 'Crash' }"));
  EXPECT_THAT(heard, ElementsAre("first Roadworks", "second Roadworks"));
}

TEST_F(ServiceTest, AnIncidentAsksForItsOwnDetailsAndOneWithDetailsIsAnsweredOnALaterTurn) {
  TKVDASHConnection& connection = *services->connection();
  TKVDIncident bare;
  bare.incidentID = 7;
  TKVDIncidentResolutionHelper(bare).resolveIncidentUsingConnection(connection, nullptr);
  ASSERT_EQ(transport->calls(141).size(), 1);
  const auto asked = transport->calls(141)[0].message<TKVx_PRWTrafficIncidentsRequestProto>();
  EXPECT_THAT(asked.incident_id(), ElementsAre(7));
  EXPECT_TRUE(asked.return_attribution());
  transport->calls(141)[0].respond(TKVx_PRWTrafficIncidentsResponseProto());  // Its asker is gone: nobody hears.

  TKVDIncident detailed;
  detailed.incidentID = 8;
  detailed.detailsResolved = true;
  TKVDIncidentResolutionHelper helper(detailed);
  int answers = 0;
  helper.resolveIncidentUsingConnection(
      connection, [&](const auto& incident, const auto&) { answers += incident->incidentID == 8; });
  EXPECT_EQ(answers, 0);
  dispatch::RunUntilIdle();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(transport->calls(141).size(), 1);
}

TEST_F(ServiceTest, RequestsTellTheServerTheSnappedCourseOrWhileSnappingHoldsItBackTheReceivers) {
  using Descriptor = TKVx_LOCULocationDescriptor;
  const auto heading = [](const Descriptor& descriptor) {
    const auto& attributes = descriptor.attributes();
    return attributes.has_bearing_degrees() ? std::optional(attributes.bearing_degrees()) : std::nullopt;
  };
  const auto find = [](const std::vector<Descriptor>& descriptors, Descriptor::Producer producer) {
    const auto found = std::ranges::find(descriptors, producer, &Descriptor::producer);
    return found == descriptors.end() ? Descriptor() : *found;
  };
  struct Case {
    double snappedCourse;
    double receiverCourse;
    std::optional<int32_t> heading;
  };
  for (const auto& [snappedCourse, receiverCourse, expected] :
       {Case{90, 200, 90}, Case{-1, 200, 200}, Case{-1, -1, std::nullopt}}) {
    SCOPED_TRACE(testing::Message() << "snapped " << snappedCourse << ", receiver " << receiverCourse);
    TKVDLocation fix = TKVDLocation::locationWithCoordinate({48, 11}, false)->mutableCopy();
    fix.speed = 10;
    fix.bearing = receiverCourse;
    TKVDLocation snapped = fix;
    snapped.bearing = snappedCourse;
    snapped.roadSnappingStatus = TKVDRoadSnappingStatus::kOnRoad;
    snapped.rawLocation = fix.copy();
    location = snapped.copy();
    services->connection()->setLocationDescriptors({LocationDescriptorForLocation(*location)});
    service->clearCache();
    const size_t before = sent().size();

    search(RequestTo(kHarbour));
    service->requestRerouteWithLocation(location, {.waypoints = {kHarbour}}, std::nullopt, nullptr);
    update({.waypoints = {kHarbour}}, {.tripUpdateToken = "token", .currentLocationAsProjectedOnRoute = location});
    const std::vector<ScriptedTransport::Call> calls = sent();
    ASSERT_EQ(calls.size(), before + 3);
    const ScriptedTransport::Call& first = calls[before];
    const ScriptedTransport::Call& reroute = calls[before + 1];
    const ScriptedTransport::Call& tripUpdate = calls[before + 2];
    EXPECT_EQ(heading(find(first.request.locations, Descriptor::DEVICE)), expected);
    EXPECT_EQ(heading(reroute.message<RequestProto>().user_location_descriptor()), expected);
    EXPECT_EQ(heading(tripUpdate.message<RequestProto>().user_location_descriptor()), expected);
    EXPECT_EQ(heading(find(tripUpdate.request.locations, Descriptor::ROUTE_SNAPPED)), expected);
  }
}

TEST_F(ServiceTest, SearchesUpdatesAndReroutesAgainstTheLocalService) {
  const local_service::Drawing town(
      R"(
      A----x----B---------C
                |         |
                y         |
           F----D---------E )",
      {{"AxBC", "High Street"}, {"ByD", "Mill Lane"}, {"FDE", "Quay"}, {"CE", "Bridge Road"}});
  TKVServices::setTransport(std::make_shared<local_service::LocalService>(town.map()));
  moveTo(town.at('A'));
  search(RequestTo(TKVDWaypoint::waypointWithCoordinate(town.at('E'), "Harbour")));
  dispatch::RunUntilIdle();
  ASSERT_FALSE(answers.at(0).error);
  const TKVDTrip::Ptr route = answers[0].response->routes.at(0);
  EXPECT_NEAR(route->distanceMeters, 460, 5);
  EXPECT_EQ(route->toWaypoint()->title, "Harbour");
  EXPECT_EQ(route->allSteps().back()->maneuverType, TKVDManeuverType::kDestination);
  const TKVDJourneyParameters journey = {TKVx_RouteState::stateWithRoute(route), route->destinationWaypoints()};

  moveTo(town.at('x'));
  update(journey, {route->tripUpdateToken, true, TKVDReconstructedTripUpdateActionType::kMergeTraffic, 100, location});
  dispatch::RunUntilIdle();
  ASSERT_FALSE(answers.at(1).error);
  EXPECT_EQ(answers[1].state->selectedRoute()->polyline, route->polyline);
  EXPECT_NEAR(answers[1].state->selectedRoute()->trafficDataOffset, 100, 2);

  moveTo(town.at('y'));
  TKVDLocation southbound = location->mutableCopy();
  southbound.bearing = 180;
  southbound.speed = 10;
  location = southbound.copy();
  service->requestRerouteWithLocation(
      location, journey, route->rerouteToken,
      [this](auto response, auto, auto, auto error) { answers.push_back({response, error}); });
  dispatch::RunUntilIdle();
  ASSERT_FALSE(answers.at(2).error);
  const TKVDTrip::Ptr detour = answers[2].response->routes.at(0);
  EXPECT_NEAR(detour->distanceMeters, 220, 5);
  EXPECT_THAT(detour->allSteps().at(1)->instructions, testing::HasSubstr("Quay"));
  EXPECT_TRUE(detour->allSteps().at(1)->cueMap().primaryCue());
  EXPECT_THAT(platform.reportedErrors(), testing::IsEmpty());
}

}  // namespace
