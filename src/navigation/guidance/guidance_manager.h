#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "navigation/directions/service/directions_service.h"
#include "navigation/guidance/alert_controller.h"
#include "navigation/guidance/location_pipeline.h"
#include "navigation/guidance/manager/listener_dispatcher.h"
#include "navigation/guidance/navigation_events.h"
#include "navigation/guidance/prompts/prompt_presenter.h"
#include "navigation/guidance/route_guider.h"
#include "platform/dispatch/queue.h"

class TKVNavGuidanceManager;
class TKVTimingClock;

/// Posted on the default centre when guidance starts or stops. The sender is the `TKVNavGuidanceManager`.
inline constexpr char kTKVNavGuidanceManagerStateChanged[] = "kTKVNavGuidanceManagerStateChanged";

/// Receives the prompts while no presenter is attached.
class TKVNavGuidanceManagerPromptDelegate {
 public:
  virtual ~TKVNavGuidanceManagerPromptDelegate() = default;
  virtual void navGuidanceManagerDidReceiveNavPrompt(TKVNavGuidanceManager& manager,
                                                     const std::shared_ptr<TKVNPromptModel>& prompt) = 0;
};

/// Supplies the reporting parameters sent with each reroute and trip update, so the server can tie them to the drive's
/// log.
class TKVNavGuidanceManagerRequestReportingParamsProvider {
 public:
  virtual ~TKVNavGuidanceManagerRequestReportingParamsProvider() = default;
  /// For a reroute or else a trip update. May be null.
  virtual MessagePtr<TKVx_PRWDRequestReportingParams> requestReportingParamsForReroute(bool isReroute) = 0;
};

/// The driver's choice of distance unit for new routes; without a provider the unit is chosen automatically.
class TKVNavGuidanceManagerUserSettingsProvider {
 public:
  virtual ~TKVNavGuidanceManagerUserSettingsProvider() = default;
  virtual XEJDistanceUnit preferredDistanceUnitForRoute() const = 0;
};

