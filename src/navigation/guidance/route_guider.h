#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "navigation/guidance/guidance_state.h"

class TKVCoreClientParameters;
class TKVx_RouteGuider;

/// Hears from the guider of one route: its end, each new step, the route no longer fitting the driver, and
/// announcements approaching and due (distances in metres to the step's maneuver).
class TKVx_RouteGuiderDelegate {
 public:
  virtual ~TKVx_RouteGuiderDelegate() = default;
  virtual void routeGuiderDidFinishGuidance(TKVx_RouteGuider& guider) = 0;
  virtual void routeGuiderDidChangeStep(TKVx_RouteGuider& guider, bool wasSuccessiveStep) = 0;
  virtual void routeGuiderDidLoseViabilityAtLocation(TKVx_RouteGuider&, const TKVDLocation::Ptr&) {}
  virtual void routeGuiderDispatchingGuidanceEvent(TKVx_RouteGuider& guider, const TKVDGuidanceEvent::Ptr& event,
                                                   double metersToStep) = 0;
  virtual void routeGuiderApproachingGuidanceEvent(TKVx_RouteGuider& guider, const TKVDGuidanceEvent::Ptr& event,
                                                   double metersToStep) = 0;
};

/// Follows the driver along the selected path of one route: which step is next, which announcement is due, and whether
/// the route is still being driven. Callers keep it alive through each call, as its delegate may drop it.
class TKVx_RouteGuider {
 public:
  using Ptr = std::shared_ptr<TKVx_RouteGuider>;

  TKVx_RouteGuider(const TKVx_RouteState& routeState, int64_t routeIndex, bool stopGuidanceAtArrival,
                   const TKVCoreClientParameters& params);

  static std::vector<TKVDGuidanceEvent::Ptr> eventsFromPath(const TKVDPath& path);

