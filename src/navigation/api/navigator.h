#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/api/display.h"
#include "navigation/api/navigator_listener.h"
#include "navigation/api/values/route_values.h"
#include "navigation/api/values/speed_alert_options.h"
#include "platform/foundation/error.h"
#include "util/listener_set.h"

class TKVDirectionsService;
class TKVNavGuidanceManager;
class TKVNavigationGuidanceStateDispatcher;
class TKVNavigationNavSessionEventLogger;
class TKVNavigationServices;
class TKVNSpeedLimitController;
class TKVx_LocationPipeline;
class TKVx_RouteState;
struct TKVDResponse;
struct TKVDSearch;
struct TKVNavigationRouteFetcherQuery;

/// Where a navigator stands between having a route and guiding along it.
enum class TKVNavigatorState : int64_t {
  kNoRoute = 0,
  kAwaitingRoute = 1,  ///< Guidance is switched on, and begins as soon as there is a route.
  kRouteReady = 2,     ///< There is a route, but guidance is off.
  kNavigating = 3,
};

/// Finds routes to destinations and guides along them. Guidance runs once there is a route and it is switched on,
/// in either order. A session has one. Off the main thread it throws `TKVThreadException`.
class TKVNavigator : public TKVNavigationRouteAvoidances, public std::enable_shared_from_this<TKVNavigator> {
 public:
  /// Listeners are held weakly. Adding one twice changes nothing.
  void addListener(const std::shared_ptr<TKVNavigatorListener>& listener);
  /// Returns whether it had been added.
  bool removeListener(const TKVNavigatorListener* listener);

  // Destinations.

  /// Asks for routes from where the device is through the destinations in order, in place of any request under way.
  /// The callback, which may be empty, runs once, on a later turn of the main queue. A failure leaves all as it was.
  void setDestinations(TKVNavigationWaypoints destinations, TKVRouteStatusCallback callback);
  void setDestinations(TKVNavigationWaypoints destinations, TKVNavigationRoutingOptions routingOptions,
                       TKVRouteStatusCallback callback);
  /// Asks for the one route that a Base64URL token describes. An unsupported travel mode is answered at once.
  void setDestinationsWithRouteToken(TKVNavigationWaypoints destinations, std::string routeToken,
                                     TKVRouteStatusCallback callback);
  /// Drops the first destination and returns the next. After the last it clears the destinations.
  std::optional<TKVNavigationWaypoint> continueToNextDestination();
  /// Also switches guidance off and cancels the request under way.
  void clearDestinations();

  /// Asks how far away a place is, without touching the journey. The callback gets nothing if that fails.
  void getRouteInfoForDestination(TKVNavigationWaypoint destination, TKVNavigationRoutingOptions routingOptions,
                                  std::function<void(const std::optional<TKVNavigationRouteInfo>&)> callback);

  // Guidance.

  /// Switched on without a route, guidance waits for one. Switched off, it keeps the route.
  bool isGuidanceActive() const;
  void setGuidanceActive(bool active);
  TKVNavigatorState navigatorState() const { return state_; }

  /// Whether arriving at a destination switches guidance off. On at first.
  bool stopGuidanceAtArrival() const { return stopGuidanceAtArrival_; }
  void setStopGuidanceAtArrival(bool stop);

  // Progress, in seconds and metres. What is not known is the largest `double`.

  double timeToNextDestination() const;
  double distanceToNextDestination() const;
  double timeToWaypoint(const TKVNavigationWaypoint& waypoint) const;
  double distanceToWaypoint(const TKVNavigationWaypoint& waypoint) const;
  TKVNavigationDelayCategory delayCategoryToNextDestination() const;
  /// Where the route reaches a destination; invalid for a waypoint that is not one.
  CLLocationCoordinate2D coordinateOnRouteForWaypoint(const TKVNavigationWaypoint& waypoint) const;
  /// What is left of the way to the next destination.
  std::optional<TKVRouteLeg> currentRouteLeg() const;
  /// One whole leg for each destination ahead.
  std::vector<TKVRouteLeg> routeLegs() const;
  /// The way travelled since guidance last began, to within four metres.
  TKVPath traveledPath() const;

