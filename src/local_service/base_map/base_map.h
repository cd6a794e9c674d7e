#pragma once

#include <memory>

#include "local_service/roads/road_network.h"
#include "map_framework/map_view/base_map/base_map.h"

namespace local_service {

/// A network's roads as a map view shows them.
std::shared_ptr<const TKVBaseMap> BaseMapOf(const RoadNetwork& network);

}  // namespace local_service
