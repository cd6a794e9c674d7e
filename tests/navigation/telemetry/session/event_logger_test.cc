#include <algorithm>
#include <numbers>
#include <thread>

#include <gmock/gmock.h>

#include "map_framework/messages/request_ids.h"
#include "map_framework/services/services.h"
#include "navigation/telemetry/session/camera/camera_logger.h"
#include "navigation/telemetry/session/events/event_payloads.h"
#include "navigation/telemetry/session/events/hashes.h"
#include "navigation/telemetry/session/navigation_event_logger.h"
#include "support/guidance/guided_drive.h"
#include "support/platform/scripted_network.h"
#include "support/voice/voice_rig.h"
#include "util/saturating_cast.h"

namespace {

using Batch = TKVx_LOGPRWNNavigationSessionEvents;
using Event = ClientNavigationEvent;
using Sample = TKVx_LOGPRWNDifferentialLocationSample;
using testing::ElementsAre;
using testing::Pair;

/// Samples every fix and uploads every 30 seconds. The first and last 100 m are scrubbed.
class SessionLog : public GuidedDrive {
 protected:
  SessionLog() {
    params->navEventLoggingV2EnableLogging.setValue(true);
    params->navEventLoggingV2TickIntervalMs.setValue(100);
    params->navEventLoggingV2MinScrubbingDistance.setValue(100);
    params->navEventLoggingV2MaxScrubbingDistance.setValue(100);
    params->setNavigationParameters({.gaussianMixtureFilterParams = {},
                                     .snappingParameters = {},
                                     .loggingCollectionTicks = 1,
                                     .loggingUploadIntervalSeconds = 30});
    manager->setStopGuidanceAtArrival(false);
    manager->addNavigationEventListener(logger);
  }

  void begin() {
    start({trip});
    logger->startNewRecordingSessionWithNavGuidanceState(state());
  }

  TKVDLocation pass(double meters, double secondsLater = 1, double confidence = 1) {
    dispatch::RunFor(secondsLater);
    TKVDLocation fix = fixAt(trip, meters);
    fix.onRouteConfidences[trip->tripId] = confidence;
    pipeline->send(fix);
    return fix;
  }

  std::vector<Batch> batches() const {
    std::vector<Batch> all;
    for (const auto& call : network->calls(kTKVRequestIDNavigationSessionEvents))
      all.push_back(call.message<TKVx_PRWReportNavigationSessionEventsRequest>().navigation_session_events());
    return all;
  }

  std::vector<Event> sent(Event::PayloadCase payload) const {
    std::vector<Event> events;
    for (const Batch& batch : batches()) {
      for (const auto& event : batch.events()) {
        if (event.client_navigation().payload_case() == payload) events.push_back(event.client_navigation());
      }
    }
    return events;
  }

  static auto samplesOf(const Batch& batch) {
    for (const auto& event : batch.events()) {
      if (event.has_location_samples()) return event.location_samples().differential_location_samples();
    }
    return RepeatedMessages<Sample>();
  }

