#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace pathfinder {

/// The column and row of a cell or tile in the grid of some level.
struct RoutileGridCoords {
  int32_t x = 0;
  int32_t y = 0;

  std::string DebugString() const { return std::to_string(x) + ":" + std::to_string(y); }

  bool operator==(const RoutileGridCoords&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RoutileGridCoords& coords) {
  return out << coords.DebugString();
}

}  // namespace pathfinder
