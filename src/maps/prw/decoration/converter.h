#pragma once

#include <cstdint>
#include <span>

#include "maps/prw/decoration/models.pb.h"
#include "proto/directions/route_decorations.pb.h"

namespace maps_prw_decoration {

/// Cuts the server's stretches, which are measured along the whole trip, at the ends of its paths, and gives each
/// piece a random id. `path_starts` ascend from 0, in metres; a boundary belongs to the earlier path. A stretch that
/// lies outside the trip keeps a length of 0 or less. The trip id is left unset.
maps::prw::decoration::proto::models::TripDecorations ConvertRouteToTripDecorations(
    const maps_ferrow::shared::directions::decorations::RouteDecorations& route, std::span<const int64_t> path_starts,
    int32_t total_length_meters);

}  // namespace maps_prw_decoration
