#pragma once

#include <span>

#include "local_service/roads/road_network.h"
#include "map_framework/messages/directions.pb.h"

namespace local_service {

/// Answers a request for a first route, a reroute or a trip update. `locations` are those that came with the request.
TKVx_PRWDFerrowDirectionsResponseProto AnswerDirections(const RoadNetwork& network,
                                                        const TKVx_PRWDFerrowDirectionsRequestProto& request,
                                                        std::span<const TKVx_LOCULocationDescriptor> locations = {});

}  // namespace local_service