  // The smallest changes that listeners hear of: 1 at first, and in place of a negative value.
  double timeUpdateThreshold() const { return timeUpdateThreshold_; }
  void setTimeUpdateThreshold(double seconds);
  double distanceUpdateThreshold() const { return distanceUpdateThreshold_; }
  void setDistanceUpdateThreshold(double meters);

  // Alerts.

  /// What is spoken, and by which outputs.
  TKVNavigationVoiceGuidance voiceGuidance() const { return voiceGuidance_; }
  void setVoiceGuidance(TKVNavigationVoiceGuidance guidance);
  TKVVoiceGuidanceAudioDeviceType audioDeviceType() const { return audioDeviceType_; }
  void setAudioDeviceType(TKVVoiceGuidanceAudioDeviceType type);
  bool isVibrationEnabled() const;
  void setVibrationEnabled(bool enabled);
  /// Whether speech is fetched from the server. Without it there are recorded clips or chimes. On at first.
  bool isNetworkTTSEnabled() const;
  void setNetworkTTSEnabled(bool enabled);
  /// Whether maneuvers are posted as local notifications while the application is not active. On at first.
  bool sendsBackgroundNotifications() const;
  void setSendsBackgroundNotifications(bool sends);
  /// Listeners hear about speeding only while there are options.
  const std::optional<TKVNavigationSpeedAlertOptions>& speedAlertOptions() const { return speedAlertOptions_; }
  void setSpeedAlertOptions(std::optional<TKVNavigationSpeedAlertOptions> options);

  // Prompts.

  /// On at first.
  bool shouldDisplayPrompts() const { return shouldDisplayPrompts_; }
  void setShouldDisplayPrompts(bool display);
  /// Without a host no prompt is shown.
  void setNavigationPromptHost(std::weak_ptr<TKVNavigationPromptHost> host) { promptHost_ = std::move(host); }
  /// The light that prompts are drawn for.
  TKVNavigationLightingMode lightingMode() const { return lightingMode_; }
  void setLightingMode(TKVNavigationLightingMode mode);
  /// Low light while the sun is down where the device is.
  TKVNavigationLightingMode suggestedLightingMode() const { return suggestedLightingMode_; }

  /// Names the host's own transactions that this drive serves: up to 100, of 1 to 64 characters each. If they are not
  /// valid, the handler is told on a later turn of the main queue.
  void setTransactionIDs(const std::vector<std::string>& transactionIDs,
                         std::function<void(const foundation::Error&)> errorHandler = nullptr);

  // The rest is for the library's own use.

  static std::shared_ptr<TKVNavigator> create(std::shared_ptr<TKVNavigationServices> services,
                                              std::shared_ptr<TKVx_LocationPipeline> locationPipeline,
                                              std::shared_ptr<TKVNavigationGuidanceStateDispatcher> stateDispatcher,
                                              const std::shared_ptr<TKVDirectionsService>& directionsService);
  ~TKVNavigator();

  const auto& navigationServices() const { return services_; }
  const std::shared_ptr<TKVNavGuidanceManager>& navGuidanceManager() const;
  const std::shared_ptr<TKVNSpeedLimitController>& speedLimitController() const;
  const std::shared_ptr<TKVx_AlertController>& alertController() const;
  const std::shared_ptr<TKVNavigationNavSessionEventLogger>& navSessionEventLogger() const;

  /// The destination being driven to, while there is a route.
  std::optional<TKVNavigationWaypoint> currentWaypoint() const;
  bool isReroutePending() const { return isRerouting_; }
  /// While the application is not active, maneuvers go out as local notifications.
  void setApplicationActive(bool active);
  /// Whether guidance also reports the traffic lights and stop signs ahead, for a map that shows them.
  bool includeTrafficLightNotices() const { return includeTrafficLightNotices_; }
  void setIncludeTrafficLightNotices(bool include) { includeTrafficLightNotices_ = include; }
  bool includeStopSignNotices() const { return includeStopSignNotices_; }
  void setIncludeStopSignNotices(bool include) { includeStopSignNotices_ = include; }

  /// Makes one of the offered routes the one to follow, also while guiding.
  void selectAlternateRoute(const std::shared_ptr<const TKVDTrip>& route);
  void userDidTapRoute(const std::shared_ptr<const TKVDTrip>& route) { selectAlternateRoute(route); }
  /// Selects the route that a callout names, unless the callout was made for other routes than the current ones.
  void userDidTapCallout(const TKVx_RouteState& calloutRouteState, int64_t calloutRouteIndex);

