#pragma once

#include <compare>
#include <cstdint>
#include <utility>

#include "proto/tiles/routile_header.pb.h"

namespace pathfinder {

/// A cell's position in the grid of its dataset.
struct RoutileCellId {
  RoutileCellId() = default;
  RoutileCellId(int32_t column, int32_t row) : x(column), y(row) {}
  explicit RoutileCellId(const RoutileCellIdProto& proto) : x(proto.x()), y(proto.y()) {}

  void ToProto(RoutileCellIdProto* proto) const { *proto = ToProto(); }
  RoutileCellIdProto ToProto() const {
    RoutileCellIdProto proto;
    proto.set_x(x);
    proto.set_y(y);
    return proto;
  }

  friend auto operator<=>(const RoutileCellId&, const RoutileCellId&) = default;

  template <typename H>
  friend H AbslHashValue(H h, const RoutileCellId& id) {
    return H::combine(std::move(h), id.x, id.y);
  }

  int32_t x = 0;
  int32_t y = 0;
};

}  // namespace pathfinder
