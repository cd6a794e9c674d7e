#include "maps/prw/snapping/routes/span_search.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <limits>
#include <map>
#include <memory>

#include <absl/container/flat_hash_set.h>

#include "maps/prw/geometry/line_segment.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
using Algorithm = RouteListMatchingAlgorithm;
using Point = MapSegment::Point;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kExtraSearchMarginMeters = 10;
/// A road may be matched to a stretch of route at most this many times longer or shorter than itself.
constexpr double kMaxStretch = 3;
/// The visited set is cut back from the first of these multiples of the queue's size to the second.
constexpr size_t kMaxVisitedInQueues = 10;
constexpr size_t kKeptVisitedInQueues = 5;

constexpr auto Badness = &Algorithm::ComputeStraightSegmentBadness;

double Square(double x) { return x * x; }
double SquaredDistance(Point a, Point b) { return geo::WrappedDelta(a, b).Norm2(); }

/// Leads from the route to a point of a road, so that a path can enter that road anywhere.
class StartPseudoSegment final : public StraightMapSegment<StartPseudoSegment> {
 public:
  StartPseudoSegment(Point route_point, Point road_point, MapSegmentRef road)
      : StraightMapSegment(
            SquaredDistance(route_point, road_point) == 0 ? route_point + geo::Vector2<int>{1, 0} : route_point,
            road_point),
        road_(std::move(road)) {}

  int ConnectionCount(const OwnerPtr&) const override { return 1; }
  MapSegmentRef Connection(const OwnerPtr&, int) const override { return road_; }
  double RoadWidth(const OwnerPtr&) const override { return kWidthMeters; }
  int RoadId(const OwnerPtr&) const override { return 0; }
  EdgeSegmentId GetEdgeSegmentId(const OwnerPtr&) const override {
    return {static_cast<uint64_t>(EdgeIdSchemas::kStartPseudoSegment), 0};
  }
  std::string GetName(const OwnerPtr&) const override { return "StartPseudoSegment"; }

 private:
  static constexpr double kWidthMeters = 3;

  MapSegmentRef road_;
};

PolySeg Piece(const TrimmedSpan& span, int index) {
  PolySeg piece;
  piece.Set(span, index);
  return piece;
}

bool IsLast(const PolySeg& piece, const TrimmedSpan& span) { return piece.index == span.end_segment_index; }

/// Walks the route on from a node beside one road that follows it, to find the places where that road may end.
class ConnectionWalk {
 public:
  ConnectionWalk(const SearchNode& node, const MapSegmentRef& road, const Algorithm::Options& options,
                 BoundedPriorityQueue& queue)
      : node_(node),
        road_(road),
        queue_(queue),
        road_start_(node.match_point.segment->GetEnd()),
        road_end_(road->GetEnd()),
        road_length_(geo::DistanceBetween(road_start_, road_end_)),
        penalty_(options.segment_penalizer(road)),
        squared_tolerance_(Square(options.GetMatchingToleranceWu(road))),
        index_(node.match_point.route_segment_index),
        route_point_(node.match_point.point),
        route_distance_(node.route_distance_wu),
        road_point_(road_start_) {}

  void PushChildren(const TrimmedSpan& span) {
    for (; index_ <= span.end_segment_index && route_distance_ <= furthest_distance(); ++index_) {
      const PolySeg piece = Piece(span, index_);
      const bool is_first = index_ == node_.match_point.route_segment_index;
      TryProjection(piece, is_first ? piece.FractionOf(route_point_) : 0);
      if (!fallback_) TryFallback(piece);
      TryVertex(piece, IsLast(piece, span));
      AdvanceToEndOf(piece);
      if (IsLast(piece, span) && progress_ < 1) TryEndInsideRoad(piece);
    }
    if (!has_child_ && fallback_) queue_.Push(*std::move(fallback_));
  }

 private:
  double furthest_distance() const { return node_.route_distance_wu + kMaxStretch * road_length_; }
  bool IsAcceptable(double distance) const {
    return distance >= node_.route_distance_wu + road_length_ / kMaxStretch && distance <= furthest_distance();
  }
  bool IsNear(Point a, Point b) const { return SquaredDistance(a, b) < squared_tolerance_; }

  SearchNode Child(Point point, double distance, double last_badness, bool reached_end) const {
    return {&node_, {road_, index_, point}, distance, (badness_ + last_badness) * penalty_ + node_.cost, reached_end};
  }
  SearchNode ChildEndingAt(Point point, double distance, bool reached_end = false) const {
    return Child(point, distance, Badness(route_point_, point, road_point_, road_end_), reached_end);
  }
  void Push(SearchNode child) {
    has_child_ = true;
    queue_.Push(std::move(child));
  }

