#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "maps/prw/snapping/records/tracking_result.h"
#include "maps/prw/snapping/routes/route_matcher.h"
#include "support/tiles/loaded_map.h"

namespace maps_prw_snapping {

using Polyline = std::vector<MapSegment::Point>;

inline constexpr RouteId kFirst{1};
inline constexpr RouteId kSecond{2};

/// Routes numbered from 1.
inline std::shared_ptr<const RouteList> RoutesAlong(const std::vector<Polyline>& polylines, RouteId selected = kFirst) {
  std::map<RouteId, Route> routes;
  for (const Polyline& line : polylines)
    routes.emplace(RouteId{std::ssize(routes) + 1}, Route{maps_prw_geometry::Route(line)});
  return std::make_shared<RouteList>(selected, 0, std::move(routes));
}

/// A drawn town to match routes onto.
struct MatchedTown : support::LoadedMap {
  using LoadedMap::LoadedMap;

  Polyline Line(std::string_view nodes) const { return network.PolylineOf(nodes); }
  double Meters(double wu) const { return wu / maps_prw_geometry::WorldUnitsPerMeterAtY(network.PointOf('A').y); }

  std::shared_ptr<const RouteListMatching> Match(const std::vector<Polyline>& polylines,
                                                 OnRouteType type = OnRouteType::kUnbounded,
                                                 RouteId selected = kFirst) {
    map.ResetPatchedMapSegmentHolder();
    return PolylineRouteMatcher::ComputeMatching(
        type, map, map.patched_segment_holder()->PatchedSegmentsForGapFunctor(true), RoutesAlong(polylines, selected));
  }

  /// The segments from each node to the next.
  std::vector<MapSegmentRef> Segments(std::string_view nodes) const {
    std::vector<MapSegmentRef> segments;
    for (size_t i = 0; i + 1 < nodes.size(); ++i) segments.push_back(Segment(nodes.substr(i, 2)));
    return segments;
  }

  LocationProbabilityBall BallOn(std::string_view nodes) const {
    LocationProbabilityBall ball;
    for (const MapSegmentRef& segment : Segments(nodes)) ball.hypotheses_and_segments.push_back({{}, segment});
    return ball;
  }
};

inline std::vector<MapSegmentRef> SegmentsOf(const RouteMatching& matching) {
  std::vector<MapSegmentRef> segments;
  for (const auto& [segment, info] : matching.ordered_segments()) segments.push_back(segment);
  return segments;
}

/// A result without a road, bearing or speed.
inline MapTrackingResult ResultAt(MapSegment::Point point) {
  MapTrackingResult result;
  result.valid = true;
  result.position = point;
  result.position_standard_deviation = 10;
  return result;
}

}  // namespace maps_prw_snapping
