#pragma once

#include <cstdint>
#include <memory>

#include "maps/prw/snapping/integrators/integrator_result.h"
#include "maps/prw/snapping/integrators/location_integrator.h"
#include "maps/prw/snapping/integrators/route_map.h"
#include "maps/prw/snapping/tracker/map_location_tracker.h"

namespace maps_prw_snapping {

/// Snaps to the lines of the routes themselves, and so needs no map. Beacons and pressure are only traced.
class RouteLocationIntegrator final : public LocationIntegrator {
 public:
  struct Options : MapLocationTrackerOptions {
    using MapLocationTrackerOptions::MapLocationTrackerOptions;

    bool use_curved_segments = false;
    bool selected_route_only = false;
    float route_position_standard_deviation = RouteMap::kDefaultPositionStandardDeviation;  ///< Metres.
  };

  explicit RouteLocationIntegrator(const Options& options);

  void AddObservationVariant(const ObservationVariant& observation) override;
  void AddBeaconObservation(int64_t time_ms, absl::uint128 id, double first_level, double second_level) override;
  void AddAtmosphericPressureObservation(int64_t time_ms, double pressure) override;
  void GetLocation(int64_t time_ms, LocationIntegratorResult* result) override;
  /// Hypotheses carry over to the segments whose geometry is unchanged.
  void ReplaceRoutes(int64_t time_ms, std::shared_ptr<const RouteList> routes) override;
  void RestoreState(int64_t time_ms, const StateForReplay& state) override;
  Metrics* GetMutableMetrics() override { return &metrics_; }
  /// There are none to restart.
  void RestartAcausalStats() override {}
  void SetSnappingTracer(IntegratorTracer* tracer) override { tracer_ = tracer; }

  /// One step of the tracker over the routes, without placing the answer on them.
  void Update(int64_t time_ms, MapTrackingResult* result);
  /// The segments of the routes that may touch `cells`; curved with `use_curved_segments`.
  std::vector<MapSegmentRef> GetSegmentsTouchingBounds(const maps_prw_geometry::M2CellUnion& cells) const;
  /// Each route matched to its own segments; the same object until the routes are replaced.
  std::shared_ptr<const RouteListMatching> GetRouteListMatching();
  /// A new matching each time.
  std::shared_ptr<const RouteListMatching> MakeRouteListMatching() const { return route_map_->MakeRouteListMatching(); }

 private:
  void PlaceOnRoutes(LocationIntegratorResult& result) const;

  const bool selected_route_only_;
  const float route_position_standard_deviation_;
  std::shared_ptr<const RouteMap> route_map_ = std::make_shared<RouteMap>();
  std::shared_ptr<const RouteListMatching> matching_;  // Of `route_map_`; made when first needed.
  std::shared_ptr<MapSegmentCurver> curver_;
  MapLocationTracker tracker_;
  IntegratorTracer* tracer_ = nullptr;
  Metrics metrics_;
};

}  // namespace maps_prw_snapping
