#pragma once

#include <cstdint>
#include <memory>

#include <absl/numeric/int128.h>
#include <absl/status/status.h>
#include <absl/status/statusor.h>

#include "maps/prw/snapping/observations/observation_variant.h"

namespace maps_prw_snapping {

class EdgeSegmentPathsUpdate;
class FollowUpWorkResult;
class IntegratorTracer;
class Observations;
class ObservationsResponse;
class RouteList;
class StateForReplay;
struct LocationIntegratorResult;
struct Metrics;

/// The engine's front door: observations and routes go in, and the snapped location comes out. For one serial queue.
class LocationIntegrator {
 public:
  using Point = geometry3d::Point2<int>;

  LocationIntegrator() = default;
  LocationIntegrator(const LocationIntegrator&) = delete;
  LocationIntegrator& operator=(const LocationIntegrator&) = delete;
  virtual ~LocationIntegrator() = default;

  /// Hands each, in order, to the operation below that takes its kind.
  virtual ObservationsResponse AddObservations(const Observations& observations);
  virtual void AddObservationVariant(const ObservationVariant& observation) = 0;
  /// The levels are the signal strength expected close to the beacon and the one received, in dBm.
  virtual void AddBeaconObservation(int64_t /*time_ms*/, absl::uint128 /*id*/, double /*first_level*/,
                                    double /*second_level*/) {}
  virtual void AddAtmosphericPressureObservation(int64_t /*time_ms*/, double /*pressure*/) {}
  /// Where the device is known to have been, against which the next result is scored.
  virtual void AddExpectedLocationObservation(int64_t /*time_ms*/, Point /*point*/) {}

  virtual void GetLocation(int64_t time_ms, LocationIntegratorResult* result) = 0;

  /// Null counts as no routes.
  virtual void ReplaceRoutes(int64_t time_ms, std::shared_ptr<const RouteList> routes) = 0;
  virtual absl::StatusOr<EdgeSegmentPathsUpdate> MatchRoutes(std::shared_ptr<const RouteList> routes) const;
  virtual absl::Status ReplaceEdgeSegmentRoutes(const EdgeSegmentPathsUpdate& update);

  virtual void RestoreState(int64_t time_ms, const StateForReplay& state) = 0;
  virtual Metrics* GetMutableMetrics() = 0;
  virtual void RestartAcausalStats() = 0;
  /// Not owned; may be null.
  virtual void SetSnappingTracer(IntegratorTracer* tracer) = 0;
  /// What can wait until the location has been delivered.
  virtual FollowUpWorkResult DoFollowUpWork(int64_t time_ms, bool compute_lanes);
};

}  // namespace maps_prw_snapping
