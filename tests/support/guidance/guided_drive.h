#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <absl/strings/str_format.h>

#include "navigation/guidance/guidance_manager.h"
#include "support/platform/test_platform.h"
#include "support/trips/trip_builder.h"

/// Hands on the locations that it is given.
struct ScriptedPipeline : GuidanceLocationPipeline {
  TKVDLocation::Ptr last;
  Signal<const TKVDLocation::Ptr&> output;

  void send(const TKVDLocation& location) { output.emit(last = location.copy()); }

  TKVDLocation::Ptr lastLocation() const override { return last; }
  TKVDLocation::Ptr userLocation() const override { return last; }
  Observation observeOutput(std::function<void(const TKVDLocation::Ptr&)> callback) override {
    return output.observe(callback);
  }
  void setRouteState(const TKVx_RouteState::Ptr& state) override {
    calls.push_back("routes " + std::to_string(state ? state->count() : 0));
  }
  void clearRouteState() override { calls.push_back("clear"); }
  void didStartNavigation() override { calls.push_back("start"); }
  void didEndNavigation() override { calls.push_back("end"); }
  void willReroute() override { calls.push_back("reroute"); }

  /// What guidance has told the pipeline, in a word or two.
  std::vector<std::string> calls;
};

/// Keeps reroutes and trip updates for the test to answer.
struct ScriptedDirections : TKVDirectionsService {
  std::vector<std::function<void(TKVDResponse::Ptr, Error)>> reroutes;
  /// The route each reroute named, if any.
  std::vector<std::optional<std::string>> rerouteTokens;
  /// What each reroute and each trip update asked for.
  std::vector<TKVDJourneyParameters> rerouteJourneys, updateJourneys;
  /// How the answers to reroutes say they were made.
  TKVHybridResponseStatus status;
  std::vector<TKVDTripUpdateParameters> updates;
  std::function<void(TKVx_RouteState::Ptr, TKVDResponse::Ptr)> answerUpdate;
  std::function<void(foundation::Error)> failUpdate;

  TKVx_RerouteRequestToken::Ptr requestRerouteWithLocation(TKVDLocation::Ptr, const TKVDJourneyParameters& journey,
                                                           const std::optional<std::string>&,
                                                           RerouteHandler handler) override;
  TKVx_DirectionsUpdateToken::Ptr requestDirectionsUpdate(const TKVDJourneyParameters& journey,
                                                          const TKVDTripUpdateParameters& update,
                                                          DirectionsUpdateHandler handler) override;

  TKVx_DirectionsSearchToken::Ptr requestDirections(TKVx_DirectionsRequest::Ptr, bool, XEJDistanceUnit,
                                                    DirectionsHandler) override {
    return nullptr;
  }
  void handleDirectionsResponse(MessagePtr<TKVx_PRWDFerrowDirectionsResponseProto>, bool, TKVx_DirectionsRequest::Ptr,
                                TKVDLocation::Ptr, TKVx_DirectionsSearchToken::Ptr, DirectionsHandler) override {}
  void abandonDirectionsSearch(const TKVx_DirectionsSearchToken::Ptr&) override {}
  void clearCachedResponseForSearch(const TKVDSearch&) override {}
  void clearCache() override {}
  bool cachedDirectionsResponseIsValidForDisplay(const TKVDResponse&, int64_t) const override { return false; }
};

