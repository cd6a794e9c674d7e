#include "navigation/telemetry/session/events/event_logger.h"

#include "navigation/directions/service/response.h"
#include "navigation/guidance/route_helpers.h"
#include "navigation/telemetry/session/events/event_payloads.h"
#include "navigation/telemetry/session/events/hashes.h"
#include "platform/foundation/random.h"

using Logger = TKVx_NavSessionEventLogger;
using Event = ClientNavigationEvent;

namespace {

/// Long enough to see where the driver parks.
constexpr double kSecondsRecordedAfterArrival = 360;

}  // namespace

Logger::TKVx_NavSessionEventLogger(std::shared_ptr<GuidanceLocationPipeline> locationPipeline,
                                   std::shared_ptr<TKVx_NavSessionEventLoggerService> eventLoggerService,
                                   std::shared_ptr<TKVTimingClock> clock,
                                   std::shared_ptr<const TKVCoreClientParameters> clientParameters)
    : locationPipeline_(std::move(locationPipeline)),
      service_(std::move(eventLoggerService)),
      clock_(std::move(clock)),
      clientParameters_(std::move(clientParameters)) {}

bool Logger::isTravelModeSupported(XEJTravelMode mode) {
  return TKVNIsDrivingTravelMode(mode) || mode == XEJTravelMode::kTransit;
}

bool Logger::loggingSupportedForTravelMode(XEJTravelMode mode, bool enableLogging, bool enableForwarding) {
  return isTravelModeSupported(mode) && (enableLogging || enableForwarding);
}

bool Logger::loggingSupportedForTravelMode(XEJTravelMode mode, const TKVCoreClientParameters& clientParameters) {
  return loggingSupportedForTravelMode(mode, clientParameters.navEventLoggingV2EnableLogging.isEnabled(),
                                       clientParameters.navEventLoggingV2EnableForwarding.isEnabled());
}

uint64_t Logger::randomSessionIdOrNonce() { return foundation::RandomUInt64(); }

bool Logger::isRecording() const {
  if (!session_) return false;
  const bool logging = session_->recording().enable_logging();
  return loggingSupportedForTravelMode(tracker().travelMode(), logging, session_->recording().enable_forwarding()) &&
         (logging || !tracker().inScrubbingZone());
}

void Logger::startNewRecordingSessionWithNavGuidanceState(const State& state) {
  setupNewRecordingSession(state,
                           {.isPersonalLogging = false, .isThirdParty = false, .userShownNavdataDisclosure = false});
}

void Logger::setupNewRecordingSession(const State& given, SessionOptions options) {
  if (session_) stopRecordingSession();
  // Without a state the session begins as for a drive with no route yet.
  const State state = given ? given : TKVNavGuidanceState::emptyNavGuidanceState();

  const XEJTravelMode mode = state->hasRoute() ? state->currentRoute()->travelMode : XEJTravelMode::kDriving;
  auto recording = TKVNStartRecordingEventFromParams(*clientParameters_, mode);
  recording.set_navigation_mode(recording.GUIDED);
  recording.set_travel_mode(static_cast<int32_t>(mode));

  const auto& response = state->directionsResponse();
  session_ = std::make_shared<NavSessionState>(
      TKVx_NavSessionEventLoggerParameters{
          .sessionId = randomSessionIdOrNonce(),
          .sessionNonce = response && response->hasSessionNonce() ? response->sessionNonce() : randomSessionIdOrNonce(),
          .recordingParameters = recording,
          .startScrubbingDistance = TKVx_ScrubbingDistanceWithRecordingParameters(recording),
          .endScrubbingDistance = TKVx_ScrubbingDistanceWithRecordingParameters(recording),
          .extendedSessionID = response ? response->extendedSessionID() : std::nullopt,
          .disableScrubbing = options.isPersonalLogging && recording.enable_personal_logging(),
          .isThirdParty = options.isThirdParty,
          .userShownNavdataDisclosure = options.userShownNavdataDisclosure},
      state, clock_);
  nextSequenceNumber_ = 0;
  onAlternateRoute_ = false;
  inFlightRequests_.clear();
  routeCompleted_ = false;

  service_->setSequenceNumberProvider(weak_from_this());
  service_->startRecordingSession(session_);
  locationObservation_ =
      locationPipeline_->observeOutput([this](const TKVDLocation::Ptr& location) { updateLocation(*location); });
}

