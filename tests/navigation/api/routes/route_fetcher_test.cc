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

  TKVx_DirectionsSearchToken::Ptr requestDirections(TKVx_DirectionsRequest::Ptr request, bool, XEJDistanceUnit,
                                                    DirectionsHandler handler) override {
    answers.push_back([=](TKVDResponse::Ptr response, Error error) { handler(response, request, {}, nullptr, error); });
    return nullptr;
  }
};

class RouteFetcher : public PlatformTest {
 protected:
  void request(TKVNavigationWaypoints waypoints) {
    fetcher->requestRoute({.waypoints = std::move(waypoints)},
                          [this](TKVRouteStatus status, const auto&, const auto&) { statuses.push_back(status); });
  }
  void fix(int64_t ageMs) {
    TKVDLocation location = *TKVDLocation::locationWithCoordinate({48, 11}, /*synthetic=*/false);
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

  query.precomputedRouteToken = "-_\n8";
  EXPECT_EQ(query.directionsSearchOptions().precomputedRouteToken, "\xfb\xff");
  EXPECT_EQ(query.directionsSearchOptions().maxTrips, 1);
  EXPECT_FALSE(query.directionsSearchOptions().avoidFerries);
}

}  // namespace
