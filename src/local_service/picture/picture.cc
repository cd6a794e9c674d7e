#include "local_service/picture/picture.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "util/check.h"

namespace local_service {

std::map<char, PictureCell> FindPictureNodes(std::string_view picture) {
  std::map<char, PictureCell> nodes;
  PictureCell cell;
  PictureCell corner = {INT_MAX, INT_MAX};
  for (const char character : picture) {
    if (std::isalnum(static_cast<unsigned char>(character))) {
      const bool isNew = nodes.emplace(character, cell).second;
      VORBEL_CHECK(isNew) << "Node " << character << " is drawn twice";
      corner = {std::min(corner.column, cell.column), std::min(corner.row, cell.row)};
    }
    cell = character == '\n' ? PictureCell{0, cell.row + 1} : PictureCell{cell.column + 1, cell.row};
  }
  for (auto& [name, node] : nodes) node = {node.column - corner.column, node.row - corner.row};
  return nodes;
}

}  // namespace local_service
