#include "maps/prw/snapping/integrators/result_diagnostics.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "maps/prw/snapping/road_marks/local_road_marks.h"
#include "maps/prw/snapping/routes/route_list_matching.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_snapping_metrics::MetricsHistogram;
using maps_prw_snapping_metrics::SnappingEvent;

constexpr int kDashedPattern = 18;
constexpr uint32_t kDashedColor = 0xaf5f5fff;
constexpr uint32_t kSolidColor = 0xaf0000ff;
constexpr int kMarkWidth = 24;
constexpr int kDashLength = 240;

constexpr double kMinTunnelProbability = 0.75;
constexpr double kMinOnRouteProbability = 0.001;

enum class FirstLocation { kNoRoutes = 1, kOnSelectedRoute = 2, kOnOtherRoute = 3, kOffAllRoutes = 4 };

FirstLocation ClassifyFirstLocation(const LocationIntegratorResult& result) {
  const auto is_on = [&](RouteId id) {
    return result.GetProbabilityOnRouteGivenOnSegment(id) >= kMinOnRouteProbability;
  };
  const RouteMatchings& matchings = *result.route_matchings;
  if (const auto selected = matchings.SelectedRouteId(); selected && is_on(*selected)) {
    return FirstLocation::kOnSelectedRoute;
  }
  if (matchings.GetRouteCount() == 0) return FirstLocation::kNoRoutes;
  return std::ranges::any_of(matchings.MatchedRoutes(), is_on) ? FirstLocation::kOnOtherRoute
                                                               : FirstLocation::kOffAllRoutes;
}

void Describe(const MapSegmentRef& segment, SegmentDebugInfo* itself, SegmentDebugInfo* road) {
  *itself = segment.GetDebugInfo();
  *road = segment.GetRoadSegment().GetDebugInfo();
}

}  // namespace

void AddLaneBreadcrumbs(LocationIntegratorResult& result) {
  const auto distribution = result.probability_ball.GetLocalLaneDistributionOnModalSegment(result.segment);
  std::vector<std::pair<MapSegmentRef, double>> lanes(distribution.begin(), distribution.end());
  std::ranges::sort(lanes, {}, [](const auto& lane) { return lane.first->GetLaneNumber(); });
  for (const auto& [lane, probability] : lanes) {
    const MapSegment::Point point = lane->GetPointAtDistance(result.distance_along_segment);
    prw_mylocation_breadcrumbs::Breadcrumb& crumb = *result.breadcrumbs.add_breadcrumbs();
    crumb.set_x_wu(point.x);
    crumb.set_y_wu(point.y);
    crumb.set_bearing(static_cast<float>(lane->GetBearing(result.distance_along_segment)));
    crumb.set_scale(static_cast<float>(2 * (0.4 + 0.6 * probability)));
  }
}

void AddRoadMarkBreadsticks(const LocalRoadMarks& marks, prw_mylocation_breadcrumbs::Breadcrumbs& breadcrumbs) {
  prw_mylocation_breadcrumbs::Breadstick stick;
  for (const RoadMarkPoint& mark : marks.road_mark_vectors()) {
    stick.add_x_wu(mark.position.x);
    stick.add_y_wu(mark.position.y);
    if (!mark.is_terminal) continue;

    const bool dashed = mark.pattern() == kDashedPattern;
    stick.set_color(static_cast<int32_t>(dashed ? kDashedColor : kSolidColor));
    stick.set_width(kMarkWidth);
    if (dashed) {
      stick.set_dash_length(kDashLength);
      stick.set_gap_length(kDashLength);
    }
    *breadcrumbs.add_breadsticks() = std::exchange(stick, {});
  }
}

SegmentDebugInfoBundle DescribeSegments(const LocationIntegratorResult& result) {
  SegmentDebugInfoBundle bundle;
  bundle.set_route_matching_generation(result.route_matching_generation);
  if (!result.segment.IsNull()) {
    Describe(result.segment, bundle.mutable_snapped_segment(), bundle.mutable_snapped_road_segment());
  }
  if (const auto& ball = result.probability_ball.hypotheses_and_segments; !ball.empty()) {
    Describe(ball.front().segment, bundle.mutable_ball_segment(), bundle.mutable_ball_road_segment());
    bundle.set_ball_probability(ball.front().hypothesis.probability());
  }
  if (const RouteListMatching* matching = result.route_matchings->DowncastToRouteListMatching()) {
    const MapSegmentRef projected = matching->GetProjectionOnSelectedRoute(result.position).segment;
    if (!projected.IsNull()) {
      Describe(projected, bundle.mutable_route_projection_segment(), bundle.mutable_route_projection_road_segment());
    }
  }
  return bundle;
}

void CountKindOfRoad(const LocationIntegratorResult& result, Metrics& metrics) {
  metrics.Count(result.on_road ? SnappingEvent::kOnRoad : SnappingEvent::kOffRoad);
  if (result.on_road && !result.segment.IsNull() && result.segment->IsPatched()) {
    metrics.Count(SnappingEvent::kOnPatchedSegment);
  }
  const double in_tunnel = result.probability_ball.GetProbabilityOnSelectedSegments(
      [](const MapSegmentRef& segment) { return segment->GetTunnelness(0) == Tunnelness::kTunnel; });
  if (in_tunnel > kMinTunnelProbability) metrics.Count(SnappingEvent::kInTunnel);
}

void CountFirstLocationOnRoute(const LocationIntegratorResult& result, Metrics& metrics) {
  metrics.IncrementBy(MetricsHistogram::kFirstLocationOnRoute, static_cast<int>(ClassifyFirstLocation(result)), 1);
}

}  // namespace maps_prw_snapping
