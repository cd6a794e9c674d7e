#include <limits>
#include <set>
#include <tuple>

#include <absl/strings/escaping.h>
#include <absl/strings/str_replace.h>
#include <gmock/gmock.h>

#include "map_framework/messages/request_ids.h"
#include "map_framework/messages/usage_report.pb.h"
#include "map_framework/services/services.h"
#include "maps/prw/snapping/records/acausal_resolver.h"
#include "navigation/location/chain/location_descriptor_manager.h"
#include "navigation/location/pipeline/location_pipeline.h"
#include "navigation/location/road_graph/snaptile_graph_provider.h"
#include "navigation/location/source/core_location_source.h"
#include "navigation/telemetry/session/events/session_parameters.h"
#include "navigation/telemetry/session/performance_metrics.pb.h"
#include "navigation/telemetry/session/set_destinations_metric_logger.h"
#include "navigation/telemetry/session/summary/session_summary_logger.h"
#include "navigation/telemetry/session/transactions/transaction_ids.h"
#include "navigation/telemetry/session/transactions/transaction_recorder.h"
#include "navigation/telemetry/usage/user_event_logger.h"
#include "navigation/voice/alert_controller.h"
#include "platform/foundation/application.h"
#include "platform/location/location_device.h"
#include "support/guidance/guided_drive.h"
#include "support/platform/scripted_network.h"

namespace {

using testing::ElementsAre;

class UsageReports : public GuidedDrive {
 protected:
  UsageReports() {
    const auto clock = services->clock();
    const auto transport = TKVCreateUserEvent3Transport(services->connection(), clock);
    const auto logger = std::make_shared<TKVUserEvent3Logger>(
        clock, defaults, TKVUserEventLogger::create(clock, defaults, transport), transport);
    telemetry =
        std::make_shared<TelemetryServices>(TelemetryServices{clock, services->clientParameters(), logger, transport});
    services->clientParameters()->setNavigationSDKParams({true, "https://usage.example", ""});
  }

  std::vector<TKVx_LOGPRWLoggedUserEvent3> sent() const {
    std::vector<TKVx_LOGPRWLoggedUserEvent3> events;
    for (const auto& call : network->calls(kTKVRequestIDUserEvents)) {
      const auto request = call.message<TKVx_PRWUserEvent3RequestProto>();
      for (const auto& event : request.event()) events.push_back(event.logged_ue3());
    }
    return events;
  }

  /// The location pipeline and the voice that a session summary reads.
  std::pair<std::shared_ptr<TKVx_LocationPipeline>, std::shared_ptr<TKVx_AlertController>> summaryParts() const {
    const auto clock = services->clock();
    const auto params = services->clientParameters();
    auto locations = TKVx_LocationPipeline::create(
        clock, TKVNXSnaptileGraphProviderMake(clock, *params, services->connection()), params,
        std::make_shared<TKVx_LocationDescriptorManager>(),
        TKVDCoreLocationLocationSource::create(clock, CLLocationManager::create(), UIDevice::currentDevice()), nullptr,
        XEJTravelMode::kWalking);
    auto voice =
        std::make_shared<TKVx_AlertController>(clock, std::make_shared<TKVx_XEJCDeviceAudioSessionManager>(defaults),
                                               nullptr, nullptr, nullptr, nullptr, defaults, params, nullptr);
    return {std::move(locations), std::move(voice)};
  }

