#include "navigation/location/integrators/result_conversion.h"

#include <cmath>
#include <optional>

#include "maps/prw/snapping/integrators/map_matched_location_proto.h"
#include "maps/prw/snapping/integrators/snaptile_location_integrator.h"
#include "maps/prw/snapping/location/likely_future_path.h"
#include "maps/prw/snapping/location/map_matched_location_proto_wrapper.h"

namespace directions_location_roadsnapping {
namespace {

using maps_prw_snapping::LocationIntegratorResult;
using maps_prw_snapping::RouteId;
using Projection = std::optional<TKVDLocationProjection>;

constexpr double kMaxProjectionMeters = 100;

TKVPoint2D ToPoint2D(const geometry3d::Point2<int>& point) { return {point.x, point.y}; }

void SetMotionAndDiagnostics(const LocationIntegratorResult& result, TKVDMutableLocation& location) {
  location.setPoint(ToPoint2D(result.position));
  location.speed = std::isfinite(result.speed) ? result.speed : -1;
  location.bearing = result.bearing;
  location.roadSnappingStatus = result.on_road ? TKVDRoadSnappingStatus::kOnRoad : TKVDRoadSnappingStatus::kOffRoad;
  location.activeRoadSnappingDataVersion = result.snaptile_version;
  location.failsafesGenerated = result.regenerated_while_on_road;
  location.jumpedDisconnectedSegments = result.transition_without_path;
  location.jumpedBackwardsAndSpun = result.transition_reversed;
  location.mapMatchedLocation =
      maps_prw_snapping::MapMatchedLocationProtoWrapper::Create(CreateMapMatchedLocationProto(result));
  if (result.acausal_sums) location.acausalStats = result.acausal_sums;
}

void SetClosestRoad(const LocationIntegratorResult& result, TKVDMutableLocation& location) {
  location.closestRoadIsTunnel = result.segment->GetTunnelness(0) == maps_prw_snapping::Tunnelness::kTunnel;
  location.currentRoadName = result.segment.GetName();
  location.pointOnClosestRoad =
      ToPoint2D(result.on_road ? result.position : result.segment->GetPointAtDistance(result.distance_along_segment));
}

/// Where the road that the engine chose runs along the route.
Projection ProjectByMatching(const LocationIntegratorResult& result, const TKVDTrip& route) {
  if (!result.route_matchings || result.segment.IsNull() || !route.polyline) return std::nullopt;
  const auto position =
      result.route_matchings->GetPositionOnRoute(result.segment, result.distance_along_segment, RouteId{route.tripId});
  if (!position) return std::nullopt;

  const int index = position->polyline_segment_index();
  const TKVPoint2D point = ToPoint2D(result.position);
  const double distance = TKVPoint2DDistanceToLineSegment(point, route.polyline->pointAtIndex(index),
                                                          route.polyline->pointAtIndex(index + 1));
  return TKVDLocationProjection{
      .position = point, .bearing = result.bearing, .distance = static_cast<float>(distance), .index = index};
}

Projection ProjectByNearness(TKVPoint2D point, const TKVx_RouteInterpolator::Ptr& interpolator) {
  if (!interpolator) return std::nullopt;
  return interpolator->projectPoint(point, kMaxProjectionMeters * TKVPoint2DWorldUnitsPerMeterAtPoint(point));
}

void PlaceOnRoutes(const LocationIntegratorResult& result, const TKVx_RouteState& routes, bool onRoadGraph,
                   TKVDMutableLocation& location) {
  for (int64_t i = 0; i < routes.count(); ++i) {
    const TKVDTrip& route = *routes.routes()[i];
    const Projection projection =
        onRoadGraph ? ProjectByMatching(result, route)
                    : ProjectByNearness(ToPoint2D(result.position), routes.interpolatorForRouteAtIndex(i));
    if (projection) location.projectionsOnRoutes[route.tripId] = *projection;
    location.onRouteConfidences[route.tripId] = result.GetProbabilityOnRouteGivenOnSegment(RouteId{route.tripId});
  }
}

}  // namespace

TKVDLocation::Ptr LocationForLocationIntegratorResult(const maps_prw_snapping::LocationIntegrator& integrator,
                                                      const LocationIntegratorResult& result,
                                                      const TKVDLocation::Ptr& observed,
                                                      const TKVx_RouteState::Ptr& routeState, int64_t wallTimeMs,
                                                      int64_t cpuMs) {
  if (!result.valid || !observed) return observed;

  TKVDMutableLocation location = observed->mutableCopy();
  location.timestamp = wallTimeMs;
  location.timeToComputeSnappingMs = cpuMs;
  SetMotionAndDiagnostics(result, location);
  if (!result.segment.IsNull()) SetClosestRoad(result, location);
  if (!result.on_road) return location.copy();

  if (result.likely_future_path && !result.likely_future_path->segments().empty()) {
    location.setMostLikelyFuturePath(result.likely_future_path);
  }
  const bool onRoadGraph = dynamic_cast<const maps_prw_snapping::SnaptileLocationIntegrator*>(&integrator) != nullptr;
  if (routeState) PlaceOnRoutes(result, *routeState, onRoadGraph, location);
  return location.copy();
}

}  // namespace directions_location_roadsnapping
