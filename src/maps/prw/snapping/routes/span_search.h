#pragma once

#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "maps/prw/snapping/routes/matching_algorithm.h"
#include "maps/prw/snapping/routes/route_id.h"

namespace maps_prw_snapping {

/// The point of a route at which a map segment ends.
struct RouteMatchPoint {
  maps_prw_geometry::RoutePosition ToRoutePosition(maps_prw_geometry::PolylineView polyline) const;

  friend bool operator==(const RouteMatchPoint&, const RouteMatchPoint&) = default;
  template <typename H>
  friend H AbslHashValue(H state, const RouteMatchPoint& p) {
    return H::combine(std::move(state), p.segment, p.route_segment_index, p.point);
  }

  MapSegmentRef segment;
  int route_segment_index = 0;
  MapSegment::Point point;
};

/// A straight segment from `route_point` to `road_point` on `road`, through which a search enters `road` anywhere.
/// Where the two points coincide its start lies one world unit east, so that it keeps a direction. The reference owns
/// the new segment.
MapSegmentRef CreateStartPseudoSegment(MapSegment::Point route_point, MapSegment::Point road_point,
                                       const MapSegmentRef& road);

/// The piece of a span that a search is comparing with a road.
struct PolySeg {
  using Point = MapSegment::Point;

  /// Piece `index` of `span`, which ends where the span does if it is the last.
  void Set(const TrimmedSpan& span, int index);
  Point At(double fraction) const;
  double FractionOf(Point point) const;

  int index = 0;
  Point start;
  Point end;
  double length_wu = 0;
  double start_route_distance_wu = 0;
  double end_route_distance_wu = 0;
};

/// The last step of a search path.
struct SearchNode {
  bool is_start() const { return parent == nullptr; }

  const SearchNode* parent = nullptr;  ///< Kept alive by the search.
  RouteMatchPoint match_point;         ///< Where the path's last segment ends along the route.
  double route_distance_wu = 0;
  double cost = 0;  ///< The weighted badness of the whole path.
  bool reached_end = false;
};

/// Keeps at most `max_size` of the cheapest nodes. Of equal ones the latest is the first to be popped and the last
/// to be dropped.
class BoundedPriorityQueue {
 public:
  explicit BoundedPriorityQueue(int max_size);

  bool empty() const { return nodes_.empty(); }
  size_t size() const { return nodes_.size(); }
  void Push(SearchNode node);
  /// The queue must not be empty.
  SearchNode Pop();

 private:
  size_t max_size_;
  std::multimap<double, SearchNode> nodes_;
};

/// A chain of connected roads along the first part of a span, or all of it.
struct SpanPath {
  std::vector<MatchedSegment> segments;  ///< Never empty.
  RouteMatchPoint end;
  bool reached_end = false;
};

/// The chain that strays least from `span`; failing that, the best that covers a part of it from its start.
std::optional<SpanPath> FindBestPath(const TrimmedSpan& span,
                                     RouteListMatchingAlgorithm::GetRoadSegmentsInBound segments,
                                     const RouteListMatchingAlgorithm::Options& options);

/// Appends to `out`, in route order, the roads that `span` of `polyline` runs along: as far as connected roads go,
/// then afresh from where they left it, bridged by `gap_patcher` once anything is matched (or from the start with
/// `patch_across_spans`). Stretches that no road follows are left out. `distances_wu` are those of the polyline's
/// vertices; `route_id` names the route and changes nothing.
void ComputeMatchingForSpan(const RouteListMatchingAlgorithm::Polyline& polyline, std::span<const double> distances_wu,
                            RouteId route_id, TrimmedSpan span,
                            RouteListMatchingAlgorithm::GetRoadSegmentsInBound segments,
                            RouteListMatchingAlgorithm::GapPatcher gap_patcher,
                            const RouteListMatchingAlgorithm::Options& options, std::vector<MatchedSegment>* out);

}  // namespace maps_prw_snapping