  std::shared_ptr<ScriptedTransport> network = ScriptedTransport::install();
  std::shared_ptr<ScriptedHTTPClient> http = ScriptedHTTPClient::install();
  std::shared_ptr<TKVServices> services = TKVServices::sharedServicesSync();
  std::shared_ptr<TKVNUserDefaults> defaults = InjectTKVNUserDefaults(TKVMapSessionIDMake());
  std::shared_ptr<TelemetryServices> telemetry;
};

TEST_F(UsageReports, APickupIsLoggedPostedAndStored) {
  http->responses = {{200}, {200}};
  const auto store = TKVNavigationSessionMirantEventStore::sharedMirantEventStore();
  store->setLastKnownGuidedNavSessionID(42);
  const auto recorder = TKVNavigationTransactionRecorder::sharedInstanceWithServices(telemetry);
  const int64_t pickupMs = services->clock()->relativeTimeMillis();
  recorder->recordPickupAtWaypoint(nullptr, {"parcel"});
  dispatch::RunUntilIdle();
  EXPECT_TRUE(http->requests.empty());
  LocationDevice::shared().reportLocation({.coordinate = {0, 0}, .timestamp = dispatch::Now()});
  dispatch::RunUntilIdle();
  LocationDevice::shared().setAuthorizationStatus(CLAuthorizationStatus::kDenied);
  recorder->recordDropoffAtWaypoint(nullptr, {"parcel"});

  const auto events = sent();
  ASSERT_EQ(events.size(), 2);
  for (const auto& [event, veType] : {std::pair(events[0], 37383), {events[1], 37384}}) {
    EXPECT_EQ(event.user_interaction().action(), 8);
    EXPECT_EQ(event.user_interaction().client_leaf_ve().ui_type(), veType);
    EXPECT_THAT(event.user_interaction().params().navigation_sdk_params().transaction_id(), ElementsAre("parcel"));
  }
  ASSERT_EQ(http->requests.size(), 2);
  EXPECT_EQ(http->requests[0].url, "https://usage.example/v1:reportUsage");
  TKVx_PRWNSDKReportUsageRequest pickup, dropoff;
  ASSERT_TRUE(pickup.ParseFromString(http->requests[0].body.value()) &&
              dropoff.ParseFromString(http->requests[1].body.value()));
  EXPECT_EQ(pickup.type(), 3);
  EXPECT_EQ(pickup.s2_cell_id(), 0x1000001000000000);
  EXPECT_EQ(dropoff.type(), 4);
  EXPECT_EQ(dropoff.s2_cell_id(), 0);
  const auto stored = store->pendingMirantEvents();
  ASSERT_EQ(stored.size(), 2);
  EXPECT_EQ(stored[0].eventType, MirantEventType::kPickup);
  EXPECT_EQ(stored[0].relativeTimestampMs, pickupMs);
  EXPECT_EQ(stored[1].eventType, MirantEventType::kDropoff);
  for (const auto& event : stored) {
    EXPECT_EQ(event.sessionID, 42u) << "of the last guided session";
    EXPECT_THAT(event.transactionIDs, ElementsAre("parcel"));
  }
}

TEST_F(UsageReports, AReportGoesWhereTheParametersSayWithTheHeadersAndFieldsOfTheApplication) {
  telemetry->vantrelCookie = "cookie";
  telemetry->navSDKVersion = "9.1";
  struct Case {
    TKVNavigationSDKParams params;
    const char* url;  // Null for no report.
  };
  const Case cases[] = {
      {{true, "https://usage.example", ""}, "https://usage.example/v1:reportUsage"},
      {{true, "https://usage.example", "https://other.example/report"}, "https://other.example/report"},
      {{false, "https://usage.example", "https://other.example/report"}, nullptr},
  };
  const auto store = TKVNavigationSessionMirantEventStore::sharedMirantEventStore();
  for (const Case& c : cases) {
    services->clientParameters()->setNavigationSDKParams(c.params);
    http->requests.clear();
    http->responses = {{200}, {200}};
    store->clearPendingMirantEvents();
    const auto recorder = TKVNavigationTransactionRecorder::sharedInstanceWithServices(telemetry);
    const int64_t now = services->clock()->currentTimeMillis();
    recorder->recordPickupAtWaypoint(nullptr, {"a", "b"});
    recorder->recordPickupAtWaypoint(nullptr, {"c"});
    dispatch::RunUntilIdle();
    if (&c == &cases[0]) {
      EXPECT_TRUE(http->requests.empty()) << "both wait for the first location";
    }
    LocationDevice::shared().reportLocation({.coordinate = {48, 11}, .timestamp = dispatch::Now()});
    dispatch::RunUntilIdle();
    EXPECT_EQ(store->pendingMirantEvents().size(), 2) << "recorded whether reported or not";
    if (!c.url) {
      EXPECT_TRUE(http->requests.empty());
      continue;
    }
    ASSERT_EQ(http->requests.size(), 2) << c.url;
    const TKVHTTPRequest& request = http->requests[0];
    EXPECT_EQ(request.url, c.url);
    const std::string appID = foundation::Application::shared().info().identifier;
    EXPECT_EQ(request.headers.at("Content-Type"), "application/x-protobuf");
    EXPECT_EQ(request.headers.at("X-Vorb-Api-Key"), TKVServices::APIKey());
    EXPECT_EQ(request.headers.at("X-Ios-Bundle-Identifier"), appID);
    TKVx_PRWNSDKReportUsageRequest first, second;
    ASSERT_TRUE(first.ParseFromString(request.body.value()) && second.ParseFromString(http->requests[1].body.value()));
    EXPECT_EQ(TKVx_TimeMsFromTimestampMessage(first.request_time()), now);
    EXPECT_EQ(first.vantrel_cookie(), "cookie");
    EXPECT_EQ(first.nav_sdk_version(), "9.1");
    EXPECT_EQ(first.app_id(), appID);
    EXPECT_EQ(first.platform(), 2);
    EXPECT_THAT(first.transaction_id(), ElementsAre("a", "b"));
    EXPECT_NE(first.s2_cell_id(), 0);
    EXPECT_EQ(first.s2_cell_id(), second.s2_cell_id()) << "one location serves both";
    EXPECT_THAT(second.transaction_id(), ElementsAre("c"));
  }
}

TEST_F(UsageReports, BadTransactionIDsRecordNothing) {
  const auto recorder = TKVNavigationTransactionRecorder::sharedInstanceWithServices(telemetry);
  const std::string tooLong(65, 'x');
  std::vector<std::string> errors;
  for (const TransactionIDs& ids : {TransactionIDs(), TransactionIDs(101, "a"), {"a", ""}, {tooLong}}) {
    recorder->recordPickupAtWaypoint(nullptr, ids,
                                     [&](const auto& error) { errors.push_back(error.localizedDescription()); });
  }
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(sent().empty());
  LocationDevice::shared().reportLocation({.coordinate = {48, 11}, .timestamp = dispatch::Now()});
  dispatch::RunUntilIdle();
  EXPECT_TRUE(http->requests.empty()) << "no report";
  EXPECT_TRUE(TKVNavigationSessionMirantEventStore::sharedMirantEventStore()->pendingMirantEvents().empty());
  EXPECT_THAT(errors, ElementsAre("No transaction IDs provided", "Too many transaction IDs",
                                  "Invalid Transaction ID: ''", "Invalid Transaction ID: '" + tooLong + "'"));
  EXPECT_TRUE(TKVNavigationVerifyTransactionIDs(TransactionIDs(100, std::string(64, 'x')), false, "", nullptr));
}

TEST(TransactionIDs, WithoutAPlaceForTheErrorAreSkippedOneByOne) {
  const std::string tooLong(65, 'x');
  EXPECT_EQ(TKVNavigationVerifyTransactionIDs({"a", "", tooLong, "b"}, false, "d", nullptr),
            (TransactionIDs{"a", "b"}));
  EXPECT_EQ(TKVNavigationVerifyTransactionIDs({"", tooLong}, false, "d", nullptr), std::nullopt) << "none left";
  EXPECT_EQ(TKVNavigationVerifyTransactionIDs({"", tooLong}, true, "d", nullptr), TransactionIDs());
  EXPECT_EQ(TKVNavigationVerifyTransactionIDs({}, true, "d", nullptr), TransactionIDs());

  std::optional<foundation::Error> error;
  EXPECT_EQ(TKVNavigationVerifyTransactionIDs({"a", ""}, true, "com.vorbel.maps.TKVNavigator", &error), std::nullopt);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain, "com.vorbel.maps.TKVNavigator");
  EXPECT_EQ(error->code, 0);
}

