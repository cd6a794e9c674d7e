#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/guidance/guidance_manager.h"
#include "navigation/telemetry/session/camera/camera_snapshot.h"
#include "navigation/telemetry/session/events/event_logger_service.h"
#include "navigation/telemetry/session/events/prompt_dismiss_reason.h"
#include "navigation/voice/alert_controller.h"

/// A reroute or trip update that awaits its answer, with the versions that the server will give that answer.
struct TKVx_NavSessionEventLoggerInFlightRequest {
  int32_t sequenceNumber = 0;
  int32_t previousActiveTripIndex = 0;
  TKVx_NavSessionTripAndTrafficVersions nextLoggingVersions;
  TKVx_NavSessionTripAndTrafficVersions nextForwardingVersions;
  /// For a trip update that is answered with another route.
  TKVx_NavSessionTripAndTrafficVersions silentRerouteLoggingVersions;
  int64_t expireRelativeMs = 0;
};

/// Turns what happens during guidance into the events of a recorded session, and ties the session's directions
/// requests to it. Its owner registers it with the guidance manager and the alert controller. Outside a session it does
/// nothing. Main thread only; must be owned by a shared pointer.
class TKVx_NavSessionEventLogger : public TKVNavArrivalListener,
                                   public TKVNavProgressionListener,
                                   public TKVNavRouteChangeListener,
                                   public TKVNavGuidanceManagerRequestReportingParamsProvider,
                                   public TKVx_AlertControllerListener,
                                   public TKVx_NavSessionEventLoggerSequenceNumberProvider,
                                   public std::enable_shared_from_this<TKVx_NavSessionEventLogger> {
 public:
  using State = TKVNavGuidanceState::Ptr;
  using RouteChange = TKVNavGuidanceRouteChangeEventMetadata;

  TKVx_NavSessionEventLogger(std::shared_ptr<GuidanceLocationPipeline> locationPipeline,
                             std::shared_ptr<TKVx_NavSessionEventLoggerService> eventLoggerService,
                             std::shared_ptr<TKVTimingClock> clock,
                             std::shared_ptr<const TKVCoreClientParameters> clientParameters);

  static bool isTravelModeSupported(XEJTravelMode mode);
  static bool loggingSupportedForTravelMode(XEJTravelMode mode, bool enableLogging, bool enableForwarding);
  static bool loggingSupportedForTravelMode(XEJTravelMode mode, const TKVCoreClientParameters& clientParameters);
  /// From the system's secure source.
  static uint64_t randomSessionIdOrNonce();

  /// First stops any session before it.
  virtual void startNewRecordingSessionWithNavGuidanceState(const State& state);
  /// A session also stops by itself, six minutes after the arrival.
  virtual void stopRecordingSession();

  bool hasExistingSession() const { return session_ != nullptr; }
  /// With forwarding alone, recording pauses in the scrubbing zones.
  bool isRecording() const;
  /// Whether the driver is on another route than the server thinks.
  bool isOnAlternateRoute() const { return onAlternateRoute_; }
  /// Null outside a session.
  std::shared_ptr<const NavSessionState> session() const { return session_; }

  // From the map.
  void logDidShowNavPrompt(const TKVNPromptModel& prompt);
  void logDidDismissNavPrompt(const TKVNPromptModel& prompt, TKVNPromptDismissReason reason);
  void logCameraFramingChangedEvent(const TKVDCameraSnapshot& snapshot, bool isSharedCamera, bool satellite);
  void logDidChangeIsInAr(bool isInAr);
  void logDidChangeIsArLocalized(bool isLocalized);
  void logDidChangeArIndoorState(const std::string& venueFeatureId, const std::string& buildingFeatureId,
                                 const std::string& levelFeatureId, std::optional<float> levelNumber);

  // From guidance.
  void logDidProgressWithState(const State& state);
  void logDidChangeStepTo(const TKVDStep::Ptr& step, bool isSuccessiveStep);
  void logDidReceiveGuidanceEvent(const TKVDGuidanceEvent& guidanceEvent);
  void logDidRequestReroute(bool causedByDivergence);
  void logDidChangeRoute(const State& state, const RouteChange& change);
  void logDidCompleteRouteSuccessfully(const State& state);
  void logDidCancelRoute();

  MessagePtr<TKVx_PRWDRequestReportingParams> requestReportingParamsForReroute(bool isReroute) override;
  /// Batches and directions requests share the one count.
  int32_t getAndIncrementSequenceNumber() override { return nextSequenceNumber_++; }

  void navGuidanceManagerDidProgressWithState(TKVNavEventDispatcher&, const State& state) override {
    logDidProgressWithState(state);
  }
  void navGuidanceManagerDidChangeStepWithState(TKVNavEventDispatcher&, const State& state,
                                                const TKVNavGuidanceStepChangeEventMetadata& metadata) override {
    logDidChangeStepTo(state->currentStep(), metadata.stepChangeWasSuccessiveStep);
  }
  void navGuidanceManagerDidReceiveGuidanceEvent(TKVNavEventDispatcher&, const TKVDGuidanceEvent::Ptr& event,
                                                 int32_t) override {
    if (event) logDidReceiveGuidanceEvent(*event);
  }
  void navGuidanceManagerDidRequestRerouteWithState(
      TKVNavEventDispatcher&, const State&, const TKVNavGuidanceRerouteRequestEventMetadata& metadata) override {
    logDidRequestReroute(metadata.rerouteRequestWasCausedByDivergence);
  }
  void navGuidanceManagerDidChangeRouteWithState(TKVNavEventDispatcher&, const State& state,
                                                 const RouteChange& change) override {
    logDidChangeRoute(state, change);
  }
  void navGuidanceManagerDidCompleteRouteSuccessfully(TKVNavEventDispatcher&, const State& state) override {
    logDidCompleteRouteSuccessfully(state);
  }
  void navGuidanceManagerDidCancelRoute(TKVNavEventDispatcher&, const State&) override { logDidCancelRoute(); }
  void alertControllerDidFinishSpeaking(TKVx_AlertController& controller, const TKVx_AlertPlayJob::Ptr& alert) override;

 protected:
  struct SessionOptions {
    bool isPersonalLogging;
    bool isThirdParty;
    bool userShownNavdataDisclosure;
  };

  void setupNewRecordingSession(const State& state, SessionOptions options);

  /// While recording, adds the event that `fill` makes of an empty one.
  template <typename Fill>
  void record(Fill fill, const StepPointerOverrides& overrides = {}, bool inScrubbingZone = false) {
    if (!isRecording()) return;
    ClientNavigationEvent event;
    fill(event);
    service_->maybeAddClientEvent(std::move(event), overrides, inScrubbingZone);
  }

 private:
  using InFlightRequest = TKVx_NavSessionEventLoggerInFlightRequest;

  TKVx_NavSessionEventLoggerGuiderStateTracker& tracker() const { return session_->guiderStateTracker; }
  void sendIfDue() { service_->maybeSendPendingEventsWithForce(tracker().shouldFlush()); }
  void updateLocation(const TKVDLocation& location);
  void logLocationPipelineEvent(const TKVDLocation& location);
  /// An announcement of such a step would give the destination away.
  bool isStepInEndScrubbingZone(const TKVDStep::Ptr& step) const;
  StepPointerOverrides offeredRoute(const TKVNPromptModel& prompt) const;

  // route_changes.cc
  void routeTrafficWasUpdated(const RouteChange& change);
  void mainRouteChanged(const TKVNavGuidanceState& state, const TKVNavGuidanceState& previous,
                        const RouteChange& change);
  InFlightRequest addInFlightRequest(bool isNewTrip, bool logging, bool forwarding);
  std::optional<InFlightRequest> findAndRemoveMatchingInFlightRequest(int32_t sequenceNumber);

  const std::shared_ptr<GuidanceLocationPipeline> locationPipeline_;
  const std::shared_ptr<TKVx_NavSessionEventLoggerService> service_;
  const std::shared_ptr<TKVTimingClock> clock_;
  const std::shared_ptr<const TKVCoreClientParameters> clientParameters_;

  NavSessionState::Ptr session_;
  int32_t nextSequenceNumber_ = 0;
  bool onAlternateRoute_ = false;
  std::vector<InFlightRequest> inFlightRequests_;
  bool routeCompleted_ = false;
  dispatch::ScheduledTask stopTask_;
  Observation locationObservation_;
};