/// Runs guidance over the routes of a journey: follows the driver on each, drops those left behind, announces what is
/// due, and asks for new routes and fresh traffic. Main thread only. Listeners may call back into it at any point.
class TKVNavGuidanceManager final : public TKVNavEventDispatcher,
                                    public TKVNavPromptScheduler,
                                    public TKVx_RouteGuiderDelegate,
                                    public std::enable_shared_from_this<TKVNavGuidanceManager> {
 public:
  using Response = TKVDResponse::Ptr;
  using Waypoints = std::vector<TKVDWaypoint::Ptr>;
  using PreviewCompletion = std::function<void(const Response&, const std::optional<foundation::Error>&)>;

  /// The descriptor manager alone may be null.
  struct Collaborators {
    std::shared_ptr<GuidanceLocationPipeline> locationPipeline;
    std::shared_ptr<TKVDirectionsService> directionsService;
    std::shared_ptr<TKVTimingClock> timingClock;
    std::shared_ptr<GuidanceAlertController> alertController;
    std::shared_ptr<GuidanceLocationDescriptorManager> locationDescriptorManager;
    std::shared_ptr<const TKVCoreClientParameters> params;
  };

  struct StartOptions {
    /// Trip updates go on while the application is inactive.
    bool includingBackground = false;
    bool playGuidanceAlerts = false;
    std::string clientEventID = {};
    /// Otherwise a reroute names a route only if the user picked one.
    bool alwaysSendRerouteToken = false;
  };

  static std::shared_ptr<TKVNavGuidanceManager> create(Collaborators collaborators);
  ~TKVNavGuidanceManager() override;

  // The journey. The search and the response may be null.
  void setInitialRouteState(TKVx_RouteState::Ptr routeState, TKVDSearch::Ptr search, Response response);
  void setUpdatedRouteState(TKVx_RouteState::Ptr routeState, TKVDSearch::Ptr search, Response response);
  void selectRoute(TKVDTrip::Ptr route);
  void startGuidance(StartOptions options);
  void startGuidanceIncludingBackground(bool includingBackground, bool playGuidanceAlerts, std::string clientEventID,
                                        bool alwaysSendRerouteToken) {
    startGuidance({includingBackground, playGuidanceAlerts, std::move(clientEventID), alwaysSendRerouteToken});
  }
  /// Also drops the journey.
  void stopGuidance();
  /// Repeats the last announcement, and returns whether there was one.
  bool triggerVoiceGuidanceAlertForCurrentStep();

  /// Locations are followed only while there is a listener.
  void addNavigationEventListener(const std::shared_ptr<TKVNavEventListener>& listener) override;
  void removeNavigationEventListener(const TKVNavEventListener* listener) override;

  // Where things stand. Without a selected route, numbers are 0.
  /// Never null, and the same object until something changes.
  TKVNavGuidanceState::Ptr navGuidanceState() const;
  const TKVDSearch::Ptr& directionsSearch() const { return directionsSearch_; }
  const Response& directionsResponse() const { return directionsResponse_; }
  /// Why the last trip update that came back failed; none once one has succeeded.
  const std::optional<foundation::Error>& directionsResponseError() const { return directionsResponseError_; }
  bool isProvidingGuidance() const { return providingGuidance_; }
  bool isProvidingBackgroundGuidance() const { return startOptions_.includingBackground; }
  /// As guidance was started with; kept for the host, and empty once guidance stops.
  const std::string& clientEventID() const { return startOptions_.clientEventID; }
  /// Metres since guidance started on the first path.
  double distanceTraveled() const { return distanceTraveled_; }
  TKVDGuidanceEvent::Ptr previousGuidanceEvent() const { return ask(&TKVx_RouteGuider::previousGuidanceEvent); }
  double metersFromPreviousGuidanceEvent() const { return ask(&TKVx_RouteGuider::metersFromPreviousStep); }
  double expectedSecondsUntilNextGuidance() const {
    return ask(&TKVx_RouteGuider::expectedSecondsUntilNextRelevantEvent);
  }
  bool isOffRouteButCloseToDepartureStep() const { return ask(&TKVx_RouteGuider::isOffRouteButCloseToDepartureStep); }
  bool successfullyCompletedGuidance() const { return ask(&TKVx_RouteGuider::routeCompletedSuccessfully); }
  XEJDistanceUnit distanceUnit() const;
  Waypoints waypointsAfterUserLocation() const;

  // Settings.
  bool stopGuidanceAtArrival() const { return stopGuidanceAtArrival_; }
  void setStopGuidanceAtArrival(bool stop);
  bool areTrafficUpdatesEnabled() const { return trafficUpdatesEnabled_; }
  void setTrafficUpdatesEnabled(bool enabled);
  bool isAutoRoutingEnabled() const { return autoReroutingEnabled_; }
  void setAutoReroutingEnabled(bool enabled) { autoReroutingEnabled_ = enabled; }
  int32_t controllingVeType() const { return controllingVeType_; }
  void setControllingVeType(int32_t type) { controllingVeType_ = type; }
  /// How many times more often than usual trip updates are made; at least 1.
  float directionsUpdateIntervalMultiplier() const { return directionsUpdateIntervalMultiplier_; }
  void setDirectionsUpdateIntervalMultiplier(float multiplier);
  auto promptDelegate() const { return promptDelegate_.lock(); }
  void setPromptDelegate(std::weak_ptr<TKVNavGuidanceManagerPromptDelegate> delegate) {
    promptDelegate_ = std::move(delegate);
  }
  auto requestReportingParamsProvider() const { return reportingParamsProvider_.lock(); }
  void setRequestReportingParamsProvider(std::weak_ptr<TKVNavGuidanceManagerRequestReportingParamsProvider> provider) {
    reportingParamsProvider_ = std::move(provider);
  }
  auto userSettingsProvider() const { return userSettingsProvider_.lock(); }
  void setUserSettingsProvider(std::weak_ptr<TKVNavGuidanceManagerUserSettingsProvider> provider) {
    userSettingsProvider_ = std::move(provider);
  }

  // Reroutes. All but the first abandon the requests in flight.
  /// For a driver who has left the routes.
  void requestReroute();
  void requestNewRouteWithWaypoints(Waypoints waypoints);
  void requestNewRouteWithDirectionsSearchOptions(TKVDSearchOptions options, std::function<void()> completionHandler);
  void requestNewRouteWithWaypointOptions(TKVDWaypointOptions waypointOptions);
  /// The answer goes to the completion and leaves guidance as it is.
  void previewNewRouteWithWaypoints(Waypoints waypoints, PreviewCompletion completionHandler);
  /// Late trip updates are dropped, and late reroutes reported as failures.
  void abandonLatestRequest() {
    outstandingReroute_ = nullptr;
    outstandingTripUpdate_ = nullptr;
  }
  bool isRerouteRequestInFlight() const { return outstandingReroute_ != nullptr; }
  bool isAnyRequestInFlight() const { return outstandingReroute_ || outstandingTripUpdate_; }

  // Trip updates.
  void requestTripUpdate();
  void requestTripUpdateAndResetUpdateTimer();
  void startDirectionsUpdateTimer();
  void stopDirectionsUpdateTimer();
  void setTripUpdateToken(std::optional<std::string> token) { tripUpdateToken_ = std::move(token); }

  // The prompt queue.
  std::shared_ptr<TKVNavPromptPresenter> promptPresenter() const override { return promptPresenter_.lock(); }
  void setPromptPresenter(std::weak_ptr<TKVNavPromptPresenter> presenter) override;
  void enqueueNavPrompt(std::shared_ptr<TKVNPromptModel> prompt, TKVNavPromptQueuePolicy queuePolicy) override;
  void enumerateQueuedPromptsWithBlock(const PromptVisitor& block) const override;
  void purgePromptQueue() override { pendingNavPrompts_.clear(); }
  void showQueuedNavPromptIfAppropriate() override;

 private:
  using Guiders = std::vector<TKVx_RouteGuider::Ptr>;
  using Error = TKVDirectionsService::Error;
  using RouteChange = TKVNavGuidanceRouteChangeEventMetadata;
  enum class RefreshCause { kNewRoutes, kTrafficUpdate, kAlternateSelected };

  explicit TKVNavGuidanceManager(Collaborators collaborators);

  /// A callback that runs `body(manager, args...)` unless the manager is gone, and keeps it alive meanwhile.
  template <typename Body>
  auto weakly(Body body) {
    return [weak = weak_from_this(), body = std::move(body)](const auto&... args) {
      if (const auto self = weak.lock()) std::invoke(body, *self, args...);
    };
  }
  /// The selected guider's answer, or a zero without one.
  template <typename Result>
  Result ask(Result (TKVx_RouteGuider::*question)() const) const {
    const auto guider = selectedGuider();
    return guider ? ((*guider).*question)() : Result();
  }

  // guidance_manager.cc
  TKVDTrip::Ptr selectedRoute() const { return routeState_ ? routeState_->selectedRoute() : nullptr; }
  TKVx_RouteGuider::Ptr selectedGuider() const;
  const TKVDSearch& search() const;
  TKVNavGuidanceState::Ptr buildNavGuidanceState() const;
  void resetNavGuidanceState() { cachedNavGuidanceState_ = nullptr; }
  void applicationWillResignActive();
  void applicationDidBecomeActive();
  void updateLocationDescriptorManager();
  void resetAlerts();
  void storeSelectedTripUpdateToken();
  bool triggerAlert(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep);

  // manager/routes.cc
  /// False when a listener has replaced or dropped the routes meanwhile, as for the next three.
  bool setRouteState(TKVx_RouteState::Ptr routeState, TKVDSearch::Ptr search, Response response);
  bool refreshGuiders(TKVx_RouteState::Ptr routeState, RefreshCause cause);
  bool forEachGuider(const std::function<void(TKVx_RouteGuider&)>& action);
  bool catchUpWithLastLocation();
  void replaceRoutes(TKVx_RouteState::Ptr routeState, Guiders guiders);
  void startRouteGuiderLocationUpdates();
  void dispatchRouteChange(const RouteChange& change);
  void pruneDivergentRoutes();
  void keepOnlyRoutes(const std::vector<size_t>& indices);

  // manager/progress.cc
  void updateLocation(const TKVDLocation::Ptr& location);
  void measureDistanceTraveled(const TKVDLocation::Ptr& location);
  void sendLocationUpdateToRouteGuiders(TKVDLocation::Ptr location);
  bool shouldDispatchNavigationGuidanceEventForGuider(const TKVx_RouteGuider& guider) const;
  void routeGuiderDidFinishGuidance(TKVx_RouteGuider& guider) override;
  void routeGuiderDidChangeStep(TKVx_RouteGuider& guider, bool wasSuccessiveStep) override;
  void routeGuiderDispatchingGuidanceEvent(TKVx_RouteGuider& guider, const TKVDGuidanceEvent::Ptr& event,
                                           double metersToStep) override;
  void routeGuiderApproachingGuidanceEvent(TKVx_RouteGuider& guider, const TKVDGuidanceEvent::Ptr& event,
                                           double metersToStep) override;
  void routeCompletedSuccessfully();
  void stopNavigation();
  bool isLingeringAtDestination() const { return !stopGuidanceAtArrival_ && successfullyCompletedGuidance(); }

  // manager/reroutes.cc
  TKVDJourneyParameters restOfJourney() const;
  MessagePtr<TKVx_PRWDRequestReportingParams> reportingParams(bool isReroute) const;
  void reroute(TKVDJourneyParameters journey, bool didDivergeFromRoute, std::function<void()> completion);
  bool issueReroute(TKVDJourneyParameters journey, bool didDivergeFromRoute, PreviewCompletion completion);
  bool shouldIgnoreReroute(int64_t startTime, bool didDivergeFromRoute) const;
  void handleRerouteResponse(const Response& response, const Error& error);
  void dispatchRerouteFailure(const Error& error);

  // manager/trip_updates.cc
  bool issueTripUpdate(const TKVDLocationProjection& projection);
  void handleTripUpdateAnswer(const TKVDTrip& preRequestRoute, const TKVx_RouteState::Ptr& routeState,
                              const Response& response, const TKVx_DirectionsUpdateToken::Ptr& token,
                              const Error& error);
  void handleDirectionsResponse(const Response& response, const TKVx_RouteState::Ptr& updatedRouteState);
  void removeExpiredTraffic();

  // manager/route_prompts.cc
  bool hasPromptRecipient() const { return !promptDelegate_.expired() || !promptPresenter_.expired(); }
  TKVCoordinate lastCoordinate() const;
  TKVx_RouteState::Ptr stateShowingRoutes(const TKVx_RouteState::Routes& routes) const;
  void dispatchTrafficReportPrompt();
  void dispatchBetterRoutePrompt(const TKVDResponse& response);
  void acceptBetterRoute(const std::string& tripUpdateToken);
  void rejectBetterRoute(const std::string& tripUpdateToken);
  void dispatchWaypointAlertPrompt();
  void enqueueOrNotifyDelegateWithNavPrompt(const std::shared_ptr<TKVNPromptModel>& prompt);

  // manager/prompt_queue.cc
  /// Returns whether the prompt is to be added.
  bool applyQueuePolicy(const TKVNPromptModel& prompt, TKVNavPromptQueuePolicy policy);
  /// Nothing when the moment is right.
  std::optional<double> secondsToPostponePrompt(const TKVNPromptModel& prompt, TKVNavPromptPresenter& presenter) const;

  const std::shared_ptr<GuidanceLocationPipeline> locationPipeline_;
  const std::shared_ptr<TKVDirectionsService> directionsService_;
  const std::shared_ptr<TKVTimingClock> timingClock_;
  const std::shared_ptr<GuidanceAlertController> alertController_;
  const std::shared_ptr<GuidanceLocationDescriptorManager> locationDescriptorManager_;
  const std::shared_ptr<const TKVCoreClientParameters> params_;
  std::weak_ptr<TKVNavGuidanceManagerPromptDelegate> promptDelegate_;
  std::weak_ptr<TKVNavGuidanceManagerRequestReportingParamsProvider> reportingParamsProvider_;
  std::weak_ptr<TKVNavGuidanceManagerUserSettingsProvider> userSettingsProvider_;
  std::weak_ptr<TKVNavPromptPresenter> promptPresenter_;

  /// Keeps the listeners and the observation of the pipeline in step.
  std::recursive_mutex listenerMutex_;
  TKVx_NavigationListenerDispatcher dispatcher_{*this};
  Observation locationObservation_;
  std::vector<Observation> observations_;

  StartOptions startOptions_;
  bool providingGuidance_ = false;
  bool autoReroutingEnabled_ = true;
  bool stopGuidanceAtArrival_ = true;
  bool trafficUpdatesEnabled_ = true;
  int32_t controllingVeType_ = 0;
  float directionsUpdateIntervalMultiplier_ = 1;

  TKVx_RouteState::Ptr routeState_;
  Guiders routeGuiders_;  ///< One for each route.
  /// Changes when the guiders are made anew or dropped, which tells an operation that a listener has overtaken it.
  uint64_t guiderGeneration_ = 0;
  TKVDSearch::Ptr directionsSearch_;
  Response directionsResponse_;
  mutable TKVNavGuidanceState::Ptr cachedNavGuidanceState_;
  TKVDLocation::Ptr lastDistanceMeasureLocation_;
  double distanceTraveled_ = 0;

  TKVx_RerouteRequestToken::Ptr outstandingReroute_;
  TKVx_DirectionsUpdateToken::Ptr outstandingTripUpdate_;
  int64_t lastRerouteRequestIssueTime_ = 0;
  /// Where the driver was when the last reroute was asked for.
  TKVDLocation::Ptr lastRerouteLocation_;
  int64_t lastTripUpdateStartTime_ = 0;
  /// Of the last reroute that the server was asked for.
  std::optional<foundation::Error> rerouteResponseError_;
  std::optional<foundation::Error> directionsResponseError_;
  dispatch::ScheduledTask directionsUpdateTask_;
  std::optional<std::string> rerouteToken_;
  std::optional<std::string> tripUpdateToken_;
  std::optional<std::string> trafficReportHistoryToken_;

  std::vector<std::shared_ptr<TKVNPromptModel>> pendingNavPrompts_;
  /// In the clock's relative time.
  std::optional<int64_t> lastSpeakingFinishedTime_;
};
