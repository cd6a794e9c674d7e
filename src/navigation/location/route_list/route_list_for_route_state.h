#pragma once

#include <memory>

#include "maps/prw/snapping/routes/route_list.h"

class TKVx_RouteState;

namespace directions_location_roadsnapping_roadgraph {

/// The routes of `state`, which may be null, as the snapping engine takes them. Each is the first path of its trip, so
/// that a position on it is also one on the trip's polyline; of several trips with one id, the first is taken.
std::shared_ptr<maps_prw_snapping::RouteList> RouteListForRouteState(const TKVx_RouteState* state);

}  // namespace directions_location_roadsnapping_roadgraph