  void TryProjection(const PolySeg& piece, double from_fraction) {
    const double fraction = std::max(from_fraction, piece.FractionOf(road_end_));
    const double distance = (fraction - from_fraction) * piece.length_wu + route_distance_;
    if (fraction < 0 || fraction >= 1 || !IsAcceptable(distance)) return;
    const Point point = piece.At(fraction);
    if (IsNear(point, road_end_)) Push(ChildEndingAt(point, distance));
  }

  /// Failing all else, the road covers as much of the route as it is long.
  void TryFallback(const PolySeg& piece) {
    const double distance = node_.route_distance_wu + road_length_;
    if (distance < piece.start_route_distance_wu || distance >= piece.end_route_distance_wu) return;
    const Point point = piece.At((distance - piece.start_route_distance_wu) / piece.length_wu);
    if (IsNear(point, road_end_)) fallback_ = ChildEndingAt(point, distance);
  }

  void TryVertex(const PolySeg& piece, bool is_last) {
    if (IsAcceptable(piece.end_route_distance_wu) && IsNear(piece.end, road_end_)) {
      Push(ChildEndingAt(piece.end, piece.end_route_distance_wu, is_last));
    }
  }

  void AdvanceToEndOf(const PolySeg& piece) {
    progress_ = std::clamp(geo::Uninterpolate(road_start_, road_end_, piece.end), progress_, 1.0);
    const Point road_point = progress_ < 1 ? PointAtFraction(road_start_, road_end_, progress_) : road_end_;
    badness_ += Badness(route_point_, piece.end, road_point_, road_point);
    road_point_ = road_point;
    route_point_ = piece.end;
    route_distance_ = piece.end_route_distance_wu;
  }

  /// The span ends part of the way along the road, whose end then lies beyond it.
  void TryEndInsideRoad(const PolySeg& piece) {
    if (!IsNear(piece.end, road_point_) || (progress_ == 0 && node_.is_start())) return;
    const double overhang = geo::DistanceBetween(road_point_, road_end_);
    if (overhang <= geo::DistanceBetween(piece.end, road_point_)) return;
    // A piece without length gives no direction, but the position depends only on the distance from its start.
    const Point beyond = piece.length_wu > 0 ? piece.At(1 + overhang / piece.length_wu)
                                             : piece.end + geo::WrappedDelta(road_point_, road_end_);
    Push(Child(beyond, piece.end_route_distance_wu + overhang, 0, /*reached_end=*/true));
  }

  const SearchNode& node_;
  const MapSegmentRef& road_;
  BoundedPriorityQueue& queue_;
  const Point road_start_;
  const Point road_end_;
  const double road_length_;
  const double penalty_;
  const double squared_tolerance_;

  // How far the walk has come, on the route and on the road.
  int index_;
  Point route_point_;
  double route_distance_;
  Point road_point_;
  double progress_ = 0;
  double badness_ = 0;

  bool has_child_ = false;
  std::optional<SearchNode> fallback_;
};

/// A best-first search along one span.
class SpanSearch {
 public:
  SpanSearch(const TrimmedSpan& span, const Algorithm::Options& options)
      : span_(span),
        options_(options),
        wupm_(geo::WorldUnitsPerMeterAtYs(span.start_point.y, span.end_point.y)),
        queue_(options.max_queue_size) {}

  void PushStarts(Algorithm::GetRoadSegmentsInBound segments) {
    const PolySeg first = Piece(span_, span_.start_segment_index);
    for (const MapSegmentRef& road : segments(StartBounds(first))) {
      if (std::optional<SearchNode> start = StartOn(road, first)) queue_.Push(*std::move(start));
    }
  }

  /// The last node of the best path, or null. It lives as long as the search.
  const SearchNode* Run() {
    while (!queue_.empty()) {
      SearchNode popped = queue_.Pop();
      if (!popped.reached_end && !visited_.insert(popped.match_point).second) continue;
      const SearchNode& node = expanded_.emplace_back(std::move(popped));
      if (node.reached_end) return &node;
      ConsiderAsPartialPath(node);
      Expand(node);
      LimitVisited();
    }
    return best_partial_;
  }