TEST_F(UsageReports, AFailedRequestIsTimedWithItsOptions) {
  TKVNavigationSetDestinationsMetricLogger metrics(telemetry, true, false, XEJTravelMode::kDriving, 1);
  metrics.registerSetDestinationsStart();
  metrics.registerDirectionsFetchEnd();
  dispatch::RunFor(1.5);
  foundation::Application::shared().setState(foundation::ApplicationState::kInactive);
  metrics.registerSetDestinationsCallbackWithRouteStatus(2);

  ASSERT_EQ(sent().size(), 1);
  const auto metric = sent()[0].user_interaction().params().navigation_sdk_params().metric();
  EXPECT_EQ(metric.type(), 5);
  EXPECT_EQ(metric.value(), 1500);
  EXPECT_EQ(metric.extra_info(), "CAESBggBEAAYAQ==");
  EXPECT_THAT(services->logger()->takeEvents(),
              ElementsAre(TKVMXLogEvent{3000, 1500, -1, TKVMXLogEvent::kServiceLevelLogType}));
}

TEST_F(UsageReports, ASuccessfulRequestTimesEachPartUnderOneGroup) {
  TKVNavigationSetDestinationsMetricLogger metrics(telemetry, false, true, XEJTravelMode::kWalking, 2);
  foundation::Application::shared().setState(foundation::ApplicationState::kInactive);
  metrics.registerSetDestinationsStart();
  EXPECT_FALSE(metrics.isSetDestinationSLIInterrupted()) << "a start forgets an earlier interruption";
  metrics.registerDeviceLocationFetchStart();
  dispatch::RunFor(0.2);
  metrics.registerDeviceLocationFetchEnd();
  metrics.registerDirectionsFetchStart();
  dispatch::RunFor(0.3);
  metrics.registerDirectionsFetchEnd();
  metrics.registerSetDestinationsReturn();
  dispatch::RunFor(0.5);
  metrics.applicationWillResignActive();
  metrics.registerSetDestinationsCallbackWithRouteStatus(1);

  std::vector<std::tuple<int, int64_t, bool>> logged;
  std::set<std::string> groups;
  for (const auto& event : sent()) {
    const auto& metric = event.user_interaction().params().navigation_sdk_params().metric();
    EXPECT_EQ(event.user_interaction().client_leaf_ve().ui_type(), 46824);
    EXPECT_EQ(event.user_interaction().action(), 8);
    logged.emplace_back(metric.type(), metric.value(), metric.has_extra_info());
    groups.insert(metric.metric_group_id());
  }
  EXPECT_THAT(logged, ElementsAre(std::tuple(1, 200, false), std::tuple(2, 300, false), std::tuple(3, 500, false),
                                  std::tuple(4, 1000, false)));
  EXPECT_EQ(groups.size(), 1);
  EXPECT_EQ(groups.begin()->size(), 36);
  EXPECT_THAT(services->logger()->takeEvents(),
              ElementsAre(TKVMXLogEvent{3000, 1000, -1, TKVMXLogEvent::kServiceLevelLogType}));
  foundation::Application::shared().setState(foundation::ApplicationState::kActive);
}

