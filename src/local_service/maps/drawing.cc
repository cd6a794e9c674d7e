#include "local_service/maps/drawing.h"

#include <algorithm>

#include "local_service/picture/picture.h"
#include "local_service/roads/geometry.h"
#include "util/check.h"

namespace local_service {

Drawing::Drawing(std::string_view picture, const std::vector<DrawnWay>& ways, double metersPerCharacter,
                 TKVCoordinate corner) {
  for (const auto& [name, cell] : FindPictureNodes(picture)) {
    map_.nodes[name] = Moved(corner, {cell.column * metersPerCharacter, -cell.row * metersPerCharacter});
  }
  for (const DrawnWay& drawn : ways) {
    MapData::Way way = {std::ssize(map_.ways) + 1, {drawn.nodes.begin(), drawn.nodes.end()}, drawn.tags};
    for (const char node : drawn.nodes) VORBEL_CHECK(map_.nodes.contains(node)) << "Node " << node << " is not drawn";
    if (!drawn.name.empty()) way.tags.emplace("name", drawn.name);
    if (!way.tags.contains("route")) way.tags.emplace("highway", "residential");
    map_.ways.push_back(std::move(way));
  }
}

Drawing& Drawing::restrict(std::string_view nodes, std::string kind) {
  VORBEL_CHECK(nodes.size() >= 3);
  MapData::Restriction restriction = {.ways = {}, .viaNode = nodes[1], .tags = {{"restriction", std::move(kind)}}};
  for (size_t i = 1; i < nodes.size(); ++i) restriction.ways.push_back(wayBetween(nodes[i - 1], nodes[i]));
  map_.restrictions.push_back(std::move(restriction));
  return *this;
}

Drawing& Drawing::tagNode(char node, Tags tags) {
  map_.nodeTags[node] = std::move(tags);
  return *this;
}

MapData::Id Drawing::wayBetween(char from, char to) const {
  const auto joins = [&](MapData::Id a, MapData::Id b) { return (a == from && b == to) || (a == to && b == from); };
  const auto way = std::ranges::find_if(map_.ways, [&](const MapData::Way& each) {
    return std::ranges::adjacent_find(each.nodes, joins) != each.nodes.end();
  });
  VORBEL_CHECK(way != map_.ways.end()) << "No way joins " << from << " and " << to;
  return way->id;
}

}  // namespace local_service