  std::shared_ptr<TKVx_RouteGuiderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVx_RouteGuiderDelegate> delegate) { delegate_ = std::move(delegate); }
  bool stopGuidanceAtArrival() const { return stopGuidanceAtArrival_; }
  void setStopGuidanceAtArrival(bool stop) { stopGuidanceAtArrival_ = stop; }

  // A null location counts as one without a position.
  /// Takes up the place of a guider that followed the same path before the route state changed (a traffic update,
  /// another route chosen), so that progress along it is not counted from the start again. Call before starting;
  /// returns whether `previous` follows the same path.
  bool continueFrom(const TKVx_RouteGuider& previous);
  void startRouteGuidanceAtLocation(const TKVDLocation::Ptr& location);
  void updateLocation(const TKVDLocation::Ptr& location);
  void startEventDispatchAndDispatchCurrentEvents();
  /// For a route that was already being announced, so that nothing is said twice.
  void startEventDispatchAndSkipCurrentEvents() { passRelevantEvents(metersFromStart_); }

  bool isGuiding() const { return currentStep_ != nullptr; }
  /// The driver is on the route, or could still be.
  bool viable() const { return viable_; }
  bool routeCompletedSuccessfully() const { return hasDispatchedGuidanceFinish_; }
  bool usesRoadSnappedLocations() const;
  bool isOnRoute() const;
  bool isCloseToRoute() const;
  bool isOffRouteButCloseToDepartureStep() const;

  const TKVDStep::Ptr& currentStep() const { return currentStep_; }
  const std::optional<TKVDLocationProjection>& currentProjection() const { return projection_; }
  /// Null before the first event and after the last.
  TKVDGuidanceEvent::Ptr previousGuidanceEvent() const;
  double metersRemaining() const;
  double secondsRemaining() const;
  // Each of these is -1 when unknown.
  double metersFromStart() const { return metersFromStart_; }
  double metersOnSegment() const { return metersOnSegment_; }
  double metersFromPreviousStep() const;
  double secondsUntilNextRelevantEvent() const;
  /// Assumes a motorway speed where the location has none.
  double expectedSecondsUntilNextRelevantEvent() const;

  void updateStepFieldsInNavGuidanceState(TKVNavMutableGuidanceState& state) const;

 private:
  /// The event index of a guider that has lost its place.
  static constexpr size_t kLost = std::numeric_limits<int64_t>::max();

  void setLocation(const TKVDLocation::Ptr& location);
  void updateCurrentProjectionAndDistances();
  /// Where progress along the route was last, in metres from the start; none when it is not known.
  std::optional<double> lastPlaceMeters() const;
  /// Moves a place that lies further ahead than the driver could have come onto a nearer pass of the route, when the
  /// route passes about as near there.
  void keepToPassWithinReach(double lastMeters);
  /// How far the driver is from the route, while there is a projection.
  double metersToRoute() const { return distanceToRoute_ / unitsPerMeter_; }
  double metersToVertex(int64_t index) const;
  bool isWalking() const { return path_ && path_->travelMode == XEJTravelMode::kWalking; }
  bool isWalkingOnAnotherLevelThan(TKVFeatureID level) const;
  bool isOnAnotherLevelThanDestination() const;
  TKVFeatureID levelAtVertex(int64_t index) const;

  bool testViability(bool becameIndoor);
  bool isViableWhenGuidingRouteBeforeCompletion();
  bool isViableWhenNotOnRoute() const;
  bool isNearOrigin() const;
  bool isRouteAboutAsNearAsClosestRoad() const;
  bool isOffRoadNearDestination() const;

  double guidanceEndMetersForStep(const TKVDStep::Ptr& step) const;
  TKVDStep::Ptr stepForMeters(double meters) const;
  bool stepMatchesMeters(const TKVDStep::Ptr& step, double meters) const;

  void processGuidanceEvents();
  void processEventsForMeters(double meters);
  void updateStepForMeters(double meters);
  double absoluteRelevanceRangeEndForEvent(const TKVDGuidanceEvent& event) const;
  std::optional<double> secondsUntilNextEventRelevance(double meters, double speed) const;
  bool hasNextEventRelevanceStarted(double meters) const;
  /// Returns whether it passed any.
  bool passRelevantEvents(double meters);
  void resetNextEventForMeters(double meters);
  void tryToDispatchApproachEventsForMeters(double meters);
  bool shouldDispatchGuidanceFinish() const;

  template <typename Method, typename... Args>
  void tellDelegate(Method method, Args... args) {
    if (const auto delegate = delegate_.lock()) ((*delegate).*method)(*this, args...);
  }

  const TKVDTrip::Ptr route_;
  /// Null, like the interpolator and the waypoints, when there is nothing to follow.
  TKVDPath::Ptr path_;
  const TKVx_RouteInterpolator::Ptr interpolator_;
  TKVDWaypoint::Ptr currentWaypoint_;
  TKVDWaypoint::Ptr nextWaypoint_;
  const double onRouteConfidenceThreshold_;
  bool stopGuidanceAtArrival_;
  std::weak_ptr<TKVx_RouteGuiderDelegate> delegate_;

  TKVDLocation::Ptr location_;  ///< Never null.
  bool hasLocation_ = false;    ///< Whether `location_` was given, rather than standing in for none.
  std::optional<TKVDLocationProjection> projection_;
  double unitsPerMeter_;
  double metersFromStart_ = -1;
  double metersOnSegment_ = -1;
  /// Whether a location with a position has been looked for on the route; until then the driver counts as at its start.
  bool hasSoughtPlace_ = false;
  /// The monotonic time of the last location placed on the route, in milliseconds.
  std::optional<int64_t> placedMillis_;
  /// In world units, from the driver to the nearest place found on the route for the location: the projection, or
  /// the later pass it was moved away from, which lies a little nearer.
  double distanceToRoute_ = 0;
  /// Where the guider this one continues was last placed (-1 when it had lost its place), until a fix is projected.
  std::optional<double> continuedMeters_;
  /// The nearest that the driver, or the requested origin, has been to the route, in metres.
  double minDistanceToRoute_ = std::numeric_limits<double>::max();
  int64_t lastOnRouteLocationTimestamp_ = 0;
  bool viable_ = true;
  bool hasProcessedAtLeastOneLocation_ = false;

  TKVDStep::Ptr currentStep_;
  std::vector<TKVDGuidanceEvent::Ptr> events_;
  size_t nextEventIndex_ = 0;
  bool hasDispatchedApproachForNextEvent_ = false;
  bool hasDispatchedGuidanceFinish_ = false;
};
