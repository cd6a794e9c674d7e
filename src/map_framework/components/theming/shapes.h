#pragma once

#include "platform/graphics/path.h"

/// A rounded corner.
struct TKVx_FLXCornerTreatment {
  /// Whether the radius is in points, or a fraction of the height of what is drawn.
  enum class ValueType { kPoints = 0, kFractionOfHeight = 1 };

  CGFloat radius = 0;
  ValueType valueType = ValueType::kPoints;

  CGFloat radiusForSize(CGSize size) const { return valueType == ValueType::kPoints ? radius : radius * size.height; }
  bool operator==(const TKVx_FLXCornerTreatment&) const = default;
};

/// A rectangle of any size with four corners of its own.
struct TKVx_FLXRectangleShapeGenerator {
  static constexpr TKVx_FLXRectangleShapeGenerator withCorners(TKVx_FLXCornerTreatment corner) {
    return {corner, corner, corner, corner};
  }

  TKVx_FLXCornerTreatment topLeftCorner;
  TKVx_FLXCornerTreatment topRightCorner;
  TKVx_FLXCornerTreatment bottomLeftCorner;
  TKVx_FLXCornerTreatment bottomRightCorner;

  CGPath pathForRect(const CGRect& rect) const {
    return CGPath::withCornerRadii(rect, {.topLeft = topLeftCorner.radiusForSize(rect.size),
                                          .topRight = topRightCorner.radiusForSize(rect.size),
                                          .bottomRight = bottomRightCorner.radiusForSize(rect.size),
                                          .bottomLeft = bottomLeftCorner.radiusForSize(rect.size)});
  }
  bool operator==(const TKVx_FLXRectangleShapeGenerator&) const = default;
};
