#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "map_framework/services/timing_clock.h"
#include "navigation/location/chain/location_dispatcher.h"
#include "navigation/location/integrators/location_integrator.h"
#include "util/signal.h"

class TKVDRoadSnappingLocationProvider;

/// Sees each observation the snapper turned into a location, just before that location goes on.
class TKVDRoadSnappingLocationProviderDelegate {
 public:
  virtual ~TKVDRoadSnappingLocationProviderDelegate() = default;
  /// On the main queue, just before the location made from `observation` is delivered.
  virtual void roadSnappingLocationProviderWillAddObservation(
      TKVDRoadSnappingLocationProvider& provider, const maps_prw_snapping::CoreLocationObservation& observation) = 0;
};

/// The step that snaps: it runs an integrator on a work queue and delivers on the main queue. When fixes stay away, a
/// heartbeat keeps the location moving. Thread-safe.
class TKVDRoadSnappingLocationProvider final : public TKVx_LocationPipelineProvider,
                                               public std::enable_shared_from_this<TKVDRoadSnappingLocationProvider> {
 public:
  static std::shared_ptr<TKVDRoadSnappingLocationProvider> create(
      std::shared_ptr<TKVDLocationIntegrator> locationIntegrator, dispatch::Queue workQueue,
      std::shared_ptr<TKVTimingClock> timingClock);

  void startRoadSnappingLocationUpdates();
  /// Forgets the last fix; the integrator keeps what it knows.
  void stopRoadSnappingLocationUpdates();
  void updateLocation(const TKVDLocation::Ptr& location, TKVx_LocationDispatcher& dispatcher) override;

  TKVx_RouteState::Ptr routeState() const;
  /// The integrator gets the latest state, or null, with the next update.
  void setRouteState(TKVx_RouteState::Ptr routeState);
  void willReroute();
  void didStartNavigation();
  void didEndNavigation();

  void waitForWorkQueuePendingOperationsWithHandler(dispatch::Task handler) { workQueue_.async(std::move(handler)); }
  void waitForCallbackQueuePendingOperationsWithHandler(dispatch::Task handler) {
    dispatch::MainQueue().async(std::move(handler));
  }

  /// Main thread only.
  std::shared_ptr<TKVDRoadSnappingLocationProviderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVDRoadSnappingLocationProviderDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::shared_ptr<TKVDLocationIntegrator>& locationIntegrator() const { return integrator_; }

 private:
  using Self = TKVDRoadSnappingLocationProvider;
  using FixObservation = maps_prw_snapping::CoreLocationObservation;

  TKVDRoadSnappingLocationProvider(std::shared_ptr<TKVDLocationIntegrator> locationIntegrator,
                                   dispatch::Queue workQueue, std::shared_ptr<TKVTimingClock> timingClock);

  /// A task that does nothing once the provider is gone.
  dispatch::Task weakTask(std::function<void(Self&)> work);
  Observation observePlayback(const char* notification, bool playing);
  /// `observation` is absent for a location that is passed on as it came.
  void deliver(TKVDLocation::Ptr location, std::optional<FixObservation> observation = std::nullopt);

  // On the work queue.
  TKVx_RouteState::Ptr routeStateForUpdate();
  void addObservation(const TKVDLocation::Ptr& fix);
  /// `fix` is null for a heartbeat.
  void integrateAndDispatch(int64_t timestamp, const TKVx_RouteState::Ptr& routeState, const TKVDLocation* fix,
                            const FixObservation& observation);
  void locationUpdateHeartbeat(uint64_t generation);
  void resetSnapper();

  const std::shared_ptr<TKVDLocationIntegrator> integrator_;
  const dispatch::Queue workQueue_;
  const std::shared_ptr<TKVTimingClock> clock_;
  std::weak_ptr<TKVDRoadSnappingLocationProviderDelegate> delegate_;
  Observation playbackStarting_;
  Observation playbackFinished_;

  mutable std::mutex mutex_;  // Guards the next five.
  std::weak_ptr<TKVx_LocationDispatcher> dispatcher_;
  bool heartbeatActive_ = false;
  uint64_t heartbeatGeneration_ = 0;  ///< Grows at each stop, so that a restart does not revive the old heartbeat.
  std::optional<TKVx_RouteState::Ptr> pendingRouteState_;
  TKVx_RouteState::Ptr routeState_;

  // These belong to the work queue.
  bool playingPseudotrack_ = false;
  TKVDLocation::Ptr mostRecentObservedLocation_;
  int64_t mostRecentTrackerUpdateTimestamp_ = 0;
  TKVDLocation::Ptr lastSnappedLocation_;
};
