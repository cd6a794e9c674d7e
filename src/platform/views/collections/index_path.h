#pragma once

#include <compare>
#include <ostream>

/// The place of an item in a sectioned list.
struct NSIndexPath {
  int section = 0;
  int item = 0;

  auto operator<=>(const NSIndexPath&) const = default;
  friend std::ostream& operator<<(std::ostream& out, NSIndexPath path) {
    return out << path.section << '.' << path.item;
  }
};
