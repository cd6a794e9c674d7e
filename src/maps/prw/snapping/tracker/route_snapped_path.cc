#include "maps/prw/snapping/tracker/route_snapped_path.h"

#include "maps/prw/snapping/routes/centerline.h"
#include "maps/prw/snapping/routes/route_matching.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::RoutePosition;

/// Null unless the route passes the whole of the segment, and only once.
LikelyPathSegment::Group ComputeSegmentGroup(const RouteMatching& matching, const MapSegmentRef& segment) {
  const auto passes = matching.GetPointsOnRoute(segment, OnRouteType::kLeadsToStart);
  if (passes.size() != 1) return nullptr;
  const auto& [start, end] = passes.front();
  const auto& polyline = matching.route().geometry.polyline();
  if (start.GetDistanceOffRouteWu(polyline) != 0 || end.GetDistanceOffRouteWu(polyline) != 0) return nullptr;
  return std::make_shared<const SegmentGroup>(SegmentGroup{start, end});
}

LikelyPathSegment PieceOf(const MapSegmentRef& segment, LikelyPathSegment::Group group) {
  return {segment->GetStart(), segment->GetControl(), segment->GetEnd(), std::move(group)};
}

}  // namespace

std::shared_ptr<const RouteSnappedLikelyFuturePath> CalculateUnsnappedLikelyFuturePath(const RawLikelyFuturePath& raw) {
  std::vector<LikelyPathSegment> pieces;
  pieces.reserve(raw.size());
  for (const MapSegmentRef& segment : raw) pieces.push_back(PieceOf(segment, nullptr));
  return std::make_shared<const RouteSnappedLikelyFuturePath>(std::move(pieces));
}

std::shared_ptr<const RouteSnappedLikelyFuturePath> CalculateRouteSnappedLikelyFuturePath(
    const RawLikelyFuturePath& raw, const RouteMatching& matching) {
  std::vector<LikelyPathSegment> pieces;
  pieces.reserve(raw.size());
  for (const MapSegmentRef& segment : raw) pieces.push_back(PieceOf(segment, ComputeSegmentGroup(matching, segment)));
  return RouteSnappedLikelyFuturePath(std::move(pieces)).WithOnRoutePartsReplaced([&](const SegmentGroup& group) {
    return RoutePosition::GetRoutePointsBetweenPositions(matching.route().geometry.polyline(), group.start, group.end);
  });
}

std::shared_ptr<const RouteSnappedLikelyFuturePath> CalculateCenterlineSnappedLikelyFuturePath(
    const RawLikelyFuturePath& raw, const RouteMatching& matching) {
  constexpr double kMaxMissMeters = 1;
  const std::vector<DirectedPoint> centerline = GetCenterline(raw);
  std::vector<LikelyPathSegment> pieces;
  pieces.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const auto [start, control, end] = GetBezierThrough(centerline[i], centerline[i + 1], kMaxMissMeters);
    pieces.emplace_back(start, control, end, ComputeSegmentGroup(matching, raw[i]));
  }
  return std::make_shared<const RouteSnappedLikelyFuturePath>(std::move(pieces));
}

}  // namespace maps_prw_snapping
