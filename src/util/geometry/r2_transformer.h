#pragma once

#include "util/geometry/r2_polygon.h"

/// The affine map that takes (x, y) to (a*x + b*y, c*x + d*y) + translation.
class R2Transformer {
 public:
  R2Transformer(double a, double b, double c, double d, const R2::Point& translation = {})
      : x_row_{a, b}, y_row_{c, d}, translation_(translation) {}

  R2::Point TransformPoint(const R2::Point& p) const {
    return R2::Point{x_row_.DotProd(p), y_row_.DotProd(p)} + translation_;
  }
  /// The box around the transformed corners.
  R2BoundingBox TransformBoundingBox(const R2BoundingBox& box) const;

  void TransformPolyline(R2Polyline* polyline) const { TransformPolyline(*polyline, polyline); }
  void TransformPolyline(const R2Polyline& polyline, R2Polyline* out) const;
  void TransformPolygon(R2Polygon* polygon) const { polygon->Transform(*this); }
  void TransformPolygon(const R2Polygon& polygon, R2Polygon* out) const;

 private:
  R2::Point x_row_;
  R2::Point y_row_;
  R2::Point translation_;
};
