#pragma once

#include <memory>

#include "maps/prw/snapping/routes/route_list.h"

class TKVx_RouteState;

namespace directions_location_roadsnapping_roadgraph {

/// The routes of `state`, which may be null, as the snapping engine takes them. Each runs from the start of its trip to
/// the end of the path being driven, so that a position on it is also one on the trip's polyline. Past a waypoint the
/// driver is on a later path of the same trip until a fresh route comes, and is snapped onto that path meanwhile.
std::shared_ptr<maps_prw_snapping::RouteList> RouteListForRouteState(const TKVx_RouteState* state);

}  // namespace directions_location_roadsnapping_roadgraph
