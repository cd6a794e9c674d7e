#pragma once

#include <cstdint>

#include "navigation/directions/model/location/location.h"
#include "navigation/directions/model/route_state/route_state.h"

namespace maps_prw_snapping {
class LocationIntegrator;
struct LocationIntegratorResult;
}  // namespace maps_prw_snapping

namespace directions_location_roadsnapping {

/// `observed` moved to where `integrator` snapped it, with its road and its place on each route. An invalid result
/// gives `observed` itself. `routeState` may be null.
TKVDLocation::Ptr LocationForLocationIntegratorResult(const maps_prw_snapping::LocationIntegrator& integrator,
                                                      const maps_prw_snapping::LocationIntegratorResult& result,
                                                      const TKVDLocation::Ptr& observed,
                                                      const TKVx_RouteState::Ptr& routeState, int64_t wallTimeMs,
                                                      int64_t cpuMs);

}  // namespace directions_location_roadsnapping
