#include "maps/prw/snapping/routes/route_matching.h"

#include <algorithm>
#include <cmath>

#include <absl/container/flat_hash_set.h>

namespace maps_prw_snapping {

using maps_prw_geometry::PolylineView;
using maps_prw_geometry::RoutePosition;
using maps_prw_geometry::SegmentTouchingRouteInfo;

namespace {

/// Nearly every walk is shorter, and so need not remember where it has been.
constexpr size_t kHopsBeforeRingCheck = 8;

OnRouteType AfterOneHop(OnRouteType depth) {
  if (depth < OnRouteType::kLeadsToStart) return OnRouteType::kUnbounded;
  if (depth >= OnRouteType::kAnyConnected) return depth;
  if (depth == OnRouteType::kOneHop) return OnRouteType::kStrict;
  return static_cast<OnRouteType>(static_cast<int>(depth) - 1);
}

}  // namespace

RoutePosition MovedAlong(PolylineView polyline, const RoutePosition& position, double distance_wu) {
  RoutePosition moved(position.polyline_segment_index(), position.polyline_segment_distance_wu() + distance_wu);
  moved.Normalize(polyline);
  return moved;
}

RoutePosition PositionOfVertex(PolylineView polyline, int vertex) { return MovedAlong(polyline, {vertex, 0}, 0); }

RoutePosition PositionOfEnd(PolylineView polyline) {
  return PositionOfVertex(polyline, static_cast<int>(polyline.size()) - 1);
}

RouteMatching::RouteMatching(const Route& route, std::vector<MatchedSegment> ordered_segments,
                             OnRouteType on_route_type)
    : ordered_segments_(std::move(ordered_segments)), route_(&route), on_route_type_(on_route_type) {
  touching_infos_.reserve(ordered_segments_.size());
  for (const auto& [segment, info] : ordered_segments_) {
    touching_infos_[segment.GetRoadSegment().GetEdgeSegmentId()].push_back(info);
  }
}

const RouteMatching::TouchingInfos* RouteMatching::FindInfos(const MapSegmentRef& segment) const {
  const auto found = touching_infos_.find(segment.GetRoadSegment().GetEdgeSegmentId());
  return found == touching_infos_.end() ? nullptr : &found->second;
}

std::optional<RouteMatching::Approach> RouteMatching::FindApproach(const MapSegmentRef& segment,
                                                                   OnRouteType type) const {
  if (segment.IsNull()) return std::nullopt;
  Approach approach;
  absl::flat_hash_set<const MapSegment*> seen;
  MapSegmentRef current = segment;
  // Each hop is bounded by the matching's own depth again, as a query from the next segment would be.
  for (OnRouteType depth = std::min(on_route_type_, type);; depth = std::min(on_route_type_, AfterOneHop(depth))) {
    approach.infos = FindInfos(current);
    if (approach.infos) return approach;
    if (depth == OnRouteType::kStrict) return std::nullopt;

    MapSegmentRef next = current.GetUniqueRoadConnection();
    if (next.IsNull()) return std::nullopt;
    approach.feeders.push_back(std::exchange(current, std::move(next)));
    if (ordered_segments_.size() >= 2 && current == ordered_segments_[1].first) return approach;
    if (depth == OnRouteType::kLeadsToStart) return std::nullopt;
    if (approach.feeders.size() > kHopsBeforeRingCheck && !seen.insert(current.get()).second) return std::nullopt;
  }
}

int16_t RouteMatching::SegmentOnRouteness(const MapSegmentRef& segment, OnRouteType type) const {
  const std::optional<Approach> approach = FindApproach(segment, type);
  if (!approach) return kNotOnRoute;
  const size_t hops = approach->feeders.size();
  if (hops == 0) return kOnRoute;
  if (hops == 1 && !approach->infos) return 0;
  return static_cast<int16_t>(std::min<size_t>(hops, kNotOnRoute));
}

RouteMatching::TouchingInfos RouteMatching::GetPointsOnRoute(const MapSegmentRef& segment, OnRouteType type) const {
  const std::optional<Approach> approach = FindApproach(segment, type);
  if (!approach) return {};
  if (approach->feeders.empty()) return *approach->infos;

  SegmentTouchingRouteInfo info;
  info.start_position =
      approach->infos ? PositionOnBestPass(*approach->infos, 0) : ordered_segments_[1].second.start_position;
  for (auto feeder = approach->feeders.rbegin(); feeder != approach->feeders.rend(); ++feeder) {
    info = {MovedAlong(polyline(), info.start_position, -(*feeder)->GetLengthWu()), info.start_position};
  }
  return {info};
}

RoutePosition RouteMatching::PositionOnBestPass(const TouchingInfos& infos, double fraction) const {
  std::optional<RoutePosition> best;
  double best_off_route = 0;
  for (const auto& [start, end] : infos) {
    const RoutePosition candidate = fraction == 0 ? start
                                    : fraction == 1
                                        ? end
                                        : MovedAlong(polyline(), start, start.DistanceToWu(polyline(), end) * fraction);
    const double off_route = std::abs(std::trunc(candidate.GetDistanceOffRouteWu(polyline())));
    if (!best || off_route < best_off_route) {
      best = candidate;
      best_off_route = off_route;
    }
  }
  return *best;
}

std::optional<RoutePosition> RouteMatching::GetPointOnRoute(const MapSegmentRef& segment, double distance_meters,
                                                            OnRouteType type) const {
  const TouchingInfos infos = GetPointsOnRoute(segment, type);
  if (infos.empty()) return std::nullopt;
  return PositionOnBestPass(infos, distance_meters == 0 ? 0 : distance_meters / segment->GetLengthMeters());
}

SegmentPosition RouteMatching::GetCorrespondingSegmentPosition(const RoutePosition& position, bool prefer_next) const {
  const auto last = ordered_segments_.end();
  auto match = std::partition_point(ordered_segments_.begin(), last,
                                    [&](const MatchedSegment& m) { return m.second.end_position < position; });
  if (match == last) return {};
  if (prefer_next && match + 1 != last && position >= match[1].second.start_position) ++match;

  const auto& [segment, info] = *match;
  if (position < info.start_position) return {};
  if (position == info.start_position) return {segment, 0};
  if (position == info.end_position) return {segment, segment->GetLengthMeters()};
  const double behind = info.start_position.DistanceToWu(polyline(), position);
  const double ahead = info.end_position.DistanceToWu(polyline(), position);
  return {segment, behind / (behind + ahead) * segment->GetLengthMeters()};
}

std::optional<MapSegment::Point> RouteMatching::GetDestinationOnSegment(const MapSegmentRef& segment) const {
  if (ordered_segments_.empty()) return std::nullopt;
  const auto& [last, info] = ordered_segments_.back();
  if (segment != last || info.end_position < PositionOfEnd(polyline())) return std::nullopt;
  return polyline().back();
}

std::pair<int64_t, RoutePosition> RouteMatching::GetFurthestMatching() const {
  VORBEL_CHECK(!ordered_segments_.empty());
  const auto& [segment, info] = ordered_segments_.back();
  return {segment.PolylineId(), info.end_position};
}

}  // namespace maps_prw_snapping
