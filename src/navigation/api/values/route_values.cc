#include "navigation/api/values/route_values.h"

#include <algorithm>

#include "map_framework/messages/traffic.pb.h"
#include "navigation/api/values/conversions.h"
#include "navigation/directions/model/trips/trip.h"
#include "util/saturating_cast.h"

namespace {

TKVNavigationTimeAndDistance TimeAndDistance(const TKVDTrip& route) {
  return {static_cast<double>(route.durationSeconds()), static_cast<double>(route.distanceMeters)};
}

}  // namespace

std::optional<TKVNavigationRouteInfo> TKVNavigationRouteInfo::withRoutes(const std::vector<TKVDTrip::Ptr>& routes) {
  if (routes.empty()) return std::nullopt;
  const auto shortest = std::ranges::min_element(routes, {}, [](const auto& route) { return route->distanceMeters; });
  return TKVNavigationRouteInfo{TimeAndDistance(*routes.front()), TimeAndDistance(**shortest)};
}

std::optional<TKVNavigationTimeAndDistance> TKVNavigationRouteInfo::timeAndDistanceForRoutingStrategy(
    TKVNavigationRoutingStrategy strategy) const {
  if (strategy == TKVNavigationRoutingStrategy::kDefaultBest) return defaultBestRoute;
  if (strategy == TKVNavigationRoutingStrategy::kShorter) return shorterRoute;
  return std::nullopt;
}

std::optional<TKVNavigationRoadStretch> TKVNavigationRoadStretch::create(TKVNavigationRoadStretchStyle style,
                                                                         int32_t offsetMeters, int32_t lengthMeters) {
  if (offsetMeters < 0 || lengthMeters < 0) return std::nullopt;
  return TKVNavigationRoadStretch{style, offsetMeters, lengthMeters};
}

TKVNavigationRoadStretch TKVNavigationRoadStretch::fromRoadStretchProto(
    const TKVx_QELVDTrafficData_VisualTrafficReportPolylineRendering_RoadStretch& message) {
  return {TKVNavigationRoadStretchStyleFromRoadStretchStyle(message.style()), message.offset_meters(),
          message.length_meters()};
}

uint64_t TKVNavigationRoadStretch::hash() const {
  // Wrapping, with the offset and length sign-extended.
  constexpr uint64_t kPrime = 31;
  const auto wide = [](int32_t value) { return static_cast<uint64_t>(static_cast<int64_t>(value)); };
  return (static_cast<uint64_t>(style) * kPrime + wide(offsetMeters)) * kPrime + wide(lengthMeters);
}

TKVNavigationTrafficData TKVNavigationTrafficData::withTrafficDataFromProto(const TKVx_QELVDTrafficData& message,
                                                                            double startIntervalMeters,
                                                                            double endIntervalMeters) {
  TKVNavigationTrafficData traffic;
  for (const auto& stretch : message.visual_traffic_report_polyline_rendering().road_stretch()) {
    const double start = stretch.offset_meters();
    const double end = start + stretch.length_meters();
    if (start >= endIntervalMeters || end <= startIntervalMeters) continue;
    const double from = std::max(start, startIntervalMeters);
    const double to = std::min(end, endIntervalMeters);
    const auto clipped = TKVNavigationRoadStretch::create(
        TKVNavigationRoadStretchStyleFromRoadStretchStyle(stretch.style()),
        util::SaturatingCast<int32_t>(from - startIntervalMeters), util::SaturatingCast<int32_t>(to - from));
    if (clipped) traffic.roadStretches.push_back(*clipped);
  }
  return traffic;
}