void Logger::stopRecordingSession() {
  locationObservation_ = {};
  service_->stopRecordingSession();
  session_ = nullptr;
  clock_->cancelTask(stopTask_);
  stopTask_ = {};
}

void Logger::logDidProgressWithState(const State& state) {
  if (!session_) return;
  if (const auto location = locationPipeline_->lastLocation()) {
    tracker().locationDidChange(location);
    tracker().setNavGuidanceState(state);
    if (isRecording()) {
      logLocationPipelineEvent(*location);
      service_->maybeAddLocationSample(*location, tracker().onRoute());
    }
  }
  sendIfDue();
}

void Logger::updateLocation(const TKVDLocation& location) {
  // Until the arrival, samples come with the progress.
  if (routeCompleted_ && isRecording()) service_->maybeAddLocationSample(location, tracker().onRoute());
}

void Logger::logLocationPipelineEvent(const TKVDLocation& location) {
  if (!location.jumpedDisconnectedSegments && !location.jumpedBackwardsAndSpun && !location.failsafesGenerated) return;
  record([&](Event& event) {
    auto& pipeline = *event.mutable_location_pipeline();
    pipeline.set_jump(location.jumpedDisconnectedSegments);
    pipeline.set_spin(location.jumpedBackwardsAndSpun);
    pipeline.set_failsafes(location.failsafesGenerated);
    pipeline.set_tile_version(location.activeRoadSnappingDataVersion);
  });
}

void Logger::logDidCompleteRouteSuccessfully(const State& state) {
  if (!session_) return;
  tracker().setNavGuidanceState(state);
  record([](Event& event) { event.mutable_arrived(); });
  sendIfDue();

  if (std::exchange(routeCompleted_, true)) return;  // The first arrival's deadline stands.
  stopTask_ = clock_->scheduleTaskAfterTimeInterval(kSecondsRecordedAfterArrival, [weak = weak_from_this()] {
    if (const auto self = weak.lock()) self->stopRecordingSession();
  });
}

void Logger::logDidCancelRoute() {
  record([](Event& event) { event.mutable_session_ended(); });
}

void Logger::logDidChangeStepTo(const TKVDStep::Ptr& step, bool isSuccessiveStep) {
  if (step) record([&](Event& event) { event.mutable_step_changed()->set_is_successive_step(isSuccessiveStep); });
}

void Logger::logDidRequestReroute(bool causedByDivergence) {
  record([&](Event& event) {
    auto& reroute = *event.mutable_reroute_requested();
    reroute.set_cause(causedByDivergence ? reroute.OFF_ROUTE : reroute.OTHER);
  });
}

bool Logger::isStepInEndScrubbingZone(const TKVDStep::Ptr& step) const {
  const auto& routeState = tracker().navGuidanceState()->routeState();
  const auto interpolator = routeState ? routeState->interpolatorForSelectedRoute() : nullptr;
  double metersToEnd = 0;
  if (interpolator) {
    // A route without paths has no end to measure to: its events count as at the end, and are scrubbed.
    const auto path = routeState->selectedPathOfSelectedRoute();
    metersToEnd = interpolator->metersFromStartToVertexIndex(path ? path->endPointIndex() : 0);
    if (step) metersToEnd -= interpolator->metersFromStartToVertexIndex(TKVDStep::lastStepInChain(step)->pointIndex);
  }
  return metersToEnd < session_->parameters->endScrubbingDistance;
}

