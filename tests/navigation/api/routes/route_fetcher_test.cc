#include "navigation/api/routes/route_fetcher.h"

#include <gmock/gmock.h>

#include "map_framework/services/error_reporter.h"
#include "map_framework/services/timing_clock.h"
#include "navigation/directions/service/errors.h"
#include "platform/dispatch/run_loop.h"
#include "support/guidance/guided_drive.h"

namespace {

using testing::ElementsAre;
using enum TKVRouteStatus;

struct Searches : ScriptedDirections {
  std::vector<std::function<void(TKVDResponse::Ptr, Error)>> answers;
  std::vector<TKVx_DirectionsRequest::Ptr> requests;
  std::vector<bool> onlineOnly;
  std::vector<TKVx_DirectionsSearchToken::Ptr> tokens, abandoned;

  TKVx_DirectionsSearchToken::Ptr requestDirections(TKVx_DirectionsRequest::Ptr request, bool online, XEJDistanceUnit,
                                                    DirectionsHandler handler) override {
    answers.push_back([=](TKVDResponse::Ptr response, Error error) { handler(response, request, {}, nullptr, error); });
    requests.push_back(request);
    onlineOnly.push_back(online);
    return tokens.emplace_back(std::make_shared<TKVx_DirectionsSearchToken>());
  }
  void abandonDirectionsSearch(const TKVx_DirectionsSearchToken::Ptr& token) override { abandoned.push_back(token); }
};

class RouteFetcher : public PlatformTest {
 protected:
  void request(TKVNavigationWaypoints waypoints) {
    fetcher->requestRoute({.waypoints = std::move(waypoints)},
                          [this](TKVRouteStatus status, const auto&, const auto&) { statuses.push_back(status); });
  }
  void fix(int64_t ageMs, bool synthetic = false) {
    TKVDLocation location = *TKVDLocation::locationWithCoordinate({48, 11}, synthetic);
    location.timestamp = dispatch::WallMillis() - ageMs;
    pipeline->send(location);
  }
  std::vector<TKVRouteStatus> take() {
    dispatch::RunUntilIdle();
    return std::exchange(statuses, {});
  }