  std::shared_ptr<ScriptedTransport> network = ScriptedTransport::install();
  std::shared_ptr<TKVServices> services = TKVServices::sharedServicesSync();
  std::shared_ptr<TKVCoreClientParameters> params = services->clientParameters();
  std::shared_ptr<TKVNUserDefaults> defaults = InjectTKVNUserDefaults(TKVMapSessionIDMake());
  std::shared_ptr<TKVNavigationSessionMirantEventStore> store =
      TKVNavigationSessionMirantEventStore::sharedMirantEventStore();
  std::shared_ptr<TKVNavigationNavSessionEventLoggerService> service =
      std::make_shared<TKVNavigationNavSessionEventLoggerService>(
          services->connection(), store, services->clock(),
          std::make_shared<TKVx_XEJCDeviceAudioSessionManager>(defaults), defaults);
  std::shared_ptr<TKVNavigationNavSessionEventLogger> logger =
      std::make_shared<TKVNavigationNavSessionEventLogger>(pipeline, service, store, services->clock(), params);
  /// Heads west, then north, then west again.
  TKVDTrip::Ptr trip = fresh(TownTrip(270));
};

TEST_F(SessionLog, BatchesDecodeBackToTheTrack) {
  begin();
  std::vector<TKVDLocation> track;
  for (int meters = 10; meters <= 950; meters += 10) track.push_back(pass(meters));
  logger->stopRecordingSession();

  size_t index = 0;
  for (const Batch& batch : batches()) {
    int64_t time = 0, latitude = 0, longitude = 0;
    bool scrubbed = false;
    for (const Sample& sample : samplesOf(batch)) {
      const TKVDLocation& fix = track.at(index++);
      if (sample.has_in_scrubbing_zone()) scrubbed = sample.in_scrubbing_zone();
      EXPECT_EQ(time += sample.timestamp_ms(), fix.timestamp);
      EXPECT_EQ(latitude += sample.lat_e7(), std::llround(fix.latitude * 1e7));
      EXPECT_EQ(longitude += sample.lng_e7(), std::llround(fix.longitude * 1e7));
      const bool atAnEdge = index == 10 || index == 90;
      EXPECT_TRUE(atAnEdge || scrubbed == (index < 10 || index > 90)) << index;
    }
  }
  EXPECT_EQ(index, track.size());
  EXPECT_EQ(sent(Event::kStartRecording).size(), 1);
  EXPECT_EQ(sent(Event::kDevice).size(), 1);
  EXPECT_GE(sent(Event::kStepChanged).size(), 2);
  const auto stop = sent(Event::kStopRecording).at(0).stop_recording();
  EXPECT_EQ(stop.num_location_samples(), track.size());
  EXPECT_EQ(stop.duration().seconds(), 94);
  int32_t clientEvents = 0;
  for (const Batch& batch : batches())
    clientEvents += static_cast<int32_t>(std::ranges::count_if(batch.events(), [](const auto& event) {
      return event.has_client_navigation() && !event.client_navigation().has_stop_recording();
    }));
  EXPECT_EQ(stop.num_client_events(), clientEvents) << "all but the stop itself";
}

TEST_F(SessionLog, UploadsWhenSamplesSpanTheIntervalAndOnEnteringTheEndZone) {
  begin();
  pass(10);
  pass(300, 29.9);
  EXPECT_EQ(batches().size(), 0);
  pass(301, 0.1);
  EXPECT_EQ(batches().size(), 1);
  pass(600);
  pass(880);
  EXPECT_EQ(batches().size(), 1);
  pass(910);
  pass(920);
  ASSERT_EQ(batches().size(), 2);
  EXPECT_EQ(batches()[1].sequence_number(), 1);
}

TEST_F(SessionLog, ForwardingAloneSendsNothingOfTheEndsOrOfAnUntrustedStart) {
  params->navEventLoggingV2EnableLogging.setValue(false);
  params->navEventLoggingV2EnableForwarding.setValue(true);
  begin();
  for (const double meters : {10, 20, 90}) pass(meters);
  EXPECT_EQ(logger->requestReportingParamsForReroute(true), nullptr);
  for (const double meters : {150, 400, 600, 910, 920}) pass(meters);
  ASSERT_EQ(batches().size(), 1);
  EXPECT_EQ(batches()[0].events_size(), 1);
  EXPECT_EQ(samplesOf(batches()[0]).size(), 3);

  manager->stopGuidance();
  begin();
  pass(10, 1, /*confidence=*/0.2);
  for (const double meters : {150, 200, 300}) pass(meters);
  EXPECT_FALSE(logger->isRecording());
}

TEST_F(SessionLog, StopsSixMinutesAfterTheFirstArrivalAndSparesTheNextSession) {
  begin();
  logger->logDidCompleteRouteSuccessfully(state());
  dispatch::RunFor(100);
  logger->logDidCompleteRouteSuccessfully(state());
  manager->removeNavigationEventListener(logger.get());
  pass(20, 259);
  EXPECT_TRUE(logger->hasExistingSession());
  dispatch::RunFor(2);
  EXPECT_FALSE(logger->hasExistingSession());
  EXPECT_EQ(sent(Event::kStopRecording).at(0).stop_recording().num_location_samples(), 1);

  logger->startNewRecordingSessionWithNavGuidanceState(state());
  logger->logDidCompleteRouteSuccessfully(state());
  logger->logDidCompleteRouteSuccessfully(state());
  logger->startNewRecordingSessionWithNavGuidanceState(state());
  dispatch::RunFor(400);
  EXPECT_TRUE(logger->hasExistingSession());
}

TEST_F(SessionLog, SurvivesNonsenseFromTheServer) {
  params->navEventLoggingV2TickIntervalMs.setValue(0);
  params->navEventLoggingV2MaxScrubbingDistance.setValue(50);
  begin();
  pass(10);
  EXPECT_EQ(logger->session()->parameters->endScrubbingDistance, 100);
  logger->stopRecordingSession();
  EXPECT_EQ(samplesOf(batches().at(0)).size(), 1);
  EXPECT_EQ(TKVx_XEJPromptShownTypeFromNavPromptType(TKVNPromptType{17}), 0);
  EXPECT_EQ(TKVx_XEJPromptShownTypeFromNavPromptType(TKVNPromptType{-1}), 0);
}

TEST_F(SessionLog, AdoptsTheVersionsOfAnsweredRequests) {
  begin();
  const auto request = [&](bool isReroute) {
    const auto logging = logger->requestReportingParamsForReroute(isReroute)->params().logging();
    return std::pair(logging.trip_version(), logging.traffic_version());
  };
  const auto adopted = [&] {
    return std::pair(logger->session()->loggingVersions.tripVersion, logger->session()->loggingVersions.trafficVersion);
  };
  const auto answer = [&](int32_t number, bool newRoute, bool traffic) {
    logger->logDidChangeRoute(state(), {.routeChangeModifiedSelectedRoutePolyline = newRoute,
                                        .routeChangeReceivedTrafficUpdate = traffic,
                                        .routeChangeSequenceNumber = number});
    return adopted();
  };

  EXPECT_THAT(request(false), Pair(0, 0));
  EXPECT_THAT(request(true), Pair(1, 0));
  EXPECT_THAT(answer(0, false, true), Pair(0, 0));
  EXPECT_THAT(request(false), Pair(0, 1));
  EXPECT_THAT(answer(2, true, true), Pair(1, 0)) << "a trip update that brings another route";

  logger->logDidChangeRoute(state(),
                            {.routeChangeModifiedSelectedRoutePolyline = true, .routeChangeDroveOntoAlternate = true});
  EXPECT_THAT(request(false), Pair(2, 0));
  manager->stopDirectionsUpdateTimer();
  dispatch::RunFor(300);
  request(false);
  EXPECT_THAT(answer(3, false, true), Pair(1, 0)) << "expired";
  EXPECT_FALSE(logger->isOnAlternateRoute());
  EXPECT_THAT(answer(4, false, true), Pair(2, 0));

  logger->stopRecordingSession();
  const auto updates = sent(Event::kTrafficUpdated);
  ASSERT_EQ(updates.size(), 2);
  EXPECT_FALSE(updates[0].traffic_updated().has_previous_trip_version());
  EXPECT_EQ(updates[1].traffic_updated().previous_trip_version(), 1);
  std::vector<int> causes;
  for (const Event& event : sent(Event::kActiveTripChanged)) causes.push_back(event.active_trip_changed().cause());
  EXPECT_THAT(causes, ElementsAre(1, 2)) << "the server's answer, then the driver's choice";
}

TEST_F(SessionLog, ARequestSaysWhatIsLoggedAndWhatIsForwarded) {
  struct Case {
    bool logging;
    int32_t samplingSeconds;
    double meters;  ///< Where the driver is; the first 100 m are scrubbed.
    bool reroute;
    std::string expected;  ///< Logging and forwarding: enabled and versions, or "none".
  };
  const Case cases[] = {
      {true, 60, 150, false, "log (0,0) fwd (0,0)"},
      {true, 60, 150, true, "log (1,0) fwd (1,0)"},
      {true, 60, 40, false, "log (0,0) off (0,-1)"},
      {true, 0, 150, true, "log (1,0) off (0,-1)"},
      {false, 60, 150, true, "off (0,-1) fwd (1,0)"},
      {false, 0, 150, false, "none"},
      {false, 60, 40, false, "none"},
  };
  params->navEventLoggingV2EnableForwarding.setValue(true);
  const auto part = [](const auto& channel) {
    return "(" + std::to_string(channel.trip_version()) + "," + std::to_string(channel.traffic_version()) + ")";
  };
  for (const Case& c : cases) {
    params->navEventLoggingV2EnableLogging.setValue(c.logging);
    params->setNavigationParameters({.gaussianMixtureFilterParams = {},
                                     .snappingParameters = {},
                                     .loggingCollectionTicks = 1,
                                     .loggingUploadIntervalSeconds = 30,
                                     .loggingProjectedRouteSamplingIntervalSeconds = c.samplingSeconds});
    begin();
    for (const double meters : {10.0, 20.0, c.meters}) pass(meters);
    const auto request = logger->requestReportingParamsForReroute(c.reroute);
    std::string text = "none";
    if (request) {
      const auto& logging = request->params().logging();
      const auto& forwarding = request->params().forwarding();
      text = (logging.enable() ? "log " : "off ") + part(logging) + (forwarding.enable() ? " fwd " : " off ") +
             part(forwarding);
      EXPECT_EQ(forwarding.projection().sampling_interval_seconds(), c.samplingSeconds);
    }
    EXPECT_EQ(text, c.expected) << c.logging << " " << c.samplingSeconds << " " << c.meters << " " << c.reroute;
    logger->stopRecordingSession();
    manager->stopGuidance();
  }
}

TEST_F(SessionLog, AnOfferedRouteIsComparedWithWhatRemains) {
  begin();
  pass(200);
  const auto shortcut = TripBuilder()
                            .depart("Bypass")
                            .drive(700)
                            .arrive()
                            .edit([](TKVDTripValues& values) { values.tripIdForLogging = "bypass"; })
                            .build();
  const auto prompt = TKVNPromptModel::create({}, {},
                                              {.promptType = TKVNPromptType::kBetterRoute,
                                               .audioOnly = true,
                                               .routeStateToDisplay = TKVx_RouteState::stateWithRoute(shortcut)});
  logger->logDidShowNavPrompt(*prompt);
  logger->logDidDismissNavPrompt(*prompt, TKVNPromptDismissReason::kDismissTapped);
  logger->stopRecordingSession();

  EXPECT_EQ(sent(Event::kPromptShown).at(0).prompt_shown().type(), 1);
  const Event offered = sent(Event::kAlternateTripOffered).at(0);
  EXPECT_NEAR(offered.alternate_trip_offered().trip_changed_details().length_change_meters(), -100, 2);
  EXPECT_NEAR(offered.alternate_trip_offered().trip_changed_details().traffic_eta_change().seconds(), -10, 1);
  EXPECT_EQ(offered.step_pointer().trip_id(), "bypass");
  const Event answered = sent(Event::kAlternateTripAccepted).at(0);
  EXPECT_EQ(answered.alternate_trip_accepted().action(), 5);
  EXPECT_FALSE(answered.has_step_pointer()) << "nothing has changed since the offer";
}

TEST_F(SessionLog, AnAnnouncementOfTheDestinationIsScrubbedFromAfar) {
  begin();
  for (const double meters : {10, 20, 150}) pass(meters);
  manager->removeNavigationEventListener(logger.get());
  logger->logDidReceiveGuidanceEvent(*trip->allSteps()[1]->actEvent());
  logger->logDidReceiveGuidanceEvent(*trip->allSteps().back()->actEvent());
  logger->stopRecordingSession();

  const auto events = sent(Event::kGuidanceStarted);
  ASSERT_GE(events.size(), 2);
  EXPECT_FALSE(events.rbegin()[1].in_scrubbing_zone());
  EXPECT_TRUE(events.back().in_scrubbing_zone());
  EXPECT_EQ(events.back().step_pointer().step_number(), 3);
}

TEST_F(SessionLog, ARouteWithoutPathsIsLoggedAsThoughAtItsEnd) {
  const auto pathless = fresh(TownTrip(270).edit([](TKVDTripValues& values) { values.paths.clear(); }));
  const auto routeState = TKVx_RouteState::stateWithRoute(pathless);
  ASSERT_NE(routeState->interpolatorForSelectedRoute(), nullptr);
  TKVNavMutableGuidanceState guided;
  guided.routeState = routeState;
  logger->startNewRecordingSessionWithNavGuidanceState(guided.copy());
  logger->logDidReceiveGuidanceEvent(*trip->allSteps()[1]->actEvent());
  const auto prompt = TKVNPromptModel::create(
      {}, {}, {.promptType = TKVNPromptType::kBetterRoute, .audioOnly = true, .routeStateToDisplay = routeState});
  logger->logDidShowNavPrompt(*prompt);
  logger->stopRecordingSession();

  EXPECT_TRUE(sent(Event::kGuidanceStarted).at(0).in_scrubbing_zone());
  const auto offered = sent(Event::kAlternateTripOffered).at(0).alternate_trip_offered().trip_changed_details();
  EXPECT_EQ(offered.new_delay_category(), TKVx_QELVDDelayCategoryFromDelayCategory(TKVDDelayCategory::kUnrated));
}

TEST_F(SessionLog, BatchesCarryTransactionsAndEarlierPickups) {
  logger->logUpdatedTransactionIDs({"too early"});
  const int64_t pickupTime = dispatch::WallMillis();
  store->addMirantEvents(
      {{.relativeTimestampMs = dispatch::MonotonicMillis(), .sessionID = 7, .transactionIDs = {"parcel"}}});
  dispatch::RunFor(50);
  begin();
  logger->logUpdatedTransactionIDs({"a"});
  logger->logUpdatedTransactionIDs({"b"});
  logger->setTransactionIDs({"told"});
  logger->logUpdatedTransactionIDs({"c"});
  logger->stopRecordingSession();

  ASSERT_EQ(batches().size(), 3);
  EXPECT_THAT(batches()[0].session_information().transaction_ids(), ElementsAre("a"));
  EXPECT_THAT(batches()[1].session_information().transaction_ids(), ElementsAre("b")) << "not the ids only told";
  EXPECT_THAT(batches()[2].session_information().transaction_ids(), ElementsAre("c"));
  const auto changes = sent(Event::kTransactionIdsChange);
  ASSERT_EQ(changes.size(), 3);
  EXPECT_THAT(changes[2].transaction_ids_change().previous_transaction_ids(), ElementsAre("told"));
  EXPECT_THAT(changes[0].transaction_ids_change().previous_transaction_ids(), testing::IsEmpty());
  EXPECT_THAT(changes[0].transaction_ids_change().new_transaction_ids(), ElementsAre("a"));
  EXPECT_THAT(changes[1].transaction_ids_change().previous_transaction_ids(), ElementsAre("a"));
  EXPECT_TRUE(logger->transactionIDs().empty());
  EXPECT_EQ(store->lastKnownGuidedNavSessionID(), batches()[0].session_information().session_id());

  const auto pickups = sent(Event::kPickup);
  ASSERT_EQ(pickups.size(), 1);
  EXPECT_EQ(pickups[0].pickup().session_id(), 7);
  EXPECT_EQ(TKVx_TimeMsFromTimestampMessage(pickups[0].timestamp()), pickupTime);
}

TEST_F(SessionLog, TheCameraIsLoggedOncePerMoment) {
  begin();
  TKVNCameraLogger camera(logger, nullptr, true);
  for (const auto& [zoom, moment] : {std::pair(15.f, 1), {16.f, 1}, {17.f, 6}}) {
    camera.updateLegacyCameraSnapshot({{TKVPoint2DMakeWithLatLong(48, 11), zoom, std::numbers::pi / 4}, moment, 0xA0},
                                      false);
  }
  logger->stopRecordingSession();

  const auto events = sent(Event::kCameraFramingChangedEvent);
  ASSERT_EQ(events.size(), 2);
  EXPECT_EQ(events[1].camera_framing_changed_event().camera_state().ShortDebugString(),
            "moment: 0 shared_camera: false target_tilt: 45 target_zoom: 17 mode: FOLLOWING satellite: false");
}

TEST_F(SessionLog, TheCameraSwitchSilencesOnlyTheLogger) {
  begin();
  TKVNCameraLogger camera(logger, nullptr, false);
  EXPECT_FALSE(camera.isLegacyCameraActive());
  camera.updateLegacyCameraSnapshot({{TKVPoint2DMakeWithLatLong(48, 11), 15.f, 0}, 3, 0xA0}, true);
  EXPECT_TRUE(camera.isLegacyCameraActive());
  EXPECT_FALSE(camera.isSharedCameraActive());
  logger->stopRecordingSession();
  EXPECT_TRUE(sent(Event::kCameraFramingChangedEvent).empty());
}

TEST_F(SessionLog, EachSourceIsEncodedAgainstItself) {
  begin();
  TKVx_NavSessionEventLoggerLocationSampleEncoder encoder(logger->session());
  TKVDLocation fix;
  fix.setPosition(-33.8688, 179.9999999);
  fix.altitude = 120;
  fix.speed = 2.9;
  fix.bearing = 90;
  fix.rawLocation = fix.copy();
  fix.roadSnappingStatus = TKVDRoadSnappingStatus::kOnRoad;
  encoder.addLocationSample(fix, 5000);
  fix.longitude = -179.9999999;
  fix.altitude = NAN;
  encoder.addLocationSample(fix, 4000);

  const auto& samples = encoder.pendingLocationSamples();
  ASSERT_EQ(samples.size(), 4);
  EXPECT_EQ(samples[0].lat_e7(), -338687999);
  EXPECT_EQ(samples[0].bearing_degrees(), -1) << "too slow for a raw bearing";
  EXPECT_EQ(samples[1].bearing_degrees(), 90);
  EXPECT_EQ(samples[2].ShortDebugString(), "source: RAW_OF_SNAPPED");
  EXPECT_EQ(samples[3].ShortDebugString(), "source: SNAPPED lng_e7: 3 altitude_sign: ZERO altitude_meters: -121");
}

TEST_F(SessionLog, TheRecordingSaysWhetherTheRawOrTheSnappedFixOrBothAreSampled) {
  TKVDLocation snapped;
  snapped.setPosition(48, 11);
  TKVDLocation raw = snapped;
  raw.setPosition(48.001, 11);
  snapped.rawLocation = raw.copy();
  snapped.roadSnappingStatus = TKVDRoadSnappingStatus::kOnRoad;
  TKVDLocation alone = snapped;
  alone.rawLocation = nullptr;
  TKVDLocation offRoad = snapped;
  offRoad.roadSnappingStatus = TKVDRoadSnappingStatus::kOffRoad;
  struct Case {
    const TKVDLocation* fix;
    bool preferSnapped, logRaw, logSnapped;
    std::vector<Sample::Source> sources;
  };
  for (const auto& [fix, preferSnapped, logRaw, logSnapped, sources] :
       {Case{&snapped, false, false, false, {Sample::RAW_OF_SNAPPED}},
        {&snapped, false, true, false, {Sample::RAW_OF_SNAPPED}},
        {&snapped, false, false, true, {Sample::RAW_OF_SNAPPED, Sample::SNAPPED}},
        {&snapped, true, false, false, {Sample::SNAPPED}},
        {&snapped, true, true, false, {Sample::RAW_OF_SNAPPED, Sample::SNAPPED}},
        {&alone, false, false, false, {Sample::SNAPPED_WITHOUT_RAW}},
        {&offRoad, true, false, true, {Sample::RAW}}}) {
    TKVx_NavSessionEventLoggerParameters parameters;
    parameters.recordingParameters.set_prefer_snapped_user_tracks(preferSnapped);
    parameters.recordingParameters.set_log_raw_locations(logRaw);
    parameters.recordingParameters.set_log_snapped_locations(logSnapped);
    TKVx_NavSessionEventLoggerLocationSampleEncoder encoder(
        std::make_shared<NavSessionState>(parameters, nullptr, services->clock()));
    encoder.addLocationSample(*fix, 1000);
    std::vector<Sample::Source> written;
    for (const Sample& sample : encoder.pendingLocationSamples()) {
      written.push_back(sample.source());
      const double latitude = sample.source() == Sample::SNAPPED || sample.source() == Sample::SNAPPED_WITHOUT_RAW
                                  ? snapped.latitude
                                  : raw.latitude;
      EXPECT_EQ(sample.lat_e7(), util::DegreesToE7(latitude)) << sample.source();
    }
    EXPECT_EQ(written, sources) << preferSnapped << logRaw << logSnapped;
  }
}

TEST_F(SessionLog, AStepPointerLeavesOutATripIdTheRouteHasNot) {
  begin();
  TKVx_NavSessionEventLoggerStepPointerEncoder encoder(logger->session());
  const auto first = encoder.encodedStepPointer().value();
  EXPECT_TRUE(first.has_step_number());
  EXPECT_FALSE(first.has_trip_id()) << first.ShortDebugString();
  const auto named = TripBuilder().depart("Bypass").drive(700).arrive().edit(
      [](TKVDTripValues& values) { values.tripIdForLogging = "bypass"; });
  EXPECT_EQ(encoder.encodedStepPointer({.route = named.build()}).value().trip_id(), "bypass");
  EXPECT_FALSE(encoder.encodedStepPointer().value().has_trip_id()) << "back to a route without one";
  EXPECT_FALSE(encoder.encodedStepPointer()) << "nothing has changed";
  encoder.clearLastRecordedStepPointer();
  EXPECT_EQ(encoder.encodedStepPointer().value().ShortDebugString(), first.ShortDebugString()) << "whole again";
  EXPECT_EQ(&encoder.tripAndTrafficVersions(), &logger->session()->loggingVersions);
}

TEST_F(SessionLog, EachMeasureIsWrittenWholeThenAsItsChange) {
  begin();
  TKVx_NavSessionEventLoggerLocationSampleEncoder encoder(logger->session());
  using Data = TKVx_NavSessionEventLoggerLocationSampleEncoder::LocationSampleData;
  struct Case {
    int32_t previous, value;
    bool first;
    std::string written;
    int32_t reference;
  };
  for (const auto& [previousValue, value, first, written, reference] :
       {Case{0, 7, true, "radius_decimeters: 7", 7},
        {7, 7, false, "", 7},
        {7, 10, false, "radius_decimeters: 3", 10},
        {10, -1, false, "radius_decimeters: -11", -1}}) {
    Data data, previous;
    data.radiusDecimeters = value;
    previous.radiusDecimeters = previousValue;
    Sample delta;
    TKVx_NavSessionEventLoggerLocationSampleEncoder::setDifferentialLocationSampleProperty(
        &Data::radiusDecimeters, &Sample::set_radius_decimeters, data, delta, previous, first);
    EXPECT_EQ(delta.ShortDebugString(), written) << previousValue << " to " << value;
    EXPECT_EQ(previous.radiusDecimeters, reference) << previousValue << " to " << value;
  }
  for (const auto& [altitude, sign] : {std::pair(3, Sample::POSITIVE), {0, Sample::ZERO}, {-2, Sample::NEGATIVE}})
    EXPECT_EQ(TKVx_NavSessionEventLoggerLocationSampleEncoder::altitudeSign(altitude), sign) << altitude;

  TKVDLocation fix;
  fix.setPosition(51.5, 0);
  fix.speed = 2.9;
  fix.bearing = 90;
  const Data raw = encoder.locationSampleDataFromLocation(fix, true, 5000, Sample::RAW, XEJTravelMode::kDriving);
  EXPECT_EQ(raw.latE7, 515000000);
  EXPECT_EQ(raw.bearingDegrees, -1) << "too slow for a raw bearing";
  EXPECT_EQ(
      encoder.locationSampleDataFromLocation(fix, true, 5000, Sample::SNAPPED, XEJTravelMode::kDriving).bearingDegrees,
      90);
  encoder.addDifferentialLocationSampleWithData(raw);
  encoder.addDifferentialLocationSampleWithData(raw);
  EXPECT_EQ(encoder.pendingLocationSampleCount(), 2);
  EXPECT_TRUE(encoder.pendingLocationSamples()[0].in_scrubbing_zone());
  EXPECT_EQ(encoder.pendingLocationSamples()[1].ShortDebugString(), "source: RAW");
  EXPECT_EQ(&encoder.forwardingTripAndTrafficVersions(), &logger->session()->forwardingVersions);
  EXPECT_EQ(&encoder.loggingTripAndTrafficVersions(), &logger->session()->loggingVersions);
}

TEST_F(SessionLog, AnEventFarFromTheLastSampleAsksForAnother) {
  // One sample in five seconds. An event asks for one more when the last is over the gap old and the next is over the
  // gap away; the gap is a second.
  struct Case {
    int32_t gapTicks;
    double eventAfterSeconds;
    uint64_t samples;
  };
  for (const auto& [gapTicks, eventAfterSeconds, samples] :
       {Case{0, 1.5, 1}, {10, 1.5, 2}, {10, 0.5, 1}, {10, 4.5, 1}}) {
    params->setNavigationParameters({.gaussianMixtureFilterParams = {},
                                     .snappingParameters = {},
                                     .loggingCollectionTicks = 50,
                                     .loggingLowConfidenceCollectionTicks = 0,
                                     .loggingMaximumGapTicks = gapTicks,
                                     .loggingUploadIntervalSeconds = 30});
    begin();
    pass(10);
    pass(20, eventAfterSeconds);
    logger->logDidRequestReroute(true);
    pass(30, 0.1);
    logger->stopRecordingSession();
    manager->stopGuidance();
    EXPECT_EQ(sent(Event::kStopRecording).back().stop_recording().num_location_samples(), samples)
        << gapTicks << " ticks, " << eventAfterSeconds << " s";
  }
}

TEST_F(SessionLog, TheStartZoneShrinksAsTheDriverLeavesIt) {
  begin();
  for (const double meters : {10, 20, 40}) pass(meters);
  const auto remaining = [&](bool isNewTrip) {
    return logger->requestReportingParamsForReroute(isNewTrip)->remaining_start_scrubbing_distance_meters();
  };
  EXPECT_NEAR(remaining(false), 60, 1);
  EXPECT_EQ(remaining(true), 100);
  pass(150);
  EXPECT_EQ(remaining(false), 0);
  EXPECT_EQ(logger->requestReportingParamsForReroute(false)->end_scrubbing_distance_meters(), 100);
}

TEST_F(SessionLog, TheStartZoneIsLeftOnlyByADriverTrustedInsideIt) {
  struct Case {
    std::string name;
    int32_t trustTicks;
    int32_t scrubbingMeters;
    std::vector<std::pair<double, double>> passes;  ///< Metres along the trip, and confidence of being on it.
    std::string zones;                              ///< The zone after each pass.
  };
  const Case cases[] = {
      {"trusted in the start zone", 2, 100, {{10, 1}, {20, 1}, {150, 1}, {910, 1}}, "1 2 3 4"},
      {"trusted only past the start", 2, 100, {{10, 0.2}, {150, 1}, {300, 1}, {910, 1}}, "1 1 1 4"},
      {"off the route and back", 2, 100, {{10, 1}, {20, 1}, {30, 0.2}, {150, 1}, {160, 1}}, "1 2 2 2 3"},
      {"every fix trusted", 0, 100, {{10, 0.2}, {150, 0.2}}, "2 3"},
      {"no start zone", 2, 0, {{10, 1}, {20, 1}, {30, 1}}, "1 2 3"},
  };
  for (const Case& c : cases) {
    params->navEventLoggingV2MinTrustworthyTicks.setValue(c.trustTicks);
    params->navEventLoggingV2MinScrubbingDistance.setValue(c.scrubbingMeters);
    params->navEventLoggingV2MaxScrubbingDistance.setValue(c.scrubbingMeters);
    begin();
    std::string zones;
    for (const auto& [meters, confidence] : c.passes) {
      pass(meters, 1, confidence);
      const auto zone = logger->session()->guiderStateTracker.scrubbingZoneState();
      zones += (zones.empty() ? "" : " ") + std::to_string(static_cast<int>(zone));
    }
    EXPECT_EQ(zones, c.zones) << c.name;
    logger->stopRecordingSession();
    manager->stopGuidance();
  }
}

TEST_F(SessionLog, AFinishedAnnouncementSaysHowItEnded) {
  ScriptedHTTPClient::install()->responses = {{200, ClipSaying("Turn left")}};
  TKVx_InjectTKVClientParameters()->setTextToSpeechParameters({true, std::nullopt, "https://speech.test/?$TEXT"});
  VoiceRig voice;
  voice.controller->addListener(logger);
  begin();
  for (const double meters : {10, 20, 150}) pass(meters);
  manager->removeNavigationEventListener(logger.get());
  const auto turn = trip->allSteps()[2];  // Not the one ahead.
  voice.controller->triggerAlertForGuidanceEvent(turn->actEvent(), 0, XEJDistanceUnit::kMetric);
  dispatch::RunFor(30);

  const auto cancelled = TKVx_AlertPlayJob::playJobForSpeechMessage(
      TKVx_SpeechMessage::speechMessageForEvent(turn->actEvent(), 0, XEJDistanceUnit::kMetric, {}), voice.controller,
      services->clock());
  cancelled->cancelAndMute(false);
  logger->alertControllerDidFinishSpeaking(*voice.controller, cancelled);
  logger->alertControllerDidFinishSpeaking(*voice.controller, nullptr);
  logger->stopRecordingSession();

  const auto events = sent(Event::kGuidanceStopped);
  ASSERT_EQ(events.size(), 3);
  const auto& played = events[0].guidance_stopped();
  EXPECT_EQ(played.reason(), TKVx_LOGPRWNGuidanceStoppedEvent::PLAYED);
  EXPECT_NE(played.spoken_text_hash(), 0);
  EXPECT_EQ(events[0].step_pointer().step_number(), turn->stepNumber);
  EXPECT_FALSE(events[0].in_scrubbing_zone());
  EXPECT_EQ(events[1].guidance_stopped().reason(), TKVx_LOGPRWNGuidanceStoppedEvent::CANCELLED);
  EXPECT_EQ(events[1].guidance_stopped().spoken_text_hash(), played.spoken_text_hash());
  EXPECT_EQ(events[2].guidance_stopped().ShortDebugString(), "");
}

TEST_F(SessionLog, AugmentedRealityChangesAreLoggedAsTheyCome) {
  begin();
  logger->logDidChangeIsInAr(true);
  logger->logDidChangeIsArLocalized(false);
  logger->logDidChangeArIndoorState("venue", "building", "level", 2.5f);
  logger->logDidChangeArIndoorState("venue", "", "", std::nullopt);
  logger->stopRecordingSession();

  EXPECT_EQ(sent(Event::kArModeStateEvent).at(0).ar_mode_state_event().ShortDebugString(), "is_in_ar_mode: true");
  EXPECT_EQ(sent(Event::kArLocalizationChangeEvent).at(0).ar_localization_change_event().ShortDebugString(),
            "is_localized: false");
  const auto indoor = sent(Event::kArIndoorStateEvent);
  ASSERT_EQ(indoor.size(), 2);
  EXPECT_EQ(indoor[0].ar_indoor_state_event().ShortDebugString(),
            "venue_feature_id: \"venue\" building_feature_id: \"building\" level_feature_id: \"level\" "
            "level_number: 2.5");
  EXPECT_FALSE(indoor[1].ar_indoor_state_event().has_level_number());
}

TEST_F(SessionLog, TheDeviceIsReportedByWhatChanged) {
  AudioDevice::shared().setOutputVolume(0.567f);
  defaults->setMuteState(2);
  TKVx_NavSessionEventLoggerDeviceStateTracker device(std::make_shared<TKVx_XEJCDeviceAudioSessionManager>(defaults),
                                                      defaults);
  EXPECT_EQ(device.sampleAndReturnEventIfChanged().value().device().ShortDebugString(),
            "is_projected: false device_volume_percent: 56 bluetooth_headset_connected: false "
            "wired_headset_connected: false mute_level: 3");
  EXPECT_EQ(device.sampleAndReturnEventIfChanged(), std::nullopt);

  for (const auto& [muteState, logged] : {std::pair(0, "mute_level: 1"), {7, "mute_level: 0"}, {-1, ""}}) {
    defaults->setMuteState(muteState);
    const auto event = device.sampleAndReturnEventIfChanged();
    EXPECT_EQ(event ? event->device().ShortDebugString() : "", logged) << muteState;
  }
  AudioDevice::shared().setOutputVolume(1);
  EXPECT_EQ(device.sampleAndReturnEventIfChanged().value().device().ShortDebugString(), "device_volume_percent: 100");
}

TEST(MirantEvents, BecomeClientEventsOfTheirKindAndAnUnknownKindOnlyATime) {
  const std::pair<int64_t, Event::PayloadCase> cases[] = {
      {0, Event::kPickup}, {1, Event::kDropoff}, {2, Event::PAYLOAD_NOT_SET}};
  for (const auto& [type, payload] : cases) {
    const Event event = TKVCreateClientEventFromMirantEvent(
        {.eventType = static_cast<MirantEventType>(type), .relativeTimestampMs = 1500, .sessionID = 7});
    EXPECT_EQ(event.payload_case(), payload) << type;
    EXPECT_EQ(TKVx_TimeMsFromTimestampMessage(event.timestamp()), 1500) << type;
  }
}

TEST(SessionTravelModes, OnlyRoadModesAndTransitAreLogged) {
  for (int32_t mode = -1; mode <= 12; ++mode) {
    const bool supported = mode == 0 || mode == 3 || mode == 9 || mode == 10;
    EXPECT_EQ(TKVx_NavSessionEventLogger::isTravelModeSupported(XEJTravelMode{mode}), supported) << mode;
  }
  EXPECT_TRUE(TKVx_NavSessionEventLogger::loggingSupportedForTravelMode(XEJTravelMode::kTaxiDriver, false, true));
  EXPECT_FALSE(TKVx_NavSessionEventLogger::loggingSupportedForTravelMode(XEJTravelMode::kDriving, false, false));
  EXPECT_FALSE(TKVx_NavSessionEventLogger::loggingSupportedForTravelMode(XEJTravelMode::kWalking, true, true));
}

TEST_F(SessionLog, GuidanceChangesAreLoggedAsTheyCome) {
  begin();
  manager->removeNavigationEventListener(logger.get());
  logger->logDidRequestReroute(true);
  logger->logDidRequestReroute(false);
  logger->logDidChangeStepTo(nullptr, true);
  logger->logDidChangeStepTo(trip->allSteps()[1], true);
  const auto other = TKVNPromptModel::create({}, {}, {.promptType = TKVNPromptType::kSearchResult, .audioOnly = true});
  logger->logDidDismissNavPrompt(*other, TKVNPromptDismissReason::kAcceptTapped);
  logger->logDidCancelRoute();
  logger->stopRecordingSession();

  const auto reroutes = sent(Event::kRerouteRequested);
  ASSERT_EQ(reroutes.size(), 2);
  EXPECT_EQ(reroutes[0].reroute_requested().cause(), TKVx_LOGPRWNRerouteRequestedEvent::OFF_ROUTE);
  EXPECT_EQ(reroutes[1].reroute_requested().cause(), TKVx_LOGPRWNRerouteRequestedEvent::OTHER);
  const auto steps = sent(Event::kStepChanged);
  ASSERT_EQ(steps.size(), 1) << "not for no step";
  EXPECT_TRUE(steps[0].step_changed().is_successive_step());
  EXPECT_TRUE(sent(Event::kAlternateTripAccepted).empty()) << "only an offered route is accepted";
  EXPECT_EQ(sent(Event::kSessionEnded).size(), 1);
  EXPECT_NE(TKVx_NavSessionEventLogger::randomSessionIdOrNonce(), TKVx_NavSessionEventLogger::randomSessionIdOrNonce());
}

TEST_F(SessionLog, TheServiceTellsWhatWaitsAndHowLongTheSessionHasRun) {
  EXPECT_EQ(service->samplingPeriodMs(), -1);
  EXPECT_EQ(service->locationSampleEncoder(), nullptr);
  begin();
  EXPECT_EQ(service->sequenceNumberProvider(), logger);
  pass(10);
  pass(20);
  EXPECT_EQ(service->samplingPeriodMs(), 100);
  EXPECT_EQ(service->pendingLocationSampleCount(), 2);
  ASSERT_NE(service->locationSampleEncoder(), nullptr);
  EXPECT_EQ(service->locationSampleEncoder()->totalLocationSampleCount(), 2u);
  ASSERT_NE(service->guiderStateTracker(), nullptr);
  EXPECT_EQ(service->guiderStateTracker()->travelMode(), XEJTravelMode::kDriving);
  EXPECT_NE(service->stepPointerEncoder(), nullptr);
  const int pending = service->pendingClientEventCount();
  EXPECT_GE(pending, 2) << "at least the start and the device";
  EXPECT_EQ(service->sessionLength(), 1000);
  logger->stopRecordingSession();
  EXPECT_EQ(service->pendingClientEventCount(), 0);
  EXPECT_EQ(service->sessionLength(), 0);
  EXPECT_EQ(service->stepPointerEncoder(), nullptr);
  EXPECT_EQ(sent(Event::kStopRecording).at(0).stop_recording().duration().seconds(), 1);
  ASSERT_EQ(batches().size(), 1);
  EXPECT_EQ(batches()[0].events_size(), pending + 2) << "and the stop, and the samples";
}

TEST_F(SessionLog, ThePartsOfASessionStayWhileHeldAfterItEndsOnAnotherThread) {
  TKVx_NavSessionEventLoggerParameters parameters;
  parameters.recordingParameters.set_enable_logging(true);
  parameters.recordingParameters.set_tick_interval_ms(100);
  parameters.recordingParameters.set_collection_ticks(1);
  parameters.recordingParameters.set_upload_interval_seconds(30);
  const auto plain = std::make_shared<TKVx_NavSessionEventLoggerService>(
      services->connection(), services->clock(), std::make_shared<TKVx_XEJCDeviceAudioSessionManager>(defaults),
      defaults);
  start({trip});
  plain->startRecordingSession(std::make_shared<NavSessionState>(parameters, state(), services->clock()));
  plain->maybeAddLocationSample(fixAt(trip, 10), true);
  const auto samples = plain->locationSampleEncoder();
  const auto tracker = plain->guiderStateTracker();
  const auto stepPointers = plain->stepPointerEncoder();
  ASSERT_TRUE(samples && tracker && stepPointers);
  ASSERT_EQ(samples->pendingLocationSampleCount(), 1u);

  std::thread([&] { plain->stopRecordingSession(); }).join();
  EXPECT_EQ(plain->locationSampleEncoder(), nullptr);
  EXPECT_EQ(samples->totalLocationSampleCount(), 1u);
  EXPECT_EQ(samples->pendingLocationSampleCount(), 0u) << "sent with the last batch";
  EXPECT_EQ(tracker->travelMode(), XEJTravelMode::kDriving);
  EXPECT_EQ(stepPointers->tripAndTrafficVersions(), samples->loggingTripAndTrafficVersions());
}

TEST_F(SessionLog, ASessionBegunWithoutAGuidanceStateRecordsADriveWithoutARoute) {
  const auto begun = [&] {
    ASSERT_NE(logger->session(), nullptr);
    EXPECT_EQ(logger->session()->recording().travel_mode(), static_cast<int32_t>(XEJTravelMode::kDriving));
    EXPECT_FALSE(logger->session()->guiderStateTracker.navGuidanceState()->hasRoute());
  };
  logger->startNewRecordingSessionWithNavGuidanceState(nullptr);
  begun();
  logger->TKVx_NavSessionEventLogger::startNewRecordingSessionWithNavGuidanceState(nullptr);
  begun();
  logger->stopRecordingSession();
}

TEST_F(SessionLog, SamplesFollowTheTickGridAndComeMoreOftenOffTheRoute) {
  TKVx_NavSessionEventLoggerParameters parameters;
  auto& recording = parameters.recordingParameters;
  recording.set_enable_logging(true);
  recording.set_tick_interval_ms(1000);
  recording.set_collection_ticks(5);
  recording.set_low_confidence_collection_ticks(2);
  recording.set_upload_interval_seconds(3600);
  service->startRecordingSession(std::make_shared<NavSessionState>(parameters, nullptr, services->clock()));
  // The first sample, at 12345 ms, counts from 12000: the next is due 5 s later on the route, 2 s later off it.
  struct Case {
    int64_t relativeMs;
    bool onRoute, sampled;
  };
  for (const auto& [relativeMs, onRoute, sampled] : {Case{12345, true, true},
                                                     {16999, true, false},
                                                     {17000, true, true},
                                                     {18999, false, false},
                                                     {19000, false, true},
                                                     {23999, true, false}}) {
    TKVDLocation fix;
    fix.setPosition(48, 11);
    fix.monotonicTimestamp = relativeMs;
    const int before = service->pendingLocationSampleCount();
    service->maybeAddLocationSample(fix, onRoute);
    EXPECT_EQ(service->pendingLocationSampleCount() - before, sampled ? 1 : 0) << relativeMs;
  }
  EXPECT_EQ(service->samplingPeriodMs(), 5000);
}

TEST_F(SessionLog, TransitLogsOnlyByItsOwnSwitchAndNeverForwards) {
  struct Case {
    XEJTravelMode mode;
    bool logging, forwarding, transitLogging;
    bool logs, forwards;
  };
  for (const Case& c : {Case{XEJTravelMode::kDriving, true, true, false, true, true},
                        {XEJTravelMode::kTransit, true, true, false, false, false},
                        {XEJTravelMode::kTransit, true, true, true, true, false},
                        {XEJTravelMode::kTransit, false, false, true, false, false}}) {
    params->navEventLoggingV2EnableLogging.setValue(c.logging);
    params->navEventLoggingV2EnableForwarding.setValue(c.forwarding);
    params->setTransitTrackingParameters({.enableSessionLogging = c.transitLogging});
    const auto recording = TKVNStartRecordingEventFromParams(*params, c.mode);
    EXPECT_EQ(recording.enable_logging(), c.logs) << static_cast<int>(c.mode) << c.transitLogging;
    EXPECT_EQ(recording.enable_forwarding(), c.forwards) << static_cast<int>(c.mode) << c.transitLogging;
    const auto reporting =
        TKVx_NavSessionReportingParams({.recordingParameters = recording, .isThirdParty = true}, c.mode, 77);
    EXPECT_EQ(reporting.logging().is_transit(), c.mode == XEJTravelMode::kTransit);
    EXPECT_EQ(reporting.logging().start_session_timestamp_ms(), 77);
    EXPECT_TRUE(reporting.logging().third_party());
  }
  for (const auto& [millis, seconds, nanos] :
       {std::tuple<int64_t, int64_t, int32_t>{1234, 1, 234000000}, {0, 0, 0}, {-1234, -1, -234000000}}) {
    const auto timestamp = TKVx_TimestampMessageFromTimeMs(millis);
    EXPECT_EQ(timestamp.seconds(), seconds) << millis;
    EXPECT_EQ(timestamp.nanos(), nanos) << millis;
    EXPECT_EQ(TKVx_TimeMsFromTimestampMessage(timestamp), millis);
    EXPECT_EQ(TKVx_DurationMessageFromTimeMs(millis).nanos(), nanos);
  }
}

TEST(SessionPayloads, PromptsIncidentsAnswersAndCameraModesAreNumberedForTheLog) {
  const auto shown = [](TKVNPromptType type, TKVDIncidentType incident) {
    const auto prompt = TKVNPromptModel::create({}, {}, {.promptType = type, .audioOnly = true});
    prompt->incidentType = incident;
    return PromptShownEvent(*prompt);
  };
  for (const auto& [type, logged] : {std::pair(0, 15),
                                     {1, 1},
                                     {2, 8},
                                     {3, 9},
                                     {4, 9},
                                     {5, 18},
                                     {6, 14},
                                     {7, 0},
                                     {8, 11},
                                     {13, 0},
                                     {14, 21},
                                     {16, 0}}) {
    EXPECT_EQ(shown(TKVNPromptType{type}, TKVDIncidentType::kNone).type(), logged) << type;
  }
  for (const auto& [incident, logged] :
       {std::pair(1, 1), {4, 5}, {11, 12}, {12, 127}, {16, 4}, {22, 22}, {25, 25}, {26, 127}}) {
    const auto event = shown(TKVNPromptType::kIncident, TKVDIncidentType{incident});
    EXPECT_EQ(event.incident_type(), logged) << incident;
  }
  EXPECT_FALSE(shown(TKVNPromptType::kIncident, TKVDIncidentType::kNone).has_incident_type());
  EXPECT_FALSE(shown(TKVNPromptType::kBetterRoute, TKVDIncidentType{16}).has_incident_type()) << "only incidents";
  EXPECT_FALSE(shown(TKVNPromptType::kTrafficReport, TKVDIncidentType::kNone).has_notice_type()) << "no notice";

  for (const auto& [reason, action] : {std::pair(1, 4), {2, 5}, {3, 2}, {4, 3}, {0, 0}, {5, 0}}) {
    EXPECT_EQ(AlternateTripAction(TKVNPromptDismissReason{reason}), action) << reason;
  }
  struct Camera {
    uint64_t flags;
    int mode;
    int orientation;
  };
  for (const Camera& c : {Camera{0xA0, 1, 2}, {0xA1, 1, 1}, {0xC0, 4, 0}, {0x40, 6, 0}, {0x10, 0, 0}, {0x23, 1, 1}}) {
    EXPECT_EQ(XEJGetCameraStateMode(c.flags), c.mode) << c.flags;
    EXPECT_EQ(XEJGetCameraStateOrientation(c.flags), c.orientation) << c.flags;
  }
  for (const auto& [moment, logged] : {std::pair(-1, 0), {0, 0}, {5, 5}, {6, 0}}) {
    EXPECT_EQ(XEJGetCameraStateMoment(moment), logged) << moment;
  }
}

TEST(SessionHashes, MatchTheServers) {
  EXPECT_EQ(TKVx_XEJNavSessionHashForString("abc"), 0xbf1678ba);
  EXPECT_EQ(TKVx_XEJNavSessionHashForStringAndSessionNonce("", 5), 0);
  EXPECT_EQ(TKVx_XEJNavSessionHashForStringAndSessionNonce("x", UINT64_MAX), TKVx_XEJNavSessionHashForString("x-1"));
  const auto step = MessageFromText<TKVx_QELVDStep>(
      "spoken_text { text: 'Go' } maneuver_type: 2 turn_type: 4 step_cue { type: 3 name: 'A1' }");
  EXPECT_EQ(TKVx_XEJNavSessionStepIdForStep(&step), "Go243A1");
}

}  // namespace
