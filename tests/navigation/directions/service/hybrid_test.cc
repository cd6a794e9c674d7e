#include "fixture.h"
#include "platform/foundation/notification_center.h"

namespace {

using testing::ElementsAre;
using enum TKVHybridFetchMode;

// Plays events to one request and tells what reached the caller, each answer after the event that released it:
// o a usable offline answer, x an offline answer without a message, e an offline answer with an error,
// T the default wait for the online answer ends, t three seconds pass, S an online answer, F the network is
// unreachable, E the server fails, N the offline notification.
class HybridTest : public ServiceTest {
 protected:
  struct How {
    TKVHybridFetchMode mode = kOnlineOrOffline;
    bool offlineSource = true;
    bool retry = false;
    std::optional<double> timeout = {};
  };

  std::string play(const How& how, const char* script) {
    std::string heard;
    statuses.clear();
    errors.clear();
    TKVInFlightHybridRequest::Plan plan = {.fetchMode = how.mode, .onlineRequestBlock = [](auto...) {}};
    if (how.offlineSource) plan.offlineRequestBlock = [](auto...) {};
    if (how.retry) plan.retryPolicy = TKVRetryPolicy();
    plan.onlineRequestTimeout = how.timeout;
    const auto watch = foundation::NotificationCenter::defaultCenter().observe(kXEJBaseHybridServiceOfflineNotification,
                                                                               [&](const auto&) { heard += "N "; });
    const auto sent = std::make_shared<TKVInFlightHybridRequest>(
        std::move(plan), dispatch::MainQueue(), [&](auto, const auto& status, const auto& error) {
          heard += error ? "error " : status.isOfflineResponse ? "offline " : "online ";
          statuses.push_back(status);
          if (error) errors.push_back(*error);
        });
    base->sendHybridRequest(sent);
    dispatch::RunUntilIdle();
    const auto answer = std::make_shared<ResponseProto>();
    const auto unreachable = foundation::MakeURLError(foundation::URLError::kNotConnectedToInternet);
    for (const char* event = script; *event; ++event) {
      heard += std::string(1, *event) + " ";
      switch (*event) {
        case 'o':
        case 'x':
        case 'e':
          base->inFlightRequestDidReceiveOfflineResponse(sent, *event == 'x' ? nullptr : answer,
                                                         *event == 'e' ? std::optional(unreachable) : std::nullopt);
          break;
        case 'T':
          dispatch::RunFor(base->defaultOnlineRequestTimeout());
          break;
        case 't':
          dispatch::RunFor(3);
          break;
        case 'S':
          base->inFlightRequestDidReceiveOnlineResponse(sent, answer, std::nullopt);
          break;
        case 'F':
          base->inFlightRequestDidReceiveOnlineResponse(sent, nullptr, unreachable);
          break;
        case 'E':
          base->inFlightRequestDidReceiveOnlineResponse(sent, nullptr,
                                                        foundation::Error{.domain = "server", .code = 7});
          break;
      }
      dispatch::RunUntilIdle();
    }
    sent->abandon();  // Its wait may still be running.
    return heard;
  }