/// Unmuted, but with nothing to say, unless the test says otherwise.
struct SilentVoice : GuidanceAlertController {
  TKVNMuteState muteState() const override { return mute; }
  bool isAudioPlaying() const override { return playing; }
  bool triggerAlertForGuidanceEvent(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep, XEJDistanceUnit unit,
                                    bool eyesFree) override {
    calls.push_back(absl::StrFormat("say %d %d m unit %d%s", event->guidanceIndex, metersToStep, static_cast<int>(unit),
                                    eyesFree ? " eyes-free" : ""));
    return true;
  }
  void generateAlertForGuidanceEvent(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep,
                                     XEJDistanceUnit) override {
    calls.push_back(absl::StrFormat("prepare %d %d m", event->guidanceIndex, metersToStep));
  }
  void generateAlertForNavPrompt(const TKVNPromptModel&, TKVCoordinate, SpeechCompletion done) override {
    done(nullptr, 0);
  }
  void setCurrentStepSource(std::function<TKVDStep::Ptr()> source) override { currentStep = std::move(source); }
  void resetAndMuteIfPlaying(bool mute, bool clearLastCompletedPlayJob) override {
    calls.push_back(absl::StrFormat("reset%s%s", mute ? " mute" : "", clearLastCompletedPlayJob ? " clear" : ""));
  }
  void cleanupPendingAlerts() override { calls.push_back("cleanup"); }
  /// What guidance has asked of the voice, in a few words.
  std::vector<std::string> calls;

  /// Answers the step the driver is heading for.
  std::function<TKVDStep::Ptr()> currentStep;
  Observation observeFinishedSpeaking(std::function<void()> callback) override {
    return finishedSpeaking.observe(std::move(callback));
  }

  TKVNMuteState mute = TKVNMuteState::kUnmuted;
  bool playing = false;
  /// Emit to say that an announcement has just been spoken to its end.
  Signal<> finishedSpeaking;
};

/// Keeps where guidance has said that each followed route began.
struct RecordingDescriptors : GuidanceLocationDescriptorManager {
  void setDirectionsStartLocation(const TKVDLocation::Ptr& location) override { starts.push_back(location); }
  std::vector<TKVDLocation::Ptr> starts;
};

/// Writes down the events in a word or two, and keeps the prompts.
struct GuidanceRecorder : TKVNavArrivalListener,
                          TKVNavProgressionListener,
                          TKVNavRouteChangeListener,
                          TKVNavGuidanceManagerPromptDelegate {
  using Source = TKVNavEventDispatcher;
  using State = TKVNavGuidanceState::Ptr;

  /// An event given or approached, with its metres to the step (-1 where that is not told).
  struct Announcement {
    int32_t guidanceIndex;
    int32_t metersToStep;
    bool operator==(const Announcement&) const = default;
  };

  std::vector<std::string> events;
  std::vector<Announcement> given;
  std::vector<Announcement> approached;
  std::vector<std::shared_ptr<TKVNPromptModel>> prompts;
  /// The step index that the state gave at each step change, and whether the step was the next one.
  std::vector<std::pair<int64_t, bool>> steps;
  std::vector<TKVNavGuidanceRouteChangeEventMetadata> changes;
  /// Whether each reroute asked for was for a driver who had left the route.
  std::vector<bool> rerouteRequests;
  /// The milliseconds that each reroute answered in, and whether it was answered offline.
  std::vector<std::pair<int64_t, bool>> reroutesCompleted;
  /// "completed N" or "failed N" for each trip update, N its milliseconds.
  std::vector<std::string> tripUpdates;
  int delayCategoryChanges = 0;
  std::function<void()> onArrival = [] {};
  std::function<void()> onCancel = [] {};

  std::vector<std::string> take() { return std::exchange(events, {}); }

  void navGuidanceManagerDidStartNavigationWithState(Source&, const State&) override { events.push_back("started"); }
  void navGuidanceManagerDidProgressWithState(Source&, const State&) override { events.push_back("progress"); }
  void navGuidanceManagerDidCancelRoute(Source&, const State&) override {
    events.push_back("cancelled");
    onCancel();
  }
  void navGuidanceManagerDidCompleteRouteSuccessfully(Source&, const State&) override {
    events.push_back("completed");
    onArrival();
  }
  void navGuidanceManagerDidReceiveGuidanceEvent(Source&, const TKVDGuidanceEvent::Ptr& event,
                                                 int32_t metersToStep) override {
    events.push_back("event " + std::to_string(event->guidanceIndex));
    given.push_back({event->guidanceIndex, metersToStep});
  }
  void navGuidanceManagerIsApproachingGuidanceEvent(Source&, const TKVDGuidanceEvent::Ptr& event,
                                                    int32_t metersToStep) override {
    approached.push_back({event->guidanceIndex, metersToStep});
  }
  void navGuidanceManagerDidChangeRouteWithState(Source&, const State&,
                                                 const TKVNavGuidanceRouteChangeEventMetadata& change) override {
    events.push_back(change.routeChangeDroveOntoAlternate ? "alternate" : "route");
    changes.push_back(change);
  }
  void navGuidanceManagerDidChangeStepWithState(Source&, const State& state,
                                                const TKVNavGuidanceStepChangeEventMetadata& change) override {
    steps.emplace_back(state->currentStepIndex(), change.stepChangeWasSuccessiveStep);
  }
  void navGuidanceManagerDidRequestRerouteWithState(Source&, const State&,
                                                    const TKVNavGuidanceRerouteRequestEventMetadata& request) override {
    rerouteRequests.push_back(request.rerouteRequestWasCausedByDivergence);
  }
  void navGuidanceManagerDidCompleteRerouteRequestWithElapsedTime(Source&, int64_t millis, bool offline) override {
    reroutesCompleted.emplace_back(millis, offline);
  }
  void navGuidanceManagerDidCompleteUpdateTripRequestWithElapsedTime(Source&, int64_t millis) override {
    tripUpdates.push_back("completed " + std::to_string(millis));
  }
  void navGuidanceManagerDidFailUpdateTripRequestWithElapsedTime(Source&, int64_t millis) override {
    tripUpdates.push_back("failed " + std::to_string(millis));
  }
  void navGuidanceManagerDidChangeDelayCategory(Source&, const State&) override { ++delayCategoryChanges; }
  void navGuidanceManagerDidFailRerouteWithState(Source&, const State&,
                                                 const TKVNavGuidanceRerouteFailureEventMetadata& failure) override {
    events.push_back("failed " + std::to_string(static_cast<int>(failure.rerouteFailureReasonCode)));
  }
  void navGuidanceManagerDidReceiveNavPrompt(TKVNavGuidanceManager&,
                                             const std::shared_ptr<TKVNPromptModel>& prompt) override {
    prompts.push_back(prompt);
  }
};

