#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "maps/prw/snapping/integrators/beacon_tracker.h"
#include "maps/prw/snapping/integrators/integrator_result.h"
#include "maps/prw/snapping/integrators/lane_recommendations.h"
#include "maps/prw/snapping/integrators/snaptile_location_integrator.h"
#include "maps/prw/snapping/integrators/transition_weights.h"
#include "maps/prw/snapping/routes/route_matcher.h"
#include "maps/prw/snapping/tiles/patchwork_snaptile_map.h"
#include "maps/prw/snapping/tracker/map_location_tracker.h"

namespace maps_prw_snapping {

class MapSegmentCurver;

/// The integrator for driving. It tracks the vehicle over a map of tiles that it keeps loaded around and ahead of it,
/// and places it on the routes.
class PatchworkSnaptileIntegrator final : public SnaptileLocationIntegrator {
 public:
  using LaneDecorationConfig = maps_prw_nav::lane_scoring::LaneDecorationConfigProto;

  /// The provider and the executor, on which tiles load, must last until `CancelAllBackgroundWork` or destruction.
  PatchworkSnaptileIntegrator(maps_prw_offline::tile_fetcher::OfflineTileProvider* provider, thread::Executor* executor,
                              const Fuzzer& fuzzer, const Options& options, LaneDecorationConfig lane_config = {});
  ~PatchworkSnaptileIntegrator() override;

  void AddObservationVariant(const ObservationVariant& observation) override;
  void AddBeaconObservation(int64_t time_ms, absl::uint128 id, double first_level, double second_level) override;
  void AddAtmosphericPressureObservation(int64_t time_ms, double pressure) override;
  void AddExpectedLocationObservation(int64_t time_ms, Point point) override;

  void GetLocation(int64_t time_ms, LocationIntegratorResult* result) override;
  FollowUpWorkResult DoFollowUpWork(int64_t time_ms, bool compute_lanes) override;

  void ReplaceRoutes(int64_t time_ms, std::shared_ptr<const RouteList> routes) override;
  /// With `force`, matches them again even if they equal the present ones.
  void ReplaceRoutes(int64_t time_ms, std::shared_ptr<const RouteList> routes, bool force);
  absl::StatusOr<EdgeSegmentPathsUpdate> MatchRoutes(std::shared_ptr<const RouteList> routes) const override;
  absl::Status ReplaceEdgeSegmentRoutes(const EdgeSegmentPathsUpdate& update) override;

  /// Takes effect once the map covers the stored hypotheses, or after five seconds without that.
  void RestoreState(int64_t time_ms, const StateForReplay& state) override;

  Metrics* GetMutableMetrics() override { return &metrics_; }
  void SetSnappingTracer(IntegratorTracer* tracer) override { tracer_ = tracer; }
  const Options& GetOptions() const override { return options_; }

  void RestartAcausalStats() override { tracker_.acausal_resolver()->Stop(); }
  void DidReroute() override { tracker_.acausal_resolver()->DidReroute(); }
  void EnableAcausalResolver(bool enabled) override { tracker_.EnableAcausalResolver(enabled); }
  void WokeFromSleep(int64_t slept_ms, int64_t now_ms) override { tracker_.WokeFromSleep(slept_ms, now_ms); }

  void UpdatePrefetchingVersion(int version) override;
  absl::flat_hash_set<SnaptileId> GetAndClearOnlineTilesNeededButMissing(int64_t time_ms) override;
  const BeaconTable& GetBeacons() override { return map_.GetBeacons(); }
  int GetBeaconSetModificationCount() const override { return map_.beacon_set_modification_count(); }
  bool GetVmsForwardSnaptilePaths(const LocationIntegratorResult&, PathUpdateEvent**, PathUpdateEvent**) override {
    return false;
  }
  void CancelAllBackgroundWork() override { map_.CancelAllBackgroundWork(); }

  /// The speed that the arrival times of the first route through `position` imply there, else the road's own.
  static std::optional<TrafficSpeed> GetTrafficSpeed(const RouteListMatching& matching,
                                                     const SegmentPosition& position);

 private:
  using M2CellUnion = maps_prw_geometry::M2CellUnion;

  struct ExpectedLocation {
    int64_t time_ms;
    Point point;
  };
  struct PendingRestore {
    int64_t time_ms;
    StateForReplay state;
  };

  // Routes and follow-up work: patchwork_snaptile_integrator.cc.
  std::shared_ptr<const RouteMatchings> MaybeUpdateMatchings();
  bool IsSegmentOnSelectedRoute(const MapSegmentRef& segment);
  void RemapHypotheses(RouteMatcher::PositionMapping mapping);
  void UpdateLanes(const RouteListMatching* matching, FollowUpWorkResult& result);

  // Finding the location: patchwork_update.cc.
  void UpdateWithBrasswakeTimes(int64_t time_ms, LocationIntegratorResult& result);
  void Update(int64_t time_ms, LocationIntegratorResult& result);
  void UpdateTracker(int64_t time_ms, const RouteMatchings& matchings, MapTrackingResult& result);
  std::vector<MapSegmentRef> LoadSegments(const M2CellUnion& cells);
  std::vector<MapSegmentRef> GetTrackedSegments(const M2CellUnion& cells) const;
  void AddBreadcrumbs(LocationIntegratorResult& result);
  void CheckMapAround(int64_t time_ms, LocationIntegratorResult& result);
  M2CellUnion GetAreaAhead(const LocationIntegratorResult& result) const;
  /// Returns the area that a restore is still waiting for.
  M2CellUnion PollStateRestore(int64_t time_ms);
  void IdentifyTile(LocationIntegratorResult& result);
  void PlaceOnRoutes(int64_t time_ms, LocationIntegratorResult& result);
  std::shared_ptr<const RouteSnappedLikelyFuturePath> GetLikelyFuturePath(const LocationIntegratorResult& result) const;
  void CountEvents(const LocationIntegratorResult& result);

  const Options options_;
  const LaneDecorationConfig lane_decoration_config_;
  const TransitionWeights transition_weights_;

  Metrics metrics_;
  PatchworkSnaptileMap map_;
  std::shared_ptr<MapSegmentCurver> curver_;  // Null unless corners are rounded.
  MapLocationTracker tracker_;                // Always has an acausal resolver.
  BeaconTracker beacon_tracker_;
  IntegratorTracer* tracer_ = nullptr;

  std::unique_ptr<RouteMatcher> route_matcher_ = std::make_unique<EmptyRouteMatcher>();
  int32_t route_matching_generation_ = 0;  // Grows whenever the routes or their matchings change.
  int32_t last_lanes_generation_ = -1;
  int32_t last_named_branch_generation_ = -1;
  std::unique_ptr<LaneRecommendations> lane_recommendations_;
  std::unique_ptr<maps_prw_nav::lane_scoring::TripWithSegmentsListProto> last_trips_;

  std::vector<ExpectedLocation> brasswake_times_;
  std::optional<PendingRestore> pending_restore_;
  M2CellUnion covering_cells_;  // What the last update wants loaded.

  std::optional<int64_t> first_valid_time_ms_;
  std::optional<int64_t> last_missing_tiles_time_ms_;
  int32_t last_tile_state_version_ = -1;
  bool beacon_seen_ = false;
  bool segments_found_once_ = false;
  bool located_since_routes_changed_ = false;
};

}  // namespace maps_prw_snapping