  std::shared_ptr<TKVBaseHybridService> base = std::make_shared<TKVBaseHybridService>(nullptr, services->clock());
  std::vector<TKVHybridResponseStatus> statuses;
  std::vector<foundation::Error> errors;
};

TEST_F(HybridTest, ARetryPolicyLetsTheOnlineSourceAnswerAgain) {
  const struct {
    bool retry;
    const char* script;
    const char* heard;
  } cases[] = {
      {false, "oTS", "o T offline S "},
      {true, "oTS", "o T offline S online "},
      {false, "FFx", "F N F N x error "},
      {true, "FFx", "F N F error x "},
      {true, "xFS", "x F N error S online "},
      {false, "oFT", "o F N offline T "},
      // The online error is held back once more when the wait ends, since the online source may still answer.
      {true, "xFT", "x F N error T error "},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(play({.retry = each.retry}, each.script), each.heard)
        << (each.retry ? "with" : "without") << " retries, " << each.script;
  }
}

TEST_F(HybridTest, EachFetchModeDecidesWhichAnswersReachTheCaller) {
  const struct {
    How how;
    const char* script;
    const char* heard;
  } cases[] = {
      {{.mode = kOnlineOnly}, "oS", "o S online "},
      {{.mode = kOnlineOnly}, "F", "F error "},
      {{.mode = kOfflineOnly}, "So", "S o offline "},
      {{.mode = kOfflineOnly, .offlineSource = false}, "S", "error S "},
      // The first usable answer wins.
      {{}, "SoT", "S online o T "},
      {{}, "xTS", "x T S online "},
      {{}, "eTS", "e T S online "},
      {{}, "oT", "o T offline "},
      {{}, "To", "T o offline "},
      {{}, "FT", "F N T "},
      {{}, "E", "E error "},
      {{}, "o", "o "},
      {{}, "Fo", "F N o offline "},
      {{}, "FoT", "F N o offline T "},
      {{}, "Fx", "F N x error "},
      {{}, "xF", "x F N error "},
      {{.offlineSource = false}, "F", "F N error "},
      {{.offlineSource = false}, "T", "T "},
      {{.timeout = 3}, "ot", "o t offline "},
      {{}, "ot", "o t "},
      // Both answers may come, the offline one whether it will do or not.
      {{.mode = kOnlineOrBothOnlineOffline}, "oTS", "o T offline S online "},
      {{.mode = kOnlineOrBothOnlineOffline}, "TS", "T S online "},
      {{.mode = kOnlineOrBothOnlineOffline}, "SoT", "S online o T "},
      {{.mode = kOnlineOrBothOnlineOffline}, "xTS", "x T offline S online "},
      {{.mode = kOnlineOrBothOnlineOffline}, "Fo", "F N o offline error "},
      {{.mode = kOnlineOrBothOnlineOffline}, "oTF", "o T offline F N error "},
      {{.mode = kOnlineOrBothOnlineOffline, .offlineSource = false}, "F", "F N error "},
  };
  for (const auto& [how, script, heard] : cases) {
    EXPECT_EQ(play(how, script), heard) << "mode " << static_cast<int>(how.mode) << (how.offlineSource ? "" : " alone")
                                        << ", " << script;
  }
}

TEST_F(HybridTest, AnAnswerTellsHowItWasObtained) {
  using Status = TKVHybridResponseStatus;
  EXPECT_EQ(TKVHybridRequestStatus().offlineResponseLatency, std::numeric_limits<int64_t>::min());
  dispatch::RunFor(100);  // Latencies count from the request, not from the clock's start.
  play({.mode = kOnlineOnly}, "tS");
  EXPECT_THAT(statuses, ElementsAre(Status{kOnlineOnly, 3000, false, false}));

  play({.mode = kOnlineOrBothOnlineOffline}, "toTS");
  EXPECT_THAT(statuses, ElementsAre(Status{kOnlineOrBothOnlineOffline, 3000, true, true},
                                    Status{kOnlineOrBothOnlineOffline, 13'000, false, true}))
      << "the offline answer keeps the latency it arrived with";
  play({.mode = kOnlineOrBothOnlineOffline}, "teTS");
  EXPECT_THAT(statuses, ElementsAre(Status{kOnlineOrBothOnlineOffline, 3000, true, false},
                                    Status{kOnlineOrBothOnlineOffline, 13'000, false, false}));
  play({}, "tFx");
  EXPECT_THAT(statuses, ElementsAre(Status{kOnlineOrOffline, 3000, false, false}));
  EXPECT_EQ(base->lastOnlineRequestTimeout(), 10);

  play({.mode = kOfflineOnly, .offlineSource = false}, "");
  EXPECT_THAT(statuses, ElementsAre(Status{kOfflineOnly, 0, true, false}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].is("com.vorbel.Maps.TKVBaseHybridService", 1)) << errors[0].description();
  EXPECT_EQ(errors[0].userInfo.at("reason"), "Offroad is disabled.");
  play({.mode = kOfflineOnly}, "to");
  EXPECT_THAT(statuses, ElementsAre(Status{kOfflineOnly, 3000, true, false}));

  const std::pair<Status, const char*> described[] = {
      {{kOnlineOnly, 5, true, false},
       "; fetchMode = OnlineOnly; responseLatency = 5; isOfflineResponse = 1; "
       "validOfflineResponseReceived = 0>"},
      {{kOfflineOnly, 0, false, true},
       "fetchMode = OfflineOnly; responseLatency = 0; isOfflineResponse = 0; "
       "validOfflineResponseReceived = 1>"},
      {{kOnlineOrOffline}, "fetchMode = OnlineOrOffline;"},
      {{kOnlineOrBothOnlineOffline}, "fetchMode = OnlineOrBothOnlineOffline;"},
  };
  for (const auto& [status, text] : described) EXPECT_THAT(status.description(), testing::HasSubstr(text));
  EXPECT_FALSE(TKVHybridFetchModeToString(static_cast<TKVHybridFetchMode>(4)));
}

TEST_F(HybridTest, TheDevicesLocationGoesWithEachRequestAndTheOfflineOneStartsFirst) {
  auto elsewhere = LocationDescriptorForLocation(*TKVDLocation::locationWithCoordinate({1, 1}, false));
  elsewhere.set_producer(TKVx_LOCULocationDescriptor::DIRECTIONS_START);
  const auto device = LocationDescriptorForLocation(*location);
  services->connection()->setLocationDescriptors({elsewhere, device});
  const auto located = std::make_shared<TKVBaseHybridService>(
      std::make_shared<TKVDASHConnectionLocationDelegate>(services->connection()), services->clock());
  std::vector<std::string> started;
  const auto starter = [&started](const char* source) {
    return [&started, source](auto, const std::optional<TKVx_LOCULocationDescriptor>& where) {
      started.push_back(std::string(source) + (where ? " " + where->ShortDebugString() : " nowhere"));
    };
  };
  located->sendHybridRequest(std::make_shared<TKVInFlightHybridRequest>(
      TKVInFlightHybridRequest::Plan{.fetchMode = kOnlineOrOffline,
                                     .onlineRequestBlock = starter("online"),
                                     .offlineRequestBlock = starter("offline")},
      dispatch::MainQueue(), [](auto...) {}));
  EXPECT_THAT(started, ElementsAre("offline " + device.ShortDebugString(), "online " + device.ShortDebugString()));

  const std::pair<TKVHybridFetchMode, const char*> modes[] = {
      {kOnlineOnly, "online"}, {kOfflineOnly, "offline"}, {kOnlineOrBothOnlineOffline, "offline online"}};
  for (const auto& [mode, sources] : modes) {
    std::string heard;
    base->sendHybridRequest(std::make_shared<TKVInFlightHybridRequest>(
        TKVInFlightHybridRequest::Plan{
            .fetchMode = mode,
            .onlineRequestBlock = [&](auto...) { heard += heard.empty() ? "online" : " online"; },
            .offlineRequestBlock = [&](auto...) { heard += "offline"; }},
        dispatch::MainQueue(), [](auto...) {}));
    EXPECT_EQ(heard, sources) << static_cast<int>(mode);
  }
}

TEST_F(HybridTest, AnAbandonedRequestIsNeverAnsweredAndItsHandlerRunsLater) {
  for (const bool abandoned : {false, true}) {
    int heard = 0;
    TKVInFlightHybridRequest::Ptr sent;
    auto request = std::make_shared<TKVInFlightHybridRequest>(
        TKVInFlightHybridRequest::Plan{.onlineRequestBlock = [&](const auto& request, auto) { sent = request; }},
        dispatch::MainQueue(), [&](auto...) { ++heard; });
    const TKVHybridServiceTicket ticket(request);
    base->sendHybridRequest(request);
    request.reset();
    if (abandoned) ticket.abandon();
    sent->dispatchResponse(nullptr, {}, std::nullopt);
    EXPECT_EQ(heard, 0) << "not inside the dispatch";
    dispatch::RunUntilIdle();
    EXPECT_EQ(heard, abandoned ? 0 : 1);
    sent.reset();
    ticket.abandon();  // The request has gone.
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

TEST_F(HybridTest, TheOfflineRouterIsAskedWithTheRequestAndTheDevicesLocation) {
  struct Recording : TKVOfflineDirectionsService {
    void sendOffroadDirectionsRequest(const RequestProto& request,
                                      const std::optional<TKVx_LOCULocationDescriptor>& location,
                                      TKVKelvoryDirectionsService::Handler) override {
      asked = request;
      where = location;
    }
    RequestProto asked;
    std::optional<TKVx_LOCULocationDescriptor> where;
  };
  const auto offline = std::make_shared<Recording>();
  hybrid->setOfflineDirectionsService(offline);
  moveTo({48.3, 11.3});
  RequestProto request;
  request.mutable_request()->set_detail_level(TKVx_PRWDDirectionsRequest_DetailLevel{4});
  hybrid->hybridDirectionsWithRequest(request, kOnlineOrOffline, dispatch::MainQueue(), [](auto...) {});
  EXPECT_EQ(offline->asked.request().detail_level(), 4);
  ASSERT_TRUE(offline->where);
  EXPECT_EQ(offline->where->ShortDebugString(), LocationDescriptorForLocation(*location).ShortDebugString());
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