TEST_F(UsageReports, TheRequestsOptionsNameOnlyTheModesTheServerKnows) {
  using navsdk::performance_metrics::RoutingOptionsInfo;
  const std::pair<XEJTravelMode, RoutingOptionsInfo::TravelMode> cases[] = {
      {XEJTravelMode::kDriving, RoutingOptionsInfo::DRIVE},
      {XEJTravelMode::kBicycling, RoutingOptionsInfo::BICYCLE},
      {XEJTravelMode::kWalking, RoutingOptionsInfo::WALK},
      {XEJTravelMode::kTransit, RoutingOptionsInfo::TRAVEL_MODE_UNDEFINED},
      {XEJTravelMode::kTaxi, RoutingOptionsInfo::TRAVEL_MODE_UNDEFINED},
      {XEJTravelMode::kTwoWheeler, RoutingOptionsInfo::TWO_WHEELER},
      {XEJTravelMode::kTaxiDriver, RoutingOptionsInfo::TAXICAB},
  };
  for (const auto& [mode, logged] : cases) {
    const TKVNavigationSetDestinationsMetricLogger metrics(telemetry, true, true, mode, 3);
    std::string extra = metrics.createRequestExtraInfo();
    absl::StrReplaceAll({{"-", "+"}, {"_", "/"}}, &extra);
    std::string bytes;
    navsdk::performance_metrics::SetDestinationsRequestInfo info;
    ASSERT_TRUE(absl::Base64Unescape(extra, &bytes) && info.ParseFromString(bytes));
    EXPECT_EQ(info.ShortDebugString(),
              "num_waypoints: 3 routing_options { travel_mode: " + RoutingOptionsInfo::TravelMode_Name(logged) +
                  " avoid_tolls: true avoid_highways: true }")
        << static_cast<int>(mode);
  }
}

