#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "maps/prw/snapping/integrators/core_location_filter.h"
#include "maps/prw/snapping/tiles/background_executor.h"
#include "navigation/location/integrators/location_integrator.h"
#include "platform/dispatch/queue.h"
#include "util/signal.h"

class TKVCoreClientParameters;
class TKVDSnaptileGraphProvider;
class TKVTimingClock;

namespace maps_prw_offline::tile_fetcher {
class OfflineTileProvider;
}
namespace maps_prw_snapping {
class Fuzzer;
class SnaptileLocationIntegrator;
struct SnaptileLocationIntegratorOptions;
}  // namespace maps_prw_snapping

/// Snaps to the road network of the tiles that a graph provider holds, and has it fetch those that are missing.
class TKVDSnaptileLocationIntegrator final : public TKVDLocationIntegrator {
 public:
  static std::shared_ptr<TKVDSnaptileLocationIntegrator> create(
      std::shared_ptr<TKVDSnaptileGraphProvider> graphProvider, dispatch::Queue workQueue,
      std::shared_ptr<TKVTimingClock> timingClock, const TKVCoreClientParameters& params);
  ~TKVDSnaptileLocationIntegrator() override;

  bool isReadyToProcessLocations() const override;
  CoreLocationObservation addObservation(const CoreLocationObservation& observation,
                                         const TKVx_RouteState::Ptr& routeState) override;
  TKVDLocation::Ptr roadSnappedLocationWithTimestamp(int64_t timestamp, const TKVx_RouteState::Ptr& routeState,
                                                     const TKVDLocation::Ptr& mostRecentObservedLocation) override;
  void setRouteState(const TKVx_RouteState::Ptr& routeState) override;
  /// The routes stay, and so does navigation.
  void reset() override;
  void willReroute() override;
  void didStartNavigation() override;
  void didEndNavigation() override;
  void roadSnappedLocationWasDispatched() override;

  static int64_t randomFuzzingSeed();
  maps_prw_snapping::SnaptileLocationIntegratorOptions integratorOptions() const;
  maps_prw_snapping::Fuzzer fuzzer() const;
  /// The engine, made on first use. Null until the graph provider has started, since it could never load a tile.
  maps_prw_snapping::SnaptileLocationIntegrator* integrator();

 private:
  TKVDSnaptileLocationIntegrator(std::shared_ptr<TKVDSnaptileGraphProvider> graphProvider,
                                 std::shared_ptr<TKVTimingClock> timingClock, const TKVCoreClientParameters& params);

  void onPrefetchVersionUpdate();
  void prefetchOnlineTilesNeededButMissing();
  void sendRoutesToEngine();
  void sendNavigatingToEngine();

  const std::shared_ptr<TKVDSnaptileGraphProvider> graphProvider_;
  const std::shared_ptr<TKVTimingClock> clock_;
  double gpsAccuracyThresholdMeters_;
  bool fuzzingEnabled_;
  std::string snappingParameters_;  ///< Serialised.

  // What a new engine must be told.
  TKVx_RouteState::Ptr routeState_;
  bool navigating_ = false;

  maps_prw_snapping::CoreLocationFilter filter_;
  maps_prw_snapping::BackgroundExecutor executor_;
  std::shared_ptr<maps_prw_offline::tile_fetcher::OfflineTileProvider> tiles_;  ///< Kept for the engine.
  std::unique_ptr<maps_prw_snapping::SnaptileLocationIntegrator> engine_;
  Observation prefetchVersionObservation_;
};
