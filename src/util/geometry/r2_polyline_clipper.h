#pragma once

#include <vector>

#include "util/geometry/r2_polyline.h"

/// Cuts polylines against a box and keeps the pieces on one side of its border. The border counts as inside.
class TKVx_R2PolylineClipper {
 public:
  enum class ClippingType { kKeepInside = 0, kKeepOutside = 1 };
  /// What becomes of a whole polyline: kept as it is, dropped, or cut where it crosses the border.
  enum class ProcessingType { kKeep = 0, kDrop = 1, kClip = 2 };

  // The bits of an outcode, which tells on which sides of the box a point lies.
  static constexpr int kLeft = 1;
  static constexpr int kRight = 2;
  static constexpr int kBelow = 4;
  static constexpr int kAbove = 8;

  explicit TKVx_R2PolylineClipper(ClippingType type) : type_(type) {}

  /// Replaces `pieces` by the kept pieces, in the polyline's order.
  void ClipPolyline(const R2Polyline& polyline, const R2BoundingBox& box, std::vector<R2Polyline>* pieces) const;

  ProcessingType GetProcessingType(const R2Polyline& polyline, const R2BoundingBox& box) const;
  /// Replaces `points` by the segment's ends with the points where it crosses the border between them.
  void SplitSegmentWhereCrosses(const R2::Point& from, const R2::Point& to, const R2BoundingBox& box,
                                std::vector<R2::Point>* points) const;
  /// Appends the segment, which must not cross the border, when its side of the box is kept. It extends the last piece
  /// when that ends where the segment begins.
  void MaybeAppendSegment(const R2::Point& from, const R2::Point& to, const R2BoundingBox& box,
                          std::vector<R2Polyline>* pieces) const;
  /// Whether a point lies on the kept side; the border counts as inside.
  bool ShouldOutputPoint(const R2::Point& p, const R2BoundingBox& box) const;

  static int ComputeCode(const R2::Point& p, const R2BoundingBox& box);
  /// Where the line from `p`, whose outcode is `code`, to `q` meets the line of an edge that `p` lies beyond: above
  /// first, then below, right and left. (NaN, NaN) for a point inside the box.
  static R2::Point FindFirstIntersection(const R2::Point& p, int code, const R2::Point& q, const R2BoundingBox& box);
  /// Inside the box and on one of its edges.
  static bool IsPointOnRegionEdge(const R2::Point& p, const R2BoundingBox& box);

 private:
  ClippingType type_;
};
