#pragma once

#include <span>

#include "local_service/routing/anchors.h"
#include "local_service/routing/route.h"
#include "map_framework/messages/directions.pb.h"

namespace local_service {

/// How a route is written into an answer: its mode, as the answer names it, and whether distances are in miles.
struct TripStyle {
  Mode mode = Mode::kDrive;
  TKVx_QELVDTravelMode::Value travelMode = TKVx_QELVDTravelMode::DRIVE;
  bool inMiles = false;
};

/// Adds a route, with its polyline, to an answer. `destinations` has the end of each leg.
TKVx_QELVDTrip& AddTrip(const RoadNetwork& network, const Route& route, std::span<const Waypoint> destinations,
                        const TripStyle& style, TKVx_QELVDDirections& directions);

}  // namespace local_service