TEST_F(UsageReports, TheSummaryTellsHowFarTheDriverCame) {
  const auto [locations, voice] = summaryParts();
  const auto trip = TripBuilder().depart("High Street").drive(1000).arrive().build();
  auto routes = TKVx_RouteState::stateWithRoute(trip);
  const auto logger = std::make_shared<TKVNavigationUE3SessionLogger>(
      telemetry->ue3Logger, telemetry->ue3LoggerTransport, std::make_shared<TKVNLocationStatsTracker>(manager), manager,
      voice, locations, [&] { return routes; });

  logger->startNavigationSession();
  dispatch::RunFor(20);
  locations->updateLocation(fixAt(trip, 751).copy());
  AudioDevice::shared().setOutputs({{AudioPortType::kBluetoothA2DP, "Car"}}, AudioRouteChangeReason::kUnknown);
  dispatch::RunUntilIdle();
  logger->logNavigationSessionCompleted();
  const auto summary = sent().at(2).navigation_session();
  EXPECT_EQ(summary.progress_percentage(), 75);
  EXPECT_EQ(summary.duration_seconds(), 20);
  EXPECT_EQ(summary.length_meters(), 1000);
  EXPECT_EQ(summary.navigation_audio_state(), 2);
  EXPECT_TRUE(summary.has_bluetooth_audio_connection()) << "though nothing was said";
  EXPECT_EQ(summary.accuracy_stats().n(), 1);

  // A route of one step has no distance to measure against, whatever the last had.
  TKVDTripValues values = trip->values();
  values.paths = {TKVDPath::create({.steps = {trip->allSteps().back()}})};
  routes = TKVx_RouteState::stateWithRoute(TKVDTrip::create(values));
  logger->startNavigationSession();
  EXPECT_EQ(logger->progressPercentageAlongPath(*values.paths[0]), 0);
}

TEST_F(UsageReports, TheSummaryTellsWhetherTheDriverArrivedAndWhatCouldBeHeard) {
  const auto [locations, voice] = summaryParts();
  const auto trip = fresh(TownTrip());
  const std::tuple<TKVNMuteState, bool, int> cases[] = {
      {TKVNMuteState::kUnmuted, true, TKVx_LOGPRWNavigationSession::UNMUTED},
      {TKVNMuteState::kTrafficAlertsOnly, false, TKVx_LOGPRWNavigationSession::ALERTS_ONLY},
      {TKVNMuteState::kMuted, true, TKVx_LOGPRWNavigationSession::MUTED},
      {static_cast<TKVNMuteState>(5), false, TKVx_LOGPRWNavigationSession::MUTED},
  };
  for (const auto& [mute, arrives, audioState] : cases) {
    start({trip});
    const auto logger = std::make_shared<TKVNavigationUE3SessionLogger>(
        telemetry->ue3Logger, telemetry->ue3LoggerTransport, std::make_shared<TKVNLocationStatsTracker>(manager),
        manager, voice, locations, [&] { return state()->routeState(); });
    voice->setMuteState(mute);
    logger->startNavigationSession();
    if (arrives) {
      driveTo(trip, 960);
    } else {
      driveTo(trip, 300);
      manager->stopGuidance();
    }
    logger->logNavigationSessionCompleted();
    const auto summary = sent().back().navigation_session();
    EXPECT_EQ(summary.reached_destination(), arrives) << static_cast<int>(mute);
    EXPECT_EQ(summary.navigation_audio_state(), audioState) << static_cast<int>(mute);
  }
}

