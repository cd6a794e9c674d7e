#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "local_service/maps/map_data.h"

namespace local_service {

/// A road through the nodes of a drawing. It is a residential street unless its tags say otherwise.
struct DrawnWay {
  std::string nodes;
  std::string name = {};
  Tags tags = {};
};

/// A map drawn as text, north up. Letters and digits are nodes, and ways meet where they share one.
///
///     Drawing drawing(R"(
///         A----B----C
///              |
///              D )", {{"ABC", "High Street"}, {"BD", "Mill Lane", {{"oneway", "yes"}}}});
class Drawing {
 public:
  /// A character is as wide as it is high. `corner` is the north-western one.
  Drawing(std::string_view picture, const std::vector<DrawnWay>& ways, double metersPerCharacter = 20,
          TKVCoordinate corner = {47.37, 8.52});

  /// Restricts the move through three or more nodes; `kind` is "no_left_turn", "only_straight_on" or the like.
  Drawing& restrict(std::string_view nodes, std::string kind);
  Drawing& tagNode(char node, Tags tags);

  TKVCoordinate at(char node) const { return map_.nodes.at(node); }
  const MapData& map() const { return map_; }

 private:
  MapData::Id wayBetween(char from, char to) const;

  MapData map_;
};

}  // namespace local_service
