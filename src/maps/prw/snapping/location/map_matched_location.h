#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include <absl/container/flat_hash_set.h>
#include <absl/container/inlined_vector.h>
#include <absl/functional/function_ref.h>
#include <absl/numeric/int128.h>

#include "maps/prw/geometry/indoor_level_reference.h"
#include "maps/prw/geometry/route.h"

namespace maps_prw_snapping {

/// Sums over the hypotheses: those within a range, those on the chosen edges, and all.
struct EdgeSegmentProbabilities {
  double probability_in_range = 0;
  double probability_on_edges = 0;
  double total_probability = 0;
};

/// A place on a route made of edge segments.
struct EdgeRoutePosition {
  absl::uint128 edge_segment_id = 0;
  float fraction = 0;
};

/// The engine's full answer for one fix. Immutable, so any thread may query it. A route id is the route's trip id.
class MapMatchedLocation {
 public:
  using EdgePredicate = absl::FunctionRef<bool(absl::uint128 edge_segment_id)>;
  /// The metres at which a chosen edge starts, in the frame of the range asked about.
  using EdgeOffsets = absl::FunctionRef<std::optional<double>(absl::uint128 edge_segment_id)>;
  /// The stretch of a chosen edge that counts, in metres from its start.
  using EdgeSections = absl::FunctionRef<std::optional<std::pair<double, double>>(absl::uint128 edge_segment_id)>;

  virtual ~MapMatchedLocation() = default;

  virtual bool IsValid() const = 0;
  virtual bool IsProbabilityBallValid() const = 0;

  virtual maps_prw_geometry::Point2<int> Point() const = 0;
  /// In metres; infinite when unknown.
  virtual double Accuracy() const = 0;
  virtual double SpeedOrNan() const = 0;
  virtual double BearingOrNan() const = 0;
  virtual double BearingAccuracyOrNan() const = 0;

  virtual bool IsOnRoad() const = 0;
  virtual bool DriveOnRight() const = 0;
  virtual double ModalRoadProbability() const = 0;
  /// The engine has not yet settled on a road since it started.
  virtual bool InStartupConfusion() const = 0;
  virtual std::optional<int32_t> CurrentSegmentId() const = 0;
  /// The closest segment and those that continue it without a branch.
  virtual absl::flat_hash_set<int32_t> ConnectedNonBranchingSegmentIds() const = 0;
  virtual std::optional<maps_prw_geometry::Point2<int>> PointOnClosestRoad() const = 0;
  virtual maps_prw_geometry::IndoorLevelReference Level() const = 0;
  virtual double ProbabilityOnPriorityOrAboveGivenOnSegment(int min_priority) const = 0;

  virtual bool MatchedAgainstRoute(int64_t route_id) const = 0;
  virtual absl::InlinedVector<int64_t, 3> SortedMatchedRoutes() const = 0;
  /// Where the likeliest hypothesis on the route lies along it.
  virtual std::optional<maps_prw_geometry::RoutePosition> ModalPosition(
      int64_t route_id, maps_prw_geometry::PolylineView points) const = 0;
  virtual std::optional<maps_prw_geometry::RoutePosition> ModalOrProjectedPosition(
      int64_t route_id, maps_prw_geometry::PolylineView points) const = 0;
  virtual std::optional<EdgeRoutePosition> PositionOnEdgeRoute(int64_t route_id) const = 0;

  virtual double ProbabilityOnRouteGivenOnSegment(int64_t route_id) const = 0;
  virtual double ProbabilityOnSelectedEdgesGivenOnSegment(EdgePredicate selected) const = 0;
  virtual EdgeSegmentProbabilities ProbabilitiesOfEdgeSegmentsInRange(double low, double high,
                                                                      EdgeOffsets offset_of) const = 0;
  virtual EdgeSegmentProbabilities ProbabilitiesOfEdgeSegmentSections(EdgeSections section_of) const = 0;
  /// The probability of being between `low` and `high` metres along the route, given that the driver is on it.
  virtual double ProbabilityInRangeGivenOnRoute(int64_t route_id, const maps_prw_geometry::Route& route, double low,
                                                double high) const = 0;
};

}  // namespace maps_prw_snapping
