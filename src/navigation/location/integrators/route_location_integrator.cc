#include "navigation/location/integrators/route_location_integrator.h"

#include <limits>
#include <utility>

#include "map_framework/services/client_parameters.h"
#include "map_framework/services/timing_clock.h"
#include "maps/prw/snapping/integrators/route_location_integrator.h"
#include "navigation/location/integrators/engine_support.h"
#include "navigation/location/integrators/result_conversion.h"
#include "navigation/location/route_list/route_list_for_route_state.h"

namespace {

namespace roadsnapping = directions_location_roadsnapping;
using Engine = maps_prw_snapping::RouteLocationIntegrator;

constexpr double kMaxSnapMeters = 200;
/// Nearer than this to either end of a ride, the traveller may be anywhere in the station.
constexpr double kStationReachMeters = 100;

Engine::Options EngineOptions(const TKVCoreClientParameters& params) {
  const prw::SnappingParameters parameters =
      roadsnapping::ParseSnappingParameters(params.navigationParameters().snappingParameters);
  Engine::Options options(maps_prw_snapping::BuildFlavor::kNavigation, &parameters);
  options.selected_route_only = true;
  return options;
}

bool IsOnTransit(const TKVx_RouteState::Ptr& routeState) {
  const TKVDTrip::Ptr route = routeState ? routeState->selectedRoute() : nullptr;
  return route && route->travelMode == XEJTravelMode::kTransit;
}

bool IsWellInsideRide(const TKVDLocationProjection& projection, const TKVx_RouteState& routeState) {
  const TKVx_RouteInterpolator::Ptr interpolator = routeState.interpolatorForSelectedRoute();
  if (!interpolator) return false;
  for (const TKVDStepGroup::Ptr& group : routeState.selectedRoute()->allStepGroups()) {
    const TKVDStep::Ptr first = group->firstStep();
    const TKVDStep::Ptr last = group->lastStep();
    if (!first || !last || projection.index < first->pointIndex || projection.index > last->pointIndex) continue;

    const double meters = interpolator->metersFromStartToProjection(projection);
    return group->travelMode != XEJTravelMode::kWalking &&
           meters > interpolator->metersFromStartToVertexIndex(first->pointIndex) + kStationReachMeters &&
           meters < interpolator->metersFromStartToVertexIndex(last->pointIndex) - kStationReachMeters;
  }
  return false;
}

/// The measured position, with what snapping has learnt about the route.
TKVDLocation::Ptr MeasuredCopy(const TKVDLocation& observed, const TKVDLocation& snapped, int64_t tripId) {
  TKVDMutableLocation location = observed.mutableCopy();
  if (snapped.roadSnappingStatus == TKVDRoadSnappingStatus::kOffRoad) {
    location.roadSnappingStatus = TKVDRoadSnappingStatus::kOffRoad;
    location.timeToComputeSnappingMs = snapped.timeToComputeSnappingMs;
  }
  if (snapped.hasClosestRoad()) {
    location.pointOnClosestRoad = snapped.pointOnClosestRoad;
    location.closestRoadIsTunnel = snapped.closestRoadIsTunnel;
  }
  if (const auto projection = snapped.projectionForRoute(tripId)) location.projectionsOnRoutes[tripId] = *projection;
  return location.copy();
}

}  // namespace

TKVDRouteLocationIntegrator::TKVDRouteLocationIntegrator(std::shared_ptr<TKVTimingClock> timingClock,
                                                         std::shared_ptr<const TKVCoreClientParameters> params)
    : clock_(std::move(timingClock)),
      params_(std::move(params)),
      filter_(roadsnapping::CoreLocationFilterForClientParams(*params_)),
      engine_(std::make_unique<Engine>(EngineOptions(*params_))) {}

TKVDRouteLocationIntegrator::~TKVDRouteLocationIntegrator() = default;

TKVDLocationIntegrator::CoreLocationObservation TKVDRouteLocationIntegrator::addObservation(
    const CoreLocationObservation& observation, const TKVx_RouteState::Ptr& routeState) {
  const double thresholdMeters =
      IsOnTransit(routeState) && params_->transitTrackingParameters().enableInaccurateLocationSnapping
          ? std::numeric_limits<double>::max()
          : params_->navigationParameters().gaussianMixtureFilterParams.locationFromGpsAccuracyThresholdMeters;
  return filter_.AddObservation(observation, thresholdMeters, engine_.get());
}

void TKVDRouteLocationIntegrator::setRouteState(const TKVx_RouteState::Ptr& routeState) {
  engine_->ReplaceRoutes(clock_->relativeTimeMillis(),
                         directions_location_roadsnapping_roadgraph::RouteListForRouteState(routeState.get()));
}

TKVDLocation::Ptr TKVDRouteLocationIntegrator::roadSnappedLocationWithTimestamp(int64_t timestamp,
                                                                                const TKVx_RouteState::Ptr& routeState,
                                                                                const TKVDLocation::Ptr& observed) {
  const int64_t startCpuMs = roadsnapping::GetThreadUserCpuMs();
  maps_prw_snapping::LocationIntegratorResult result;
  engine_->GetLocation(timestamp, &result);
  const int64_t cpuMs = roadsnapping::GetThreadUserCpuMs() - startCpuMs;
  if (!observed) return nullptr;

  TKVDLocation::Ptr snapped = roadsnapping::LocationForLocationIntegratorResult(*engine_, result, observed, routeState,
                                                                                clock_->currentTimeMillis(), cpuMs);
  if (TKVCoordinatesFastDistanceSquared(snapped->coordinate(), observed->coordinate()) >
      kMaxSnapMeters * kMaxSnapMeters) {
    return observed;
  }
  if (!IsOnTransit(routeState) || showsSnappedOnTransit(*snapped, *observed, *routeState)) return snapped;
  return MeasuredCopy(*observed, *snapped, routeState->selectedRoute()->tripId);
}

bool TKVDRouteLocationIntegrator::showsSnappedOnTransit(const TKVDLocation& snapped, const TKVDLocation& observed,
                                                        const TKVx_RouteState& routeState) const {
  if (observed.accuracyConfidence < TKVDAccuracyConfidence::kMedium) return false;
  if (params_->transitTrackingParameters().snapWalkingLocation) return true;
  const auto projection = snapped.projectionForRoute(routeState.selectedRoute()->tripId);
  return projection ? IsWellInsideRide(*projection, routeState)
                    : snapped.roadSnappingStatus != TKVDRoadSnappingStatus::kOnRoad;
}
