#pragma once

#include <functional>
#include <memory>

#include "navigation/guidance/navigation_events.h"
#include "navigation/telemetry/session/summary/location_stats_tracker.h"
#include "navigation/telemetry/usage/transport.h"
#include "navigation/telemetry/usage/user_event3_logger.h"

class TKVx_AlertController;

/// Sends one summary for each guided navigation. Main thread only; must be owned by a shared pointer.
class TKVNavigationUE3SessionLogger final : public TKVNavArrivalListener,
                                            public TKVNavRouteChangeListener,
                                            public std::enable_shared_from_this<TKVNavigationUE3SessionLogger> {
 public:
  /// Answers the route state of the journey plan, or null.
  using RouteStateProvider = std::function<TKVx_RouteState::Ptr()>;

  TKVNavigationUE3SessionLogger(std::shared_ptr<TKVUserEvent3Logger> ue3Logger,
                                std::shared_ptr<TKVUserEvent3Transport> ue3LoggerTransport,
                                std::shared_ptr<TKVNLocationStatsTracker> locationStatsTracker,
                                std::shared_ptr<TKVNavGuidanceManager> navGuidanceManager,
                                std::shared_ptr<TKVx_AlertController> alertController,
                                std::shared_ptr<TKVx_LocationPipeline> locationPipeline,
                                RouteStateProvider journeyRouteState);

  void startNavigationSession();
  void logNavigationSessionCompleted();

  /// How much of the first straight-line distance to the path's end is gone; negative when it has grown.
  int32_t progressPercentageAlongPath(const TKVDPath& path) const;

  void navGuidanceManagerDidCompleteRouteSuccessfully(TKVNavEventDispatcher&,
                                                      const TKVNavGuidanceState::Ptr&) override {
    reachedDestination_ = true;
  }
  void navGuidanceManagerDidRequestRerouteWithState(
      TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr&,
      const TKVNavGuidanceRerouteRequestEventMetadata& metadata) override {
    locationStatsTracker_->didRequestRerouteForLocation(metadata.rerouteRequestLocation);
  }

 private:
  void describeAudio(TKVx_LOGPRWNavigationSession& session) const;
  void describeRoute(TKVx_LOGPRWNavigationSession& session) const;

  const std::shared_ptr<TKVUserEvent3Logger> ue3Logger_;
  const std::shared_ptr<TKVUserEvent3Transport> transport_;
  const std::shared_ptr<TKVNLocationStatsTracker> locationStatsTracker_;
  const std::shared_ptr<TKVNavGuidanceManager> navGuidanceManager_;
  const std::shared_ptr<TKVx_AlertController> alertController_;
  const std::shared_ptr<TKVx_LocationPipeline> locationPipeline_;
  const RouteStateProvider journeyRouteState_;

  double startTime_ = 0;  ///< Seconds of wall time.
  bool reachedDestination_ = false;
  double initialMetersToDestination_ = 0;
};
