#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <absl/container/inlined_vector.h>

#include "maps/prw/geometry/route_position.h"
#include "maps/prw/snapping/routes/route_id.h"
#include "maps/prw/snapping/segments/map_segment_ref.h"

namespace maps_prw_snapping {

class PatchworkSnaptileMap;
class PositionOnRoute;
class RouteListMatching;
struct LocationProbabilityBall;
struct MapTrackingResult;

/// A position on each route that passes the place in question.
using RoutePositionMap = std::map<RouteId, maps_prw_geometry::RoutePosition>;
using PositionOnRouteMap = std::map<RouteId, PositionOnRoute>;

/// Where the routes of a journey lie on the map's segments. Immutable.
class RouteMatchings {
 public:
  using Point = geometry3d::Point2<int>;
  using RouteIds = absl::InlinedVector<RouteId, 3>;
  using RoutePosition = maps_prw_geometry::RoutePosition;

  virtual ~RouteMatchings() = default;

  virtual int GetRouteCount() const = 0;
  virtual std::optional<RouteId> SelectedRouteId() const = 0;
  /// The selected route first.
  virtual RouteIds MatchedRoutes() const = 0;

  /// The least on-routeness over the routes of `pattern`.
  virtual int16_t SegmentOnRouteness(RouteIdPattern pattern, const MapSegmentRef& segment, OnRouteType type) const = 0;
  /// Where one of the routes of `pattern` ends, if it ends on `segment`.
  virtual std::optional<Point> GetDestinationOnSegment(RouteIdPattern pattern, const MapSegmentRef& segment) const = 0;
  /// Points of the selected route beyond the furthest of the ball's segments.
  virtual std::vector<Point> GetPointsDownRoute(const LocationProbabilityBall& ball, double max_distance_meters,
                                                double step_meters) const = 0;
  /// Unlike everywhere else, the distance of the answer is in metres.
  virtual std::optional<RoutePosition> GetPositionOnRoute(const MapSegmentRef& segment, double distance_meters,
                                                          RouteId route) const = 0;
  /// Whether the map now has better roads for the stretch ahead than those that the routes were matched to.
  virtual bool WillRematchingImproveRouteMatching(const PatchworkSnaptileMap& /*map*/,
                                                  const LocationProbabilityBall& /*ball*/,
                                                  double /*lookahead_meters*/) const {
    return false;
  }

  /// Projects the vehicle straight onto the routes that have no position yet. With `rebuild_result` the routes stand in
  /// for a missing map: all positions are made anew, and `result` is put on the likeliest route.
  virtual void ProjectOntoRoutes(int64_t time_ms, MapTrackingResult& result, RoutePositionMap& route_positions,
                                 PositionOnRouteMap& positions_on_route, bool rebuild_result) const = 0;
  /// Places `result` and its hypotheses on the routes that run along their segments.
  virtual void SetRoutePositions(MapTrackingResult& result, RoutePositionMap& route_positions,
                                 PositionOnRouteMap& positions_on_route) const = 0;

  virtual const RouteListMatching* DowncastToRouteListMatching() const { return nullptr; }

  /// Tests whether a segment is on, or near enough to, one of the routes. It must not outlive the matchings.
  auto SegmentOnRouteFunctor(RouteIdPattern pattern, OnRouteType type) const {
    return [this, pattern, type](const MapSegmentRef& segment) {
      return SegmentOnRouteness(pattern, segment, type) != kNotOnRoute;
    };
  }
};

/// The matchings of no routes; a base for matchings that answer only a few questions.
class EmptyRouteMatchings : public RouteMatchings {
 public:
  int GetRouteCount() const override { return 0; }
  std::optional<RouteId> SelectedRouteId() const override { return std::nullopt; }
  RouteIds MatchedRoutes() const override { return {}; }
  int16_t SegmentOnRouteness(RouteIdPattern, const MapSegmentRef&, OnRouteType) const override { return kNotOnRoute; }
  std::optional<Point> GetDestinationOnSegment(RouteIdPattern, const MapSegmentRef&) const override {
    return std::nullopt;
  }
  std::vector<Point> GetPointsDownRoute(const LocationProbabilityBall&, double, double) const override { return {}; }
  std::optional<RoutePosition> GetPositionOnRoute(const MapSegmentRef&, double, RouteId) const override {
    return std::nullopt;
  }
  void ProjectOntoRoutes(int64_t, MapTrackingResult&, RoutePositionMap&, PositionOnRouteMap&, bool) const override {}
  void SetRoutePositions(MapTrackingResult&, RoutePositionMap&, PositionOnRouteMap&) const override {}
};

/// How much likelier the driver is to turn onto `segment` than onto one that no route takes.
double SegmentWeight(const MapSegmentRef& segment, const RouteMatchings& matchings, double on_route_weight,
                     double alternate_weight);

}  // namespace maps_prw_snapping
