#include "util/geometry/r2_transformer.h"

#include <array>
#include <vector>

R2BoundingBox R2Transformer::TransformBoundingBox(const R2BoundingBox& box) const {
  // A scaling of each axis without a flip keeps the corners in their places.
  if (x_row_.x >= 0 && y_row_.y >= 0 && x_row_.y == 0 && y_row_.x == 0) {
    return {TransformPoint(box.lo), TransformPoint(box.hi)};
  }
  return R2BoundingBox::Around(std::array{TransformPoint(box.lo), TransformPoint({box.lo.x, box.hi.y}),
                                          TransformPoint(box.hi), TransformPoint({box.hi.x, box.lo.y})});
}

void R2Transformer::TransformPolyline(const R2Polyline& polyline, R2Polyline* out) const {
  std::vector<R2::Point> points = polyline.points();
  for (R2::Point& p : points) p = TransformPoint(p);
  out->DestructiveReset(&points);
}

void R2Transformer::TransformPolygon(const R2Polygon& polygon, R2Polygon* out) const {
  *out = polygon;
  out->Transform(*this);
}