/// How a fix differs from an accurate one on the road, taken now at 10 m/s.
struct GuidedFix {
  /// To the right of the route.
  double sidewaysMeters = 0;
  double hAccuracy = 5;
  /// Negative for none.
  double speed = 10;
  TKVDAccuracyConfidence confidence = TKVDAccuracyConfidence::kHigh;
  TKVDRoadSnappingStatus snapping = TKVDRoadSnappingStatus::kOnRoad;
  /// How sure the snapper is that the driver is on the trip; none when it does not say.
  std::optional<double> onRouteConfidence = std::nullopt;
};

/// A guidance manager between scripted neighbours.
class GuidedDrive : public PlatformTest {
 protected:
  GuidedDrive();

  using Fix = GuidedFix;

  /// The trip as the server has just sent it.
  static TKVDTrip::Ptr fresh(TripBuilder trip);
  static TKVDLocation fixAt(const TKVDTrip::Ptr& trip, double meters, const Fix& fix = {});

  /// Starts at the beginning of the first route.
  void start(const TKVx_RouteState::Routes& routes, TKVDSearchOptions options = {});
  void driveTo(const TKVDTrip::Ptr& trip, double meters, const Fix& fix = {}) {
    pipeline->send(fixAt(trip, meters, fix));
  }
  TKVNavGuidanceState::Ptr state() const { return manager->navGuidanceState(); }

  std::shared_ptr<ScriptedPipeline> pipeline = std::make_shared<ScriptedPipeline>();
  std::shared_ptr<ScriptedDirections> service = std::make_shared<ScriptedDirections>();
  std::shared_ptr<GuidanceRecorder> recorder = std::make_shared<GuidanceRecorder>();
  std::shared_ptr<SilentVoice> voice = std::make_shared<SilentVoice>();
  std::shared_ptr<RecordingDescriptors> descriptors = std::make_shared<RecordingDescriptors>();
  std::shared_ptr<TKVNavGuidanceManager> manager;
};