 private:
  geo::M2CellUnion StartBounds(const PolySeg& first) const {
    const int margin = util::SaturatingCast<int>(options_.simplification_wu +
                                                 geo::WorldUnitsPerMeterAtY(first.start.y) *
                                                     (options_.search_margin_meters + kExtraSearchMarginMeters));
    const Point a = first.start;
    const Point b = a + geo::WrappedDelta(a, first.end);
    const auto grow = [](int coordinate, double by) { return util::SaturatingCast<int>(coordinate + by); };
    return geo::M2CellUnion::ForRectangle({{grow(std::min(a.x, b.x), -margin), grow(std::min(a.y, b.y), -margin)},
                                           {grow(std::max(a.x, b.x), margin), grow(std::max(a.y, b.y), margin)}});
  }

  std::optional<SearchNode> StartOn(const MapSegmentRef& road, const PolySeg& first) const {
    const Point origin = first.start;
    const Point road_start = road->GetStart();
    const Point road_end = road->GetEnd();
    const double squared_tolerance = Square(options_.GetMatchingToleranceWu(road));
    const auto start_node = [&](Point route_point, Point road_point, double cost) {
      return SearchNode{nullptr,
                        {CreateStartPseudoSegment(origin, road_point, road), span_.start_segment_index, route_point},
                        span_.RouteDistanceToStartOfSpan() + geo::DistanceBetween(origin, route_point),
                        cost};
    };

    // The span starts on the road...
    if (span_.start_may_be_mid_segment) {
      Point on_road;
      if (geo::SquaredDistanceToLineSegment(road_start, road_end, origin, &on_road) < squared_tolerance &&
          geo::Uninterpolate(road_start, road_end, origin) < 1) {
        return start_node(origin, on_road, 0);
      }
    } else if (SquaredDistance(road_start, origin) < std::min(squared_tolerance, SquaredDistance(road_end, origin))) {
      return start_node(origin, road_start, 0);
    }

    // ...or the road starts beside the span's first segment, and does not come back along it.
    Point on_route;
    const double start_offset = geo::SquaredDistanceToLineSegment(origin, first.end, road_start, &on_route);
    const double start_fraction = first.FractionOf(road_start);
    if (start_offset < squared_tolerance && start_fraction > 0 && start_fraction < 1 &&
        (geo::SquaredDistanceToLineSegment(origin, first.end, road_end) > start_offset ||
         first.FractionOf(road_end) > start_fraction)) {
      return start_node(on_route, road_start, Badness(origin, on_route, road_start, road_start));
    }
    return std::nullopt;
  }

  /// A partial path is worth having only if it beats leaving the span unmatched.
  void ConsiderAsPartialPath(const SearchNode& node) {
    const double unmatched_cost_per_wu = std::trunc(Square(wupm_ * options_.heuristic_offset_meters));
    const double estimate =
        node.cost + unmatched_cost_per_wu * (span_.RouteDistanceToEndOfSpan() - node.route_distance_wu);
    if (!(estimate < lowest_estimate_)) return;
    lowest_estimate_ = estimate;
    if (!node.is_start()) best_partial_ = &node;
  }

  /// The path's first road does not count: it may have been entered near its end.
  bool RecentlyUsed(const SearchNode& node, const MapSegmentRef& road) const {
    const double window = std::trunc(wupm_ * options_.loop_check_window_meters);
    for (const SearchNode* step = &node; step->parent && step->parent->parent; step = step->parent) {
      if (step->match_point.segment == road) return true;
      if (node.route_distance_wu - step->route_distance_wu > window) break;
    }
    return false;
  }

  void Expand(const SearchNode& node) {
    // In the map's order, so that ties fall the same way in every run.
    for (const MapSegmentRef& road : DistinctRoads(node.match_point.segment.NonNullConnections())) {
      if (!RecentlyUsed(node, road)) ConnectionWalk(node, road, options_, queue_).PushChildren(span_);
    }
  }

  void LimitVisited() {
    const size_t queue_size = options_.max_queue_size;
    if (visited_.size() <= kMaxVisitedInQueues * queue_size) return;
    visited_.clear();
    for (const SearchNode* step = best_partial_; step && visited_.size() < kKeptVisitedInQueues * queue_size;
         step = step->parent) {
      visited_.insert(step->match_point);
    }
  }

  const TrimmedSpan& span_;
  const Algorithm::Options& options_;
  const double wupm_;
  BoundedPriorityQueue queue_;
  std::deque<SearchNode> expanded_;  // Owns every parent.
  absl::flat_hash_set<RouteMatchPoint> visited_;
  const SearchNode* best_partial_ = nullptr;
  double lowest_estimate_ = kInfinity;  // Of the start nodes and the best partial path.
};

