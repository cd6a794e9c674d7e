#pragma once

#include <vector>

#include "util/geometry/r2_polyline.h"

/// Cuts polylines against a box and keeps the pieces on one side of its border. The border counts as inside.
class TKVx_R2PolylineClipper {
 public:
  enum class ClippingType { kKeepInside = 0, kKeepOutside = 1 };

  explicit TKVx_R2PolylineClipper(ClippingType type) : type_(type) {}

  /// Replaces `pieces` by the kept pieces, in the polyline's order.
  void ClipPolyline(const R2Polyline& polyline, const R2BoundingBox& box, std::vector<R2Polyline>* pieces) const;

 private:
  enum class ProcessingType { kKeep, kDrop, kClip };

  ProcessingType GetProcessingType(const R2Polyline& polyline, const R2BoundingBox& box) const;
  bool ShouldOutputPoint(const R2::Point& p, const R2BoundingBox& box) const;
  /// The segment must not cross the border.
  void MaybeAppendSegment(const R2::Point& from, const R2::Point& to, const R2BoundingBox& box,
                          std::vector<R2Polyline>* pieces) const;

  ClippingType type_;
};
