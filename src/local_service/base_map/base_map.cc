#include "local_service/base_map/base_map.h"

#include <algorithm>

namespace local_service {

static_assert(static_cast<int>(RoadClass::kFerry) == static_cast<int>(TKVRoadClass::kFerry),
              "Both list the same classes.");

std::shared_ptr<const TKVBaseMap> BaseMapOf(const RoadNetwork& network) {
  std::vector<TKVBaseMapRoad> roads;
  for (const Piece& piece : network.pieces()) {
    const Road& road = network.road(piece);
    roads.push_back({.roadClass = static_cast<TKVRoadClass>(road.roadClass), .name = road.label()});
    std::ranges::transform(piece.line, std::back_inserter(roads.back().vertices), TKVPoint2D::MakeWithCoordinate);
  }
  return std::make_shared<TKVBaseMap>(std::move(roads));
}

}  // namespace local_service
