#pragma once

#include <vector>

#include "map_framework/map_view/callouts/callout.h"
#include "platform/graphics/color.h"
#include "platform/graphics/path.h"

/// One shadow of a callout's bubble, in points. A positive offset is to the right and down.
struct TKVDCalloutShadowMetrics {
  CGFloat shadowRadius = 0;
  CGSize shadowOffset;
  UIColor shadowColor;

  static std::vector<TKVDCalloutShadowMetrics> deepShadowMetrics();
  static std::vector<TKVDCalloutShadowMetrics> shallowShadowMetrics();

  bool operator==(const TKVDCalloutShadowMetrics&) const = default;
};

/// The shape of a callout: a rounded body with an arrow. Lengths are in points.
struct CalloutBubble {
  tkvcore::vector::ArrowPosition arrowPosition = tkvcore::vector::ArrowPosition::kBottom;
  CGSize bodySize = {};
  CGFloat cornerRadius = 0;
  CGFloat arrowLength = 0;
  CGFloat arrowThickness = 0;
  /// The gap between the arrow's tip and the anchor.
  UIEdgeInsets arrowInsets = {};
  /// Room on every side for the border and the shadows.
  CGFloat margin = 0;

  /// In whole pixels, `imageScale` to a point.
  CalloutImageLayout layout(CGFloat imageScale) const;
  /// In the coordinates of `layout(1)`.
  CGPath outline() const;
};
