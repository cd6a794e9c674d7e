#pragma once

#include <vector>

#include "map_framework/geometry/polyline2d.h"
#include "map_framework/geometry/rectangle2d.h"

namespace tkvcore::model {

/// One unbroken stretch of a polyline inside a region, of at least two vertices.
struct ClippedPiece {
  std::vector<Point2D> vertices;
  /// Each vertex's index in the clipped span. Where the line enters the region, that is the start of the segment that
  /// was cut, so the index of any vertex but the last names the segment that follows it.
  std::vector<int> vertexIndices;
};

/// Cuts polylines to a rectangle.
class Clipper2D {
 public:
  explicit Clipper2D(const Rectangle2D& region) : region_(region) {}

  /// The stretches inside the region, in the line's order. Vertices inside are kept exactly.
  std::vector<ClippedPiece> Clip(PolylineSpan2D span) const;

 private:
  Rectangle2D region_;
};

}  // namespace tkvcore::model