  /// Treats a prompt as if guidance had produced it.
  void didReceiveNavPrompt(const std::shared_ptr<TKVNPromptModel>& prompt);
  void dismissNavPrompt();

 private:
  struct Parts;
  class Reports;

  TKVNavigator(std::shared_ptr<TKVNavigationServices> services,
               std::shared_ptr<TKVNavigationGuidanceStateDispatcher> stateDispatcher);

  /// Calls a method of every listener. A listener may let go of the navigator.
  template <typename Method, typename... Args>
  void notify(Method method, const Args&... args) {
    const auto self = shared_from_this();
    listeners_.notify(method, *this, args...);
  }
  /// Runs `task` on a later turn of the main queue, unless the navigator has gone by then.
  void later(std::function<void(TKVNavigator&)> task);
  /// Begins a public call: checks the thread and records the use.
  void logCall(int32_t veType, std::optional<bool> value = std::nullopt) const;

  // navigator/destinations.cc
  TKVNavigationRouteFetcherQuery queryFor(TKVNavigationWaypoints waypoints, TKVNavigationRoutingOptions options) const;
  void requestRoute(TKVNavigationWaypoints waypoints, TKVRouteStatusCallback callback);
  void adoptRoutes(const TKVNavigationWaypoints& waypoints, const std::shared_ptr<const TKVDSearch>& search,
                   const std::shared_ptr<const TKVDResponse>& response);
  void handPlanToGuidance();

  // navigator/states.cc
  bool hasRoute() const { return state_ == TKVNavigatorState::kRouteReady || state_ == TKVNavigatorState::kNavigating; }
  /// What `isGuidanceActive` answers, without counting as a call of it.
  bool guidanceRequested() const {
    return state_ == TKVNavigatorState::kAwaitingRoute || state_ == TKVNavigatorState::kNavigating;
  }
  void setNavigatorState(TKVNavigatorState state);
  void beginNavigating();
  void endNavigating();
  void announceGuidanceActive();
  void startNavSessionLogging();
  void stopNavSessionLogging();
  void didArrive(const TKVNavigationWaypoint& waypoint, bool isCurrentJourney);
  void finalizeAlerts();

  const std::shared_ptr<TKVNavigationServices> services_;
  const std::shared_ptr<TKVNavigationGuidanceStateDispatcher> stateDispatcher_;
  std::unique_ptr<Parts> parts_;
  std::shared_ptr<Reports> reports_;
  ListenerSet<TKVNavigatorListener> listeners_;

  TKVNavigatorState state_ = TKVNavigatorState::kNoRoute;
  /// Counts the changes of state, which tells a transition that a listener has overtaken it.
  uint64_t stateChanges_ = 0;
  bool announcedGuidanceActive_ = false;
  /// Counts the times that destinations were asked for or cleared. Only the latest counts.
  uint64_t destinationRequests_ = 0;
  bool isRerouting_ = false;
  bool didCompleteRouteSuccessfully_ = false;
  // The last request had one or the other.
  std::optional<TKVNavigationRoutingOptions> routingOptions_ = TKVNavigationRoutingOptions();
  std::optional<std::string> routeToken_;

  bool stopGuidanceAtArrival_ = true;
  bool includeTrafficLightNotices_ = false;
  bool includeStopSignNotices_ = false;
  double timeUpdateThreshold_ = 1;
  double distanceUpdateThreshold_ = 1;
  TKVNavigationVoiceGuidance voiceGuidance_ = TKVNavigationVoiceGuidance::kAlertsAndGuidance;
  TKVVoiceGuidanceAudioDeviceType audioDeviceType_ = TKVVoiceGuidanceAudioDeviceType::kBluetooth;
  std::optional<TKVNavigationSpeedAlertOptions> speedAlertOptions_;

  bool shouldDisplayPrompts_ = true;
  TKVNavigationLightingMode lightingMode_ = TKVNavigationLightingMode::kNormal;
  TKVNavigationLightingMode suggestedLightingMode_ = TKVNavigationLightingMode::kNormal;
  std::weak_ptr<TKVNavigationPromptHost> promptHost_;
  std::shared_ptr<TKVNavigationShownPrompt> shownPrompt_;
};