TEST_F(UsageReports, LocationStatisticsAddUpByTileVersion) {
  const auto trip = fresh(TownTrip());
  start({trip});
  TKVNLocationStatsTracker tracker(manager);
  const auto sums = std::make_shared<maps_prw_snapping::AcausalSums>();
  sums->off_path_seconds = 2;
  sums->alternate_path_seconds = 3;
  for (const auto& [meters, version] : {std::pair(0, 9), {10, 7}, {25, 9}}) {
    dispatch::RunFor(1);
    TKVDLocation fix = fixAt(trip, meters);
    fix.bearing = 0;
    tracker.updateSourceLocation(fix.copy());
    fix.activeRoadSnappingDataVersion = version;
    fix.onRouteConfidences[trip->tripId] = 0.5;
    fix.acausalStats = sums;
    tracker.updateOutputLocation(fix.copy());
  }

  TKVx_LOGPRWNavigationSession first, second;
  tracker.updateNavSessionProto(first);
  tracker.updateNavSessionProto(second);
  EXPECT_NEAR(first.expectation_delta_stats().sum(), 5, 0.2);
  EXPECT_EQ(first.on_route_confidence_stats().ShortDebugString(), "n: 3 sum: 1.5 sum_squares: 0.75");
  ASSERT_EQ(first.location_quality_by_version_size(), 2);
  EXPECT_EQ(first.location_quality_by_version(1).total_processed_location_count(), 2);
  EXPECT_EQ(first.acausal_stats().off_path_probability_sum(), 5);
  EXPECT_FALSE(second.has_acausal_stats());
}

TEST_F(UsageReports, TheReadersTellWhatTheSummaryGetsAndANullFixIsSkipped) {
  const auto trip = fresh(TownTrip());
  start({trip});
  TKVNLocationStatsTracker tracker(manager);
  for (const auto& [meters, version] : {std::pair(0, 9), {10, 7}, {25, 9}}) {
    dispatch::RunFor(1);
    TKVDLocation fix = fixAt(trip, meters);
    fix.bearing = 0;
    fix.hAccuracy = 4;
    tracker.updateSourceLocation(fix.copy());
    tracker.updateSourceLocation(nullptr);
    fix.activeRoadSnappingDataVersion = version;
    fix.timeToComputeSnappingMs = meters;
    fix.pointOnClosestRoad = fix.point();
    tracker.updateOutputLocation(fix.copy());
    tracker.updateOutputLocation(nullptr);
  }
  tracker.locationQualityTrackerForDataVersion(7).backwardsSharpTurnCount = 5;

  TKVx_LOGPRWNavigationSession summary;
  tracker.updateNavSessionProto(summary);
  const auto text = [](const auto& message) { return message.ShortDebugString(); };
  const std::pair<std::string, std::string> cases[] = {
      {text(tracker.accuracyStatisticsProto()), text(summary.accuracy_stats())},
      {text(tracker.expectationDeltaStatisticsProto()), text(summary.expectation_delta_stats())},
      {text(tracker.snapDistanceStatisticsProto()), text(summary.snap_distance_stats())},
  };
  for (const auto& [reader, summarised] : cases) EXPECT_EQ(reader, summarised);
  EXPECT_EQ(summary.accuracy_stats().ShortDebugString(), "n: 3 sum: 12 sum_squares: 48");
  EXPECT_EQ(summary.expectation_delta_stats().n(), 2) << "the null fix did not replace the one before";
  EXPECT_EQ(summary.snap_distance_stats().n(), 3);

  const auto byVersion = tracker.locationQualityStatsByVersionPBArray();
  ASSERT_EQ(byVersion.size(), 2);
  EXPECT_EQ(text(byVersion[0]), text(summary.location_quality_by_version(0)));
  EXPECT_EQ(byVersion[0].ShortDebugString(),
            "tile_data_version: 7 off_route_reroutes: 0 route_snapping_performance_stats_ms { n: 1 sum: 10 "
            "sum_squares: 100 } on_route_confidence_stats { n: 0 sum: 0 sum_squares: 0 } "
            "total_processed_location_count: 1 total_unsnapped_location_count: 0 jumped_across_segments_count: 0 "
            "backwards_sharp_turn_count: 5");
  EXPECT_EQ(byVersion[1].total_processed_location_count(), 2);
  EXPECT_EQ(tracker.locationQualityTrackerForDataVersion(9)
                .locationQualityStatsProtoWithTileDataVersion(3)
                .ShortDebugString(),
            text(byVersion[1]).replace(0, std::string("tile_data_version: 9").size(), "tile_data_version: 3"));
  EXPECT_EQ(summary.total_processed_location_count(), 3);
}