  const TKVNavigationWaypoint a = *TKVNavigationWaypoint::create({1, 1});
  const TKVNavigationWaypoint b = *TKVNavigationWaypoint::create({2, 2});
  std::vector<TKVRouteStatus> statuses;
  const std::shared_ptr<ScriptedPipeline> pipeline = std::make_shared<ScriptedPipeline>();
  const std::shared_ptr<Searches> service = std::make_shared<Searches>();
  std::optional<TKVNavigationRouteFetcher> fetcher{std::in_place, TKVx_InjectTKVTimingClock(), service, pipeline};
};

TEST_F(RouteFetcher, RefusesBadListsLaterAndWithoutAsking) {
  fix(0);
  request({});
  request({a, *TKVNavigationWaypoint::create({1, 1})});
  EXPECT_THAT(statuses, ElementsAre());
  EXPECT_THAT(take(), ElementsAre(kNoWaypoints, kDuplicateWaypoints));
  request({a, b, a});
  EXPECT_EQ(service->answers.size(), 1);

  const auto place = [](const char* id) { return *TKVNavigationWaypoint::createWithPlaceID(id); };
  request({place("Mill"), place("Mill")});
  EXPECT_THAT(take(), ElementsAre(kCancelled, kDuplicateWaypoints));
  request({place("Mill"), place("Quay")});
  EXPECT_EQ(service->answers.size(), 2);
}

TEST_F(RouteFetcher, AsksOnlineFromTheDevicesPlaceAndHandsOnTheSearchOfARoute) {
  fix(0);
  request({a});
  ASSERT_EQ(service->requests.size(), 1);
  EXPECT_EQ(service->requests[0]->search->startingPoint->coordinate, (TKVCoordinate{48, 11}));
  EXPECT_EQ(service->requests[0]->search->startingPoint->source, TKVDWaypointSource::kMyLocation);
  EXPECT_TRUE(service->onlineOnly[0]);

  const auto trip = TownTrip().build();
  TKVDSearch::Ptr handed;
  fetcher->requestRoute({.waypoints = {a}}, [&](TKVRouteStatus, const auto& search, const auto&) { handed = search; });
  fetcher->cancelRequest();
  EXPECT_THAT(service->abandoned, ElementsAre(service->tokens[0], service->tokens[1]))
      << "a search under way is abandoned, whether replaced or cancelled";
  EXPECT_THAT(take(), ElementsAre(kCancelled));
  fetcher->requestRoute({.waypoints = {a}}, [&](TKVRouteStatus, const auto& search, const auto&) { handed = search; });
  service->answers.back()(TKVDResponse::create({.routes = {trip}, .waypoints = trip->waypoints}), std::nullopt);
  dispatch::RunUntilIdle();
  EXPECT_EQ(handed, service->requests.back()->search);
}

TEST_F(RouteFetcher, AnswersARouteTokenInAnotherTravelModeAtOnceAndLeavesTheRequestWaiting) {
  fix(0);
  request({a});
  fetcher->requestRoute({.waypoints = {b}, .travelMode = XEJTravelMode::kBicycling, .precomputedRouteToken = "AA"},
                        [this](TKVRouteStatus status, const auto&, const auto&) { statuses.push_back(status); });
  EXPECT_THAT(statuses, ElementsAre(kTravelModeUnsupported));
  EXPECT_TRUE(fetcher->hasPendingRequest());
  EXPECT_TRUE(service->abandoned.empty());
}

TEST_F(RouteFetcher, WaitsThreeSecondsForAFreshFix) {
  request({a});
  dispatch::RunFor(2.9);
  EXPECT_THAT(take(), ElementsAre());
  dispatch::RunFor(0.2);
  EXPECT_THAT(take(), ElementsAre(kLocationUnavailable));

  fix(120'000);
  request({a});
  EXPECT_EQ(service->answers.size(), 1);
  fix(10'000'000, /*synthetic=*/true);
  request({a});
  EXPECT_EQ(service->answers.size(), 2) << "a made-up fix is never too old";
  service->answers.pop_back();

  fix(120'001);
  request({a});
  EXPECT_EQ(service->answers.size(), 1);
  dispatch::RunFor(3.1);
  EXPECT_EQ(service->answers.size(), 2) << "a stale fix is better than none";

  request({a});
  fix(0);
  EXPECT_EQ(service->answers.size(), 3);
  dispatch::RunFor(5);
  EXPECT_EQ(service->answers.size(), 3);
}

TEST_F(RouteFetcher, AnswersEachRequestOnceWhenReplacedOrDestroyed) {
  fix(0);
  request({a});
  request({b});
  service->answers[0](nullptr, std::nullopt);
  EXPECT_THAT(take(), ElementsAre(kCancelled));
  fetcher.reset();
  service->answers[1](nullptr, std::nullopt);
  EXPECT_THAT(take(), ElementsAre(kCancelled));
}

TEST_F(RouteFetcher, ClassifiesAnswers) {
  const auto trip = TownTrip().build();
  const std::tuple<TKVDResponse::Ptr, TKVDirectionsService::Error, TKVRouteStatus> cases[] = {
      {TKVDResponse::create({.routes = {trip}, .waypoints = trip->waypoints}), {}, kOK},
      {TKVDResponse::create({.waypoints = trip->waypoints}), {}, kWaypointError},
      {nullptr, TKVMakeClassError(kDirectionsResponseBuilderClassName, 4), kNoRouteFound},
      {nullptr, TKVMakeClassError(kDirectionsResponseBuilderClassName, 3), kWaypointError},
      {nullptr, TKVMakeClassError(kDirectionsServiceClassName, 4), kInternalError},
      {nullptr, foundation::MakeURLError(foundation::URLError::kTimedOut), kNetworkError},
  };
  fix(0);
  for (const auto& [response, error, status] : cases) {
    request({a});
    service->answers.back()(response, error);
    EXPECT_THAT(take(), ElementsAre(status));
  }
}

TEST_F(RouteFetcher, TakesAnAnswerGivenBeforeTheRequestReturns) {
  struct AtOnce : ScriptedDirections {
    TKVx_DirectionsSearchToken::Ptr requestDirections(TKVx_DirectionsRequest::Ptr request, bool, XEJDistanceUnit,
                                                      DirectionsHandler handler) override {
      handler(nullptr, request, {}, nullptr, foundation::MakeURLError(foundation::URLError::kTimedOut));
      return std::make_shared<TKVx_DirectionsSearchToken>();
    }
  };
  fetcher.emplace(TKVx_InjectTKVTimingClock(), std::make_shared<AtOnce>(), pipeline);
  fix(0);
  request({a});
  EXPECT_FALSE(fetcher->hasPendingRequest());
  EXPECT_THAT(take(), ElementsAre(kNetworkError));
}

TEST(RouteQuery, BecomesSearchOptions) {
  TKVNavigationRouteFetcherQuery query{.routingOptions =
                                           TKVNavigationRoutingOptions::withTargetDistancesMeters({2500.5, 100})};
  EXPECT_EQ(query.directionsSearchOptions().targetDistance, 2500);
  EXPECT_EQ(query.directionsSearchOptions().tripOrder, TKVDTripOrder::kClosestToTargetDistanceFirst);
  EXPECT_TRUE(query.directionsSearchOptions().avoidFerries);

  query.routingOptions->targetDistancesMeters = {0};
  EXPECT_EQ(query.directionsSearchOptions().tripOrder, TKVDTripOrder::kBestFirst);

  EXPECT_FALSE(query.directionsSearchOptions().allowWalkAsDriveAlternative);
  query.routingOptions =
      TKVNavigationRoutingOptions{.alternateRoutesStrategy = TKVNavigationAlternateRoutesStrategy::kNone};
  EXPECT_EQ(query.directionsSearchOptions().maxTrips, 1);
  query.routingOptions->alternateRoutesStrategy = TKVNavigationAlternateRoutesStrategy::kOne;
  EXPECT_EQ(query.directionsSearchOptions().maxTrips, 2);
  query.avoidances.setAvoidsTolls(true);
  query.avoidances.setAvoidsHighways(true);
  EXPECT_TRUE(query.directionsSearchOptions().avoidTolls && query.directionsSearchOptions().avoidHighways);

  query.precomputedRouteToken = "-_\n8";
  EXPECT_EQ(query.directionsSearchOptions().precomputedRouteToken, "\xfb\xff");
  EXPECT_EQ(query.directionsSearchOptions().maxTrips, 1);
  EXPECT_FALSE(query.directionsSearchOptions().avoidFerries);
  EXPECT_FALSE(query.directionsSearchOptions().avoidTolls) << "a token's route avoids nothing more";
}

}  // namespace