void Logger::logDidReceiveGuidanceEvent(const TKVDGuidanceEvent& guidanceEvent) {
  if (!session_) return;
  const auto fill = [&](Event& event) {
    auto& started = *event.mutable_guidance_started();
    if (const std::string text = guidanceEvent.spokenText.value_or(""); !text.empty())
      started.set_spoken_text_hash(TKVx_XEJNavSessionHashForString(text));
  };
  const auto step = guidanceEvent.step();
  record(fill, {.step = step}, isStepInEndScrubbingZone(step));
}

void Logger::alertControllerDidFinishSpeaking(TKVx_AlertController&, const TKVx_AlertPlayJob::Ptr& alert) {
  if (!session_) return;
  const auto message = alert ? alert->speechMessage() : nullptr;
  const auto fill = [&](Event& event) {
    auto& stopped = *event.mutable_guidance_stopped();
    if (message && !message->spokenText.text.empty())
      stopped.set_spoken_text_hash(TKVx_XEJNavSessionHashForString(message->spokenText.text));
    if (alert && (alert->hasPlayed() || alert->cancelled()))
      stopped.set_reason(alert->hasPlayed() ? stopped.PLAYED : stopped.CANCELLED);
  };
  const auto step = message ? message->step : nullptr;
  record(fill, {.step = step}, isStepInEndScrubbingZone(step));
}

StepPointerOverrides Logger::offeredRoute(const TKVNPromptModel& prompt) const {
  return {.route = prompt.routeStateToDisplay ? prompt.routeStateToDisplay->selectedRoute() : nullptr,
          .tripIndex = tracker().activeTripIndex()};
}

void Logger::logDidShowNavPrompt(const TKVNPromptModel& prompt) {
  record([&](Event& event) { *event.mutable_prompt_shown() = PromptShownEvent(prompt); });
  if (!session_ || prompt.promptType != TKVNPromptType::kBetterRoute) return;
  const auto fill = [&](Event& event) {
    *event.mutable_alternate_trip_offered()->mutable_trip_changed_details() =
        TKVx_XEJTripChangedDetailsForNewRouteStateAndPreviousNavGuidanceStateDiff(prompt.routeStateToDisplay,
                                                                                  *tracker().navGuidanceState());
  };
  record(fill, offeredRoute(prompt));
}

void Logger::logDidDismissNavPrompt(const TKVNPromptModel& prompt, TKVNPromptDismissReason reason) {
  if (!session_ || prompt.promptType != TKVNPromptType::kBetterRoute) return;
  record([&](Event& event) { event.mutable_alternate_trip_accepted()->set_action(AlternateTripAction(reason)); },
         offeredRoute(prompt));
}

void Logger::logCameraFramingChangedEvent(const TKVDCameraSnapshot& snapshot, bool isSharedCamera, bool satellite) {
  record([&](Event& event) {
    *event.mutable_camera_framing_changed_event()->mutable_camera_state() =
        LoggedCameraState(snapshot, isSharedCamera, satellite);
  });
}

void Logger::logDidChangeIsInAr(bool isInAr) {
  record([&](Event& event) { event.mutable_ar_mode_state_event()->set_is_in_ar_mode(isInAr); });
}

void Logger::logDidChangeIsArLocalized(bool isLocalized) {
  record([&](Event& event) { event.mutable_ar_localization_change_event()->set_is_localized(isLocalized); });
}

void Logger::logDidChangeArIndoorState(const std::string& venueFeatureId, const std::string& buildingFeatureId,
                                       const std::string& levelFeatureId, std::optional<float> levelNumber) {
  record([&](Event& event) {
    auto& indoor = *event.mutable_ar_indoor_state_event();
    indoor.set_venue_feature_id(venueFeatureId);
    indoor.set_building_feature_id(buildingFeatureId);
    indoor.set_level_feature_id(levelFeatureId);
    if (levelNumber) indoor.set_level_number(*levelNumber);
  });
}