/// What is left of `span` after a path that ends at `end`. A remainder that would be this very span again skips on to
/// the next vertex, so that the search cannot repeat itself for ever.
TrimmedSpan RemainderAfterPath(const TrimmedSpan& span, const RouteMatchPoint& end) {
  const int index = end.route_segment_index;
  const double fraction = geo::Uninterpolate(span[index], span[index + 1], end.point);
  if (fraction >= 1) return span.RemainderAfter(index);
  const Point start = PointAtFraction(span[index], span[index + 1], std::max(fraction, 0.0));
  const bool at_start = index == span.start_segment_index;
  const bool again = start == span.start_point && !span.start_may_be_mid_segment;
  return at_start && (fraction <= 0 || again) ? span.RemainderAfter(index) : span.RemainderFrom(index, start);
}

}  // namespace

MapSegmentRef CreateStartPseudoSegment(Point route_point, Point road_point, const MapSegmentRef& road) {
  const auto segment = std::make_shared<StartPseudoSegment>(route_point, road_point, road);
  return {segment, segment.get()};
}

void PolySeg::Set(const TrimmedSpan& span, int i) {
  index = i;
  start = span[i];
  end = span[i + 1];
  length_wu = span.GetSegmentLength(i);
  end_route_distance_wu =
      i == span.end_segment_index ? span.RouteDistanceToEndOfSpan() : span.polyline_distances_wu[i + 1];
  start_route_distance_wu = end_route_distance_wu - length_wu;
}

Point PolySeg::At(double fraction) const { return PointAtFraction(start, end, fraction); }
double PolySeg::FractionOf(Point point) const { return geo::Uninterpolate(start, end, point); }

BoundedPriorityQueue::BoundedPriorityQueue(int max_size) : max_size_(max_size) { VORBEL_CHECK(max_size > 0); }

void BoundedPriorityQueue::Push(SearchNode node) {
  const double cost = node.cost;
  nodes_.emplace_hint(nodes_.lower_bound(cost), cost, std::move(node));
  if (nodes_.size() > max_size_) nodes_.erase(std::prev(nodes_.end()));
}

SearchNode BoundedPriorityQueue::Pop() {
  VORBEL_CHECK(!nodes_.empty());
  return std::move(nodes_.extract(nodes_.begin()).mapped());
}

geo::RoutePosition RouteMatchPoint::ToRoutePosition(geo::PolylineView polyline) const {
  return MovedAlong(polyline, {route_segment_index, 0}, geo::DistanceBetween(polyline[route_segment_index], point));
}

std::optional<SpanPath> FindBestPath(const TrimmedSpan& span, Algorithm::GetRoadSegmentsInBound segments,
                                     const Algorithm::Options& options) {
  SpanSearch search(span, options);
  search.PushStarts(segments);
  const SearchNode* last = search.Run();
  if (!last) return std::nullopt;

  SpanPath path{{}, last->match_point, last->reached_end};
  for (const SearchNode* node = last; !node->is_start(); node = node->parent) {
    const MapSegmentRef& road = node->match_point.segment;
    const geo::RoutePosition end = node->match_point.ToRoutePosition(span.polyline);
    const geo::RoutePosition start = node->parent->is_start()
                                         ? MovedAlong(span.polyline, end, -road->GetLengthWu())
                                         : node->parent->match_point.ToRoutePosition(span.polyline);
    path.segments.push_back({road, {start, end}});
  }
  std::ranges::reverse(path.segments);
  return path;
}

void ComputeMatchingForSpan(const Algorithm::Polyline& polyline, std::span<const double> distances_wu, RouteId,
                            TrimmedSpan span, Algorithm::GetRoadSegmentsInBound segments,
                            Algorithm::GapPatcher gap_patcher, const Algorithm::Options& options,
                            std::vector<MatchedSegment>* out) {
  VORBEL_CHECK(polyline.size() == distances_wu.size());
  bool patch = options.patch_across_spans;
  while (!span.empty()) {
    const std::optional<SpanPath> path = FindBestPath(span, segments, options);
    if (!path) {
      span = span.RemainderAfter(span.start_segment_index);
      continue;
    }
    if (patch && !out->empty()) {
      Algorithm::PatchSegmentsAndAddToMatching(Algorithm::GetGapInfo(&out->back(), &path->segments.front(), polyline),
                                               gap_patcher, out);
    }
    out->insert(out->end(), path->segments.begin(), path->segments.end());
    // Done once a path reaches the span's end. Judging by where its last point lies instead would go on after a
    // route whose last vertex repeats, and match its last road twice.
    if (path->reached_end) return;
    patch = true;
    span = RemainderAfterPath(span, path->end);
  }
}

}  // namespace maps_prw_snapping
