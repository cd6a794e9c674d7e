#pragma once

#include <map>
#include <string_view>

namespace local_service {

/// A character's place in a text picture, in characters.
struct PictureCell {
  int column = 0;
  int row = 0;
};

/// Where each letter and digit of a text picture stands, counted from the leftmost and the topmost of them. Other
/// characters only help the reader. No letter may appear twice.
std::map<char, PictureCell> FindPictureNodes(std::string_view picture);

}  // namespace local_service
