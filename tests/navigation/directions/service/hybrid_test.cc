#include "fixture.h"

namespace {

using HybridTest = ServiceTest;
using enum TKVHybridFetchMode;

// Events, in the order the test plays them to a request that asks both sources:
// o a usable offline answer, x an offline answer that will not do, T the wait for the online answer ends,
// S an online answer, F the network is unreachable.
TEST_F(HybridTest, ARetryPolicyLetsTheOnlineSourceAnswerAgain) {
  const struct {
    bool retry;
    const char* script;
    const char* heard;
  } cases[] = {
      {false, "oTS", "o T offline S "}, {true, "oTS", "o T offline S online "}, {false, "FFx", "F F x error "},
      {true, "FFx", "F F error x "},    {true, "xFS", "x F error S online "},   {false, "oFT", "o F offline T "},
  };
  const auto service = std::make_shared<TKVBaseHybridService>(nullptr, services->clock());
  for (const auto& each : cases) {
    std::string heard;
    TKVInFlightHybridRequest::Ptr sent;
    TKVInFlightHybridRequest::Plan plan = {.fetchMode = kOnlineOrOffline,
                                           .onlineRequestBlock = [&](const auto& request, auto) { sent = request; },
                                           .offlineRequestBlock = [](auto...) {}};
    if (each.retry) plan.retryPolicy = TKVRetryPolicy();
    service->sendHybridRequest(std::make_shared<TKVInFlightHybridRequest>(
        std::move(plan), dispatch::MainQueue(), [&](auto, const auto& status, const auto& error) {
          heard += error ? "error " : status.isOfflineResponse ? "offline " : "online ";
        }));
    const auto answer = std::make_shared<ResponseProto>();
    for (const char* event = each.script; *event; ++event) {
      heard += std::string(1, *event) + " ";
      switch (*event) {
        case 'o':
        case 'x':
          service->inFlightRequestDidReceiveOfflineResponse(sent, *event == 'o' ? answer : nullptr, std::nullopt);
          break;
        case 'T':
          dispatch::RunFor(service->defaultOnlineRequestTimeout());
          break;
        case 'S':
          service->inFlightRequestDidReceiveOnlineResponse(sent, answer, std::nullopt);
          break;
        case 'F':
          service->inFlightRequestDidReceiveOnlineResponse(
              sent, nullptr, foundation::MakeURLError(foundation::URLError::kNotConnectedToInternet));
          break;
      }
      dispatch::RunUntilIdle();
    }
    EXPECT_EQ(heard, each.heard) << (each.retry ? "with" : "without") << " retries, " << each.script;
  }
}

struct InstantOfflineService : TKVOfflineDirectionsService {
  void sendOffroadDirectionsRequest(const RequestProto&, const std::optional<TKVx_LOCULocationDescriptor>&,
                                    TKVKelvoryDirectionsService::Handler handler) override {
    handler(ShareMessage(Directions("trip {}")), std::nullopt);
  }
};

TEST_F(HybridTest, OnlyTheSenderHearsTheOfflineAnswerAndNotOnceItHasLeft) {
  hybrid->setOfflineDirectionsService(std::make_shared<InstantOfflineService>());
  for (const bool senderLeaves : {false, true}) {
    service->clearCache();
    std::string sender, joiner;
    const auto listen = [this](std::string& heard) {
      return service->requestDirections(RequestTo(TKVDWaypoint::waypointWithPlaceID("a")), false, {},
                                        [&heard](auto response, auto, auto status, auto, auto) {
                                          heard += response && status.isOfflineResponse ? "offline " : "online ";
                                        });
    };
    const auto token = listen(sender);
    listen(joiner);
    if (senderLeaves) service->abandonDirectionsSearch(token);
    dispatch::RunFor(3);
    sent().back().respond(Directions("trip {}"));
    EXPECT_EQ(sender, senderLeaves ? "" : "offline online ");
    EXPECT_EQ(joiner, "online ");
  }
}

TEST_F(HybridTest, TheLocationServiceAsksForShiftsAndNeverToSnapToAPlace) {
  const TKVKelvoryLocationService location(std::make_shared<TKVHybridFetcher>(services->connection()));
  int heard = 0;
  location.RPCToGetLocationShiftWithRequest({}, [&](auto response, auto error) { heard += response && !error; })
      .start();
  const auto shifts = transport->calls(kTKVRequestIDLocationShift);
  ASSERT_EQ(shifts.size(), 1u);
  shifts[0].respond(TKVx_PRWLocationShiftResponseProto());
  EXPECT_EQ(heard, 1);

  const size_t before = transport->calls().size();
  EXPECT_FALSE(location.RPCToSnapToPlaceWithRequest({}, [&](auto, auto) { ++heard; }));
  location.snapToPlaceWithRequest({}, [&](auto, auto) { ++heard; });
  dispatch::RunFor(60);
  EXPECT_EQ(transport->calls().size(), before);
  EXPECT_EQ(heard, 1);
}

}  // namespace
