#pragma once

#include <optional>
#include <string>

#include "local_service/routing/route.h"

namespace local_service {

std::string TokenForRoute(const Route& route);

/// Nothing unless the token names a route that can be travelled on this network.
std::optional<Route> RouteFromToken(const RoadNetwork& network, const std::string& token, Mode mode);

/// The last `legCount` legs of a route, less whatever of them lies within `meters` of the route's start.
Route RemainderOf(const Route& route, size_t legCount, double meters);

}  // namespace local_service