TEST_F(UsageReports, ASnappedFixCountsByItsStatusAndJumpsAndAReroutesByItsTileVersion) {
  const auto trip = fresh(TownTrip());
  start({trip});
  TKVNLocationStatsTracker tracker(manager);
  struct Case {
    TKVDRoadSnappingStatus status;
    bool jumped, spun;
  };
  for (const auto& [status, jumped, spun] : {Case{TKVDRoadSnappingStatus::kNotSnapped, true, true},
                                             {TKVDRoadSnappingStatus::kOnRoad, false, false},
                                             {TKVDRoadSnappingStatus::kOffRoad, false, true},
                                             {TKVDRoadSnappingStatus::kOnRoad, true, false}}) {
    TKVDLocation fix = fixAt(trip, 10);
    fix.roadSnappingStatus = status;
    fix.jumpedDisconnectedSegments = jumped;
    fix.jumpedBackwardsAndSpun = spun;
    fix.activeRoadSnappingDataVersion = 7;
    tracker.updateOutputLocation(fix.copy());
  }
  TKVDLocation rerouted = fixAt(trip, 10);
  rerouted.activeRoadSnappingDataVersion = 9;
  tracker.didRequestRerouteForLocation(rerouted.copy());

  TKVx_LOGPRWNavigationSession summary;
  tracker.updateNavSessionProto(summary);
  const auto counts = [](const auto& message) {
    return std::vector{message.total_processed_location_count(), message.total_unsnapped_location_count(),
                       message.jumped_across_segments_count(), message.backwards_sharp_turn_count(),
                       message.off_route_reroutes()};
  };
  EXPECT_THAT(counts(summary), ElementsAre(3, 1, 1, 1, 1)) << "a fix that was not snapped counts for nothing";
  ASSERT_EQ(summary.location_quality_by_version_size(), 2);
  EXPECT_EQ(summary.location_quality_by_version(0).tile_data_version(), 7);
  EXPECT_THAT(counts(summary.location_quality_by_version(0)), ElementsAre(3, 1, 1, 1, 0));
  EXPECT_EQ(summary.location_quality_by_version(1).tile_data_version(), 9);
  EXPECT_THAT(counts(summary.location_quality_by_version(1)), ElementsAre(0, 0, 0, 0, 1));
}

TEST_F(UsageReports, AFixAtTheEndsOfTimeIsMeasuredAsIfNoTimeHadPassed) {
  const auto trip = fresh(TownTrip());
  start({trip});
  TKVNLocationStatsTracker tracker(manager);
  for (const int64_t timestamp : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
    TKVDLocation fix = fixAt(trip, 0);
    fix.bearing = 0;
    fix.timestamp = timestamp;
    tracker.updateSourceLocation(fix.copy());
  }
  TKVx_LOGPRWNavigationSession summary;
  tracker.updateNavSessionProto(summary);
  EXPECT_EQ(summary.expectation_delta_stats().ShortDebugString(), "n: 1 sum: 0 sum_squares: 0");
}

}  // namespace
