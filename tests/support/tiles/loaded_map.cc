#include "support/tiles/loaded_map.h"

namespace support {

using maps_prw_snapping::MapSegmentRef;

MapSegmentRef FindSegment(const maps_prw_snapping::PatchworkSnaptileMap& map, const RoadNetwork& network,
                          std::string_view from_to) {
  VORBEL_CHECK(from_to.size() == 2);
  for (const MapSegmentRef& segment : map.GetSegmentsTouchingBounds(network.BoundsAround(from_to[0], 1))) {
    if (segment->GetStart() == network.PointOf(from_to[0]) && segment->GetEnd() == network.PointOf(from_to[1])) {
      return segment;
    }
  }
  return {};
}

LoadedMap::Options LoadedMap::DefaultOptions() {
  Options options;
  options.decode_altitudes = true;
  return options;
}

LoadedMap::LoadedMap(std::string_view drawing, std::vector<Way> ways, const Layout& layout, Options options)
    : network(drawing, std::move(ways), layout), provider(network), map(&provider, std::move(options), nullptr) {
  map.TouchCellsTouchingBoundsInternal(0, std::nullopt, network.Bounds(), /*drop_far_tiles=*/false,
                                       /*synchronous=*/true);
}

MapSegmentRef LoadedMap::Segment(std::string_view from_to) const {
  MapSegmentRef segment = FindSegment(map, network, from_to);
  VORBEL_CHECK(!segment.IsNull()) << "no segment " << from_to;
  return segment;
}

}  // namespace support
