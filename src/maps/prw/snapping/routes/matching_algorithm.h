#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <absl/functional/function_ref.h>

#include "maps/prw/geometry/m2_cell_union.h"
#include "maps/prw/snapping/routes/route_list_matching.h"
#include "maps/prw/snapping/routes/trimmed_span.h"
#include "maps/prw/snapping/segments/patched_map_segment.h"
#include "maps/prw/snapping/tiles/tile_id.h"

namespace maps_prw_snapping {

/// Finds the road segments that routes run along, wherever tiles are loaded.
class RouteListMatchingAlgorithm {
 public:
  using Point = geometry3d::Point2<int>;
  using Polyline = std::vector<Point>;
  using M2CellUnion = maps_prw_geometry::M2CellUnion;
  using SegmentsInBounds = absl::FunctionRef<std::vector<MapSegmentRef>(const M2CellUnion&)>;
  using GapPatcher = absl::FunctionRef<std::vector<MapSegmentRef>(const RouteMatchingGap&)>;

  struct Options {
    /// How far from `segment` a route may lie and still be matched to it.
    int32_t GetMatchingToleranceWu(const MapSegmentRef& segment) const;

    int32_t covered_region_margin_wu = 32768;  ///< Must be loaded all round a route point for it to be matched.
    int32_t tolerance_margin_meters = 40;      ///< Added to a road's width.
    int32_t search_margin_meters = 40;         ///< Round the first route segment, when looking for a road to start on.
    int32_t heuristic_offset_meters = 10;      ///< An unmatched rest of the route counts as lying this far off.
    int32_t loop_check_window_meters = 500;    ///< No segment is used twice within this distance.
    int32_t simplification_wu = 0;
    int32_t max_queue_size = 1000;
    bool patch_across_spans = false;  ///< Also bridge the stretches where no tiles are loaded.
    OnRouteType on_route_type = OnRouteType::kStrict;
    /// Scales the badness of a step onto a segment.
    std::function<double(const MapSegmentRef&)> segment_penalizer = [](const MapSegmentRef&) { return 1.0; };
  };

  /// The roads that touch a region, each once, in the map's order.
  class GetRoadSegmentsInBound {
   public:
    explicit GetRoadSegmentsInBound(SegmentsInBounds segments) : segments_(segments) {}
    std::vector<MapSegmentRef> operator()(const M2CellUnion& bounds) const;

   private:
    SegmentsInBounds segments_;
  };

  explicit RouteListMatchingAlgorithm(Options options) : options_(std::move(options)) {}
  virtual ~RouteListMatchingAlgorithm() = default;

  /// Null `routes` count as none.
  std::shared_ptr<RouteListMatching> ComputeMatching(std::shared_ptr<const RouteList> routes,
                                                     const std::vector<TileId>& tile_ids,
                                                     SegmentsInBounds segments_in_bounds, GapPatcher gap_patcher) const;
  virtual std::vector<MatchedSegment> ComputeMatchingForPolyline(const Polyline& polyline, RouteId route_id,
                                                                 GetRoadSegmentsInBound segments,
                                                                 const M2CellUnion& covered,
                                                                 GapPatcher gap_patcher) const = 0;
  /// Takes the whole world for loaded, and patches nothing.
  std::vector<MatchedSegment> SimplePolylineMatch(const Polyline& polyline, SegmentsInBounds segments_in_bounds) const;

  /// The stretches that lie inside `covered` with the margin to spare.
  std::vector<TrimmedSpan> FindCoveredSpansForPolyline(const Polyline& polyline, std::span<const double> distances_wu,
                                                       const M2CellUnion& covered) const;

  static bool IsPointInBounds(Point point, const M2CellUnion& covered);
  static bool IsPaddedPointEntirelyWithinBounds(Point point, const M2CellUnion& covered, int margin);
  /// How much of the way from `inside` to `outside` is covered, to within `precision` world units.
  static double FindCrossingFraction(const M2CellUnion& covered, double margin, double precision, Point inside,
                                     Point outside);
  /// Samples the line backwards from `b`, a little less than `margin` apart.
  static bool FindPointOnLineWithinCoveredRegion(const M2CellUnion& covered, double margin, Point a, Point b,
                                                 Point& out);

  /// The integral, along the route piece from `a` to `b`, of its squared distance from the map piece from `c` to `d`.
  static double ComputeStraightSegmentBadness(Point a, Point b, Point c, Point d);

  /// Null stands for the route's start or end.
  static RouteMatchingGap GetGapInfo(const MatchedSegment* before, const MatchedSegment* after,
                                     const Polyline& polyline);
  static void PatchSegmentsAndAddToMatching(const RouteMatchingGap& gap, GapPatcher gap_patcher,
                                            std::vector<MatchedSegment>* matching);

 protected:
  const Options options_;
};

/// Follows each covered span as far as connected roads allow, then starts afresh from there and bridges the break.
class RouteListMatchingPiecewiseAlgorithm final : public RouteListMatchingAlgorithm {
 public:
  using RouteListMatchingAlgorithm::RouteListMatchingAlgorithm;

  std::vector<MatchedSegment> ComputeMatchingForPolyline(const Polyline& polyline, RouteId route_id,
                                                         GetRoadSegmentsInBound segments, const M2CellUnion& covered,
                                                         GapPatcher gap_patcher) const override;
};

/// The road of each segment, each once, in the order given.
std::vector<MapSegmentRef> DistinctRoads(const std::vector<MapSegmentRef>& segments);

}  // namespace maps_prw_snapping
