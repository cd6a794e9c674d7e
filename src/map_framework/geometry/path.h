#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "map_framework/geometry/coordinate.h"

/// A line as applications see it: a list of coordinates.
class TKVPath {
 public:
  TKVPath() = default;
  explicit TKVPath(std::vector<TKVCoordinate> coordinates) : coordinates_(std::move(coordinates)) {}

  size_t count() const { return coordinates_.size(); }
  const std::vector<TKVCoordinate>& coordinates() const { return coordinates_; }
  /// The invalid coordinate past the end.
  TKVCoordinate coordinateAtIndex(size_t index) const {
    return index < count() ? coordinates_[index] : kTKVCoordinateInvalid;
  }

  void addCoordinate(TKVCoordinate coordinate) { coordinates_.push_back(coordinate); }

  bool operator==(const TKVPath&) const = default;

 private:
  std::vector<TKVCoordinate> coordinates_;
};

/// A path is a plain value, so the one type serves those who build paths too.
using TKVMutablePath = TKVPath;
